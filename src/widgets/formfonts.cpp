#include "widgets/formfonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QSet>

QStringList installFormFonts(const QStringList &searchFolders)
{
    // Asking the font database whether a Tahoma is installed would read the
    // whole system font list before the first window is even made; adding the
    // files and naming stand-ins costs next to nothing, and the stand-ins are
    // looked at only by a match that finds no Tahoma at all.
    static QSet<QString> addedFiles;
    const QString tahoma = QStringLiteral("Tahoma");
    QStringList added;
    bool found = !addedFiles.isEmpty();
    for (const QString &folder : searchFolders) {
        if (found)
            break;
        const QDir dir(folder);
        for (const QString &file : {QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf")}) {
            const QString path = dir.filePath(file);
            if (addedFiles.contains(path) || !dir.exists(file))
                continue;
            const int id = QFontDatabase::addApplicationFont(path);
            if (id < 0)
                continue;
            addedFiles.insert(path);
            found = true;
            for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
                if (!added.contains(family))
                    added += family;
            }
        }
    }
    // Without any Tahoma: a family close in width to the generic fallback.
    if (!found)
        QFont::insertSubstitutions(
            tahoma, {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    return added;
}

QString arialFamily()
{
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        const QString arial = QStringLiteral("Arial");
        const QString twin = QStringLiteral("Liberation Sans");
        if (families.contains(arial, Qt::CaseInsensitive) || !families.contains(twin))
            return arial;
        return twin;
    }();
    return family;
}
