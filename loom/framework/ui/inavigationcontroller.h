#pragma once

#include <set>
#include <string>

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

#include "framework/ui/inavigation.h"

namespace loom::ui {
// One per window: keeps the registered navigation sections and moves the active element on the
// keyboard-navigation commands. Main thread only.
class INavigationController : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(INavigationController)

public:
    using Sections = std::set<INavigationSection*>;

    virtual ~INavigationController() = default;

    virtual void reg(INavigationSection* section) = 0;
    virtual void unreg(INavigationSection* section) = 0;

    virtual bool requestActivateByName(const std::string& section, const std::string& panel, const std::string& control)
        = 0;
    virtual bool requestActivateByIndex(
        const std::string& section, const std::string& panel, const INavigation::Index& controlIndex)
        = 0;
    virtual void resetNavigation() = 0;

    virtual INavigationSection* activeSection() const = 0;
    virtual INavigationPanel* activePanel() const = 0;
    virtual INavigationControl* activeControl() const = 0;

    virtual const Sections& sections() const = 0;
    virtual INavigationSection* findSection(const std::string& section) const = 0;
    virtual INavigationPanel* findPanel(const std::string& section, const std::string& panel) const = 0;
    virtual INavigationControl* findControl(
        const std::string& section, const std::string& panel, const std::string& control) const = 0;

    virtual void setDefaultNavigationControl(INavigationControl* control) = 0;
    virtual void setPrioritySection(INavigationSection* section) = 0;

    virtual brio::async::Notification navigationChanged() const = 0;

    virtual bool isHighlight() const = 0;
    virtual void setIsHighlight(bool isHighlight) = 0;
    virtual brio::async::Notification highlightChanged() const = 0;

    virtual void setIsResetOnMousePress(bool arg) = 0;

    virtual void dump() const = 0;
};
} // namespace loom::ui
