#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QtDebug>

// What a spreadsheet reader of its own (openpyxl, through readworkbook.py)
// finds in a workbook: {"sheets": [...], "dimensions": "A1:D4", "rows": [[{"value",
// "type"}...]...]} for the first sheet; empty when it cannot read it.
inline QJsonObject readWorkbook(const QString &path)
{
    QProcess reader;
    reader.start(QStringLiteral(TELLARIN_PYTHON3), {QStringLiteral(TELLARIN_READ_WORKBOOK), path});
    if (!reader.waitForFinished(60'000) || reader.exitCode() != 0) {
        qWarning().noquote() << reader.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// One sheet row's values as texts, "<empty>" for an empty cell.
inline QStringList workbookRow(const QJsonObject &book, int row)
{
    QStringList values;
    const QJsonArray rows = book.value(QLatin1String("rows")).toArray();
    for (const QJsonValue &cell : rows.at(row).toArray()) {
        const QJsonValue value = cell.toObject().value(QLatin1String("value"));
        values << (value.isNull() ? QStringLiteral("<empty>") : value.toString());
    }
    return values;
}
