#pragma once

#include "log/printsettings.h"

#include <QDialog>

#include <functional>
#include <optional>

class Messages;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// "Print Settings": edits one table's print settings on four pages.
// OK keeps the changes, Cancel puts back what the table had when the dialog
// opened; "&Load settings" reads Print.ini into the table at once.
class PrintSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    // Asks for a font, starting from the given one; nothing when cancelled.
    using FontChooser = std::function<std::optional<QFont>(const QFont &, QWidget *)>;

    explicit PrintSettingsDialog(Messages &messages, QWidget *parent = nullptr);

    // Shows the table's settings modally and returns whether OK was pressed.
    bool edit(PrintSettings &settings);
    // The table the dialog edits while it is open.
    PrintSettings *editing() const { return m_editing; }

    // What the pages show.
    PrintSettings shownSettings() const;
    void showSettings(const PrintSettings &settings);

    // The Preferences page's buttons; errors are shown.
    void saveSettings();
    void loadSettings();

    void setFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }

    QTabWidget *pages() const { return m_pages; }
    QPushButton *loadButton() const { return m_loadButton; }
    QPushButton *saveButton() const { return m_saveButton; }

private:
    QWidget *buildGeneralPage();
    QWidget *buildHeadersPage();
    QWidget *buildMarginsPage();
    QWidget *buildPreferencesPage();
    QComboBox *placeBox(const QString &name, const QString &accessibleName);
    QDoubleSpinBox *lengthBox(const QString &name, const QString &accessibleName);
    void chooseFont(QFont PrintSettings::*font);
    void showFonts();

    Messages &m_messages;
    PrintSettings *m_editing = nullptr;
    // Fonts and colour are edited through the font buttons, not shown in fields.
    PrintSettings m_fonts;
    FontChooser m_chooseFont;

    QTabWidget *m_pages = nullptr;
    QComboBox *m_borders = nullptr;
    QCheckBox *m_centred = nullptr;
    QCheckBox *m_headerOnEveryPage = nullptr;
    QLabel *m_fontSummary = nullptr;
    QComboBox *m_datePlace = nullptr;
    QCheckBox *m_dateWithTime = nullptr;
    QLineEdit *m_title = nullptr;
    QComboBox *m_titlePlace = nullptr;
    QComboBox *m_pageNumberPlace = nullptr;
    QCheckBox *m_pageNumberWithCount = nullptr;
    QLineEdit *m_pageNumberSeparator = nullptr;
    QLineEdit *m_pageNumberPrefix = nullptr;
    QLineEdit *m_pageNumberSuffix = nullptr;
    QDoubleSpinBox *m_leftMargin = nullptr;
    QDoubleSpinBox *m_topMargin = nullptr;
    QDoubleSpinBox *m_rightMargin = nullptr;
    QDoubleSpinBox *m_bottomMargin = nullptr;
    QRadioButton *m_portrait = nullptr;
    QRadioButton *m_landscape = nullptr;
    QDoubleSpinBox *m_rowSpacing = nullptr;
    QDoubleSpinBox *m_columnSpacing = nullptr;
    QPushButton *m_loadButton = nullptr;
    QPushButton *m_saveButton = nullptr;
};
