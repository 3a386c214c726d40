#include "widgets/formfonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

QStringList installFormFonts(const QStringList &searchFolders)
{
    QStringList added;
    const QString tahoma = QStringLiteral("Tahoma");
    if (QFontDatabase::hasFamily(tahoma))
        return added;
    for (const QString &folder : searchFolders) {
        const QDir dir(folder);
        for (const QString &file : {QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf")}) {
            if (!dir.exists(file))
                continue;
            const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
            if (id >= 0)
                added += QFontDatabase::applicationFontFamilies(id);
        }
        if (QFontDatabase::hasFamily(tahoma))
            return added;
    }
    // No Tahoma at all: prefer a family close in width to the generic fallback.
    for (const QString &family :
         {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}) {
        if (QFontDatabase::hasFamily(family)) {
            QFont::insertSubstitution(tahoma, family);
            break;
        }
    }
    return added;
}
