#pragma once

#include "settings/registryhive.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTest>

// File helpers shared by the settings tests.

inline QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

inline void writeWholeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(contents), contents.size());
}

// The hive in the file, or an empty one when it cannot be read (a test
// compares it with what it expects anyway).
inline RegistryHive hiveInFile(const QString &path)
{
    return RegistryHive::parse(readWholeFile(path)).value_or(RegistryHive());
}

// Every file below a folder with its contents, and every folder, so that a
// test can tell that nothing at all was written, renamed or left behind.
inline QMap<QString, QByteArray> folderSnapshot(const QString &folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        // Links and special files are named, never read: a FIFO would block, a
        // device might never end.
        QByteArray entry;
        if (info.isSymLink())
            entry = "<link to " + info.symLinkTarget().toUtf8() + ">";
        else if (info.isDir())
            entry = "<folder>";
        else if (!info.isFile())
            entry = "<special>";
        else
            entry = readWholeFile(info.filePath());
        entries.insert(info.filePath(), entry);
    }
    return entries;
}

inline const QByteArray HiveHeader = "Windows Registry Editor Version 5.00\n\n";
