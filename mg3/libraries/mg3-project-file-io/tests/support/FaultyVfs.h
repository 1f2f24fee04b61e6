#pragma once

#include <atomic>
#include <string>

namespace testsupport {

/*! An SQLite file system over the default one that fails chosen operations: the Nth read,
 write, sync or open (counted from 1 after Arm) and every later one of that kind, with a chosen code,
 on files whose name ends with a chosen suffix. While it lives it is SQLite's default file
 system, so every connection opened meanwhile goes through it. Usable from any thread. */
class FaultyVfs
{
public:
    enum Operation { Read, Write, Sync, Open, OperationCount };

    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    //! Fails the nth operation of that kind from now on, and all later ones, on files whose name
    //! ends with `suffix` (empty: every file)
    void Arm(Operation operation, int nth, int code, const std::string& suffix = {});
    //! Everything works again
    void Disarm();

    //! Operations of that kind that failed since the last Arm
    int Failures(Operation operation) const;
    //! Operations of that kind that reached a matching file since the last Arm
    int Count(Operation operation) const;
};

} // namespace testsupport
