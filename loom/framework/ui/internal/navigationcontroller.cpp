#include "framework/ui/internal/navigationcontroller.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>
#include <map>
#include <sstream>

#include <QCoreApplication>
#include <QEvent>

#include "brio/logger/log.h"

#include "framework/ui/internal/navigationcommands.h"

using namespace loom;
using namespace loom::ui;

using MoveDirection = NavigationController::MoveDirection;
using Index = INavigation::Index;

namespace {
// The best enabled element by direction from the given index; among equals the set's order decides.
template<class T>
T* findNearEnabled(const std::set<T*>& set, const Index& ei, MoveDirection direction)
{
    // Positions are compared before enabled() is asked: it is the dearer question (a panel asks its
    // controls), and most elements are no candidates for a directional move.
    T* best = nullptr;
    for (T* v : set) {
        const Index& i = v->index();
        bool better = false;
        switch (direction) {
        case MoveDirection::First:
            better = !best || (i.row <= best->index().row && i.column <= best->index().column);
            break;
        case MoveDirection::Last:
            better = !best || (i.row >= best->index().row && i.column >= best->index().column);
            break;
        case MoveDirection::Right:
            better = i.row == ei.row && i.column > ei.column && (!best || i.column < best->index().column);
            break;
        case MoveDirection::Left:
            better = i.row == ei.row && i.column < ei.column && (!best || i.column > best->index().column);
            break;
        case MoveDirection::Up:
            better = i.column == ei.column && i.row < ei.row && (!best || i.row > best->index().row);
            break;
        case MoveDirection::Down:
            better = i.column == ei.column && i.row > ei.row && (!best || i.row < best->index().row);
            break;
        }
        if (better && v->enabled()) {
            best = v;
        }
    }
    return best;
}

// Sections move only along their order.
INavigationSection* findNearSection(const INavigationController::Sections& set, const Index& ei, MoveDirection dir)
{
    if (dir != MoveDirection::First && dir != MoveDirection::Last && dir != MoveDirection::Right
        && dir != MoveDirection::Left) {
        dir = MoveDirection::First;
    }
    return findNearEnabled(set, ei, dir);
}

template<class T>
T* firstEnabledOf(const std::set<T*>& set)
{
    return findNearEnabled(set, Index(), MoveDirection::First);
}

template<class T>
T* lastEnabledOf(const std::set<T*>& set)
{
    return findNearEnabled(set, Index(), MoveDirection::Last);
}

template<class T>
T* findActive(const std::set<T*>& set)
{
    for (T* v : set) {
        if (v->active()) {
            return v;
        }
    }
    return nullptr;
}

template<class T>
T* findByName(const std::set<T*>& set, const std::string& name)
{
    const QString qname = QString::fromStdString(name);
    for (T* v : set) {
        if (v->name() == qname) {
            return v;
        }
    }
    return nullptr;
}

bool isDiagnosticName(const QObject* object)
{
    return object->objectName().contains(QLatin1String("diagnostic"), Qt::CaseInsensitive);
}

bool hasDiagnosticDescendant(const QObject* object)
{
    for (const QObject* child : object->children()) {
        if (isDiagnosticName(child) || hasDiagnosticDescendant(child)) {
            return true;
        }
    }
    return false;
}

// The diagnostic tools can be clicked without disturbing the navigation state they show.
bool isDiagnostic(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent()) {
        if (isDiagnosticName(o)) {
            return true;
        }
    }
    return hasDiagnosticDescendant(object);
}

const std::map<std::string, const rcommand::Command*>& actionCommands()
{
    static const std::map<std::string, const rcommand::Command*> map = {
        { "nav-next-section", &navcommands::NEXT_SECTION },
        { "nav-prev-section", &navcommands::PREV_SECTION },
        { "nav-next-panel", &navcommands::NEXT_PANEL },
        { "nav-prev-panel", &navcommands::PREV_PANEL },
        { "nav-next-tab", &navcommands::NEXT_PANEL },
        { "nav-prev-tab", &navcommands::PREV_PANEL },
        { "nav-trigger-control", &navcommands::TRIGGER_CONTROL },
        { "nav-right", &navcommands::RIGHT },
        { "nav-left", &navcommands::LEFT },
        { "nav-up", &navcommands::UP },
        { "nav-down", &navcommands::DOWN },
        { "nav-escape", &navcommands::ESCAPE },
        { "nav-first-control", &navcommands::FIRST_CONTROL },
        { "nav-last-control", &navcommands::LAST_CONTROL },
        { "nav-nextrow-control", &navcommands::NEXTROW_CONTROL },
        { "nav-prevrow-control", &navcommands::PREVROW_CONTROL },
    };
    return map;
}
} // namespace

// The controls of one panel sorted by position, so that an arrow move looks at the candidates in
// its line only. Kept while the panel lives (watched through QPointer) and none of its controls was
// added, removed or moved; any such change drops it and the next move sorts again.
struct NavigationController::PanelIndex
{
    struct Entry
    {
        int64_t major = 0;
        int64_t minor = 0;
        INavigationControl* control = nullptr;

        bool operator<(const Entry& other) const
        {
            if (major != other.major) {
                return major < other.major;
            }
            if (minor != other.minor) {
                return minor < other.minor;
            }
            return std::less<INavigationControl*>()(control, other.control);
        }
    };

    const INavigationPanel* panel = nullptr;
    QPointer<QObject> panelObject;
    bool valid = false;
    std::vector<Entry> byColumn; // (column, row, address)
    std::vector<Entry> byRow; // (row, column, address)
    std::unique_ptr<brio::async::Asyncable> watcher;

    bool isFor(const INavigationPanel* p) const { return valid && panel == p && !panelObject.isNull(); }

    void build(const INavigationPanel* p)
    {
        panel = p;
        panelObject = dynamic_cast<QObject*>(const_cast<INavigationPanel*>(p));
        watcher = std::make_unique<brio::async::Asyncable>();
        byColumn.clear();
        byRow.clear();
        valid = !panelObject.isNull();
        if (!valid) {
            return;
        }
        const auto invalidate = [this]() { valid = false; };
        p->controlsListChanged().onReceive(watcher.get(), invalidate);
        byColumn.reserve(p->controls().size());
        byRow.reserve(p->controls().size());
        for (INavigationControl* c : p->controls()) {
            const Index& i = c->index();
            byColumn.push_back(Entry { i.column, i.row, c });
            byRow.push_back(Entry { i.row, i.column, c });
            c->indexChanged().onReceive(watcher.get(), [this](const Index&) { valid = false; });
        }
        std::sort(byColumn.begin(), byColumn.end());
        std::sort(byRow.begin(), byRow.end());
    }

    // The first enabled control of the smallest position after `from` in the line `line`.
    static INavigationControl* forward(const std::vector<Entry>& list, int64_t line, int64_t from)
    {
        auto it = std::lower_bound(list.begin(), list.end(), Entry { line, from + 1, nullptr });
        for (; it != list.end() && it->major == line; ++it) {
            if (it->control->enabled()) {
                return it->control;
            }
        }
        return nullptr;
    }

    // The greatest position before `from` in the line; among equals the first by address.
    static INavigationControl* backward(const std::vector<Entry>& list, int64_t line, int64_t from)
    {
        auto end = std::lower_bound(list.begin(), list.end(), Entry { line, from, nullptr });
        while (end != list.begin() && std::prev(end)->major == line) {
            const int64_t position = std::prev(end)->minor;
            auto start = end;
            while (start != list.begin() && std::prev(start)->major == line && std::prev(start)->minor == position) {
                --start;
            }
            for (auto it = start; it != end; ++it) {
                if (it->control->enabled()) {
                    return it->control;
                }
            }
            end = start;
        }
        return nullptr;
    }
};

INavigationControl* NavigationController::nearestControl(
    const INavigationPanel* panel, const Index& from, MoveDirection direction)
{
    const auto& controls = panel->controls();
    if (controls.empty()) {
        return nullptr;
    }
    if (direction == MoveDirection::First || direction == MoveDirection::Last) {
        return findNearEnabled(controls, from, direction);
    }
    if (!m_panelIndex) {
        m_panelIndex = std::make_unique<PanelIndex>();
    }
    if (!m_panelIndex->isFor(panel)) {
        m_panelIndex->build(panel);
        if (!m_panelIndex->valid) {
            return findNearEnabled(controls, from, direction);
        }
    }
    switch (direction) {
    case MoveDirection::Down:
        return PanelIndex::forward(m_panelIndex->byColumn, from.column, from.row);
    case MoveDirection::Up:
        return PanelIndex::backward(m_panelIndex->byColumn, from.column, from.row);
    case MoveDirection::Right:
        return PanelIndex::forward(m_panelIndex->byRow, from.row, from.column);
    case MoveDirection::Left:
        return PanelIndex::backward(m_panelIndex->byRow, from.row, from.column);
    default:
        return findNearEnabled(controls, from, direction);
    }
}

NavigationController::NavigationController(const brio::modularity::ContextPtr& ctx)
    : Contextable(ctx)
{ }

NavigationController::~NavigationController()
{
    for (INavigationSection* s : m_sections) {
        s->setOnActiveRequested(nullptr);
    }
}

void NavigationController::init()
{
    using rcommand::ICommandDispatcher;
    const auto& commands = m_commandDispatcher();
    IF_ASSERT_FAILED(commands)
    {
        return;
    }
    const auto nav
        = [this](NavigationCommand c) { return ICommandDispatcher::PlainHandler([this, c]() { navigate(c); }); };
    commands->onRequest(this, navcommands::ESCAPE, ICommandDispatcher::PlainHandler([this]() { onEscape(); }));
    commands->onRequest(this, navcommands::NEXT_SECTION, nav(NextSection));
    commands->onRequest(this, navcommands::PREV_SECTION, nav(PrevSection));
    commands->onRequest(this, navcommands::NEXT_PANEL, nav(NextPanel));
    commands->onRequest(this, navcommands::PREV_PANEL, nav(PrevPanel));
    commands->onRequest(this, navcommands::NEXT_TAB, nav(NextPanel));
    commands->onRequest(this, navcommands::PREV_TAB, nav(PrevPanel));
    commands->onRequest(this, navcommands::RIGHT, nav(Right));
    commands->onRequest(this, navcommands::LEFT, nav(Left));
    commands->onRequest(this, navcommands::UP, nav(Up));
    commands->onRequest(this, navcommands::DOWN, nav(Down));
    commands->onRequest(this, navcommands::FIRST_CONTROL, nav(FirstControl));
    commands->onRequest(this, navcommands::LAST_CONTROL, nav(LastControl));
    commands->onRequest(this, navcommands::NEXTROW_CONTROL, nav(NextRowControl));
    commands->onRequest(this, navcommands::PREVROW_CONTROL, nav(PrevRowControl));
    commands->onRequest(
        this, navcommands::TRIGGER_CONTROL, ICommandDispatcher::PlainHandler([this]() { onTrigger(); }));

    const auto& actions = m_actionsDispatcher();
    IF_ASSERT_FAILED(actions)
    {
        return;
    }
    for (const auto& [code, command] : actionCommands()) {
        const rcommand::Command* cmd = command;
        actions->reg(this, code, actions::IActionsDispatcher::PlainHandler([this, cmd]() {
            if (const auto& d = m_commandDispatcher()) {
                d->dispatch(rcommand::Request(*cmd));
            }
        }));
    }

    if (QCoreApplication* app = QCoreApplication::instance(); app && !m_filterInstalled) {
        app->installEventFilter(this);
        m_filterInstalled = true;
    }
}

// ---- registration and queries ----

void NavigationController::reg(INavigationSection* section)
{
    if (!section) {
        return;
    }
    m_sections.insert(section);
    section->setOnActiveRequested([this](INavigationSection* s, INavigationPanel* p, INavigationControl* c,
                                      bool enableHighlight, INavigation::ActivationType type) {
        // A click outside a dialog or popup does not move keyboard navigation.
        if (type == INavigation::ActivationType::ByInteraction && c
            && s->type() != INavigationSection::Type::Exclusive) {
            return;
        }
        if (enableHighlight) {
            setIsHighlight(true);
        }
        onActiveRequested(s, p, c);
    });
}

void NavigationController::unreg(INavigationSection* section)
{
    if (!section) {
        return;
    }
    m_sections.erase(section);
    section->setOnActiveRequested(nullptr);
    section->enabledChanged().unsubscribe(this);
    if (m_prioritySection == section) {
        m_prioritySection = nullptr;
    }
}

const INavigationController::Sections& NavigationController::sections() const
{
    return m_sections;
}

INavigationSection* NavigationController::activeSection() const
{
    return m_sections.empty() ? nullptr : findActive(m_sections);
}

INavigationPanel* NavigationController::activePanel() const
{
    INavigationSection* section = activeSection();
    return section ? findActive(section->panels()) : nullptr;
}

INavigationControl* NavigationController::activeControl() const
{
    INavigationPanel* panel = activePanel();
    return panel ? activeControlOf(panel) : nullptr;
}

INavigationControl* NavigationController::activeControlOf(const INavigationPanel* panel) const
{
    // Panels can hold thousands of controls: the control found last is tried first. Membership is
    // checked by address before the control is asked anything, so a destroyed one is never touched.
    const auto& controls = panel->controls();
    if (m_activeControlHint && controls.count(m_activeControlHint) && m_activeControlHint->active()) {
        return m_activeControlHint;
    }
    m_activeControlHint = findActive(controls);
    return m_activeControlHint;
}

INavigationSection* NavigationController::findSection(const std::string& section) const
{
    return findByName(m_sections, section);
}

INavigationPanel* NavigationController::findPanel(const std::string& section, const std::string& panel) const
{
    INavigationSection* s = findSection(section);
    return s ? findByName(s->panels(), panel) : nullptr;
}

INavigationControl* NavigationController::findControl(
    const std::string& section, const std::string& panel, const std::string& control) const
{
    INavigationPanel* p = findPanel(section, panel);
    return p ? findByName(p->controls(), control) : nullptr;
}

void NavigationController::setDefaultNavigationControl(INavigationControl* control)
{
    m_defaultNavigationControl = control;
    m_defaultControlObject = dynamic_cast<QObject*>(control);
    m_defaultControlWatched = !m_defaultControlObject.isNull();
}

INavigationControl* NavigationController::defaultControl() const
{
    // A destroyed control reads as none; a control that is no QObject cannot be watched.
    if (m_defaultControlWatched && m_defaultControlObject.isNull()) {
        return nullptr;
    }
    return m_defaultNavigationControl;
}

brio::async::Notification NavigationController::navigationChanged() const
{
    return m_navigationChanged;
}

bool NavigationController::isHighlight() const
{
    return m_isHighlight;
}

void NavigationController::setIsHighlight(bool isHighlight)
{
    if (m_isHighlight == isHighlight) {
        return;
    }
    m_isHighlight = isHighlight;
    m_highlightChanged.send();
}

brio::async::Notification NavigationController::highlightChanged() const
{
    return m_highlightChanged;
}

void NavigationController::setIsResetOnMousePress(bool arg)
{
    m_isResetOnMousePress = arg;
}

// ---- activation primitives ----

void NavigationController::doActivateControl(INavigationControl* control)
{
    IF_ASSERT_FAILED(control)
    {
        return;
    }
    control->setActive(true);
    m_activeControlHint = control;
}

void NavigationController::doDeactivateControl(INavigationControl* control)
{
    IF_ASSERT_FAILED(control)
    {
        return;
    }
    if (control->active()) {
        control->setActive(false);
    }
}

void NavigationController::doDeactivatePanel(INavigationPanel* panel)
{
    IF_ASSERT_FAILED(panel)
    {
        return;
    }
    for (INavigationControl* c : panel->controls()) {
        doDeactivateControl(c);
    }
    if (panel->active()) {
        panel->setActive(false);
    }
}

void NavigationController::doDeactivateSection(INavigationSection* section)
{
    IF_ASSERT_FAILED(section)
    {
        return;
    }
    rememberControlToRestore(section);
    for (INavigationPanel* p : section->panels()) {
        doDeactivatePanel(p);
    }
    section->setActive(false);
}

void NavigationController::doActivateSection(INavigationSection* section, bool lastPanel)
{
    IF_ASSERT_FAILED(section)
    {
        return;
    }
    for (INavigationPanel* p : section->panels()) {
        doDeactivatePanel(p);
    }
    section->setActive(true);
    if (section == m_prioritySection) {
        m_prioritySection = nullptr;
    }
    INavigationPanel* panel = lastPanel ? lastEnabledOf(section->panels()) : firstEnabledOf(section->panels());
    if (panel) {
        doActivatePanel(panel);
    }
}

void NavigationController::doActivatePanel(INavigationPanel* panel)
{
    IF_ASSERT_FAILED(panel)
    {
        return;
    }
    for (INavigationControl* c : panel->controls()) {
        doDeactivateControl(c);
    }

    auto event = std::make_shared<INavigation::Event>(INavigation::Event::AboutActive);
    panel->onEvent(event);
    panel->setActive(true);

    const QString controlName = event->data.value(QStringLiteral("controlName")).toString();
    if (!controlName.isEmpty()) {
        INavigationControl* control = findByName(panel->controls(), controlName.toStdString());
        if (control) {
            doActivateControl(control);
            return;
        }
        ASSERT_X(control);
    }

    const QVariantList controlIndex = event->data.value(QStringLiteral("controlIndex")).toList();
    if (controlIndex.size() == 2) {
        const Index wanted { controlIndex.at(1).toInt(), controlIndex.at(0).toInt() };
        INavigationControl* control = nullptr;
        for (INavigationControl* c : panel->controls()) {
            if (c->index() == wanted) {
                control = c;
                break;
            }
        }
        if (control) {
            doActivateControl(control);
            return;
        }
        if (!event->data.value(QStringLiteral("controlOptional")).toBool()) {
            ASSERT_X(control);
        }
    }

    if (INavigationControl* first = firstEnabledOf(panel->controls())) {
        doActivateControl(first);
    }
}

// ---- requests from the elements, by name and by index ----

void NavigationController::onActiveRequested(
    INavigationSection* section, INavigationPanel* panel, INavigationControl* control)
{
    if (m_sections.empty()) {
        return;
    }
    bool changed = false;

    INavigationSection* active = activeSection();
    if (active && active != section) {
        doDeactivateSection(active);
    }
    if (!section->active()) {
        section->setActive(true);
        changed = true;
        if (section == m_prioritySection) {
            m_prioritySection = nullptr;
        }
    }

    if (!panel) {
        panel = firstEnabledOf(section->panels());
    }
    INavigationPanel* activePanelOfSection = findActive(section->panels());
    if (activePanelOfSection && activePanelOfSection != panel) {
        doDeactivatePanel(activePanelOfSection);
    }

    if (panel) {
        if (!panel->active()) {
            panel->setActive(true);
            changed = true;
        }
        if (!control) {
            control = firstEnabledOf(panel->controls());
        }
        INavigationControl* activeCtrl = activeControlOf(panel);
        if (activeCtrl && activeCtrl != control) {
            activeCtrl->setActive(false);
        }
        if (control && !control->active()) {
            control->setActive(true);
            changed = true;
        }
    }

    if (changed) {
        m_navigationChanged.send();
    }
}

bool NavigationController::requestActivateByName(
    const std::string& sectName, const std::string& panelName, const std::string& controlName)
{
    INavigationSection* section = findSection(sectName);
    if (!section) {
        LOGE() << "not found section with name: " << sectName;
        return false;
    }
    INavigationPanel* panel = findByName(section->panels(), panelName);
    if (!panel) {
        LOGE() << "not found panel with name: " << panelName << ", section: " << sectName;
        return false;
    }
    INavigationControl* control = findByName(panel->controls(), controlName);
    if (!control) {
        LOGE() << "not found control with name: " << controlName << ", panel: " << panelName
               << ", section: " << sectName;
        std::string has = "has:\n";
        for (const INavigationControl* c : panel->controls()) {
            has += c->name().toStdString() + "\n";
        }
        LOGI() << has;
        return false;
    }
    onActiveRequested(section, panel, control);
    return true;
}

bool NavigationController::requestActivateByIndex(
    const std::string& sectName, const std::string& panelName, const INavigation::Index& controlIndex)
{
    INavigationSection* section = findSection(sectName);
    if (!section) {
        LOGE() << "not found section with name: " << sectName;
        return false;
    }
    INavigationPanel* panel = findByName(section->panels(), panelName);
    if (!panel) {
        LOGE() << "not found panel with name: " << panelName << ", section: " << sectName;
        return false;
    }
    INavigationControl* control = nullptr;
    for (INavigationControl* c : panel->controls()) {
        if (c->index() == controlIndex) {
            control = c;
            break;
        }
    }
    if (!control) {
        LOGE() << "not found control with index: " << controlIndex.toString().toStdString() << ", panel: " << panelName
               << ", section: " << sectName;
        std::string has = "has:\n";
        for (const INavigationControl* c : panel->controls()) {
            has += c->index().toString().toStdString() + "\n";
        }
        LOGI() << has;
        return false;
    }
    onActiveRequested(section, panel, control);
    return true;
}

// ---- priority section and the control to restore ----

void NavigationController::setPrioritySection(INavigationSection* section)
{
    if (!section) {
        m_prioritySection = nullptr;
        return;
    }
    if (m_sections.find(section) == m_sections.end()) {
        LOGW() << "unable to set priority section, section is not registered, name: " << section->name().toStdString();
        return;
    }
    m_prioritySection = section;
    section->enabledChanged().onReceive(
        this,
        [this, section](bool enabled) {
            if (!enabled && section->active()) {
                onPrioritySectionDisabled(section);
            }
        },
        true);
}

INavigationSection* NavigationController::takePrioritySection(const INavigationSection* current)
{
    INavigationSection* section = m_prioritySection;
    m_prioritySection = nullptr;
    if (section && section != current && section->enabled()) {
        return section;
    }
    return nullptr;
}

void NavigationController::rememberControlToRestore(INavigationSection* section)
{
    if (!section->enabled() || section == m_prioritySection) {
        return;
    }
    INavigationPanel* panel = findActive(section->panels());
    INavigationControl* control = panel ? activeControlOf(panel) : nullptr;
    if (control) {
        m_controlToRestore = control;
    }
}

INavigationControl* NavigationController::takeControlToRestore()
{
    INavigationControl* control = m_controlToRestore;
    m_controlToRestore = nullptr;
    if (!control) {
        return defaultControl();
    }
    // Compared by address only: the control may be gone, and then it is in no set any more.
    for (INavigationSection* s : m_sections) {
        if (!s->enabled()) {
            continue;
        }
        for (INavigationPanel* p : s->panels()) {
            if (p->enabled() && p->controls().count(control)) {
                return control->enabled() ? control : defaultControl();
            }
        }
    }
    return defaultControl();
}

void NavigationController::onPrioritySectionDisabled(INavigationSection* section)
{
    INavigationControl* control = takeControlToRestore();
    doDeactivateSection(section);
    if (control) {
        control->requestActive(false);
    }
    m_navigationChanged.send();
}

// ---- section and panel moves ----

void NavigationController::goToNextSection()
{
    if (m_sections.empty()) {
        return;
    }

    INavigationSection* active = activeSection();
    if (!active) {
        if (INavigationSection* priority = takePrioritySection(nullptr)) {
            doActivateSection(priority, false);
            m_navigationChanged.send();
        } else if (INavigationSection* first = firstEnabledOf(m_sections)) {
            doActivateSection(first, false);
        }
        return;
    }

    if (active->type() == INavigationSection::Type::Exclusive) {
        if (INavigationPanel* first = firstEnabledOf(active->panels())) {
            doActivatePanel(first);
            m_navigationChanged.send();
        }
        return;
    }

    INavigationSection* priority = takePrioritySection(active);
    doDeactivateSection(active);
    if (priority) {
        doActivateSection(priority, false);
    } else {
        INavigationSection* next = findNearSection(m_sections, active->index(), MoveDirection::Right);
        if (!next) {
            next = firstEnabledOf(m_sections);
        }
        if (!next) {
            LOGI() << "no enabled sections!";
            return;
        }
        LOGI() << "nextSec: " << next->name().toStdString() << ", enabled: " << (next->enabled() ? 1 : 0);
        doActivateSection(next, false);
    }
    m_navigationChanged.send();
}

void NavigationController::goToPrevSection(bool lastPanel)
{
    if (m_sections.empty()) {
        return;
    }

    INavigationSection* active = activeSection();
    if (!active) {
        if (INavigationSection* priority = takePrioritySection(nullptr)) {
            doActivateSection(priority, false);
            m_navigationChanged.send();
        } else if (INavigationSection* last = lastEnabledOf(m_sections)) {
            doActivateSection(last, false);
        }
        return;
    }

    if (active->type() == INavigationSection::Type::Exclusive) {
        if (INavigationPanel* first = firstEnabledOf(active->panels())) {
            doActivatePanel(first);
            m_navigationChanged.send();
        }
        return;
    }

    INavigationSection* priority = takePrioritySection(active);
    doDeactivateSection(active);
    if (priority) {
        doActivateSection(priority, false);
    } else {
        INavigationSection* prev = findNearSection(m_sections, active->index(), MoveDirection::Left);
        if (!prev) {
            prev = lastEnabledOf(m_sections);
        }
        doActivateSection(prev, lastPanel);
    }
    m_navigationChanged.send();
}

void NavigationController::goToNextPanel()
{
    INavigationSection* section = activeSection();
    if (!section) {
        if (!m_sections.empty()) {
            INavigationSection* first = takePrioritySection(nullptr);
            if (!first) {
                first = firstEnabledOf(m_sections);
            }
            if (first) {
                doActivateSection(first, false);
            }
        }
        m_navigationChanged.send();
        return;
    }

    INavigationPanel* active = findActive(section->panels());
    if (!active) {
        if (INavigationPanel* first = firstEnabledOf(section->panels())) {
            doActivatePanel(first);
            m_navigationChanged.send();
        } else {
            goToNextSection();
        }
        return;
    }

    rememberControlToRestore(section);
    doDeactivatePanel(active);
    if (INavigationPanel* next = findNearEnabled(section->panels(), active->index(), MoveDirection::Right)) {
        doActivatePanel(next);
        m_navigationChanged.send();
        return;
    }
    if (section->type() != INavigationSection::Type::Exclusive) {
        goToNextSection();
        return;
    }
    if (INavigationPanel* first = firstEnabledOf(section->panels())) {
        doActivatePanel(first);
        m_navigationChanged.send();
    }
}

void NavigationController::goToPrevPanel()
{
    INavigationSection* section = activeSection();
    if (!section) {
        if (!m_sections.empty()) {
            INavigationSection* last = takePrioritySection(nullptr);
            if (!last) {
                last = lastEnabledOf(m_sections);
            }
            if (last) {
                doActivateSection(last, false);
            }
        }
        m_navigationChanged.send();
        return;
    }

    INavigationPanel* active = findActive(section->panels());
    if (!active) {
        if (INavigationPanel* last = lastEnabledOf(section->panels())) {
            doActivatePanel(last);
            m_navigationChanged.send();
        } else {
            goToPrevSection(true);
        }
        return;
    }

    rememberControlToRestore(section);
    doDeactivatePanel(active);
    if (INavigationPanel* prev = findNearEnabled(section->panels(), active->index(), MoveDirection::Left)) {
        doActivatePanel(prev);
        m_navigationChanged.send();
        return;
    }
    if (section->type() != INavigationSection::Type::Exclusive) {
        goToPrevSection(true);
        return;
    }
    if (INavigationPanel* last = lastEnabledOf(section->panels())) {
        doActivatePanel(last);
        m_navigationChanged.send();
    }
}

// ---- moves inside a panel ----

void NavigationController::onArrow(INavigation::Event::Type type, MoveDirection direction)
{
    INavigationPanel* panel = activePanel();
    if (!panel) {
        return;
    }
    auto event = std::make_shared<INavigation::Event>(type);
    panel->onEvent(event);
    if (event->accepted) {
        return;
    }
    if (INavigationControl* control = activeControlOf(panel)) {
        control->onEvent(event);
        if (event->accepted) {
            return;
        }
    }
    moveControl(direction, panel);
}

void NavigationController::onLeft()
{
    onArrow(INavigation::Event::Left, MoveDirection::Left);
}

void NavigationController::onRight()
{
    onArrow(INavigation::Event::Right, MoveDirection::Right);
}

void NavigationController::onUp()
{
    onArrow(INavigation::Event::Up, MoveDirection::Up);
}

void NavigationController::onDown()
{
    onArrow(INavigation::Event::Down, MoveDirection::Down);
}

void NavigationController::moveControl(MoveDirection direction, INavigationPanel* panel)
{
    if (!panel) {
        panel = activePanel();
    }
    if (!panel) {
        return;
    }

    using Direction = INavigationPanel::Direction;
    const auto& controls = panel->controls();
    const Direction dir = panel->direction();
    const bool notBoth = dir != Direction::Both;
    INavigationControl* active = activeControlOf(panel);
    INavigationControl* target = nullptr;

    const auto near = [this, panel](int column, int row, MoveDirection d) {
        return nearestControl(panel, Index { column, row }, d);
    };

    if (direction == MoveDirection::First) {
        target = controls.empty() ? nullptr : firstEnabledOf(controls);
    } else if (direction == MoveDirection::Last) {
        target = controls.empty() ? nullptr : lastEnabledOf(controls);
    } else if (!active) {
        switch (direction) {
        case MoveDirection::Right:
            target = near(-1, -1, MoveDirection::Right);
            break;
        case MoveDirection::Left:
            target = near(-1, -1, MoveDirection::Left);
            break;
        case MoveDirection::Up:
            target = near(-1, -1, MoveDirection::Up);
            break;
        case MoveDirection::Down:
            target = near(-1, -1, MoveDirection::Down);
            break;
        default:
            break;
        }
    } else {
        const int c = active->index().column;
        const int r = active->index().row;
        switch (direction) {
        case MoveDirection::Right:
            target = near(c, r, MoveDirection::Right);
            if (!target && notBoth) {
                target = near(c, r, MoveDirection::Down);
            }
            if (!target) {
                if (dir == Direction::Horizontal) {
                    target = firstEnabledOf(controls);
                } else {
                    target = near(-1, r, MoveDirection::Right);
                    if (!target && dir == Direction::Vertical) {
                        target = near(c, -1, MoveDirection::Down);
                    }
                }
            }
            break;
        case MoveDirection::Left:
            target = near(c, r, MoveDirection::Left);
            if (!target && notBoth) {
                target = near(c, r, MoveDirection::Up);
            }
            if (!target) {
                if (dir == Direction::Horizontal) {
                    target = lastEnabledOf(controls);
                } else {
                    target = near(INT_MAX, r, MoveDirection::Left);
                    if (!target && dir == Direction::Vertical) {
                        target = near(c, INT_MAX, MoveDirection::Up);
                    }
                }
            }
            break;
        case MoveDirection::Up:
            target = near(c, r, MoveDirection::Up);
            if (!target && notBoth) {
                target = near(c, r, MoveDirection::Left);
            }
            if (!target) {
                if (dir == Direction::Vertical) {
                    target = lastEnabledOf(controls);
                } else {
                    target = near(c, INT_MAX, MoveDirection::Up);
                    if (!target && dir == Direction::Horizontal) {
                        target = near(INT_MAX, r, MoveDirection::Left);
                    }
                }
            }
            break;
        case MoveDirection::Down:
            target = near(c, r, MoveDirection::Down);
            if (!target && notBoth) {
                target = near(c, r, MoveDirection::Right);
            }
            if (!target) {
                if (dir == Direction::Vertical) {
                    target = firstEnabledOf(controls);
                } else {
                    target = near(c, -1, MoveDirection::Down);
                    if (!target && dir == Direction::Horizontal) {
                        target = near(-1, r, MoveDirection::Right);
                    }
                }
            }
            break;
        default:
            break;
        }
    }

    if (!target || target == active) {
        return;
    }
    if (active) {
        doDeactivateControl(active);
    }
    doActivateControl(target);
    m_navigationChanged.send();
}

void NavigationController::goToNextRowControl()
{
    INavigationPanel* panel = activePanel();
    if (!panel) {
        return;
    }
    INavigationControl* target = nullptr;
    if (INavigationControl* active = activeControlOf(panel)) {
        doDeactivateControl(active);
        target = findNearEnabled(panel->controls(), Index { 0, active->index().row }, MoveDirection::Down);
    }
    if (!target) {
        target = firstEnabledOf(panel->controls());
    }
    if (target) {
        doActivateControl(target);
    }
    m_navigationChanged.send();
}

void NavigationController::goToPrevRowControl()
{
    INavigationPanel* panel = activePanel();
    if (!panel) {
        return;
    }
    INavigationControl* target = nullptr;
    if (INavigationControl* active = activeControlOf(panel)) {
        doDeactivateControl(active);
        target = findNearEnabled(panel->controls(), Index { 0, active->index().row }, MoveDirection::Up);
    }
    if (!target) {
        target = lastEnabledOf(panel->controls());
    }
    if (target) {
        doActivateControl(target);
    }
    m_navigationChanged.send();
}

// ---- trigger, escape, commands ----

void NavigationController::onTrigger()
{
    INavigationPanel* panel = activePanel();
    if (!panel) {
        return;
    }
    auto event = std::make_shared<INavigation::Event>(INavigation::Event::Trigger);
    panel->onEvent(event);
    if (event->accepted) {
        return;
    }
    INavigationControl* control = activeControlOf(panel);
    if (!control) {
        return;
    }
    control->onEvent(event);
    if (!event->accepted) {
        control->trigger();
    }
}

void NavigationController::onEscape()
{
    INavigationSection* section = activeSection();
    if (!section) {
        return;
    }
    auto event = std::make_shared<INavigation::Event>(INavigation::Event::Escape);
    section->onEvent(event);
    if (event->accepted) {
        return;
    }
    INavigationPanel* panel = findActive(section->panels());
    if (!panel) {
        return;
    }
    panel->onEvent(event);
    if (event->accepted) {
        return;
    }
    INavigationControl* control = activeControlOf(panel);
    if (!control) {
        return;
    }
    control->onEvent(event);
    if (event->accepted) {
        return;
    }

    control->setActive(false);
    if (INavigationControl* def = defaultControl()) {
        INavigationPanel* defPanel = def->panel();
        INavigationSection* defSection = defPanel ? defPanel->section() : nullptr;
        if (defSection) {
            onActiveRequested(defSection, defPanel, def);
        }
    } else {
        m_navigationChanged.send();
    }
}

void NavigationController::navigate(NavigationCommand command)
{
    switch (command) {
    case NextSection:
        goToNextSection();
        break;
    case PrevSection:
        goToPrevSection(false);
        break;
    case PrevSectionActiveLastPanel:
        goToPrevSection(true);
        break;
    case NextPanel:
        goToNextPanel();
        break;
    case PrevPanel:
        goToPrevPanel();
        break;
    case Left:
        onLeft();
        break;
    case Right:
        onRight();
        break;
    case Up:
        onUp();
        break;
    case Down:
        onDown();
        break;
    case FirstControl:
        moveControl(MoveDirection::First);
        break;
    case LastControl:
        moveControl(MoveDirection::Last);
        break;
    case NextRowControl:
        goToNextRowControl();
        break;
    case PrevRowControl:
        goToPrevRowControl();
        break;
    }
    setIsHighlight(true);
}

void NavigationController::resetNavigation()
{
    INavigationSection* section = activeSection();
    if (!section) {
        return;
    }
    if (INavigationPanel* panel = findActive(section->panels())) {
        if (INavigationControl* control = activeControlOf(panel)) {
            control->setActive(false);
        }
        panel->setActive(false);
    }
    section->setActive(false);

    INavigationControl* def = defaultControl();
    if (!def) {
        if (INavigationSection* first = firstEnabledOf(m_sections)) {
            doActivateSection(first, false);
        }
        return;
    }
    INavigationPanel* defPanel = def->panel();
    INavigationSection* defSection = defPanel ? defPanel->section() : nullptr;
    if (defSection && defSection->enabled()) {
        def->setActive(true);
        m_navigationChanged.send();
    }
}

bool NavigationController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !m_isResetOnMousePress) {
        return QObject::eventFilter(watched, event);
    }

    const bool wouldReset = watched == QCoreApplication::instance() && [this]() {
        INavigationControl* active = activeControl();
        return active && active != defaultControl();
    }();
    // The diagnostic search walks the receiver's whole subtree: skip it when nothing would change.
    if ((wouldReset || m_isHighlight) && !isDiagnostic(watched)) {
        if (wouldReset) {
            resetNavigation();
        }
        setIsHighlight(false);
    }
    return QObject::eventFilter(watched, event);
}

void NavigationController::dump() const
{
    std::ostringstream out;
    const auto line = [&out](const char* prefix, const INavigation* e) {
        out << prefix << e->name().toStdString() << ", index: " << e->index().toString().toStdString()
            << ", enabled: " << (e->enabled() ? 1 : 0) << ", active: " << (e->active() ? 1 : 0) << "\n";
    };
    out << "Navigation Dump:\n";
    for (const INavigationSection* s : m_sections) {
        line("section: ", s);
        for (const INavigationPanel* p : s->panels()) {
            line("    panel: ", p);
            for (const INavigationControl* c : p->controls()) {
                line("        control: ", c);
            }
        }
    }
    out << "\n";
    std::cout << out.str() << std::flush;
}
