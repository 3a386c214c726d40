#include "widgets/programicon.h"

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
// file once to check it and again to draw it.
class Drawing
{
public:
    explicit Drawing(QString path)
        : m_path(std::move(path))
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
        QSize natural = renderer().defaultSize();
        if (natural.isEmpty() || size.isEmpty())
            return {};
        natural.scale(size, Qt::KeepAspectRatio);
        return natural;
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
        QImage image(fitted, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            renderer().render(&painter);
        }
        QPixmap rendered = QPixmap::fromImage(image);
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
    bool isNull() override { return !m_drawing->renderer().isValid(); }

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
    return *loaded.insert(name, QIcon(new DrawingEngine(std::make_shared<Drawing>(path))));
}

QIcon programIcon()
{
    return picture(QStringLiteral("tellarin"));
}

QPixmap programLogo(const QSize &size)
{
    return picture(QStringLiteral("logo")).pixmap(size);
}
