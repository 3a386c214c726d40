#pragma once

#include <QtGlobal>

// A picture drawn at build time for one size asked for: its pixels, fitted
// into that size, premultiplied ARGB, row after row.
struct PreRenderedPicture
{
    const char *name = nullptr;
    int boxWidth = 0;
    int boxHeight = 0;
    int width = 0;
    int height = 0;
    const quint32 *pixels = nullptr;
};

// The build's table of them (generated), ended by an entry without a name.
extern const PreRenderedPicture preRenderedPictures[];
