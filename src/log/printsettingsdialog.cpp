/*
 * Builds the four tab pages of the Print Settings dialog and moves a PrintSettings value between
 * it and their widgets. edit() keeps a copy of the table's settings, shows them, runs the dialog
 * modally, then stores in the table either the fields as read back by shownSettings() or that
 * copy. Fonts have no field of their own: showSettings() copies the whole value into m_fonts, the
 * font buttons change that copy through a pointer to a member, and shownSettings() starts from it,
 * so fonts, header colour and job name pass through. Loading and saving go through
 * PrintSettingsFile inside runAction with m_messages.
 */
#include "log/printsettingsdialog.h"

#include "base/errordisplay.h"
#include "log/printsettingsfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Place = PrintSettings::Place;

// The page must already have a layout, as newPage() gives it; the box is appended below the groups
// added before it.
QGroupBox *group(const QString &title, QWidget *page)
{
    auto *box = new QGroupBox(title, page);
    box->setAccessibleName(title);
    page->layout()->addWidget(box);
    return box;
}

// The layout takes the page as its parent and installs itself. The page has no parent until
// addTab() takes it.
QWidget *newPage()
{
    auto *page = new QWidget;
    new QVBoxLayout(page);
    return page;
}

// The cast relies on newPage() having installed a QVBoxLayout. The stretch keeps the groups packed
// at the top of a taller page.
void finishPage(QWidget *page)
{
    static_cast<QVBoxLayout *>(page->layout())->addStretch();
}

// A bold 14.25 pt Tahoma font reads "Tahoma 14.25 pt bold"; a regular one has no trailing word.
QString fontText(const QFont &font)
{
    return QStringLiteral("%1 %2 pt%3")
        .arg(font.family())
        .arg(font.pointSizeF())
        .arg(font.bold() ? QStringLiteral(" bold") : QString());
}

} // namespace

// The default font chooser wraps QFontDialog. setFontChooser() can swap it for one that answers
// without showing a dialog.
PrintSettingsDialog::PrintSettingsDialog(Messages &messages, QWidget *parent)
    : QDialog(parent)
    , m_messages(messages)
    , m_chooseFont([](const QFont &initial, QWidget *owner) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial, owner);
        // The ok flag, not the returned font, tells a cancel apart, because getFont() still
        // returns a font when the user cancels.
        return ok ? std::optional(font) : std::nullopt;
    })
{
    setObjectName(QStringLiteral("PrintSettings"));
    setWindowTitle(QStringLiteral("Print Settings"));
    setAccessibleName(QStringLiteral("Print Settings"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->setAccessibleName(QStringLiteral("Print settings pages"));
    // Each build function also creates the member widgets on its page. All four must run before
    // showSettings(), which touches every field.
    m_pages->addTab(buildGeneralPage(), QStringLiteral("General"));
    m_pages->addTab(buildHeadersPage(), QStringLiteral("Headers / Footers"));
    m_pages->addTab(buildMarginsPage(), QStringLiteral("Margins"));
    m_pages->addTab(buildPreferencesPage(), QStringLiteral("Preferences"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);
    // Fills every field with the defaults, so that the combo boxes and spin boxes hold valid
    // values before edit() is first called.
    showSettings(PrintSettings());
}

// Each item carries its Place as int data. showSettings() and shownSettings() go through
// findData() and currentData(), so they do not depend on the order of this list.
QComboBox *PrintSettingsDialog::placeBox(const QString &name, const QString &accessibleName)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    const std::pair<Place, const char *> places[] = {
        {Place::None, "Not printed"},         {Place::TopLeft, "Top left"},
        {Place::TopCentre, "Top centre"},     {Place::TopRight, "Top right"},
        {Place::BottomLeft, "Bottom left"},   {Place::BottomCentre, "Bottom centre"},
        {Place::BottomRight, "Bottom right"},
    };
    for (const auto &[place, caption] : places)
        box->addItem(QString::fromLatin1(caption), int(place));
    return box;
}

// Values are kept from 0 to LargestLength (100) mm with one decimal. QDoubleSpinBox clamps a value
// set outside that range and rounds it, so 12.34 shows as 12.3.
QDoubleSpinBox *PrintSettingsDialog::lengthBox(const QString &name, const QString &accessibleName)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setRange(0, PrintSettings::LargestLength);
    box->setDecimals(1);
    box->setSingleStep(1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

QWidget *PrintSettingsDialog::buildGeneralPage()
{
    QWidget *page = newPage();

    auto *borders = new QFormLayout(group(QStringLiteral("Borders:"), page));
    m_borders = new QComboBox;
    m_borders->setObjectName(QStringLiteral("borders"));
    m_borders->setAccessibleName(QStringLiteral("Cell borders"));
    // These items stand in the same order as the Borders enumerators. That is why the current
    // index converts directly to and from the enum, both in shownSettings() and in showSettings().
    m_borders->addItems({QStringLiteral("None"), QStringLiteral("Lines between rows"),
                         QStringLiteral("Lines between columns"), QStringLiteral("Grid")});
    borders->addRow(QStringLiteral("Cell borders:"), m_borders);

    auto *general = new QVBoxLayout(group(QStringLiteral("General:"), page));
    m_centred = new QCheckBox(QStringLiteral("Centre the table on the page"));
    m_centred->setObjectName(QStringLiteral("centred"));
    m_headerOnEveryPage = new QCheckBox(QStringLiteral("Header row on every page"));
    m_headerOnEveryPage->setObjectName(QStringLiteral("headerOnEveryPage"));
    general->addWidget(m_centred);
    general->addWidget(m_headerOnEveryPage);

    auto *fonts = new QVBoxLayout(group(QStringLiteral("Fonts:"), page));
    m_fontSummary = new QLabel;
    m_fontSummary->setObjectName(QStringLiteral("fontSummary"));
    fonts->addWidget(m_fontSummary);
    // Each caption is paired with a pointer to the PrintSettings font member its button changes in
    // m_fonts.
    const std::pair<const char *, QFont PrintSettings::*> buttons[] = {
        {"Cell font...", &PrintSettings::cellFont},
        {"Header font...", &PrintSettings::headerFont},
        {"Title font...", &PrintSettings::titleFont},
        {"Date and page number font...", &PrintSettings::pageTextFont},
    };
    for (const auto &[caption, font] : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(caption));
        // In a QDialog, a focused push button can become the default, and Enter would then open a
        // font dialog instead of pressing OK.
        button->setAutoDefault(false);
        // The init-capture copies the member pointer into the lambda, so every button edits its
        // own font.
        connect(button, &QPushButton::clicked, this, [this, font = font] { chooseFont(font); });
        fonts->addWidget(button);
    }
    finishPage(page);
    return page;
}

QWidget *PrintSettingsDialog::buildHeadersPage()
{
    QWidget *page = newPage();

    auto *date = new QFormLayout(group(QStringLiteral("Date / Time:"), page));
    m_datePlace = placeBox(QStringLiteral("datePlace"), QStringLiteral("Date position"));
    m_dateWithTime = new QCheckBox(QStringLiteral("With the time"));
    m_dateWithTime->setObjectName(QStringLiteral("dateWithTime"));
    date->addRow(QStringLiteral("Date position:"), m_datePlace);
    date->addRow(m_dateWithTime);

    auto *title = new QFormLayout(group(QStringLiteral("Title:"), page));
    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setAccessibleName(QStringLiteral("Title text"));
    m_titlePlace = placeBox(QStringLiteral("titlePlace"), QStringLiteral("Title position"));
    title->addRow(QStringLiteral("Title text:"), m_title);
    title->addRow(QStringLiteral("Title position:"), m_titlePlace);

    auto *numbers = new QFormLayout(group(QStringLiteral("Page Numbers:"), page));
    m_pageNumberPlace
        = placeBox(QStringLiteral("pageNumberPlace"), QStringLiteral("Page number position"));
    m_pageNumberWithCount = new QCheckBox(QStringLiteral("With the number of pages"));
    m_pageNumberWithCount->setObjectName(QStringLiteral("pageNumberWithCount"));
    m_pageNumberSeparator = new QLineEdit;
    m_pageNumberSeparator->setObjectName(QStringLiteral("pageNumberSeparator"));
    m_pageNumberSeparator->setAccessibleName(QStringLiteral("Separator"));
    m_pageNumberPrefix = new QLineEdit;
    m_pageNumberPrefix->setObjectName(QStringLiteral("pageNumberPrefix"));
    m_pageNumberPrefix->setAccessibleName(QStringLiteral("Prefix"));
    m_pageNumberSuffix = new QLineEdit;
    m_pageNumberSuffix->setObjectName(QStringLiteral("pageNumberSuffix"));
    m_pageNumberSuffix->setAccessibleName(QStringLiteral("Suffix"));
    numbers->addRow(QStringLiteral("Page number position:"), m_pageNumberPlace);
    numbers->addRow(m_pageNumberWithCount);
    numbers->addRow(QStringLiteral("Separator:"), m_pageNumberSeparator);
    numbers->addRow(QStringLiteral("Prefix:"), m_pageNumberPrefix);
    numbers->addRow(QStringLiteral("Suffix:"), m_pageNumberSuffix);
    finishPage(page);
    return page;
}

QWidget *PrintSettingsDialog::buildMarginsPage()
{
    QWidget *page = newPage();

    auto *margins = new QFormLayout(group(QStringLiteral("Margins:"), page));
    m_leftMargin = lengthBox(QStringLiteral("leftMargin"), QStringLiteral("Left margin"));
    m_topMargin = lengthBox(QStringLiteral("topMargin"), QStringLiteral("Top margin"));
    m_rightMargin = lengthBox(QStringLiteral("rightMargin"), QStringLiteral("Right margin"));
    m_bottomMargin = lengthBox(QStringLiteral("bottomMargin"), QStringLiteral("Bottom margin"));
    margins->addRow(QStringLiteral("Left:"), m_leftMargin);
    margins->addRow(QStringLiteral("Top:"), m_topMargin);
    margins->addRow(QStringLiteral("Right:"), m_rightMargin);
    margins->addRow(QStringLiteral("Bottom:"), m_bottomMargin);

    auto *orientation = new QVBoxLayout(group(QStringLiteral("Orientation:"), page));
    // Both radio buttons end up as children of the same group box, which makes them exclusive of
    // each other.
    m_portrait = new QRadioButton(QStringLiteral("Portrait"));
    m_portrait->setObjectName(QStringLiteral("portrait"));
    m_landscape = new QRadioButton(QStringLiteral("Landscape"));
    m_landscape->setObjectName(QStringLiteral("landscape"));
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);

    auto *spacing = new QFormLayout(group(QStringLiteral("Spacing:"), page));
    m_rowSpacing = lengthBox(QStringLiteral("rowSpacing"), QStringLiteral("Row spacing"));
    m_columnSpacing = lengthBox(QStringLiteral("columnSpacing"), QStringLiteral("Column spacing"));
    spacing->addRow(QStringLiteral("Between rows:"), m_rowSpacing);
    spacing->addRow(QStringLiteral("Between columns:"), m_columnSpacing);
    finishPage(page);
    return page;
}

QWidget *PrintSettingsDialog::buildPreferencesPage()
{
    QWidget *page = newPage();
    auto *file = new QVBoxLayout(group(QStringLiteral("Save settings"), page));
    m_loadButton = new QPushButton(QStringLiteral("&Load settings"));
    m_loadButton->setObjectName(QStringLiteral("loadSettings"));
    // Same reason as for the font buttons: Enter should press OK, not load or save a file.
    m_loadButton->setAutoDefault(false);
    m_saveButton = new QPushButton(QStringLiteral("&Save settings"));
    m_saveButton->setObjectName(QStringLiteral("saveSettings"));
    m_saveButton->setAutoDefault(false);
    file->addWidget(m_loadButton);
    file->addWidget(m_saveButton);
    connect(m_loadButton, &QPushButton::clicked, this, &PrintSettingsDialog::loadSettings);
    connect(m_saveButton, &QPushButton::clicked, this, &PrintSettingsDialog::saveSettings);
    finishPage(page);
    return page;
}

// Cancel, a closed window or Escape all give false and put back the settings the table had on
// entry.
bool PrintSettingsDialog::edit(PrintSettings &settings)
{
    // A copy is needed because loadSettings() may write into the table through m_editing while the
    // dialog runs.
    const PrintSettings opened = settings;
    m_editing = &settings;
    showSettings(settings);
    const bool accepted = exec() == QDialog::Accepted;
    settings = accepted ? shownSettings() : opened;
    // Cleared so that a load started after edit() returns does not write into that table.
    m_editing = nullptr;
    return accepted;
}

PrintSettings PrintSettingsDialog::shownSettings() const
{
    // Starting from m_fonts carries over the fonts, header colour and job name, which no field
    // shows.
    PrintSettings s = m_fonts;
    // The combo index maps straight onto the Borders enumerator; see the item order where the
    // combo box is filled.
    s.borders = PrintSettings::Borders(m_borders->currentIndex());
    s.centred = m_centred->isChecked();
    s.headerOnEveryPage = m_headerOnEveryPage->isChecked();
    s.datePlace = Place(m_datePlace->currentData().toInt());
    s.dateWithTime = m_dateWithTime->isChecked();
    s.title = m_title->text();
    s.titlePlace = Place(m_titlePlace->currentData().toInt());
    s.pageNumberPlace = Place(m_pageNumberPlace->currentData().toInt());
    s.pageNumberWithCount = m_pageNumberWithCount->isChecked();
    s.pageNumberSeparator = m_pageNumberSeparator->text();
    s.pageNumberPrefix = m_pageNumberPrefix->text();
    s.pageNumberSuffix = m_pageNumberSuffix->text();
    s.leftMargin = m_leftMargin->value();
    s.topMargin = m_topMargin->value();
    s.rightMargin = m_rightMargin->value();
    s.bottomMargin = m_bottomMargin->value();
    // Only the Landscape button is checked; anything else comes back as Portrait.
    s.orientation = m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    s.rowSpacing = m_rowSpacing->value();
    s.columnSpacing = m_columnSpacing->value();
    return s;
}

void PrintSettingsDialog::showSettings(const PrintSettings &s)
{
    // m_fonts takes the whole value, not just the fonts, so later reads also keep its header
    // colour and job name.
    m_fonts = s;
    showFonts();
    m_borders->setCurrentIndex(int(s.borders));
    m_centred->setChecked(s.centred);
    m_headerOnEveryPage->setChecked(s.headerOnEveryPage);
    m_datePlace->setCurrentIndex(m_datePlace->findData(int(s.datePlace)));
    m_dateWithTime->setChecked(s.dateWithTime);
    m_title->setText(s.title);
    m_titlePlace->setCurrentIndex(m_titlePlace->findData(int(s.titlePlace)));
    m_pageNumberPlace->setCurrentIndex(m_pageNumberPlace->findData(int(s.pageNumberPlace)));
    m_pageNumberWithCount->setChecked(s.pageNumberWithCount);
    m_pageNumberSeparator->setText(s.pageNumberSeparator);
    m_pageNumberPrefix->setText(s.pageNumberPrefix);
    m_pageNumberSuffix->setText(s.pageNumberSuffix);
    m_leftMargin->setValue(s.leftMargin);
    m_topMargin->setValue(s.topMargin);
    m_rightMargin->setValue(s.rightMargin);
    m_bottomMargin->setValue(s.bottomMargin);
    // Both buttons are set so that exactly one is checked; any orientation other than Landscape
    // shows as Portrait.
    m_portrait->setChecked(s.orientation != QPageLayout::Landscape);
    m_landscape->setChecked(s.orientation == QPageLayout::Landscape);
    m_rowSpacing->setValue(s.rowSpacing);
    m_columnSpacing->setValue(s.columnSpacing);
}

void PrintSettingsDialog::saveSettings()
{
    runAction(m_messages, [this] {
        // Saves what the fields show at this moment, which may not yet be in the table.
        PrintSettingsFile::save(shownSettings(), PrintSettingsFile::defaultPath());
    });
}

void PrintSettingsDialog::loadSettings()
{
    // If load() throws, showSettings() is never reached, so the fields and the table keep what
    // they held.
    runAction(m_messages, [this] {
        const PrintSettings loaded = PrintSettingsFile::load(PrintSettingsFile::defaultPath());
        showSettings(loaded);
        // The table gets the loaded values while the dialog is still open. edit() afterwards
        // overwrites them with the fields on OK, or with its copy on Cancel.
        if (m_editing)
            *m_editing = loaded;
    });
}

void PrintSettingsDialog::chooseFont(QFont PrintSettings::*font)
{
    // The chooser starts from the font as edited so far; a cancel leaves m_fonts and the summary
    // as they were.
    if (const std::optional<QFont> chosen = m_chooseFont(m_fonts.*font, this)) {
        m_fonts.*font = *chosen;
        showFonts();
    }
}

void PrintSettingsDialog::showFonts()
{
    m_fontSummary->setText(QStringLiteral("Cells: %1\nHeader: %2\nTitle: %3\nDate and page "
                                          "number: %4")
                               .arg(fontText(m_fonts.cellFont), fontText(m_fonts.headerFont),
                                    fontText(m_fonts.titleFont), fontText(m_fonts.pageTextFont)));
}
