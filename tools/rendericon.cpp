// Renders an SVG picture into a square PNG of the given size, for the icon
// theme sizes that want a bitmap beside the scalable picture.
//   rendericon <in.svg> <out.png> <pixels>
#include "widgets/picturedrawing.h"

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
    // The picture fills the square, as the program's own drawings fit theirs.
    const QImage image = PictureDrawing::render(renderer, QSize(side, side));
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "rendericon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
