#include "OpenProjects.h"

#include <wx/debug.h>

#include <algorithm>

namespace {

OpenProjects::Container& List()
{
    static OpenProjects::Container list;
    return list;
}

} // namespace

std::mutex& OpenProjects::Mutex()
{
    static std::mutex mutex;
    return mutex;
}

void OpenProjects::Add(std::shared_ptr<MarigoldProject> project)
{
    if (!project) {
        wxFAIL_MSG("false");
        return;
    }
    std::lock_guard lock { Mutex() };
    List().push_back(std::move(project));
}

std::shared_ptr<MarigoldProject> OpenProjects::Remove(MarigoldProject& project)
{
    std::lock_guard lock { Mutex() };
    auto& list = List();
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &project; });
    if (found == list.end())
        return nullptr;
    auto removed = std::move(*found);
    list.erase(found);
    return removed;
}

size_t OpenProjects::size()
{
    std::lock_guard lock { Mutex() };
    return List().size();
}

OpenProjects::Container::const_iterator OpenProjects::begin()
{
    return List().cbegin();
}

OpenProjects::Container::const_iterator OpenProjects::end()
{
    return List().cend();
}

OpenProjects::Container::const_reverse_iterator OpenProjects::rbegin()
{
    return List().crbegin();
}

OpenProjects::Container::const_reverse_iterator OpenProjects::rend()
{
    return List().crend();
}
