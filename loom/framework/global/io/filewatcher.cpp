#include "filewatcher.h"

#include <QFileSystemWatcher>
#include <QStringList>

using namespace loom::io;

FileWatcher::FileWatcher()
    : m_watcher(std::make_unique<QFileSystemWatcher>())
{
    QObject::connect(
        m_watcher.get(), &QFileSystemWatcher::fileChanged, m_watcher.get(),
        [this](const QString& path) { m_fileChanged.send(path.toStdString()); }, Qt::DirectConnection);
    QObject::connect(
        m_watcher.get(), &QFileSystemWatcher::directoryChanged, m_watcher.get(),
        [this](const QString& path) { m_directoryChanged.send(path.toStdString()); }, Qt::DirectConnection);
}

FileWatcher::~FileWatcher()
{
    // The channels go first; no signal may reach them after that.
    QObject::disconnect(m_watcher.get(), nullptr, m_watcher.get(), nullptr);
}

void FileWatcher::startWatching(const std::string& path)
{
    m_watcher->addPath(QString::fromStdString(path));
}

void FileWatcher::stopWatching(const std::string& path)
{
    if (!path.empty()) {
        m_watcher->removePath(QString::fromStdString(path));
        return;
    }

    const QStringList files = m_watcher->files();
    if (!files.isEmpty()) {
        m_watcher->removePaths(files);
    }
    const QStringList dirs = m_watcher->directories();
    if (!dirs.isEmpty()) {
        m_watcher->removePaths(dirs);
    }
}
