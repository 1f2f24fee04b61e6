#pragma once

#include <memory>
#include <vector>

#include <Qt>

#include "brio/modularity/context.h"
#include "brio/modularity/imoduleinterface.h"

#include "framework/global/types/string.h"
#include "framework/global/types/version.h"

class QEvent;
class QObject;
class QWindow;

namespace loom {
class IApplication : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IApplication)

public:
    enum class RunMode {
        Gui = 0,
        Console = 1,
        AudioPluginRegistration = 2,

        // The names the application entry uses.
        GuiApp = Gui,
        ConsoleApp = Console,
    };

    virtual ~IApplication() = default;

    virtual String name() const = 0;
    virtual String title() const = 0;
    virtual bool isDevelopmentBuild() const = 0;
    virtual Version version() const = 0;
    virtual Version fullVersion() const = 0;
    virtual String buildNumber() const = 0;
    virtual String revision() const = 0;

    virtual RunMode runMode() const = 0;
    virtual bool isHeadless() const = 0;
    bool noGui() const { return isHeadless(); }

    virtual void setup() = 0;
    virtual void finish() = 0;
    virtual void restart() = 0;

    virtual brio::modularity::ContextPtr setupNewContext(const StringList& args = {}) = 0;
    virtual void destroyContext(const brio::modularity::ContextPtr& ctx) = 0;
    virtual int contextCount() const = 0;
    virtual std::vector<brio::modularity::ContextPtr> contexts() const = 0;

    virtual void processEvents() = 0;
    virtual QWindow* focusWindow() const = 0;
    virtual bool notify(QObject* object, QEvent* event) = 0;
    virtual Qt::KeyboardModifiers keyboardModifiers() const = 0;
};
} // namespace loom
