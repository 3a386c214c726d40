// Renders an SVG picture into a square PNG of the given size, for the icon
// theme sizes that want a bitmap beside the scalable picture.
//   rendericon <in.svg> <out.png> <pixels>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fputs("usage: rendericon <in.svg> <out.png> <pixels>\n", stderr);
        return 2;
    }
    QSvgRenderer renderer {QString::fromLocal8Bit(argv[1])};
    const int side = QByteArray(argv[3]).toInt();
    if (!renderer.isValid() || side <= 0) {
        std::fprintf(stderr, "rendericon: cannot render %s at %s px\n", argv[1], argv[3]);
        return 1;
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "rendericon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
