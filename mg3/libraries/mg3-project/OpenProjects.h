#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class MarigoldProject;

//! The process-wide list of open projects, in the order they were added
struct OpenProjects
{
    using Container = std::vector<std::shared_ptr<MarigoldProject>>;

    //! A null project is refused
    static void Add(std::shared_ptr<MarigoldProject> project);
    //! Null when the project is not in the list
    static std::shared_ptr<MarigoldProject> Remove(MarigoldProject& project);

    static size_t size();
    //! Iteration does not lock: hold Mutex around it
    static Container::const_iterator begin();
    static Container::const_iterator end();
    static Container::const_reverse_iterator rbegin();
    static Container::const_reverse_iterator rend();
    static std::mutex& Mutex();
};
