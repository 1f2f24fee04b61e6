#pragma once

#include <memory>
#include <string>

#include "brio/async/channel.h"

class QFileSystemWatcher;

namespace loom::io {
// Watches files and folders and tells about changes on async channels. Used on the thread that made it,
// which needs a running Qt event loop; receivers get the notifications on their own threads.
class FileWatcher
{
public:
    FileWatcher();
    ~FileWatcher();

    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // A path that cannot be watched (a missing one, say) is simply never reported.
    void startWatching(const std::string& path);
    // An empty path stops watching everything.
    void stopWatching(const std::string& path);

    brio::async::Channel<std::string> fileChanged() const { return m_fileChanged; }
    brio::async::Channel<std::string> directoryChanged() const { return m_directoryChanged; }

private:
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    brio::async::Channel<std::string> m_fileChanged;
    brio::async::Channel<std::string> m_directoryChanged;
};
} // namespace loom::io
