#pragma once

#include "abstractnavigation.h"

namespace loom::ui {
class NavigationPanel;

// One focusable element inside a panel. Its accessible item hangs under its panel's item, and its
// Focused state follows activation.
class NavigationControl : public AbstractNavigation, public INavigationControl
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("navigationpanel.h")

    Q_PROPERTY(loom::ui::NavigationPanel* panel READ panel_property WRITE setPanel NOTIFY panelChanged)

public:
    explicit NavigationControl(QObject* parent = nullptr);
    ~NavigationControl() override;

    NavigationPanel* panel_property() const { return m_panel; }

    // INavigation
    QString name() const override { return AbstractNavigation::name(); }
    const Index& index() const override { return AbstractNavigation::index(); }
    void setIndex(const Index& index) override { AbstractNavigation::setIndex(index); }
    brio::async::Channel<Index> indexChanged() const override { return AbstractNavigation::indexChanged(); }
    bool enabled() const override { return AbstractNavigation::ownEnabled(); }
    brio::async::Channel<bool> enabledChanged() const override { return AbstractNavigation::enabledChanged(); }
    bool active() const override { return AbstractNavigation::active(); }
    void setActive(bool arg) override;
    brio::async::Channel<bool> activeChanged() const override { return AbstractNavigation::activeChanged(); }
    QWindow* window() const override { return AbstractNavigation::window(); }
    QQuickItem* visualItem() const override { return AbstractNavigation::visualItem(); }
    void onEvent(EventPtr event) override { AbstractNavigation::onEvent(std::move(event)); }

    // INavigationControl
    INavigationPanel* panel() const override;
    void trigger() override { emit triggered(); }
    brio::async::Notification controlTriggered() const override { return m_controlTriggered; }
    Q_INVOKABLE void requestActive(bool enableHighlight = false) override;

    Q_INVOKABLE void requestActiveByInteraction(bool enableHighlight = false);
    Q_INVOKABLE void notifyAboutControlWasTriggered();

public slots:
    void setPanel(loom::ui::NavigationPanel* panel);

signals:
    void panelChanged(loom::ui::NavigationPanel* panel);
    void triggered();

private slots:
    void onPanelDestroyed();

private:
    void requestActiveAs(bool enableHighlight, ActivationType type);

    NavigationPanel* m_panel = nullptr;
    brio::async::Notification m_controlTriggered;
};
} // namespace loom::ui
