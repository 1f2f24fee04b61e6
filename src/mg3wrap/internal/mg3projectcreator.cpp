#include "mg3wrap/internal/mg3projectcreator.h"

#include <random>

#include <wx/filefn.h>

#include "ProjectFileIO.h"

#include "brio/logger/log.h"

#include "mg3wrap/internal/mg3projectaccessor.h"
#include "mg3wrap/internal/trackcolor.h"
#include "mg3wrap/mg3convert.h"
#include "project/projecterrors.h"

using namespace mg::mg3;

IMg3ProjectPtr Mg3ProjectCreator::create(const brio::modularity::ContextPtr& ctx) const
{
    // Each project starts its automatic track colours somewhere else in the rotation.
    std::random_device device("default");
    std::mt19937 generator(device());
    TrackColor::setRotation(std::uniform_int_distribution<uint64_t>(0, 20)(generator));
    return std::make_shared<Mg3ProjectAccessor>(ctx);
}

loom::Ret Mg3ProjectCreator::removeUnsavedData(const loom::io::path_t& path) const
{
    const wxString fileName = toWxString(path);
    // Only a file that was a project before this call may be deleted by it: an empty or foreign
    // file also loads as a never-saved project.
    // Such a file is not even loaded, which could write into it.
    if (wxFileExists(fileName) && !ProjectFileIO::HoldsProjectIdentity(fileName)) {
        LOGE() << "Not removing unsaved data of " << path.toStdString() << ": it is not a project file";
        return loom::Ret(static_cast<int>(project::ProjectErrorCode::DatabaseError),
            "Not removed: " + path.toStdString() + " is not a project file");
    }

    const IMg3ProjectPtr project = create(nullptr);
    if (!project) {
        return project::makeProjectFileError(static_cast<int>(project::ProjectErrorCode::CreateFailed), path);
    }
    const loom::Ret loaded = project->load(path, true);
    if (!loaded) {
        return loaded;
    }

    if (project->isTemporary()) {
        project->close();
        if (wxFileExists(fileName) && !ProjectFileIO::RemoveProjectFiles(fileName)) {
            return loom::Ret(static_cast<int>(loom::Ret::Code::UnknownError), "Failed to remove " + path.toStdString());
        }
        return loom::make_ok();
    }

    const loom::Ret removed = project->removeAutosaveData();
    project->close();
    return removed;
}

std::optional<std::vector<uint8_t>> Mg3ProjectReader::readThumbnail(const loom::io::path_t& path) const
{
    const wxString fileName = toWxString(path);
    if (fileName.empty()) {
        return std::nullopt;
    }
    return ProjectFileIO::ReadThumbnail(fileName);
}
