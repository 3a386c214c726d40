#include "qtmessages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

const QString ApplicationTitle = QStringLiteral("Tellarin");

void show(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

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
