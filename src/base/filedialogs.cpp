#include "base/filedialogs.h"

#include <QDir>
#include <QFileInfo>

QString FileDialogRequest::refusalOf(const QString &fileName) const
{
    const QFileInfo info(fileName);
    // The folder is checked first, so a name in a missing folder gets that refusal even when
    // refuseReadOnly is also set. An empty result means the name is accepted.
    if (existingFolder && !info.dir().exists())
        return QStringLiteral("The folder of \"%1\" does not exist.").arg(info.fileName());
    if (refuseReadOnly && info.exists() && !info.isWritable())
        return QStringLiteral("\"%1\" is read-only. Choose another name.").arg(info.fileName());
    return {};
}
