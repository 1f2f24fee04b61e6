#include "project/internal/mg3/projectcopy.h"

#include <cstdio>

#include "MarigoldProject.h"
#include "ProjectFileIO.h"
#include "Track.h"
#include "TranslatableString.h"

bool mg::project::writeProjectCopy(void* engineProject, const loom::io::path_t& target)
{
    if (!engineProject || target.empty()) {
        return false;
    }
    auto& project = *static_cast<MarigoldProject*>(engineProject);
    auto& io = ProjectFileIO::Get(project);
    const wxString finalName = wxString::FromUTF8(target.c_str());
    const wxString partName = finalName + ".part";
    ProjectFileIO::RemoveProjectFiles(partName);
    // Every stored block goes along: content outside the tracks may refer to any of them.
    if (!io.CopyTo(partName, TranslatableString { "project/save", "Saving a copy" }, false, false,
            { &TrackList::Get(project) })) {
        ProjectFileIO::RemoveProjectFiles(partName);
        return false;
    }
    if (std::rename(partName.utf8_string().c_str(), target.c_str()) != 0) {
        ProjectFileIO::RemoveProjectFiles(partName);
        return false;
    }
    return true;
}
