#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "brio/modularity/inject.h"

#include "framework/global/api/apiobject.h"
#include "framework/global/io/ifilesystem.h"

namespace loom::api {
// File operations for the application's own scripts (never offered to extensions). Operations that can
// fail answer with a map of "errcode", "success" and "text", plus "value" when they produce data.
class FileSystemApi : public ApiObject
{
    Q_OBJECT

public:
    explicit FileSystemApi(IApiEngine* e = nullptr);

    Q_INVOKABLE QString fileName(const QString& path) const;
    Q_INVOKABLE QString baseName(const QString& path) const;
    Q_INVOKABLE QVariantMap remove(const QString& path);
    Q_INVOKABLE QVariantMap clear(const QString& path);
    Q_INVOKABLE QVariantMap copy(const QString& src, const QString& dst, bool replace = false);
    Q_INVOKABLE QVariantMap scanFiles(const QString& rootDir, const QStringList& filters,
        const QString& mode = QStringLiteral("FilesInCurrentDirAndSubdirs"));
    Q_INVOKABLE QVariantMap writeTextFile(const QString& filePath, const QString& str);
    Q_INVOKABLE QVariantMap readTextFile(const QString& filePath);

private:
    brio::modularity::GlobalInject<io::IFileSystem> m_fileSystem;
};
} // namespace loom::api
