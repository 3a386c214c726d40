/*
 * Writes a PrintSettings value into one INI section through QSettings, and reads it back. Save
 * turns enums into names from fixed tables, flags into "true" or "false", lengths into up to ten
 * significant digits, fonts into QFont::toString() text and the colour into its "#rrggbb" name.
 * Load parses them back with Reader. Reader keeps only the first fault but still returns a
 * fallback for each key, so load() reads every key and then throws one TellarinError naming that
 * fault.
 */
#include "log/printsettingsfile.h"

#include "base/tellarinerror.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <array>
#include <cmath>

namespace {

using Place = PrintSettings::Place;
using Borders = PrintSettings::Borders;

// The names stand in the order of the enumerators, so an index converts to the enum and back;
// BorderNames does the same for Borders.
constexpr std::array PlaceNames {"None",       "TopLeft",      "TopCentre",  "TopRight",
                                 "BottomLeft", "BottomCentre", "BottomRight"};
constexpr std::array BorderNames {"None", "Horizontal", "Vertical", "Grid"};
constexpr double LargestLength = PrintSettings::LargestLength;

// Reads the section's values, collecting the first fault it meets.
class Reader
{
public:
    Reader(QSettings &file, QString &fault)
        : m_file(file)
        , m_fault(fault)
    {
    }

    QString text(const char *key)
    {
        const QVariant value = m_file.value(QLatin1String(key));
        if (!value.isValid()) {
            // A missing key records a fault and yields an empty text, which the typed readers
            // below then reject or pass on.
            fail(key, QStringLiteral("is missing"));
            return {};
        }
        // A text holding commas comes back from INI as a list.
        if (value.typeId() == QMetaType::QStringList)
            return value.toStringList().join(QLatin1Char(','));
        return value.toString();
    }

    // Only the exact lowercase words are accepted; "True" or "1" is a fault that reads as false.
    bool flag(const char *key)
    {
        const QString value = text(key);
        if (value == QLatin1String("true"))
            return true;
        if (value != QLatin1String("false"))
            fail(key, QStringLiteral("is neither true nor false"));
        return false;
    }

    double length(const char *key)
    {
        bool ok = false;
        const double value = text(key).toDouble(&ok);
        // A text such as "150" is a fault yet returns 100 after clamping; "-3" returns 0. An
        // unparsable text like "abc" returns 0.
        if (!ok || !std::isfinite(value) || value < 0 || value > LargestLength)
            fail(key, QStringLiteral("is no length from 0 to %1 mm").arg(LargestLength));
        return ok ? std::clamp(value, 0.0, LargestLength) : 0;
    }

    // An unknown name records a fault and returns 0, the first name in the table.
    template<typename Names> int choice(const char *key, const Names &names)
    {
        const QString value = text(key);
        for (std::size_t index = 0; index < names.size(); ++index) {
            if (value == QLatin1String(names[index]))
                return int(index);
        }
        fail(key, QStringLiteral("is not one of the known values"));
        return 0;
    }

    QFont font(const char *key)
    {
        QFont font;
        const QString description = text(key);
        // pointSizeF() is -1 for a font sized in pixels, so such a description is rejected along
        // with empty or unparsable text.
        if (description.isEmpty() || !font.fromString(description) || font.pointSizeF() <= 0)
            fail(key, QStringLiteral("is no font with a point size"));
        return font;
    }

    QColor colour(const char *key)
    {
        // Accepts what QColor::name() writes, such as "#800000", as well as the colour names
        // QColor knows.
        const QColor colour = QColor::fromString(text(key));
        if (!colour.isValid())
            fail(key, QStringLiteral("is no colour"));
        return colour;
    }

private:
    void fail(const char *key, const QString &what)
    {
        // Later faults are dropped, so the message names the first bad key in reading order.
        if (m_fault.isEmpty())
            m_fault = QStringLiteral("%1 %2").arg(QLatin1String(key), what);
    }

    QSettings &m_file;
    QString &m_fault;
};

QString number(double value)
{
    // Up to ten significant digits keep values such as 15 as "15" and 12.5 as "12.5", without a
    // trailing ".0".
    return QString::number(value, 'g', 10);
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString placeName(Place place)
{
    // at() throws std::out_of_range for a value outside the enumerators, instead of reading past
    // the table.
    return QLatin1String(PlaceNames.at(std::size_t(place)));
}

} // namespace

QString PrintSettingsFile::defaultPath()
{
    // Resolved against the working directory at the moment of the call.
    return QDir::current().filePath(QStringLiteral("Print.ini"));
}

void PrintSettingsFile::save(const PrintSettings &s, const QString &path)
{
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(Section);
    // An empty key inside the group removes every key of this section, so keys that are no longer
    // written do not linger; other sections stay.
    file.remove(QString());
    file.setValue("JobName", s.jobName);
    file.setValue("Borders", QLatin1String(BorderNames.at(std::size_t(s.borders))));
    file.setValue("Centred", flag(s.centred));
    file.setValue("HeaderOnEveryPage", flag(s.headerOnEveryPage));
    file.setValue("CellFont", s.cellFont.toString());
    file.setValue("HeaderFont", s.headerFont.toString());
    file.setValue("HeaderColour", s.headerColour.name());
    file.setValue("TitleFont", s.titleFont.toString());
    file.setValue("PageTextFont", s.pageTextFont.toString());
    file.setValue("DatePlace", placeName(s.datePlace));
    file.setValue("DateWithTime", flag(s.dateWithTime));
    file.setValue("Title", s.title);
    file.setValue("TitlePlace", placeName(s.titlePlace));
    file.setValue("PageNumberPlace", placeName(s.pageNumberPlace));
    file.setValue("PageNumberWithCount", flag(s.pageNumberWithCount));
    file.setValue("PageNumberSeparator", s.pageNumberSeparator);
    file.setValue("PageNumberPrefix", s.pageNumberPrefix);
    file.setValue("PageNumberSuffix", s.pageNumberSuffix);
    file.setValue("LeftMargin", number(s.leftMargin));
    file.setValue("TopMargin", number(s.topMargin));
    file.setValue("RightMargin", number(s.rightMargin));
    file.setValue("BottomMargin", number(s.bottomMargin));
    file.setValue("Orientation",
                  s.orientation == QPageLayout::Landscape ? QStringLiteral("Landscape")
                                                          : QStringLiteral("Portrait"));
    file.setValue("RowSpacing", number(s.rowSpacing));
    file.setValue("ColumnSpacing", number(s.columnSpacing));
    file.endGroup();
    // Writes to disk now, so that status() reflects a failed write.
    file.sync();
    // QSettings tells no reason.
    if (file.status() != QSettings::NoError)
        throw TellarinError(
            QStringLiteral("Cannot create file \"%1\". The file could not be written").arg(path));
}

PrintSettings PrintSettingsFile::load(const QString &path)
{
    {
        // QSettings reads a missing file as an empty one; say why instead.
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly))
            throw TellarinError(
                QStringLiteral("Cannot open file \"%1\". %2").arg(path, probe.errorString()));
    }
    QSettings file(path, QSettings::IniFormat);
    QString fault;
    // QSettings reports a file it cannot parse as a format error.
    if (file.status() != QSettings::NoError)
        fault = QStringLiteral("it is not an INI file");
    else if (!file.childGroups().contains(Section))
        fault = QStringLiteral("it has no section [%1]").arg(Section);

    PrintSettings s;
    if (fault.isEmpty()) {
        file.beginGroup(Section);
        Reader read(file, fault);
        s.jobName = read.text("JobName");
        s.borders = Borders(read.choice("Borders", BorderNames));
        s.centred = read.flag("Centred");
        s.headerOnEveryPage = read.flag("HeaderOnEveryPage");
        s.cellFont = read.font("CellFont");
        s.headerFont = read.font("HeaderFont");
        s.headerColour = read.colour("HeaderColour");
        s.titleFont = read.font("TitleFont");
        s.pageTextFont = read.font("PageTextFont");
        s.datePlace = Place(read.choice("DatePlace", PlaceNames));
        s.dateWithTime = read.flag("DateWithTime");
        s.title = read.text("Title");
        s.titlePlace = Place(read.choice("TitlePlace", PlaceNames));
        s.pageNumberPlace = Place(read.choice("PageNumberPlace", PlaceNames));
        s.pageNumberWithCount = read.flag("PageNumberWithCount");
        s.pageNumberSeparator = read.text("PageNumberSeparator");
        s.pageNumberPrefix = read.text("PageNumberPrefix");
        s.pageNumberSuffix = read.text("PageNumberSuffix");
        s.leftMargin = read.length("LeftMargin");
        s.topMargin = read.length("TopMargin");
        s.rightMargin = read.length("RightMargin");
        s.bottomMargin = read.length("BottomMargin");
        s.orientation = QPageLayout::Orientation(
            read.choice("Orientation", std::array {"Portrait", "Landscape"}));
        s.rowSpacing = read.length("RowSpacing");
        s.columnSpacing = read.length("ColumnSpacing");
    }
    if (!fault.isEmpty())
        throw TellarinError(
            QStringLiteral("The file \"%1\" holds no valid print settings: %2").arg(path, fault));
    return s;
}
