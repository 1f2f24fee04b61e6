#pragma once

#include <QPointer>

#include "abstractnavigation.h"

namespace loom::ui {
class NavigationSection;
class NavigationControl;

// A group of controls inside a section: a toolbar, a list, the buttons of a dialog. It joins a
// section through its section property and gives its accessible item the role Panel.
class NavigationPanel : public AbstractNavigation, public INavigationPanel
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("navigationsection.h")
    Q_MOC_INCLUDE("navigationcontrol.h")

    Q_PROPERTY(
        loom::ui::NavigationSection* section READ section_property WRITE setSection_property NOTIFY sectionChanged)
    Q_PROPERTY(QmlDirection direction READ qmlDirection WRITE setDirection NOTIFY directionChanged)
    Q_PROPERTY(QString directionInfo READ directionInfo NOTIFY directionChanged)

public:
    enum QmlDirection {
        Horizontal = int(INavigationPanel::Direction::Horizontal),
        Vertical = int(INavigationPanel::Direction::Vertical),
        Both = int(INavigationPanel::Direction::Both),
    };
    Q_ENUM(QmlDirection)

    explicit NavigationPanel(QObject* parent = nullptr);
    ~NavigationPanel() override;

    NavigationSection* section_property() const { return m_section; }
    QmlDirection qmlDirection() const { return m_direction; }
    QString directionInfo() const;

    // INavigation
    QString name() const override { return AbstractNavigation::name(); }
    const Index& index() const override { return AbstractNavigation::index(); }
    void setIndex(const Index& index) override { AbstractNavigation::setIndex(index); }
    brio::async::Channel<Index> indexChanged() const override { return AbstractNavigation::indexChanged(); }
    // Only with an enabled control.
    bool enabled() const override;
    brio::async::Channel<bool> enabledChanged() const override { return AbstractNavigation::enabledChanged(); }
    bool active() const override { return AbstractNavigation::active(); }
    void setActive(bool arg) override;
    brio::async::Channel<bool> activeChanged() const override { return AbstractNavigation::activeChanged(); }
    QWindow* window() const override { return AbstractNavigation::window(); }
    QQuickItem* visualItem() const override { return AbstractNavigation::visualItem(); }
    void onEvent(EventPtr event) override { AbstractNavigation::onEvent(std::move(event)); }

    // INavigationPanel
    INavigationSection* section() const override;
    Direction direction() const override { return static_cast<Direction>(m_direction); }
    const Controls& controls() const override { return m_controls; }
    brio::async::Notification controlsListChanged() const override { return m_controlsListChanged; }
    void requestActive(INavigationControl* control, bool enableHighlight, ActivationType type) override;

    // From QML, which hands over the concrete types.
    Q_INVOKABLE void requestActive(
        loom::ui::NavigationControl* control, bool enableHighlight = false, int activationType = 0);
    Q_INVOKABLE void requestActive() { requestActive(nullptr, false, ActivationType::Default); }

    void addControl(NavigationControl* control);
    void removeControl(NavigationControl* control);

    void componentComplete() override;

public slots:
    void setSection_property(loom::ui::NavigationSection* section);
    void setSection(loom::ui::INavigationSection* section);
    void setDirection(QmlDirection direction);

signals:
    void sectionChanged(loom::ui::NavigationSection* section);
    void directionChanged();

private slots:
    void onSectionDestroyed();

private:
    NavigationSection* m_section = nullptr;
    Controls m_controls;
    brio::async::Notification m_controlsListChanged;
    QmlDirection m_direction = Horizontal;
};

// A popup's panel: it joins the section of the panel of the control the popup belongs to.
class NavigationPopupPanel : public NavigationPanel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(loom::ui::NavigationControl* parentControl READ parentControl_property WRITE setParentControl NOTIFY
            parentControlChanged)

public:
    explicit NavigationPopupPanel(QObject* parent = nullptr);

    NavigationControl* parentControl_property() const;
    INavigationControl* parentControl() const;

public slots:
    void setParentControl(loom::ui::NavigationControl* parentControl);
    void setParentControl(loom::ui::INavigationControl* parentControl);

signals:
    void parentControlChanged();

private:
    // Cleared when the control goes, which may be before the popup.
    INavigationControl* m_parentControl = nullptr;
};
} // namespace loom::ui
