#include "framework/ui/internal/uistate.h"

#include <algorithm>

#include "brio/async/async.h"

using namespace loom::ui;

namespace {
const QString WINDOW_GEOMETRY_KEY = QStringLiteral("window");

using Items = std::vector<ToolConfig::Item>;

bool hasAction(const Items& items, const std::string& action)
{
    return std::any_of(items.begin(), items.end(), [&action](const ToolConfig::Item& i) { return i.action == action; });
}

Items::iterator firstWithAction(Items& items, const std::string& action)
{
    return std::find_if(items.begin(), items.end(), [&action](const ToolConfig::Item& i) { return i.action == action; });
}
} // namespace

UiState::UiState(const brio::modularity::ContextPtr& ctx)
    : brio::modularity::Contextable(ctx)
    , m_arrangement(ctx)
{ }

void UiState::init()
{
    m_arrangement.stateChanged(WINDOW_GEOMETRY_KEY).onReceive(this, [this]() { m_windowGeometryChanged.send(); });
    m_arrangement.load();
}

QByteArray UiState::windowGeometry() const
{
    return m_arrangement.state(WINDOW_GEOMETRY_KEY);
}

void UiState::setWindowGeometry(const QByteArray& state)
{
    m_arrangement.setState(WINDOW_GEOMETRY_KEY, state);
}

brio::async::Notification UiState::windowGeometryChanged() const
{
    return m_windowGeometryChanged;
}

std::pair<QByteArray, brio::async::Notification> UiState::uiItemState(const QString& name) const
{
    return { m_arrangement.state(name), m_arrangement.stateChanged(name) };
}

void UiState::setUiItemState(const QString& name, const QByteArray& state)
{
    m_arrangement.setState(name, state);
}

ToolConfig UiState::toolConfig(const QString& toolName, const ToolConfig& defaultConfig) const
{
    ToolConfig stored = m_arrangement.toolConfig(toolName);
    if (!stored.isValid()) {
        return defaultConfig;
    }
    updateToolConfig(toolName, stored, defaultConfig);
    return stored;
}

bool UiState::mergeToolConfig(ToolConfig& stored, const ToolConfig& defaultConfig)
{
    Items& items = stored.items;
    const Items& defaults = defaultConfig.items;
    bool changed = false;

    // Actions the defaults no longer have.
    Items obsolete;
    for (const ToolConfig::Item& item : items) {
        if (!item.action.empty() && !hasAction(defaults, item.action)) {
            obsolete.push_back(item);
        }
    }
    for (const ToolConfig::Item& item : obsolete) {
        const auto end = std::remove(items.begin(), items.end(), item);
        changed = changed || end != items.end();
        items.erase(end, items.end());
    }

    // New actions go beside their neighbours in the defaults.
    for (const ToolConfig::Item& item : defaults) {
        if (item.action.empty() || hasAction(items, item.action)) {
            continue;
        }
        const size_t i = static_cast<size_t>(std::find(defaults.begin(), defaults.end(), item) - defaults.begin());
        changed = true;
        if (i == 0) {
            items.insert(items.begin(), item);
            continue;
        }
        if (i == defaults.size() - 1) {
            items.push_back(item);
            continue;
        }
        const std::string& before = defaults[i - 1].action;
        if (!before.empty() && hasAction(items, before)) {
            items.insert(std::next(firstWithAction(items, before)), item);
            continue;
        }
        const std::string& after = defaults[i + 1].action;
        if (after.empty()) {
            items.push_back(item);
            continue;
        }
        items.insert(firstWithAction(items, after), item);
    }
    return changed;
}

void UiState::updateToolConfig(const QString& toolName, ToolConfig& stored, const ToolConfig& defaultConfig) const
{
    if (!mergeToolConfig(stored, defaultConfig)) {
        return;
    }
    // Saved once the caller has its answer: saving notifies, and a listener may ask again.
    auto* self = const_cast<UiState*>(this);
    brio::async::Async::call(this, [self, toolName, stored]() { self->setToolConfig(toolName, stored); });
}

void UiState::setToolConfig(const QString& toolName, const ToolConfig& config)
{
    m_arrangement.setToolConfig(toolName, config);
}

brio::async::Notification UiState::toolConfigChanged(const QString& toolName) const
{
    return m_arrangement.toolConfigChanged(toolName);
}

QString UiState::value(const QString& key) const
{
    return m_arrangement.value(key);
}

void UiState::setValue(const QString& key, const QString& value)
{
    m_arrangement.setValue(key, value);
}

brio::async::Notification UiState::valueChanged(const QString& key) const
{
    return m_arrangement.valueChanged(key);
}

bool UiState::isVisible(const QString& key, bool def) const
{
    bool ok = false;
    const int number = value(key).toInt(&ok, 10);
    return ok ? number != 0 : def;
}

void UiState::setIsVisible(const QString& key, bool visible)
{
    setValue(key, visible ? QStringLiteral("1") : QStringLiteral("0"));
}

brio::async::Notification UiState::isVisibleChanged(const QString& key) const
{
    return valueChanged(key);
}
