/*
 * Builds a top-level log window holding a table view over its own LogGrid and a Clear log button,
 * both at fixed positions, with two preset settings for two stations. The constructor sets up the
 * view for fixed-height rows, uses the horizontal header to show the grid's first row, and
 * connects the grid's column-width, fixed-row, insert and reset signals so column sizes and header
 * visibility follow the model. The window is centred on its screen at its first show made by the
 * program.
 */
#include "log/logwindow.h"

#include "log/loggrid.h"
#include "widgets/balloonhints.h"
#include "widgets/formstyle.h"
#include "widgets/shadowbutton.h"
#include "widgets/windowplacement.h"

#include <QHeaderView>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>

using namespace FormStyle;

namespace {

// Customize-hint shows only the buttons listed; minimise and maximise come only with a resizable
// window.
Qt::WindowFlags frameFlags(bool resizable)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (resizable)
        flags |= Qt::WindowMinMaxButtonsHint;
    return flags;
}

} // namespace

LogWindowSettings LogWindowSettings::station1()
{
    return {QStringLiteral("Form1"), QStringLiteral("Log"), QStringLiteral("Grid"), false,
            QSize(497, 682),         QPoint(8, 8),          QPoint(8, 639)};
}

LogWindowSettings LogWindowSettings::station2()
{
    return {QStringLiteral("Form2"), QStringLiteral("Log 1"),
            QStringLiteral("Grid1"), true,
            QSize(494, 681),         QPoint(8, 3),
            QPoint(8, 634)};
}

LogWindow::LogWindow(const LogWindowSettings &settings, QWidget *parent)
    : QWidget(parent, frameFlags(settings.resizable))
    , m_grid(new LogGrid(this))
    , m_table(new QTableView(this))
    , m_clearButton(new ShadowButton(QStringLiteral("Clear log "), this))
{
    setObjectName(settings.objectName);
    setWindowTitle(settings.caption);
    // A hidden log window must never keep the program alive, nor may closing
    // it end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A resizable window starts at the client size; any other is fixed at it.
    if (settings.resizable)
        resize(settings.clientSize);
    else
        setFixedSize(settings.clientSize);

    // No layout: table and button keep their size and place however the
    // window is sized.
    m_table->setObjectName(settings.gridName);
    m_table->setGeometry(QRect(settings.tablePosition, TableSize));
    m_table->setModel(m_grid);
    m_table->setAccessibleName(settings.caption);
    // Read-only and unsorted, so the view shows rows in the grid's own order.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSortingEnabled(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // With no horizontal scroll bar, columns past the view's width are cut off.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setCornerButtonEnabled(false);
    m_table->setWordWrap(false);
    m_table->setFont(tahoma(19));

    // Rows all of one fixed height let the view find any row by arithmetic,
    // which keeps a year of rows scrolling smoothly.
    QHeaderView *rows = m_table->verticalHeader();
    rows->hide();
    // Lowering the minimum lets RowHeight take effect even when it is below the style's minimum
    // section size.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(RowHeight);
    // Fixed mode stops rows from being resized, which keeps every row at the same height.
    rows->setSectionResizeMode(QHeaderView::Fixed);

    // Row 0's texts as the header, so they stay on top while the rows scroll.
    QHeaderView *header = m_table->horizontalHeader();
    header->setFont(tahoma(15, true));
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::ButtonText, Maroon);
    header->setPalette(headerPalette);
    header->setFixedHeight(RowHeight);
    // A zero minimum lets a column be given width 0.
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Fixed);
    // Header sections do not react to clicks or moves, since the header only displays the first
    // row.
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    applyColumnWidths();
    // Sets the header's first visibility; later changes come through fixedRowsChanged.
    followFixedRows(m_grid->FixedRows());

    connect(m_grid, &LogGrid::columnWidthChanged, this, &LogWindow::applyColumnWidth);
    connect(m_grid, &LogGrid::fixedRowsChanged, this, &LogWindow::followFixedRows);
    // Inserted columns and a reset model come in at the header's default width, so all widths are
    // applied again.
    connect(m_grid, &QAbstractItemModel::columnsInserted, this, &LogWindow::applyColumnWidths);
    connect(m_grid, &QAbstractItemModel::modelReset, this, &LogWindow::applyColumnWidths);

    m_clearButton->setObjectName(QStringLiteral("VrShadowButton1"));
    m_clearButton->setGeometry(QRect(settings.buttonPosition, ButtonSize));
    BalloonHints::setHint(m_clearButton, QStringLiteral("Clear log file"));
    m_clearButton->setFont(tahoma(16));
}

QPushButton *LogWindow::clearButton() const
{
    return m_clearButton;
}

void LogWindow::showEvent(QShowEvent *event)
{
    // Centred on the desktop the first time; after that where the user left it.
    if (!m_placed && !event->spontaneous()) {
        m_placed = true;
        // A window may have no screen yet; it is then left where it is.
        if (const QScreen *screen = this->screen())
            move(centredTopLeft(frameGeometry().size(), screen->availableGeometry()));
    }
    QWidget::showEvent(event);
}

void LogWindow::applyColumnWidths()
{
    for (int column = 0; column < m_grid->ColCount(); ++column)
        applyColumnWidth(column, m_grid->columnWidth(column));
}

void LogWindow::applyColumnWidth(int column, int width)
{
    // Widths for columns the grid does not have yet are ignored; columnsInserted applies them
    // later.
    if (column < m_grid->ColCount())
        m_table->horizontalHeader()->resizeSection(column, width);
}

void LogWindow::followFixedRows(int fixedRows)
{
    // With no fixed rows there is no header row to show, so the header is hidden.
    m_table->horizontalHeader()->setVisible(fixedRows > 0);
}
