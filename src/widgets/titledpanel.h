#pragma once

#include <QFrame>

class QLabel;

// A panel with a green title bar, the frame around each group of a station's tab.
class TitledPanel : public QFrame
{
    Q_OBJECT

public:
    TitledPanel(const QString &title, int titleHeight, int titlePixels, QWidget *parent = nullptr);

    QString title() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_title = nullptr;
    int m_titleHeight = 28;
};
