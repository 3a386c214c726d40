#pragma once

#include "base/filedialogs.h"
#include "base/timeformat.h"

#include <QObject>
#include <QString>

#include <functional>

class LogGrid;
class Messages;

// The toolbar's log file actions. New saves station 1's table whatever tab
// is in front; Open, Save and Save As act on the active station's table.
// The save dialog remembers the last name chosen in it, for both stations
// and for this run only; Save writes to that name without asking. Open
// reads a sample journal too, when the user picks one under its filter;
// its rows take the time and date formats given here.
class LogFileActions : public QObject
{
    Q_OBJECT

public:
    using GridSource = std::function<LogGrid *()>;

    static inline const QString JournalFilter = QStringLiteral("Sample journal (*.csv)");

    LogFileActions(FileDialogs &dialogs, Messages &messages, const TimeFormat &timeFormat,
                   GridSource station1Grid, GridSource activeGrid, QObject *parent = nullptr);

    void newLog();
    void openLog();
    void saveLog();
    void saveLogAs();

    const QString &lastFileName() const { return m_lastFileName; }

    static FileDialogRequest saveDialogRequest(const QString &lastFileName);
    static FileDialogRequest openDialogRequest();

private:
    void saveWithDialog(const GridSource &grid);

    FileDialogs &m_dialogs;
    Messages &m_messages;
    TimeFormat m_timeFormat;
    GridSource m_station1Grid;
    GridSource m_activeGrid;
    QString m_lastFileName;
};
