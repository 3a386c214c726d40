#include "app/qtfiledialogs.h"
#include "readonlyfile.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Plays the user at the dialogs: types the names in turn into the file
// dialog and accepts each, says yes when asked whether to replace a file,
// reads every other message box and closes it, and cancels the file dialog
// once the names run out.
class User : public QObject
{
public:
    explicit User(const QStringList &names)
        : m_names(names)
    {
        connect(&m_turns, &QTimer::timeout, this, &User::act);
        m_turns.start(10);
    }

    QStringList warnings;
    int replaceQuestions = 0;

private:
    // Clicked from the event loop, as a user would: a click that opens a
    // box of its own must not keep the next turn waiting.
    static void later(QAbstractButton *button)
    {
        QTimer::singleShot(0, button, &QAbstractButton::click);
    }

    void act()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (box->standardButtons() & QMessageBox::Yes) {
                ++replaceQuestions;
                later(box->button(QMessageBox::Yes));
            } else {
                warnings << box->text();
                box->accept();
            }
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            if (m_names.isEmpty()) {
                dialog->reject();
                return;
            }
            // Typed with the focus in the name field, as a user types.
            dialog->activateWindow();
            auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            field->setFocus();
            if (!field->hasFocus())
                return;
            field->setText(m_names.takeFirst());
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            for (QAbstractButton *button : buttons->buttons()) {
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    later(button);
            }
        }
    }

    QStringList m_names;
    QTimer m_turns;
};

} // namespace

class TestQtFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Names typed in turn into a folder holding "kept.log" and the
    // read-only "ro.log": what the dialog returns, what it said first and
    // how often it asked before replacing a file.
    void refusesAndAsksAgain_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("chosen"); // "<cancel>" for none
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<int>("replaceQuestions");

        const QString noFolder = QStringLiteral("The folder of \"new.log\" does not exist.");
        const QString readOnly = QStringLiteral("\"ro.log\" is read-only. Choose another name.");
        QTest::newRow("save, new name")
            << true << QStringList {"new.log"} << "new.log" << QStringList() << 0;
        QTest::newRow("save, refused twice, then taken")
            << true << QStringList {"gone/new.log", "ro.log", "kept.log"} << "kept.log"
            << QStringList {noFolder, readOnly} << 2;
        QTest::newRow("save, refused, then cancelled")
            << true << QStringList {"ro.log"} << "<cancel>" << QStringList {readOnly} << 1;
        QTest::newRow("open, a name that does not exist")
            << false << QStringList {"missing.log"} << "missing.log" << QStringList() << 0;
        QTest::newRow("open, read-only refused") << false << QStringList {"ro.log", "kept.log"}
                                                 << "kept.log" << QStringList {readOnly} << 0;
    }

    void refusesAndAsksAgain()
    {
        QFETCH(bool, save);
        QFETCH(QStringList, typed);
        QFETCH(QString, chosen);
        QFETCH(QStringList, warnings);
        QFETCH(int, replaceQuestions);

        QTemporaryDir dir;
        for (const char *name : {"kept.log", "ro.log"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const ReadOnlyFile readOnly(dir.filePath(QStringLiteral("ro.log")));
        if (!readOnly.failure().isEmpty())
            QSKIP(qPrintable(readOnly.failure()));

        FileDialogRequest request;
        request.title = QStringLiteral("Save As");
        request.filters = {QStringLiteral("Log files(*.log)")};
        request.defaultSuffix = QStringLiteral("log");
        request.confirmOverwrite = save;
        request.existingFolder = save;
        request.refuseReadOnly = true;
        // The dialog opens on the folder of the name it is given; the names
        // are typed as a user types them there.
        request.fileName = dir.filePath(QStringLiteral("kept.log"));
        QtFileDialogs dialogs;
        User user(typed);
        std::optional<QString> answer;
        if (save)
            answer = dialogs.saveFileName(request);
        else if (const std::optional<OpenedFile> opened = dialogs.openFileName(request))
            answer = opened->fileName;

        QCOMPARE(answer.value_or(QStringLiteral("<cancel>")),
                 chosen == QLatin1String("<cancel>") ? chosen : dir.filePath(chosen));
        QCOMPARE(user.warnings, warnings);
        QCOMPARE(user.replaceQuestions, replaceQuestions);
    }
};

QTEST_MAIN(TestQtFileDialogs)
#include "tst_qtfiledialogs.moc"
