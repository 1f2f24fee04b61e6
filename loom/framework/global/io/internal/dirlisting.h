#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>

namespace loom::io {
// The entries of one folder, without recursion: files, folders, links (dangling ones too) and special
// files, hidden ones included, "." and ".." left out. Links are listed as links, never followed.
QList<QFileInfo> listDirEntries(const QString& dirPath);
} // namespace loom::io
