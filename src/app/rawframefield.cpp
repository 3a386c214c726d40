/*
 * Keeps the text, emitting textChanged only on a real change, and hides itself from construction.
 */
#include "app/rawframefield.h"

RawFrameField::RawFrameField(QWidget *parent)
    : QWidget(parent)
{
    hide();
}

void RawFrameField::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged(m_text);
}
