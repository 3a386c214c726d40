#pragma once

#include <QMainWindow>

#include <array>
#include <memory>

class CalibrationPanel;
class StationPage;
class LogExportAction;
class LogPrintActions;
class LogFileActions;
class PageControl;
class ProvisioningPanel;
class QToolButton;
class SerialSettings;
class StationTabBar;
struct AppServices;

// The main window "Tellarin v" and the version: the toolbar strip and the two station tabs.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize OuterSize {1387, 972};

    explicit MainWindow(AppServices &services, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Creation steps; a failing step ends them there and is shown.
    void startUp();
    // Close steps; raises when the serial settings cannot be stored. Closing
    // the window shows that error and ends the program all the same.
    void storeOnClose();

    StationPage &station(int number) const;
    StationPage &activeStation() const;
    PageControl *pageControl() const { return m_pageControl; }
    StationTabBar *tabBar() const { return m_tabBar; }
    SerialSettings &serialSettings();
    CalibrationPanel *calibration() const { return m_calibration; }
    ProvisioningPanel *provisioning() const { return m_provisioning; }
    LogFileActions *logFileActions() const { return m_logFileActions; }

    void showLog();
    // Export log file as Excell.
    void exportLog();
    void printLog();
    // Print settings.
    void showPrintSettings();
    LogPrintActions *printActions() const { return m_printing; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildToolbar(QWidget *parent);
    QToolButton *addToolButton(QWidget *toolbar, const QString &name, const QString &hint,
                               const QIcon &icon, int left);

    AppServices &m_services;
    PageControl *m_pageControl = nullptr;
    StationTabBar *m_tabBar = nullptr;
    CalibrationPanel *m_calibration = nullptr;
    ProvisioningPanel *m_provisioning = nullptr;
    std::array<std::unique_ptr<StationPage>, 2> m_stations;
    std::unique_ptr<LogExportAction> m_export;
    LogPrintActions *m_printing = nullptr; // a child: its dialog is one of ours
    LogFileActions *m_logFileActions = nullptr;
};
