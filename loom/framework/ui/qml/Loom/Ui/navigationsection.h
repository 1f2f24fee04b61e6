#pragma once

#include "abstractnavigation.h"

namespace loom::ui {
class NavigationPanel;
class NavigationControl;

// A window, dialog, popup or large area: the level the navigation controller knows directly. It
// registers itself once complete (unless ignored) and unregisters when destroyed.
class NavigationSection : public AbstractNavigation, public INavigationSection
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("navigationpanel.h")
    Q_MOC_INCLUDE("navigationcontrol.h")

    Q_PROPERTY(QmlType type READ qmlType WRITE setType NOTIFY typeChanged)

public:
    enum QmlType {
        Regular = int(INavigationSection::Type::Regular),
        Exclusive = int(INavigationSection::Type::Exclusive),
        Ignore = int(INavigationSection::Type::Ignore),
    };
    Q_ENUM(QmlType)

    explicit NavigationSection(QObject* parent = nullptr);
    ~NavigationSection() override;

    QmlType qmlType() const { return m_type; }

    // INavigation
    QString name() const override { return AbstractNavigation::name(); }
    const Index& index() const override { return AbstractNavigation::index(); }
    void setIndex(const Index& index) override { AbstractNavigation::setIndex(index); }
    brio::async::Channel<Index> indexChanged() const override { return AbstractNavigation::indexChanged(); }
    // Only with an enabled panel.
    bool enabled() const override;
    brio::async::Channel<bool> enabledChanged() const override { return AbstractNavigation::enabledChanged(); }
    bool active() const override { return AbstractNavigation::active(); }
    void setActive(bool arg) override { AbstractNavigation::setActive(arg); }
    brio::async::Channel<bool> activeChanged() const override { return AbstractNavigation::activeChanged(); }
    QWindow* window() const override { return AbstractNavigation::window(); }
    QQuickItem* visualItem() const override { return AbstractNavigation::visualItem(); }
    void onEvent(EventPtr event) override { AbstractNavigation::onEvent(std::move(event)); }

    // INavigationSection
    Type type() const override { return static_cast<Type>(m_type); }
    const Panels& panels() const override { return m_panels; }
    brio::async::Notification panelsListChanged() const override { return m_panelsListChanged; }
    void setOnActiveRequested(const OnActiveRequested& func) override { m_onActiveRequested = func; }
    void requestActive(
        INavigationPanel* panel, INavigationControl* control, bool enableHighlight, ActivationType type) override;

    // From QML, which hands over the concrete types.
    Q_INVOKABLE void requestActive(loom::ui::NavigationPanel* panel, loom::ui::NavigationControl* control = nullptr,
        bool enableHighlight = false, int activationType = 0);
    Q_INVOKABLE void requestActive() { requestActive(nullptr, nullptr, false, ActivationType::Default); }
    Q_INVOKABLE void requestPriority();

    void addPanel(NavigationPanel* panel);
    void removePanel(NavigationPanel* panel);

    void componentComplete() override;

public slots:
    void setType(QmlType type);

signals:
    void typeChanged(QmlType type);

private:
    Panels m_panels;
    brio::async::Notification m_panelsListChanged;
    QmlType m_type = Regular;
    OnActiveRequested m_onActiveRequested;
    bool m_registered = false;
};
} // namespace loom::ui
