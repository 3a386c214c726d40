#pragma once

#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QString>

// How a log table is laid out on paper. Each table carries its own; lengths
// are millimetres, fonts are in points so they print at their size on any
// printer.
struct PrintSettings
{
    // Where a page text (date, title, page number) goes, or nowhere.
    enum class Place { None, TopLeft, TopCentre, TopRight, BottomLeft, BottomCentre, BottomRight };
    enum class Borders { None, Horizontal, Vertical, Grid };
    // Margins and spacings go from 0 to this many millimetres.
    static constexpr double LargestLength = 100;

    QString jobName = QStringLiteral("Log file");

    Borders borders = Borders::None;
    bool centred = false;
    // Off: the header row is printed once, at the top of the first page.
    bool headerOnEveryPage = false;

    // The table's own display fonts: cells Tahoma 19 px, header Tahoma 15 px
    // bold maroon, at 96 pixels an inch.
    QFont cellFont = pointFont(14.25, false);
    QFont headerFont = pointFont(11.25, true);
    QColor headerColour {0x80, 0x00, 0x00};
    QFont titleFont = pointFont(14.25, true);
    QFont pageTextFont = pointFont(9, false);

    Place datePlace = Place::None;
    bool dateWithTime = false;
    QString title;
    Place titlePlace = Place::None;
    Place pageNumberPlace = Place::BottomCentre;
    // "2/5": the number of pages after the separator when there is more than one.
    bool pageNumberWithCount = true;
    QString pageNumberSeparator = QStringLiteral("/");
    QString pageNumberPrefix;
    QString pageNumberSuffix;

    double leftMargin = 15;
    double topMargin = 15;
    double rightMargin = 15;
    double bottomMargin = 15;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Added below every row and right of every column.
    double rowSpacing = 0;
    double columnSpacing = 0;

    bool operator==(const PrintSettings &) const = default;

    // The page number text of a page: "2/5", or "1" when there is one page.
    QString pageNumberText(int page, int pages) const;
    // "dd.mm.yyyy", with the time when asked for.
    QString dateText(const QDateTime &when) const;

    static QFont pointFont(double points, bool bold);
};
