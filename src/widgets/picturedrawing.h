#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QSvgRenderer>

// How a picture is drawn to fit a size: the same at build time, where the
// pictures the main window shows at start are drawn once
// (tools/prerenderpictures.cpp), as at run time for every other size.
namespace PictureDrawing {

inline QSize fittedSize(QSize natural, const QSize &box)
{
    if (natural.isEmpty() || box.isEmpty())
        return {};
    natural.scale(box, Qt::KeepAspectRatio);
    return natural;
}

inline QImage render(QSvgRenderer &renderer, const QSize &fitted)
{
    QImage image(fitted, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

} // namespace PictureDrawing
