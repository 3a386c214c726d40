#include "widgets/programicon.h"

#include "widgets/picturedrawing.h"
#include "widgets/prerenderedpicture.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <memory>
#include <optional>

// Outside any namespace, as the resource initialiser requires. Calling it also
// keeps the linker from dropping the pictures out of the static library.
static void initPictures()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

QString picturePath(const QString &name)
{
    return QStringLiteral(":/icons/%1.svg").arg(name);
}

// One drawing, read when it is first drawn (a picture on a control nobody has
// seen yet costs nothing) and only then; each size and mode is rendered once
// and shared by every window that shows it. Qt's own SVG icon engine reads a
// file once to check it and again to draw it. The sizes the main window
// starts with were drawn at build time and are never read from the SVG.
class Drawing
{
public:
    Drawing(QString name, QString path)
        : m_name(std::move(name))
        , m_path(std::move(path))
    {
    }

    QSvgRenderer &renderer()
    {
        if (!m_renderer)
            m_renderer.emplace(m_path);
        return *m_renderer;
    }

    QSize fittedSize(const QSize &size)
    {
        if (const PreRenderedPicture *drawn = preRendered(size))
            return {drawn->width, drawn->height};
        return PictureDrawing::fittedSize(renderer().defaultSize(), size);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
    {
        const QSize fitted = fittedSize(size);
        if (fitted.isEmpty())
            return {};
        const QString key = QStringLiteral("%1x%2:%3:%4")
                                .arg(fitted.width())
                                .arg(fitted.height())
                                .arg(int(mode))
                                .arg(int(state));
        if (const auto found = m_rendered.constFind(key); found != m_rendered.cend())
            return *found;
        const PreRenderedPicture *drawn = preRendered(size);
        QPixmap rendered = QPixmap::fromImage(
            drawn ? QImage(reinterpret_cast<const uchar *>(drawn->pixels), drawn->width,
                           drawn->height, drawn->width * 4, QImage::Format_ARGB32_Premultiplied)
                  : PictureDrawing::render(renderer(), fitted));
        // Disabled and selected looks come from the style, as for any icon.
        if (mode != QIcon::Normal && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            rendered = QApplication::style()->generatedIconPixmap(mode, rendered, &option);
        }
        m_rendered.insert(key, rendered);
        return rendered;
    }

private:
    const PreRenderedPicture *preRendered(const QSize &size) const
    {
        for (const PreRenderedPicture *drawn = preRenderedPictures; drawn->name; ++drawn) {
            if (drawn->boxWidth == size.width() && drawn->boxHeight == size.height()
                && m_name == QLatin1String(drawn->name))
                return drawn;
        }
        return nullptr;
    }

    QString m_name;
    QString m_path;
    std::optional<QSvgRenderer> m_renderer;
    QHash<QString, QPixmap> m_rendered;
};

class DrawingEngine final : public QIconEngine
{
public:
    explicit DrawingEngine(std::shared_ptr<Drawing> drawing)
        : m_drawing(std::move(drawing))
    {
    }

    QIconEngine *clone() const override { return new DrawingEngine(m_drawing); }
    QString key() const override { return QStringLiteral("TellarinDrawing"); }
    // A picture compiled in is there (picture() hands out none for a name
    // without one; the tests draw every one); reading the SVG to say so would
    // read every toolbar picture before it is shown.
    bool isNull() override { return false; }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return m_drawing->fittedSize(size);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_drawing->pixmap(size, mode, state);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = m_drawing->pixmap(rect.size() * ratio, mode, state);
        if (drawn.isNull())
            return;
        drawn.setDevicePixelRatio(ratio);
        const QSizeF shown = drawn.deviceIndependentSize();
        const QPointF topLeft = QRectF(rect).center() - QPointF(shown.width(), shown.height()) / 2;
        painter->drawPixmap(topLeft, drawn);
    }

private:
    std::shared_ptr<Drawing> m_drawing;
};

} // namespace

QIcon picture(const QString &name)
{
    // QIcon shares its engine between copies, so a picture asked for by three
    // windows is read once and each size is rendered once.
    static QHash<QString, QIcon> loaded;
    if (const auto found = loaded.constFind(name); found != loaded.cend())
        return *found;
    static const bool ready = (initPictures(), true);
    Q_UNUSED(ready);
    const QString path = picturePath(name);
    if (!QFile::exists(path))
        return {};
    return *loaded.insert(name, QIcon(new DrawingEngine(std::make_shared<Drawing>(name, path))));
}

QIcon programIcon()
{
    return picture(QStringLiteral("tellarin"));
}

QPixmap programLogo(const QSize &size)
{
    return picture(QStringLiteral("logo")).pixmap(size);
}
