#pragma once

#include <variant>

#include <QString>
#include <QUrl>

#include "brio/async/channel.h"

#include "framework/global/io/path.h"

namespace mg::project {
// How a save is meant. Values are stored as plain integers.
enum class SaveMode {
    Save = 0,
    SaveAs = 1,
    // The file is written; the project keeps its own file and unsaved state.
    SaveCopy = 2,
    // Refused by the project object.
    SaveSelection = 3,
    // Exactly the given path, with no fallback and no change to the project.
    SaveToPathOnly = 4,
};

enum class SaveLocationType {
    Undefined = 0,
    Local = 1,
    Cloud = 2,
};

struct CloudProjectInfo
{
    QString name;
    // The service's visibility value, carried unchanged.
    int visibility = 0;
};

// One save's target: a local path or a cloud project.
struct SaveLocation
{
    SaveLocationType type = SaveLocationType::Undefined;
    std::variant<loom::io::path_t, CloudProjectInfo> data;

    bool isLocal() const;
    // One process-wide empty path for a location that is not local (the failed check is logged).
    const loom::io::path_t& localPath() const;
};

// What to open: a file URL, an application URL, or empty to ask the user.
struct ProjectFile
{
    QUrl url;
    QString displayNameOverride;
};

template<typename T>
struct NotifiedValue
{
    T val = T();
    brio::async::Notification notification;
};

// The cloud service's upload mode; other values go out as 1.
enum class CloudSaveMode {
    Mode0 = 0,
    Mode1 = 1,
    Mode2 = 2,
};
} // namespace mg::project
