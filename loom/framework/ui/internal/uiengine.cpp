#include "framework/ui/internal/uiengine.h"

#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QTimer>

#include "framework/global/api/jsapiengine.h"
#include "framework/global/modularity/qmlioccontext.h"
#include "framework/ui/internal/graphicsapiprovider.h"
#include "framework/ui/view/qmldataformatter.h"
#include "framework/ui/view/qmllauncher.h"
#include "framework/ui/view/qmlnetworkaccessmanager.h"
#include "framework/ui/view/qmltooltip.h"
#include "framework/ui/view/qmltranslation.h"

using namespace loom;
using namespace loom::ui;

UiEngine::UiEngine(const brio::modularity::ContextPtr& ctx)
    : QObject(nullptr)
    , brio::modularity::Contextable(ctx)
{
    m_engine = new QQmlApplicationEngine(this);
    m_apiEngine = std::make_unique<api::JsApiEngine>(m_engine, iocContext(), api::CallerInfo());
    m_translation = new QmlTranslation(this);
    m_api = new QmlApi(this, ctx);
    m_tooltip = new QmlToolTip(this, ctx);
    m_dataFormatter = new QmlDataFormatter(this);
}

UiEngine::~UiEngine()
{
    delete m_translation;
    // The script API engine refers to the QML engine: it goes first.
    m_apiEngine.reset();
    delete m_engine;
}

void UiEngine::setupRootContext()
{
    if (!m_engine) {
        return;
    }
    auto* marker = new QmlIoCContext(this);
    marker->ctx = iocContext();

    QQmlContext* root = m_engine->rootContext();
    root->setObjectName(QStringLiteral("Root QQmlContext: %1").arg(iocContext() ? iocContext()->id : 0));
    root->setContextProperty("ioc_context", QVariant::fromValue(marker));
    root->setContextProperty("ui", this);
    root->setContextProperty("api", m_api);

    const QJSValue translation = m_engine->newQObject(m_translation);
    m_engine->globalObject().setProperty("qsTrc", translation.property("translate"));

    m_networkAccessManagerFactory = std::make_unique<QmlNetworkAccessManagerFactory>();
    m_engine->setNetworkAccessManagerFactory(m_networkAccessManagerFactory.get());

    m_engine->addImportPath(":/qml");
    // Where the framework's compiled QML modules keep their files; this Qt does not search it by default.
    m_engine->addImportPath("qrc:/qt/qml");
}

void UiEngine::setTheme(api::ThemeApi* theme)
{
    m_theme = theme;
}

QQmlApplicationEngine* UiEngine::qmlAppEngine() const
{
    return m_engine;
}

QQmlEngine* UiEngine::qmlEngine() const
{
    return qmlAppEngine();
}

void UiEngine::quit()
{
    if (!m_engine) {
        return;
    }
    emit m_engine->exit(0);
    m_apiEngine.reset();
    delete m_engine;
    m_engine = nullptr;
}

void UiEngine::clearComponentCache()
{
    if (m_engine) {
        m_engine->clearComponentCache();
    }
}

QSGRendererInterface::GraphicsApi UiEngine::graphicsApi() const
{
    return static_cast<QSGRendererInterface::GraphicsApi>(GraphicsApiProvider::graphicsApi());
}

QString UiEngine::graphicsApiName() const
{
    return GraphicsApiProvider::graphicsApiName();
}

void UiEngine::addSourceImportPath(const QString&)
{ }

void UiEngine::setRootItem(QQuickItem* rootItem)
{
    if (m_rootItem == rootItem) {
        return;
    }
    m_rootItem = rootItem;
    emit rootItemChanged(m_rootItem);
}

bool UiEngine::isEffectsAllowed() const
{
    if (m_isEffectsAllowed < 0) {
        m_isEffectsAllowed = graphicsApi() != QSGRendererInterface::Software ? 1 : 0;
    }
    return m_isEffectsAllowed == 1;
}

bool UiEngine::isSystemDragSupported() const
{
    const auto& configuration = m_uiConfiguration();
    return configuration && configuration->isSystemDragSupported();
}

Qt::KeyboardModifiers UiEngine::keyboardModifiers() const
{
    return QGuiApplication::keyboardModifiers();
}

Qt::LayoutDirection UiEngine::currentLanguageLayoutDirection() const
{
    const auto& languages = m_languagesService();
    return languages ? languages->currentLanguage().direction : Qt::LeftToRight;
}

QColor UiEngine::colorWithAlphaF(const QColor& src, float alpha) const
{
    QColor c = src;
    c.setAlphaF(alpha);
    return c;
}

QColor UiEngine::blendColors(const QColor& c1, const QColor& c2) const
{
    const float a1 = c1.alphaF();
    const float a2 = c2.alphaF();
    const float out = a1 * (1 - a2) + a2;
    if (std::abs(static_cast<double>(out)) <= 1.0000000000000002e-07) {
        return QColor(0, 0, 0, 0);
    }
    auto channel = [&](int v1, int v2) { return static_cast<int>((v1 * a1 * (1 - a2) + v2 * a2) / out); };
    const int r = channel(c1.red(), c2.red());
    const int g = channel(c1.green(), c2.green());
    const int b = channel(c1.blue(), c2.blue());
    const int a = static_cast<int>(out * 255);
    for (int v : { r, g, b, a }) {
        if (v < 0 || v > 255) {
            return QColor();
        }
    }
    return QColor(r, g, b, a);
}

QColor UiEngine::blendColors(const QColor& c1, const QColor& c2, float alpha) const
{
    auto channel = [alpha](int v1, int v2) { return static_cast<int>(v1 * (1 - alpha) + v2 * alpha); };
    const int r = channel(c1.red(), c2.red());
    const int g = channel(c1.green(), c2.green());
    const int b = channel(c1.blue(), c2.blue());
    for (int v : { r, g, b }) {
        if (v < 0 || v > 255) {
            return QColor();
        }
    }
    return QColor(r, g, b);
}

QStringList UiEngine::allTextFonts() const
{
    QStringList families = QFontDatabase::families();
    if (const auto& configuration = m_uiConfiguration()) {
        for (const QString& name : configuration->nonTextFonts()) {
            // A music font's text companion stays selectable for text.
            if (!name.endsWith(u" Text")) {
                families.removeAll(name);
            }
        }
    }
    return families;
}

void UiEngine::sleep(int msec)
{
    QEventLoop loop;
    QTimer::singleShot(msec, &loop, &QEventLoop::quit);
    loop.exec();
}
