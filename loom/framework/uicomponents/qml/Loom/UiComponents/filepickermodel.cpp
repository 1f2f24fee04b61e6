#include "filepickermodel.h"

#include <QPointer>

#include "brio/logger/log.h"
#include "framework/global/modularity/ioc.h"

using namespace loom::uicomponents;

FilePickerModel::FilePickerModel(QObject* parent)
    : QObject(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
{
}

void FilePickerModel::setTitle(const QString& title)
{
    if (m_title == title) {
        return;
    }
    m_title = title;
    emit titleChanged(m_title);
}

void FilePickerModel::setDir(const QString& dir)
{
    if (m_dir == dir) {
        return;
    }
    m_dir = dir;
    emit dirChanged(m_dir);
}

void FilePickerModel::setFilter(const QStringList& filter)
{
    if (m_filter == filter) {
        return;
    }
    m_filter = filter;
    emit filterChanged(m_filter);
}

std::vector<std::string> FilePickerModel::filterList() const
{
    std::vector<std::string> list;
    list.reserve(m_filter.size());
    for (const QString& f : m_filter) {
        list.push_back(f.toStdString());
    }
    return list;
}

// The choosers run a nested event loop, in which QML may destroy this model: nothing of it is touched
// after the wait unless it still exists.
QString FilePickerModel::selectFile()
{
    auto service = interactive();
    if (!service) {
        LOGE() << "no interactive service";
        return QString();
    }
    QPointer<FilePickerModel> self(this);
    const io::path_t path = service->selectOpeningFileSync(m_title.toStdString(), io::path_t(m_dir), filterList(), 0);
    if (self && !path.empty()) {
        m_dir = io::directoryPart(path).asQString();
    }
    return path.asQString();
}

QString FilePickerModel::selectAny()
{
    auto service = interactive();
    if (!service) {
        LOGE() << "no interactive service";
        return QString();
    }
    QPointer<FilePickerModel> self(this);
    const io::path_t path = service->selectSavingFileSync(m_title.toStdString(), io::path_t(m_dir), filterList(), true);
    if (self && !path.empty()) {
        m_dir = io::directoryPart(path).asQString();
    }
    return path.asQString();
}

QString FilePickerModel::selectDirectory()
{
    auto service = interactive();
    if (!service) {
        LOGE() << "no interactive service";
        return QString();
    }
    QPointer<FilePickerModel> self(this);
    const io::path_t path = service->selectDirectory(m_title.toStdString(), io::path_t(m_dir));
    if (self && !path.empty()) {
        m_dir = path.asQString();
    }
    return path.asQString();
}

QString FilePickerModel::selectMultipleDirectories(const QString& selectedDirectoriesStr)
{
    io::paths_t given;
    if (!selectedDirectoriesStr.isEmpty()) {
        for (const QString& d : selectedDirectoriesStr.split(u';')) {
            given.emplace_back(d);
        }
    }
    auto service = interactive();
    if (!service) {
        LOGE() << "no interactive service";
        return selectedDirectoriesStr;
    }
    const io::paths_t chosen = service->selectMultipleDirectories(m_title.toStdString(), io::path_t(m_dir), given);
    QStringList joined;
    for (const io::path_t& p : chosen) {
        joined.push_back(p.asQString());
    }
    return joined.join(u';');
}
