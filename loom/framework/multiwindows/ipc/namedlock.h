#pragma once

#include <QString>

namespace loom::ipc {
// A lock shared by this user's processes, named by a key. It is a file lock in the user's private
// runtime folder, so other users can neither hold nor block it, and the system releases it when a
// holder dies. Destroying the object releases a lock still held.
class NamedLock
{
public:
    explicit NamedLock(const QString& name);
    ~NamedLock();

    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Waits without a time limit; false when the lock file cannot be opened.
    bool lock();
    void unlock();

private:
    QString m_path;
    int m_fd = -1;
};
} // namespace loom::ipc
