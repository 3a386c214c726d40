/*
 * Shows errors, plain messages and information as modal Qt boxes. In unattended mode the same
 * texts go to standard error instead.
 */
#include "qtmessages.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace {

const QString ApplicationTitle = QStringLiteral("Tellarin");

} // namespace

void QtMessages::show(int icon, const QString &caption, const QString &text) const
{
    if (m_unattended) {
        // The caption is not written; every line carries the program title.
        std::fprintf(stderr, "%s: %s\n", qPrintable(ApplicationTitle), qPrintable(text));
        // Flushed at once, since the process may be about to end.
        std::fflush(stderr);
        return;
    }
    QMessageBox box(QMessageBox::Icon(icon), caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // The text is shown literally, never read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtMessages::error(const QString &text)
{
    show(QMessageBox::Critical, ApplicationTitle, text);
}

void QtMessages::message(const QString &text)
{
    show(QMessageBox::NoIcon, ApplicationTitle, text);
}

void QtMessages::information(const QString &text)
{
    show(QMessageBox::Information, QStringLiteral("Information"), text);
}
