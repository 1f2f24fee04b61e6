#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include <QHash>
#include <QString>
#include <QTimer>

#include "brio/async/asyncable.h"
#include "brio/async/channel.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/accessibility/iaccessibilitycontroller.h"
#include "framework/accessibility/iaccessible.h"
#include "framework/accessibility/iaccessibleapprootobject.h"
#include "framework/actions/iactionsdispatcher.h"
#include "framework/global/iapplication.h"
#include "framework/ui/imainwindow.h"
#include "framework/ui/inavigationcontroller.h"
#include "framework/ui/iuiactionsregister.h"

class QAccessibleEvent;
class QAccessibleInterface;

namespace loom::accessibility {
class AccessibleObject;

// One per window context, and the root element of that context's tree. It publishes registered
// elements to Qt through their AccessibleObjects, turns the changes they send into Qt accessibility
// events (no element talks to Qt itself), and shapes what a screen reader says about the focused
// element: revoicing, announcements, the panel name in front of a name. Elements are never owned; an
// element must unregister before it goes. No event reaches Qt before the deferred window registration
// has run. Main thread only; must be owned by a std::shared_ptr.
class AccessibilityController : public IAccessibilityController,
                                public IAccessible,
                                public brio::modularity::Contextable,
                                public brio::async::Asyncable,
                                public std::enable_shared_from_this<AccessibilityController>
{
public:
    struct Item
    {
        IAccessible* item = nullptr;
        AccessibleObject* object = nullptr;
        QAccessibleInterface* iface = nullptr;

        bool isValid() const { return item != nullptr; }
        bool isUsable() const;
    };

    explicit AccessibilityController(const brio::modularity::ContextPtr& iocCtx);
    ~AccessibilityController() override;

    // IAccessibilityController
    void reg(IAccessible* item) override;
    void unreg(IAccessible* item) override;
    bool contains(const IAccessible* item) const override;
    void announce(const QString& announcement) override;
    QString announcement() const override;
    const IAccessible* accessibleRoot() const override;
    const IAccessible* lastFocused() const override;
    bool needVoicePanelInfo() const override;
    QString currentPanelAccessibleName() const override;
    bool isVoicingActive() const override;
    void setQtEventsIgnored(bool ignored) override;

    // IAccessible, as the root element
    const IAccessible* accessibleParent() const override;
    size_t accessibleChildCount() const override;
    const IAccessible* accessibleChild(int index) const override;
    QWindow* accessibleWindow() const override;
    brio::modularity::ContextPtr iocContext() const override;
    Role accessibleRole() const override;
    QString accessibleName() const override;
    QString accessibleDescription() const override;
    bool accessibleState(State state) const override;
    QRect accessibleRect() const override;
    bool accessibleIgnored() const override;
    QVariant accessibleValue() const override;
    QVariant accessibleMaximumValue() const override;
    QVariant accessibleMinimumValue() const override;
    QVariant accessibleValueStepSize() const override;
    void accessibleSelection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int accessibleSelectionCount() const override;
    int accessibleCursorPosition() const override;
    QString accessibleText(int startOffset, int endOffset) const override;
    QString accessibleTextBeforeOffset(
        int offset, TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    QString accessibleTextAfterOffset(
        int offset, TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    QString accessibleTextAtOffset(
        int offset, TextBoundaryType boundaryType, int* startOffset, int* endOffset) const override;
    int accessibleCharacterCount() const override;
    int accessibleRowIndex() const override;
    brio::async::Channel<Property, Val> accessiblePropertyChanged() const override;
    void setState(State state, bool arg) override;
    brio::async::Channel<State, bool> accessibleStateChanged() const override;

    void setEnabled(bool enabled);
    void deinit();

    // The empty entry for a null or unregistered element.
    const Item& findItem(const IAccessible* item) const;

    // The tree as the Qt layer sees it.
    int childCount(const IAccessible* item) const;
    QAccessibleInterface* child(const IAccessible* item, int index) const;
    QAccessibleInterface* parentIface(const IAccessible* item) const;
    int indexOfChild(const IAccessible* item, const QAccessibleInterface* iface) const;
    QAccessibleInterface* focusedChild(const IAccessible* item) const;

    // While set, the Qt layer reports this element focused and no other.
    IAccessible* revoicingItem() const;

    // Every event handed to Qt; the event lives only while it is sent.
    brio::async::Channel<QAccessibleEvent*> eventSent() const;

    // For tests: how long the focus stays away while the focused element is read again.
    void setRevoicingDelay(std::chrono::milliseconds delay) { m_revoicingTimer.setInterval(delay); }

private:
    void init();
    void registerWindow();

    void stateChanged(IAccessible* item, State state, bool arg);
    void propertyChanged(IAccessible* item, Property property, const Val& value);
    void sendEvent(QAccessibleEvent* event);

    bool needsRevoicing(const QAccessibleInterface& iface, int eventType) const;
    void triggerRevoicing(const Item& current);
    Item findSiblingItem(const Item& parent, const Item& excluded) const;
    void sendFocusEvents(const Item& item);
    void restoreFocus();

    const IAccessible* panelOf(const IAccessible* item) const;
    void updatePanelInfo(const IAccessible* previous, const IAccessible* next);
    void cancelPreviousReading();

    void onPreDispatch();
    void onPostDispatch(const actions::ActionCode& code);

    brio::modularity::GlobalInject<IApplication> m_application;
    brio::modularity::GlobalInject<IAccessibleAppRootObject> m_appRoot;
    brio::modularity::ContextInject<actions::IActionsDispatcher> m_dispatcher { this };
    brio::modularity::ContextInject<ui::IMainWindow> m_mainWindow { this };
    brio::modularity::ContextInject<ui::INavigationController> m_navigation { this };
    brio::modularity::ContextInject<ui::IUiActionsRegister> m_actionsRegister { this };

    QHash<const IAccessible*, Item> m_items;
    std::vector<IAccessible*> m_children;
    brio::async::Channel<QAccessibleEvent*> m_eventSent;
    brio::async::Channel<Property, Val> m_propertyChanged;
    brio::async::Channel<State, bool> m_stateChanged;

    IAccessible* m_lastFocused = nullptr;
    IAccessible* m_revoicingItem = nullptr;
    QTimer m_revoicingTimer;
    QString m_announcement;
    IAccessible* m_preDispatchItem = nullptr;
    QString m_preDispatchName;

    bool m_initialized = false;
    bool m_enabled = false;
    bool m_windowRegistered = false;
    bool m_revoicing = false;
    bool m_needVoicePanelInfo = false;
};
} // namespace loom::accessibility
