#include "dirlisting.h"

#include <QDirIterator>

QList<QFileInfo> loom::io::listDirEntries(const QString& dirPath)
{
    // System brings in dangling links, FIFOs, sockets and devices as well.
    QDirIterator it(dirPath, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QList<QFileInfo> entries;
    while (it.hasNext()) {
        it.next();
        entries.append(it.fileInfo());
    }
    return entries;
}
