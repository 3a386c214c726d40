#pragma once

#include "log/printsettings.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

class LogGrid;
class QPushButton;
class QTableView;
class ShadowButton;

struct LogWindowSettings
{
    QString objectName;
    QString caption;
    QString gridName;
    bool resizable = false;
    QSize clientSize;
    QPoint tablePosition;
    QPoint buttonPosition;

    static LogWindowSettings station1();
    static LogWindowSettings station2();
};

// A station's log: its table over a "Clear log " button, in a window of its
// own. The window owns the table's LogGrid. Closing it only hides it; the
// table goes on taking rows. What the button does is up to the station.
class LogWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize TableSize {481, 625};
    static constexpr QSize ButtonSize {486, 41};
    static constexpr int RowHeight = 25;

    explicit LogWindow(const LogWindowSettings &settings, QWidget *parent = nullptr);

    LogGrid *grid() const { return m_grid; }
    QTableView *table() const { return m_table; }
    QPushButton *clearButton() const;
    // The table's own print settings; they live as long as the window.
    PrintSettings &printSettings() { return m_printSettings; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyColumnWidths();
    void applyColumnWidth(int column, int width);
    void followFixedRows(int fixedRows);

    LogGrid *m_grid = nullptr;
    QTableView *m_table = nullptr;
    ShadowButton *m_clearButton = nullptr;
    bool m_placed = false;
    PrintSettings m_printSettings;
};
