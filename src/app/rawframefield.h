#pragma once

#include <QString>
#include <QWidget>

// The hidden field that holds the last text received from a module; every
// step of reading a frame takes its positions from it. A line edit would lay
// out and shape whatever it is given, and a module that floods the link
// sends kilobytes per notification that nobody ever sees, so this field only
// keeps the text. It is never shown and stays out of accessibility.
class RawFrameField : public QWidget
{
    Q_OBJECT

public:
    explicit RawFrameField(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

signals:
    void textChanged(const QString &text);

private:
    QString m_text;
};
