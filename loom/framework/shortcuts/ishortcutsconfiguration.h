#pragma once

#include <QString>

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/io/path.h"

namespace loom::shortcuts {
// Process-wide: where the default table and the user's table are.
class IShortcutsConfiguration : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IShortcutsConfiguration)

public:
    virtual ~IShortcutsConfiguration() = default;

    virtual QString currentKeyboardLayout() const = 0;
    virtual void setCurrentKeyboardLayout(const QString& layout) = 0;

    virtual io::path_t shortcutsUserAppDataPath() const = 0;
    virtual io::path_t shortcutsAppDataPath() const = 0;
};
} // namespace loom::shortcuts
