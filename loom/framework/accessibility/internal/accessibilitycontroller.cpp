#include "framework/accessibility/internal/accessibilitycontroller.h"

#include <algorithm>

#include <QAccessible>
#include <QGuiApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include "brio/async/async.h"
#include "brio/logger/log.h"

#include "framework/accessibility/internal/accessibleiteminterface.h"
#include "framework/accessibility/internal/accessibleobject.h"

using namespace loom;
using namespace loom::accessibility;

namespace {
const AccessibilityController::Item& emptyItem()
{
    static const AccessibilityController::Item empty;
    return empty;
}

void ignoreUpdates(QAccessibleEvent*)
{ }
} // namespace

bool AccessibilityController::Item::isUsable() const
{
    return item && iface && !item->accessibleIgnored();
}

AccessibilityController::AccessibilityController(const brio::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx)
{
    m_revoicingTimer.setInterval(std::chrono::milliseconds(80));
    m_revoicingTimer.setSingleShot(true);
    QObject::connect(&m_revoicingTimer, &QTimer::timeout, [this]() { restoreFocus(); });
}

AccessibilityController::~AccessibilityController()
{
    m_revoicingTimer.stop();
    // Elements still registered are dropped without events; their objects are ours.
    for (const Item& item : std::as_const(m_items)) {
        delete item.object;
    }
    m_items.clear();
}

void AccessibilityController::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

void AccessibilityController::init()
{
    reg(this);

    brio::async::Async::call(this, [this]() { registerWindow(); });

    const auto& dispatcher = m_dispatcher.get();
    if (!dispatcher) {
        return;
    }
    dispatcher->preDispatch().onReceive(this, [this](const actions::ActionCode&) { onPreDispatch(); });
    dispatcher->postDispatch().onReceive(this, [this](const actions::ActionCode& code) { onPostDispatch(code); });
}

void AccessibilityController::registerWindow()
{
    const Item& own = findItem(this);
    QWindow* window = m_mainWindow.get() ? m_mainWindow.get()->qWindow() : nullptr;
    if (window && own.object && m_appRoot.get()) {
        m_appRoot.get()->registerWindow(window, own.object);
        // Qt may have built an interface of its own for the window before the factory served it.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
        if (iface && !dynamic_cast<AccessibleWindowInterface*>(iface)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
        }
    }
    m_windowRegistered = true;
}

void AccessibilityController::deinit()
{
    m_revoicingTimer.stop();
    QWindow* window = m_mainWindow.get() ? m_mainWindow.get()->qWindow() : nullptr;
    if (window && m_appRoot.get()) {
        m_appRoot.get()->unregisterWindow(window);
    }
    unreg(this);
}

// ---- registry ----

void AccessibilityController::reg(IAccessible* item)
{
    if (!m_enabled || !item) {
        return;
    }
    if (!m_initialized) {
        m_initialized = true;
        init();
    }

    if (item != this) {
        const IAccessible* parent = item->accessibleParent();
        if (!parent || !m_items.contains(parent)) {
            return;
        }
    }
    if (m_items.contains(item)) {
        LOGW() << "Already registered";
        return;
    }

    auto* object = new AccessibleObject(item);
    object->setController(weak_from_this());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    m_items.insert(item, Item { item, object, iface });

    if (item != this && item->accessibleParent() == this) {
        m_children.push_back(item);
    }

    item->accessiblePropertyChanged().onReceive(
        this, [this, item](Property property, const Val& value) { propertyChanged(item, property, value); });
    item->accessibleStateChanged().onReceive(this, [this, item](State state, bool arg) { stateChanged(item, state, arg); });

    QAccessibleEvent event(object, QAccessible::ObjectCreated);
    sendEvent(&event);

    const int count = static_cast<int>(item->accessibleChildCount());
    for (int i = 0; i < count; ++i) {
        // Children are registered through their const pointers; the tree is the element's own.
        auto* child = const_cast<IAccessible*>(item->accessibleChild(i));
        if (child && !m_items.contains(child)) {
            reg(child);
        }
    }
}

void AccessibilityController::unreg(IAccessible* item)
{
    const auto it = m_items.find(item);
    if (it == m_items.end()) {
        return;
    }
    const Item entry = it.value();
    m_items.erase(it);

    if (m_lastFocused == item) {
        m_lastFocused = nullptr;
    }
    if (m_revoicingItem == item) {
        m_revoicingItem = nullptr;
    }
    if (m_preDispatchItem == item) {
        m_preDispatchItem = nullptr;
    }
    std::erase(m_children, item);

    QAccessibleEvent event(entry.object, QAccessible::ObjectDestroyed);
    sendEvent(&event);
    delete entry.object;
}

bool AccessibilityController::contains(const IAccessible* item) const
{
    return m_items.contains(item);
}

const AccessibilityController::Item& AccessibilityController::findItem(const IAccessible* item) const
{
    if (!item) {
        return emptyItem();
    }
    const auto it = m_items.constFind(item);
    return it == m_items.cend() ? emptyItem() : it.value();
}

// ---- events ----

void AccessibilityController::sendEvent(QAccessibleEvent* event)
{
    if (!m_windowRegistered) {
        return;
    }
    QAccessible::updateAccessibility(event);
    m_eventSent.send(event);
}

brio::async::Channel<QAccessibleEvent*> AccessibilityController::eventSent() const
{
    return m_eventSent;
}

void AccessibilityController::stateChanged(IAccessible* element, State state, bool arg)
{
    if (!isVoicingActive()) {
        return;
    }
    const Item& item = findItem(element);
    IF_ASSERT_FAILED(item.isValid()) {
        return;
    }
    if (!element->accessibleParent()) {
        LOGE() << "Null parent for item: " << element->accessibleName().toStdString();
        return;
    }
    if (element->accessibleState(state) != arg) {
        LOGE() << "Inconsistent state for item: " << element->accessibleName().toStdString();
        return;
    }

    QAccessible::State changed;
    switch (state) {
    case State::Enabled: changed.disabled = true; break;
    case State::Active: changed.active = true; break;
    case State::Focused: changed.focused = true; break;
    case State::Selected: changed.selected = true; break;
    case State::Checked: changed.checked = true; break;
    default:
        LOGE() << "not handled state: " << static_cast<int>(state);
        return;
    }

    const bool gainsFocus = state == State::Focused && arg;
    if (gainsFocus) {
        m_revoicingItem = nullptr;
        m_announcement.clear();
    }

    QAccessibleStateChangeEvent event(item.object, changed);
    sendEvent(&event);

    if (gainsFocus) {
        cancelPreviousReading();
        updatePanelInfo(m_lastFocused, element);
        // The entry may have gone while the key press was delivered.
        const Item& current = findItem(element);
        if (current.isValid()) {
            QAccessibleEvent focus(current.object, QAccessible::Focus);
            sendEvent(&focus);
            m_lastFocused = element;
        }
    }
}

void AccessibilityController::propertyChanged(IAccessible* item, Property property, const Val& value)
{
    const Item& entry = findItem(item);
    if (!entry.isValid()) {
        return;
    }

    auto position = [&value](const char* key) {
        const ValMap map = value.toMap();
        const auto it = map.find(key);
        return it == map.end() ? 0 : it->second.toInt();
    };
    // The positions end exclusive, the element's text inclusive.
    auto textBetween = [item](int start, int end) { return end > start ? item->accessibleText(start, end - 1) : QString(); };

    switch (property) {
    case Property::Undefined:
        return;
    case Property::Parent: {
        QAccessibleEvent event(entry.object, QAccessible::ParentChanged);
        sendEvent(&event);
        return;
    }
    case Property::Name:
    case Property::Description: {
        const auto type = property == Property::Name ? QAccessible::NameChanged : QAccessible::DescriptionChanged;
        if (item == m_lastFocused) {
            m_announcement.clear();
        }
        if (entry.iface && needsRevoicing(*entry.iface, type)) {
            triggerRevoicing(entry);
            return;
        }
        m_needVoicePanelInfo = false;
        QAccessibleEvent event(entry.object, type);
        sendEvent(&event);
        return;
    }
    case Property::Value: {
        QAccessibleValueChangeEvent event(entry.object, item->accessibleValue());
        sendEvent(&event);
        return;
    }
    case Property::TextCursor: {
        QAccessibleTextCursorEvent event(entry.object, item->accessibleCursorPosition());
        sendEvent(&event);
        return;
    }
    case Property::TextInsert: {
        const int start = position("startPosition");
        QAccessibleTextInsertEvent event(entry.object, start, textBetween(start, position("endPosition")));
        sendEvent(&event);
        return;
    }
    case Property::TextRemove: {
        const int start = position("startPosition");
        QAccessibleTextRemoveEvent event(entry.object, start, textBetween(start, position("endPosition")));
        sendEvent(&event);
        return;
    }
    }
}

// ---- announcements ----

void AccessibilityController::announce(const QString& announcement)
{
    m_announcement = announcement;
    if (!m_lastFocused || announcement.isEmpty()) {
        return;
    }
    const Item& entry = findItem(m_lastFocused);
    if (!entry.isValid()) {
        return;
    }
    if (entry.iface && needsRevoicing(*entry.iface, QAccessible::NameChanged)) {
        triggerRevoicing(entry);
        return;
    }
    QAccessibleEvent event(entry.object, QAccessible::NameChanged);
    sendEvent(&event);
}

QString AccessibilityController::announcement() const
{
    return m_announcement;
}

void AccessibilityController::onPreDispatch()
{
    m_preDispatchItem = m_lastFocused;
    m_preDispatchName = m_lastFocused ? m_lastFocused->accessibleName() : QString();
    m_announcement.clear();
}

void AccessibilityController::onPostDispatch(const actions::ActionCode& code)
{
    if (!m_lastFocused) {
        return;
    }
    const bool nothingPerceivable = m_announcement.isEmpty() && m_lastFocused == m_preDispatchItem
        && m_lastFocused->accessibleName() == m_preDispatchName;
    if (!nothingPerceivable) {
        return;
    }
    const auto& actionsRegister = m_actionsRegister.get();
    if (!actionsRegister) {
        return;
    }
    const ui::UiAction& action = actionsRegister->action(code);
    if (action.code.empty()) {
        return;
    }
    const QString title = action.title.render();
    if (!title.isEmpty()) {
        announce(title);
    }
}

// ---- revoicing ----

bool AccessibilityController::needsRevoicing(const QAccessibleInterface& iface, int eventType) const
{
    QAccessible::Text kind = QAccessible::Name;
    switch (eventType) {
    case QAccessible::NameChanged: kind = QAccessible::Name; break;
    case QAccessible::DescriptionChanged: kind = QAccessible::Description; break;
    case QAccessible::AcceleratorChanged: kind = QAccessible::Accelerator; break;
    default:
        UNREACHABLE;
        return false;
    }
    return iface.text(kind).size() > 1;
}

void AccessibilityController::triggerRevoicing(const Item& current)
{
    if (current.item != m_lastFocused) {
        return;
    }
    if (!m_appRoot.get() || !m_appRoot.get()->isAccessibilityActive()) {
        return;
    }
    IF_ASSERT_FAILED(current.isUsable()) {
        return;
    }

    Item entry = current;
    for (;;) {
        const Item& parent = findItem(entry.item->accessibleParent());
        if (!parent.isUsable()) {
            LOGE() << "No usable ancestor for item: " << current.item->accessibleName().toStdString();
            return;
        }
        if (parent.item->accessibleChildCount() > 1) {
            Item substitute = findSiblingItem(parent, entry);
            if (!substitute.isValid()) {
                substitute = parent;
            }
            m_revoicingItem = substitute.item;
            m_revoicing = true;
            sendFocusEvents(substitute);
            m_revoicingTimer.start();
            return;
        }
        entry = parent;
    }
}

AccessibilityController::Item AccessibilityController::findSiblingItem(const Item& parent, const Item& excluded) const
{
    const int count = static_cast<int>(parent.item->accessibleChildCount());
    for (int i = 0; i < count; ++i) {
        const IAccessible* child = parent.item->accessibleChild(i);
        if (!child || child == excluded.item) {
            continue;
        }
        const Item& entry = findItem(child);
        if (!entry.isValid() || !entry.iface || child->accessibleIgnored()) {
            continue;
        }
        const bool hasChildren = child->accessibleChildCount() > 0;
        const Role role = child->accessibleRole();
        if (role == Role::Panel || role == Role::Group) {
            if (hasChildren) {
                const Item found = findSiblingItem(entry, excluded);
                if (found.isValid()) {
                    return found;
                }
            }
            continue;
        }
        if (!hasChildren) {
            if (child->accessibleState(State::Enabled)) {
                return entry;
            }
            continue;
        }
        const Item found = findSiblingItem(entry, excluded);
        if (found.isValid()) {
            return found;
        }
    }
    return Item();
}

void AccessibilityController::sendFocusEvents(const Item& item)
{
    QAccessible::State changed;
    changed.focused = true;
    QAccessibleStateChangeEvent stateEvent(item.object, changed);
    sendEvent(&stateEvent);
    QAccessibleEvent focusEvent(item.object, QAccessible::Focus);
    sendEvent(&focusEvent);
}

void AccessibilityController::restoreFocus()
{
    m_revoicing = false;
    IAccessible* revoiced = m_revoicingItem;
    m_revoicingItem = nullptr;
    if (!revoiced) {
        return;
    }
    const Item& last = findItem(m_lastFocused);
    if (last.isValid() && last.item != revoiced) {
        sendFocusEvents(last);
    }
}

IAccessible* AccessibilityController::revoicingItem() const
{
    return m_revoicingItem;
}

// ---- panels ----

const IAccessible* AccessibilityController::panelOf(const IAccessible* item) const
{
    if (!item) {
        return nullptr;
    }
    for (const IAccessible* p = item->accessibleParent(); p; p = p->accessibleParent()) {
        if (p->accessibleRole() == Role::Panel) {
            return p;
        }
    }
    return nullptr;
}

void AccessibilityController::updatePanelInfo(const IAccessible* previous, const IAccessible* next)
{
    if (m_revoicing) {
        m_needVoicePanelInfo = false;
        return;
    }
    auto nameOf = [](const IAccessible* panel) { return panel ? panel->accessibleName() : QString(); };
    m_needVoicePanelInfo = nameOf(panelOf(previous)) != nameOf(panelOf(next));
}

bool AccessibilityController::needVoicePanelInfo() const
{
    return m_needVoicePanelInfo;
}

QString AccessibilityController::currentPanelAccessibleName() const
{
    const IAccessible* panel = panelOf(m_lastFocused);
    return panel ? panel->accessibleName() : QString();
}

void AccessibilityController::cancelPreviousReading()
{
    if (!m_appRoot.get() || !m_appRoot.get()->isAccessibilityActive()) {
        return;
    }
    QWindow* window = m_mainWindow.get() ? m_mainWindow.get()->qWindow() : nullptr;
    const auto& application = m_application.get();
    if (!window || !application) {
        return;
    }
    // Makes a screen reader stop what it is reading before the new focus is announced.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Cancel, Qt::NoModifier, 0, 1, 0, QString(), false, 1,
        QInputDevice::primaryKeyboard());
    // Qt forwards only spontaneous key presses to the assistive-technology bridge.
    QSpontaneKeyEvent::setSpontaneous(&press);
    application->notify(window, &press);
}

bool AccessibilityController::isVoicingActive() const
{
    const auto& navigation = m_navigation.get();
    return m_appRoot.get() && m_appRoot.get()->isAccessibilityActive() && navigation && navigation->activeSection();
}

void AccessibilityController::setQtEventsIgnored(bool ignored)
{
    QAccessible::installUpdateHandler(ignored ? ignoreUpdates : nullptr);
}

const IAccessible* AccessibilityController::accessibleRoot() const
{
    return this;
}

const IAccessible* AccessibilityController::lastFocused() const
{
    return m_lastFocused;
}

// ---- the controller as the root element ----

const IAccessible* AccessibilityController::accessibleParent() const
{
    return nullptr;
}

size_t AccessibilityController::accessibleChildCount() const
{
    return m_children.size();
}

const IAccessible* AccessibilityController::accessibleChild(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_children.size())) {
        return nullptr;
    }
    return m_children[static_cast<size_t>(index)];
}

QWindow* AccessibilityController::accessibleWindow() const
{
    return m_mainWindow.get() ? m_mainWindow.get()->qWindow() : nullptr;
}

brio::modularity::ContextPtr AccessibilityController::iocContext() const
{
    return Contextable::iocContext();
}

IAccessible::Role AccessibilityController::accessibleRole() const
{
    return Role::Application;
}

QString AccessibilityController::accessibleName() const
{
    return QStringLiteral("AccessibilityController");
}

QString AccessibilityController::accessibleDescription() const
{
    return QString();
}

bool AccessibilityController::accessibleState(State state) const
{
    switch (state) {
    case State::Undefined: return false;
    case State::Enabled: return true;
    case State::Active: return true;
    default:
        LOGW() << "not handled state: " << static_cast<int>(state);
        return false;
    }
}

QRect AccessibilityController::accessibleRect() const
{
    QWindow* window = accessibleWindow();
    return window ? window->geometry() : QRect();
}

bool AccessibilityController::accessibleIgnored() const
{
    return false;
}

QVariant AccessibilityController::accessibleValue() const
{
    return QVariant();
}

QVariant AccessibilityController::accessibleMaximumValue() const
{
    return QVariant();
}

QVariant AccessibilityController::accessibleMinimumValue() const
{
    return QVariant();
}

QVariant AccessibilityController::accessibleValueStepSize() const
{
    return QVariant();
}

void AccessibilityController::accessibleSelection(int, int*, int*) const
{ }

int AccessibilityController::accessibleSelectionCount() const
{
    return 0;
}

int AccessibilityController::accessibleCursorPosition() const
{
    return 0;
}

QString AccessibilityController::accessibleText(int, int) const
{
    return QString();
}

QString AccessibilityController::accessibleTextBeforeOffset(int, TextBoundaryType, int*, int*) const
{
    return QString();
}

QString AccessibilityController::accessibleTextAfterOffset(int, TextBoundaryType, int*, int*) const
{
    return QString();
}

QString AccessibilityController::accessibleTextAtOffset(int, TextBoundaryType, int*, int*) const
{
    return QString();
}

int AccessibilityController::accessibleCharacterCount() const
{
    return 0;
}

int AccessibilityController::accessibleRowIndex() const
{
    return 0;
}

brio::async::Channel<IAccessible::Property, loom::Val> AccessibilityController::accessiblePropertyChanged() const
{
    return m_propertyChanged;
}

void AccessibilityController::setState(State, bool)
{ }

brio::async::Channel<IAccessible::State, bool> AccessibilityController::accessibleStateChanged() const
{
    return m_stateChanged;
}

// ---- tree queries ----

int AccessibilityController::childCount(const IAccessible* item) const
{
    IF_ASSERT_FAILED(item) {
        return 0;
    }
    const Item& it = findItem(item);
    IF_ASSERT_FAILED(it.isValid()) {
        return 0;
    }
    return static_cast<int>(item->accessibleChildCount());
}

QAccessibleInterface* AccessibilityController::child(const IAccessible* item, int index) const
{
    IF_ASSERT_FAILED(item) {
        return nullptr;
    }
    const IAccessible* chld = item->accessibleChild(index);
    IF_ASSERT_FAILED(chld) {
        return nullptr;
    }
    const Item& chldIt = findItem(chld);
    IF_ASSERT_FAILED(chldIt.isValid()) {
        return nullptr;
    }
    return chldIt.iface;
}

QAccessibleInterface* AccessibilityController::parentIface(const IAccessible* item) const
{
    IF_ASSERT_FAILED(item) {
        return nullptr;
    }
    const IAccessible* parent = item->accessibleParent();
    const Item& parentIt = findItem(parent);
    if (!parentIt.isValid()) {
        return nullptr;
    }
    if (parent->accessibleRole() != Role::Application) {
        return parentIt.iface;
    }
    QWindow* window = item->accessibleWindow();
    if (!window) {
        window = accessibleWindow();
    }
    return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
}

int AccessibilityController::indexOfChild(const IAccessible* item, const QAccessibleInterface* iface) const
{
    if (!item) {
        return -1;
    }
    const int count = static_cast<int>(item->accessibleChildCount());
    for (int i = 0; i < count; ++i) {
        const Item& entry = findItem(item->accessibleChild(i));
        if (entry.isValid() && entry.iface == iface) {
            return i;
        }
    }
    return -1;
}

QAccessibleInterface* AccessibilityController::focusedChild(const IAccessible* item) const
{
    if (!item) {
        return nullptr;
    }
    const int count = static_cast<int>(item->accessibleChildCount());
    for (int i = 0; i < count; ++i) {
        const IAccessible* child = item->accessibleChild(i);
        const Item& entry = findItem(child);
        if (!entry.isValid() || !entry.iface || child->accessibleIgnored()) {
            continue;
        }
        if (entry.iface->state().focused) {
            return entry.iface;
        }
        if (child->accessibleChildCount() > 0) {
            if (QAccessibleInterface* found = focusedChild(child)) {
                return found;
            }
        }
    }
    return nullptr;
}
