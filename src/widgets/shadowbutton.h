#pragma once

#include <QColor>
#include <QPushButton>

// A push button drawn as a coloured face over a soft shadow, with a white
// caption. Focus, Space, Enter, the press action and what screen readers
// see are QPushButton's own.
class ShadowButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ShadowButton(const QString &caption, QWidget *parent = nullptr);

    QColor faceColour() const { return m_faceColour; }
    void setFaceColour(const QColor &colour);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // How far the shadow falls below and to the right of the face.
    static constexpr int ShadowOffset = 3;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor m_faceColour {0x2e, 0x6b, 0xb0};
};
