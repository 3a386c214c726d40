#include "widgets/formfonts.h"
#include "widgets/formstyle.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

class TestFormFonts : public QObject
{
    Q_OBJECT

private slots:
    // Without a Tahoma anywhere, text still draws in a real family and nothing fails.
    void missingTahomaFallsBackCleanly()
    {
        if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
            QSKIP("a Tahoma is installed system-wide");
        QTemporaryDir empty;
        QCOMPARE(installFormFonts({empty.path(), QStringLiteral("/no/such/folder")}),
                 QStringList());
        const QFontInfo info(FormStyle::tahoma(11));
        QVERIFY(!info.family().isEmpty());
        QCOMPARE(info.pixelSize(), 11);
    }

    // The Tahoma of fonts-wine lies outside the system font folders; the
    // program finds it there, once.
    void tahomaFromWineFontsIsUsed()
    {
        const QString folder = QStringLiteral("/usr/share/wine/fonts");
        if (!QFile::exists(folder + QStringLiteral("/tahoma.ttf")))
            QSKIP("fonts-wine is not installed");
        installFormFonts();
        QVERIFY(QFontDatabase::hasFamily(QStringLiteral("Tahoma")));
        QCOMPARE(QFontInfo(FormStyle::tahoma(16)).family(), QStringLiteral("Tahoma"));
        QCOMPARE(QFontInfo(FormStyle::tahoma(16, true)).bold(), true);
        QCOMPARE(installFormFonts(), QStringList());
    }

    // Asked for by the family the program names, an Arial comes out in the
    // same face, size and weight as asked for as Arial through fontconfig.
    void arialFamilyGivesFontconfigsArial()
    {
        for (bool bold : {false, true}) {
            QFont asked(arialFamily());
            QFont arial(QStringLiteral("Arial"));
            for (QFont *font : {&asked, &arial}) {
                font->setPixelSize(21);
                font->setBold(bold);
            }
            const QFontInfo got(asked);
            const QFontInfo expected(arial);
            QCOMPARE(got.family(), expected.family());
            QCOMPARE(got.styleName(), expected.styleName());
            QCOMPARE(got.pixelSize(), expected.pixelSize());
        }
    }
};

QTEST_MAIN(TestFormFonts)
#include "tst_formfonts.moc"
