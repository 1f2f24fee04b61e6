#pragma once

#include <memory>

#include <QColor>
#include <QObject>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/languages/ilanguagesservice.h"
#include "framework/ui/api/themeapi.h"
#include "framework/ui/iuiconfiguration.h"
#include "framework/ui/iuiengine.h"
#include "framework/ui/view/qmldataformatter.h"
#include "framework/ui/view/qmltooltip.h"

namespace loom::api {
class JsApiEngine;
}

namespace loom::ui {
class QmlTranslation;
class QmlApi;
class QmlNetworkAccessManagerFactory;

// `ui` of QML: the QML engine of one window with the objects every QML file of it reaches through its
// root context (`ui`, `api`, `ioc_context`, `qsTrc`). Main thread only.
class UiEngine : public QObject, public IUiEngine, public brio::modularity::Contextable
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Must be created in C++ only")

    Q_PROPERTY(loom::api::ThemeApi* theme READ theme NOTIFY themeChanged)
    Q_PROPERTY(loom::ui::QmlToolTip* tooltip READ tooltip CONSTANT)
    Q_PROPERTY(loom::ui::QmlDataFormatter* df READ df CONSTANT)
    Q_PROPERTY(QQuickItem* rootItem READ rootItem WRITE setRootItem NOTIFY rootItemChanged)
    Q_PROPERTY(bool isEffectsAllowed READ isEffectsAllowed CONSTANT)
    Q_PROPERTY(bool isSystemDragSupported READ isSystemDragSupported CONSTANT)

public:
    explicit UiEngine(const brio::modularity::ContextPtr& ctx);
    ~UiEngine() override;

    // Once, after the theme is set and before any QML loads.
    void setupRootContext();
    void setTheme(api::ThemeApi* theme);

    QQmlApplicationEngine* qmlAppEngine() const override;
    QQmlEngine* qmlEngine() const override;
    void quit() override;
    void clearComponentCache() override;
    QSGRendererInterface::GraphicsApi graphicsApi() const override;
    QString graphicsApiName() const override;
    void addSourceImportPath(const QString& path) override;

    api::ThemeApi* theme() const { return m_theme; }
    QmlToolTip* tooltip() const { return m_tooltip; }
    QmlDataFormatter* df() const { return m_dataFormatter; }
    QQuickItem* rootItem() const { return m_rootItem; }
    bool isEffectsAllowed() const;
    bool isSystemDragSupported() const;

    Q_INVOKABLE Qt::KeyboardModifiers keyboardModifiers() const;
    Q_INVOKABLE Qt::LayoutDirection currentLanguageLayoutDirection() const;
    Q_INVOKABLE QColor colorWithAlphaF(const QColor& src, float alpha = 1.0) const;
    // c2 over c1, each with its own alpha; invalid when a channel leaves 0 to 255.
    Q_INVOKABLE QColor blendColors(const QColor& c1, const QColor& c2) const;
    // By weight, ignoring the colours' alphas; opaque, or invalid when a channel leaves 0 to 255.
    Q_INVOKABLE QColor blendColors(const QColor& c1, const QColor& c2, float alpha) const;
    Q_INVOKABLE QStringList allTextFonts() const;
    // Keeps the event loop running meanwhile.
    Q_INVOKABLE void sleep(int msec);

public slots:
    void setRootItem(QQuickItem* rootItem);

signals:
    void themeChanged(loom::api::ThemeApi* theme);
    void rootItemChanged(QQuickItem* rootItem);

private:
    brio::modularity::GlobalInject<languages::ILanguagesService> m_languagesService;
    brio::modularity::GlobalInject<IUiConfiguration> m_uiConfiguration;

    QQmlApplicationEngine* m_engine = nullptr;
    std::unique_ptr<api::JsApiEngine> m_apiEngine;
    QmlTranslation* m_translation = nullptr;
    QmlApi* m_api = nullptr;
    QmlToolTip* m_tooltip = nullptr;
    QmlDataFormatter* m_dataFormatter = nullptr;
    api::ThemeApi* m_theme = nullptr;
    QQuickItem* m_rootItem = nullptr;
    mutable int m_isEffectsAllowed = -1;
    std::unique_ptr<QmlNetworkAccessManagerFactory> m_networkAccessManagerFactory;
};
} // namespace loom::ui
