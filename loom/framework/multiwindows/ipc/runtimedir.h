#pragma once

#include <QString>

namespace loom::ipc {
// The folder for this user's local endpoints and locks: XDG_RUNTIME_DIR when it is a private folder of
// this user, else a folder of ours under the temporary folder, created with mode 0700. Empty, with an
// error logged, when no private folder can be had (for example a folder of that name owned by someone
// else): endpoints must never be put where another user could reach or replace them.
QString userRuntimeDir();

// The full path of a local endpoint named `name` in that folder; empty when there is no folder.
QString userEndpointPath(const QString& name);
} // namespace loom::ipc
