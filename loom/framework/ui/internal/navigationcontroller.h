#pragma once

#include <memory>

#include <QObject>
#include <QPointer>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/actions/actionable.h"
#include "framework/actions/iactionsdispatcher.h"
#include "framework/rcommand/commandable.h"
#include "framework/rcommand/icommanddispatcher.h"
#include "framework/ui/inavigationcontroller.h"

namespace loom::ui {
// The keyboard-navigation service of one window. The active elements live in the elements
// themselves and are found again on every query, so an element that leaves its set stops being
// found. Keys reach it only as navigation actions and commands; a mouse press hides the highlight.
// Main thread only.
class NavigationController : public QObject,
                             public INavigationController,
                             public brio::modularity::Contextable,
                             public brio::async::Asyncable,
                             public rcommand::Commandable,
                             public actions::Actionable
{
public:
    enum class MoveDirection {
        First = 0,
        Last,
        Right,
        Left,
        Up,
        Down,
    };

    enum NavigationCommand {
        NextSection = 0,
        PrevSection,
        PrevSectionActiveLastPanel,
        NextPanel,
        PrevPanel,
        Left,
        Right,
        Up,
        Down,
        FirstControl,
        LastControl,
        NextRowControl,
        PrevRowControl,
    };

    explicit NavigationController(const brio::modularity::ContextPtr& ctx);
    ~NavigationController() override;

    // Registers the commands and actions and starts watching mouse presses.
    void init();

    void reg(INavigationSection* section) override;
    void unreg(INavigationSection* section) override;

    bool requestActivateByName(
        const std::string& section, const std::string& panel, const std::string& control) override;
    bool requestActivateByIndex(
        const std::string& section, const std::string& panel, const INavigation::Index& controlIndex) override;
    void resetNavigation() override;

    INavigationSection* activeSection() const override;
    INavigationPanel* activePanel() const override;
    INavigationControl* activeControl() const override;

    const Sections& sections() const override;
    INavigationSection* findSection(const std::string& section) const override;
    INavigationPanel* findPanel(const std::string& section, const std::string& panel) const override;
    INavigationControl* findControl(
        const std::string& section, const std::string& panel, const std::string& control) const override;

    void setDefaultNavigationControl(INavigationControl* control) override;
    void setPrioritySection(INavigationSection* section) override;

    brio::async::Notification navigationChanged() const override;

    bool isHighlight() const override;
    void setIsHighlight(bool isHighlight) override;
    brio::async::Notification highlightChanged() const override;

    void setIsResetOnMousePress(bool arg) override;

    void dump() const override;

    // One of the moves; the highlight is on afterwards whether or not anything moved.
    void navigate(NavigationCommand command);
    void onEscape();
    void onTrigger();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onActiveRequested(INavigationSection* section, INavigationPanel* panel, INavigationControl* control);

    void goToNextSection();
    void goToPrevSection(bool lastPanel);
    void goToNextPanel();
    void goToPrevPanel();
    void goToNextRowControl();
    void goToPrevRowControl();
    void onLeft();
    void onRight();
    void onUp();
    void onDown();
    void onArrow(INavigation::Event::Type type, MoveDirection direction);
    void moveControl(MoveDirection direction, INavigationPanel* panel = nullptr);

    void doActivateSection(INavigationSection* section, bool lastPanel = false);
    void doDeactivateSection(INavigationSection* section);
    void doActivatePanel(INavigationPanel* panel);
    void doDeactivatePanel(INavigationPanel* panel);
    void doActivateControl(INavigationControl* control);
    void doDeactivateControl(INavigationControl* control);

    INavigationSection* takePrioritySection(const INavigationSection* current);
    void rememberControlToRestore(INavigationSection* section);
    INavigationControl* takeControlToRestore();
    void onPrioritySectionDisabled(INavigationSection* section);

    INavigationControl* activeControlOf(const INavigationPanel* panel) const;
    INavigationControl* nearestControl(
        const INavigationPanel* panel, const INavigation::Index& from, MoveDirection direction);

    // The default control while it still exists.
    INavigationControl* defaultControl() const;

    brio::modularity::ContextInject<rcommand::ICommandDispatcher> m_commandDispatcher { this };
    brio::modularity::ContextInject<actions::IActionsDispatcher> m_actionsDispatcher { this };

    Sections m_sections;
    brio::async::Notification m_navigationChanged;
    brio::async::Notification m_highlightChanged;
    INavigationControl* m_defaultNavigationControl = nullptr;
    // Set when the default control is a QObject: its destruction then makes it read as none.
    QPointer<QObject> m_defaultControlObject;
    bool m_defaultControlWatched = false;
    INavigationSection* m_prioritySection = nullptr;
    INavigationControl* m_controlToRestore = nullptr;
    bool m_isHighlight = false;
    bool m_isResetOnMousePress = true;
    bool m_filterInstalled = false;
    mutable INavigationControl* m_activeControlHint = nullptr;
    struct PanelIndex;
    std::unique_ptr<PanelIndex> m_panelIndex;
};
} // namespace loom::ui
