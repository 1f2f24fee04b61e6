#include "framework/multiwindows/ipc/runtimedir.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "brio/logger/log.h"

namespace loom::ipc {
namespace {
bool isPrivateDirOfUser(const QByteArray& path, bool fixMode)
{
    struct stat st
    {
    };
    if (lstat(path.constData(), &st) != 0) {
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
        return false;
    }
    if ((st.st_mode & 077) != 0) {
        if (!fixMode || chmod(path.constData(), 0700) != 0) {
            return false;
        }
    }
    return true;
}
} // namespace

QString userRuntimeDir()
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && isPrivateDirOfUser(xdg, false)) {
        return QFile::decodeName(xdg);
    }

    const QString dir = QDir::tempPath() + QStringLiteral("/marigold-") + QString::number(geteuid());
    const QByteArray encoded = QFile::encodeName(dir);
    if (mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        LOGE() << "cannot create runtime folder " << dir.toStdString() << ": " << strerror(errno);
        return QString();
    }
    // An existing folder must be ours and private; one we made with a wider umask is narrowed.
    if (!isPrivateDirOfUser(encoded, true)) {
        LOGE() << "runtime folder " << dir.toStdString() << " is not a private folder of this user, not using it";
        return QString();
    }
    return dir;
}

QString userEndpointPath(const QString& name)
{
    const QString dir = userRuntimeDir();
    if (dir.isEmpty()) {
        return QString();
    }
    return dir + QLatin1Char('/') + name;
}
} // namespace loom::ipc
