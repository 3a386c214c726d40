#pragma once

#include <QProcess>
#include <QStringList>
#include <QtDebug>

// Reads a printed PDF back with poppler's tools.
namespace PdfReader {

inline QString run(const char *program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(QString::fromLocal8Bit(program), arguments);
    if (!tool.waitForFinished(60'000) || tool.exitCode() != 0) {
        qWarning().noquote() << tool.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The text of each page.
inline QStringList pages(const QString &path)
{
    QStringList pages
        = run(TELLARIN_PDFTOTEXT, {QStringLiteral("-layout"), path, QStringLiteral("-")})
              .split(QLatin1Char('\f'));
    // The text ends with a form feed after the last page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A field of pdfinfo's report, such as "Pages" or "Title".
inline QString info(const QString &path, const QString &field)
{
    const QStringList lines = run(TELLARIN_PDFINFO, {path}).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    }
    return {};
}

} // namespace PdfReader
