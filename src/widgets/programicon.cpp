#include "widgets/programicon.h"

#include <QFile>
#include <QHash>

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

} // namespace

QIcon picture(const QString &name)
{
    // QIcon shares its engine between copies, so a picture asked for by three
    // windows is parsed once and each size is rendered once.
    static QHash<QString, QIcon> loaded;
    if (const auto found = loaded.constFind(name); found != loaded.cend())
        return *found;
    static const bool ready = (initPictures(), true);
    Q_UNUSED(ready);
    const QString path = picturePath(name);
    if (!QFile::exists(path))
        return {};
    return *loaded.insert(name, QIcon(path));
}

QIcon programIcon()
{
    return picture(QStringLiteral("tellarin"));
}

QPixmap programLogo(const QSize &size)
{
    return picture(QStringLiteral("logo")).pixmap(size);
}
