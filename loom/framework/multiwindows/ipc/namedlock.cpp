#include "framework/multiwindows/ipc/namedlock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>

#include "brio/logger/log.h"

#include "framework/multiwindows/ipc/runtimedir.h"

namespace loom::ipc {
NamedLock::NamedLock(const QString& name)
{
    const QString dir = userRuntimeDir();
    if (!dir.isEmpty()) {
        m_path = dir + QStringLiteral("/loom-") + name + QStringLiteral(".lock");
    }
}

NamedLock::~NamedLock()
{
    unlock();
}

bool NamedLock::lock()
{
    if (m_fd >= 0) {
        return true;
    }
    if (m_path.isEmpty()) {
        return false;
    }

    const QByteArray path = QFile::encodeName(m_path);
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        LOGE() << "cannot open lock " << m_path.toStdString() << ": " << strerror(errno);
        return false;
    }

    int rc = 0;
    do {
        rc = flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);

    if (rc != 0) {
        LOGE() << "cannot take lock " << m_path.toStdString() << ": " << strerror(errno);
        close(fd);
        return false;
    }

    m_fd = fd;
    return true;
}

void NamedLock::unlock()
{
    if (m_fd < 0) {
        return;
    }
    flock(m_fd, LOCK_UN);
    close(m_fd);
    m_fd = -1;
}
} // namespace loom::ipc
