#include "widgets/programicon.h"

#include "widgets/picturedrawing.h"
#include "widgets/prerenderedpicture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

namespace {

// How many pixels of the image are mostly opaque.
int inkedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

int pixelsLike(const QImage &image, bool (*test)(const QColor &))
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += test(image.pixelColor(x, y));
    return count;
}

} // namespace

class TestProgramIcon : public QObject
{
    Q_OBJECT

private slots:
    // Every picture the windows ask for is compiled in and draws something at
    // the size it is shown at; a missing SVG plugin or a broken drawing shows here.
    void picturesDraw_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        for (const char *tool : {"new", "open", "save", "saveas", "print", "printsettings",
                                 "openlog", "export", "calibration"})
            QTest::newRow(tool) << QString::fromLatin1(tool) << QSize(32, 32);
        QTest::newRow("logo") << QStringLiteral("logo") << QSize(120, 40);
        QTest::newRow("wifi") << QStringLiteral("wifi") << QSize(97, 105);
        QTest::newRow("program icon") << QStringLiteral("tellarin") << QSize(48, 48);
    }

    void picturesDraw()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QIcon icon = picture(name);
        QVERIFY(!icon.isNull());
        const QImage image = icon.pixmap(size, 1.0).toImage();
        QVERIFY(!image.isNull());
        // Drawn to fit inside the size asked for, touching at least one pair of edges.
        QVERIFY(image.width() <= size.width() && image.height() <= size.height());
        QVERIFY(image.width() == size.width() || image.height() == size.height());
        QVERIFY2(inkedPixels(image) > image.width() * image.height() / 10,
                 qPrintable(QStringLiteral("%1 is nearly empty").arg(name)));
    }

    // Nine toolbar glyphs, nine different pictures.
    void toolbarPicturesDiffer()
    {
        QSet<QByteArray> seen;
        for (const char *tool : {"new", "open", "save", "saveas", "print", "printsettings",
                                 "openlog", "export", "calibration"}) {
            const QImage image = picture(QString::fromLatin1(tool)).pixmap(32, 32).toImage();
            const QByteArray bits(reinterpret_cast<const char *>(image.constBits()),
                                  image.sizeInBytes());
            QVERIFY2(!seen.contains(bits), tool);
            seen.insert(bits);
        }
    }

    void programIconIsABlueClockWithARedSecondHand()
    {
        const QImage image = programIcon().pixmap(256, 256).toImage();
        const int blue = pixelsLike(image, [](const QColor &c) {
            return c.alpha() > 200 && c.blue() > 150 && c.red() < 80;
        });
        const int white = pixelsLike(image, [](const QColor &c) {
            return c.alpha() > 200 && c.red() > 230 && c.green() > 230 && c.blue() > 230;
        });
        const int red = pixelsLike(image, [](const QColor &c) {
            return c.alpha() > 200 && c.red() > 180 && c.green() < 60 && c.blue() < 60;
        });
        QVERIFY(blue > 256 * 256 / 3);
        QVERIFY(white > 500);
        QVERIFY(red > 200);
    }

    // A disabled button greys its picture; a picture painted into a rect of
    // another shape keeps its proportions and stays centred inside it.
    void picturesFollowModeAndRect()
    {
        const QIcon icon = picture(QStringLiteral("save"));
        const QImage normal = icon.pixmap(QSize(32, 32), 1.0).toImage();
        const QImage disabled = icon.pixmap(QSize(32, 32), 1.0, QIcon::Disabled).toImage();
        QCOMPARE(disabled.size(), normal.size());
        QVERIFY(disabled != normal);
        QVERIFY(inkedPixels(disabled) > 0);

        QImage canvas(QSize(64, 32), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            icon.paint(&painter, canvas.rect());
        }
        const auto inkedColumns = [&](int from, int to) {
            int count = 0;
            for (int x = from; x < to; ++x)
                for (int y = 0; y < canvas.height(); ++y)
                    count += qAlpha(canvas.pixel(x, y)) > 128;
            return count;
        };
        QCOMPARE(inkedColumns(0, 16), 0);
        QCOMPARE(inkedColumns(48, 64), 0);
        QVERIFY(inkedColumns(16, 48) > 32 * 32 / 10);
    }

    // The pictures drawn at build time are the ones the SVG draws now, and
    // the icons hand them out: a drawing changed without its table made
    // again, or drawn otherwise at build time, shows here.
    void preRenderedPicturesAreTheirDrawings()
    {
        int count = 0;
        for (const PreRenderedPicture *drawn = preRenderedPictures; drawn->name; ++drawn, ++count) {
            const QString name = QString::fromLatin1(drawn->name);
            const QSize box(drawn->boxWidth, drawn->boxHeight);
            QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(name));
            QVERIFY2(renderer.isValid(), drawn->name);
            const QImage expected = PictureDrawing::render(
                renderer, PictureDrawing::fittedSize(renderer.defaultSize(), box));
            const QImage table(reinterpret_cast<const uchar *>(drawn->pixels), drawn->width,
                               drawn->height, drawn->width * 4,
                               QImage::Format_ARGB32_Premultiplied);
            QVERIFY2(table == expected, drawn->name);
            QVERIFY2(picture(name).pixmap(box, 1.0).toImage().convertToFormat(
                         QImage::Format_ARGB32_Premultiplied)
                         == expected,
                     drawn->name);
        }
        // The toolbar, the logo and the Wi-Fi picture at least.
        QVERIFY(count >= 10);
    }

    void unknownPictureIsNull() { QVERIFY(picture(QStringLiteral("no-such-picture")).isNull()); }

    // The windows share one icon: asking again gives the same engine, not a new parse.
    void pictureIsLoadedOnce() { QCOMPARE(programIcon().cacheKey(), programIcon().cacheKey()); }
};

QTEST_MAIN(TestProgramIcon)
#include "tst_programicon.moc"
