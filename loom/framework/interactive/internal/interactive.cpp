#include "interactive.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QEventLoop>
#include <QJSEngine>
#include <QMetaProperty>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "brio/async/async.h"
#include "brio/logger/log.h"
#include "framework/extensions/iextensionsprovider.h"
#include "framework/global/types/translation.h"
#include "framework/interactive/qmllaunchdata.h"
#include "framework/interactive/widgetdialogadapter.h"
#include "framework/ui/imainwindow.h"
#include "framework/ui/iuiconfiguration.h"
#include "framework/ui/view/widgetdialog.h"

using brio::async::Async;
using brio::async::Promise;
using brio::async::PromiseType;

namespace loom::interactive {
namespace {
const Uri STANDARD_DIALOG_URI(std::string("loom://interactive/standard"));
constexpr const char* CANCELLED_TEXT = "cancelled: the window's dialogs are gone";

// Ids travel as QVariants; a page's id is an empty map and never equals a dialog's text id.
bool sameId(const QVariant& id, const QString& text)
{
    return id.typeId() == QMetaType::QString && id.toString() == text;
}

QString idText(const QVariant& id)
{
    return id.typeId() == QMetaType::QString ? id.toString() : QString();
}

QVariantMap toVariantMap(const UriQuery::Params& params)
{
    QVariantMap map;
    for (const auto& [key, value] : params) {
        map[QString::fromStdString(key)] = value.toQVariant();
    }
    return map;
}

int qtTextFormat(IInteractive::TextFormat format)
{
    switch (format) {
    case IInteractive::TextFormat::Auto:
        return Qt::AutoText;
    case IInteractive::TextFormat::PlainText:
        return Qt::PlainText;
    case IInteractive::TextFormat::RichText:
        return Qt::RichText;
    }
    return Qt::PlainText;
}

IInteractive::Result resultFromVal(const Val& value)
{
    const ValMap map = value.type() == Val::Type::Map ? value.toMap() : ValMap();
    IInteractive::Result result;
    const auto button = map.find("buttonId");
    result.button = button != map.end() ? button->second.toInt() : IInteractive::NoButton;
    const auto showAgain = map.find("showAgain");
    result.showAgain = showAgain != map.end() ? showAgain->second.toBool() : false;
    return result;
}

UriQuery standardQuery(const std::string& type, const std::string& contentTitle, const IInteractive::Text& text,
    const IInteractive::ButtonDatas& buttons, int defaultButton, const IInteractive::Options& options,
    const std::string& dialogTitle)
{
    UriQuery query(STANDARD_DIALOG_URI);
    query.putParam("type", Val(type));
    query.putParam("contentTitle", Val(contentTitle));
    query.putParam("text", Val(text.text));
    query.putParam("textFormat", Val(qtTextFormat(text.format)));
    query.putParam("detailedText", Val(text.detailedText));
    query.putParam("defaultButtonId", Val(defaultButton));
    query.putParam("withIcon", Val(options.testFlag(IInteractive::WithIcon)));
    query.putParam("withDontShowAgainCheckBox", Val(options.testFlag(IInteractive::WithDontShowAgainCheckBox)));
    query.putParam("dialogTitle", Val(dialogTitle));

    ValList standardButtons;
    ValList customButtons;
    if (buttons.empty()) {
        standardButtons.push_back(Val(static_cast<int>(IInteractive::Ok)));
    }
    for (const IInteractive::ButtonData& button : buttons) {
        ValMap map;
        map["text"] = Val(button.text);
        map["buttonId"] = Val(button.buttonId);
        map["role"] = Val(static_cast<int>(button.role));
        map["isAccent"] = Val(button.isAccent);
        map["isLeftSide"] = Val(button.isLeftSide);
        customButtons.push_back(Val(map));
    }
    query.putParam("buttons", Val(standardButtons));
    query.putParam("customButtons", Val(customButtons));
    return query;
}

uint64_t nextSerial()
{
    static uint64_t serial = 0;
    return ++serial;
}
} // namespace

Interactive::Interactive(const brio::modularity::ContextPtr& ctx)
    : brio::modularity::Contextable(ctx)
    , m_mainWindow(ctx)
    , m_extensionsProvider(ctx)
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) { raiseWindowInStack(window); });
        connect(app, &QGuiApplication::focusObjectChanged, this, [this](QObject* object) {
            auto* widget = qobject_cast<QWidget*>(object);
            if (widget && widget->isWindow()) {
                raiseWindowInStack(widget);
            }
        });
    }
}

Interactive::~Interactive()
{
    disconnect();
    m_alive.reset();

    // Every wait must end: whatever is still pending hears that it was cancelled.
    std::vector<ObjectInfo> pending(m_openingObjects.begin(), m_openingObjects.end());
    pending.insert(pending.end(), m_stack.begin(), m_stack.end());
    pending.insert(pending.end(), m_floatingObjects.begin(), m_floatingObjects.end());
    m_openingObjects.clear();
    m_stack.clear();
    m_floatingObjects.clear();
    const auto callbacks = std::move(m_closeCallbacks);
    m_closeCallbacks.clear();

    for (const ObjectInfo& info : pending) {
        info.reject(static_cast<int>(Ret::Code::Cancel), CANCELLED_TEXT);
    }
    for (const auto& [id, callback] : callbacks) {
        callback(Ret(static_cast<int>(Ret::Code::Cancel), CANCELLED_TEXT));
    }
}

// ---- Opening ----------------------------------------------------------------------------------------

Interactive::OpenBody Interactive::openFunc(const UriQuery& query)
{
    return openFunc(query, toVariantMap(query.params()));
}

Interactive::OpenBody Interactive::openFunc(const UriQuery& query, const QVariantMap& params)
{
    return [this, query, params](Promise<Val>::Resolve resolve, Promise<Val>::Reject reject) {
        runOpen(query, params, resolve, reject);
    };
}

void Interactive::runOpen(
    const UriQuery& query, const QVariantMap& params, Promise<Val>::Resolve resolve, Promise<Val>::Reject reject)
{
    ObjectInfo opening;
    opening.query = query;
    opening.resolve = resolve;
    opening.reject = reject;
    const uint64_t serial = nextSerial();
    opening.serial = serial;
    m_openingObjects.push_back(opening);

    m_currentUriAboutToBeChanged.send();

    const ContainerMeta meta = m_uriRegister() ? m_uriRegister()->meta(query.uri()) : ContainerMeta();
    const auto findOpening = [this, serial]() {
        return std::find_if(m_openingObjects.begin(), m_openingObjects.end(),
            [serial](const ObjectInfo& info) { return info.serial == serial; });
    };
    if (auto it = findOpening(); it != m_openingObjects.end()) {
        it->type = meta.type;
    }

    m_launching.push_back(serial);
    RetVal<QString> result;
    switch (meta.type) {
    case ContainerType::PrimaryPage:
    case ContainerType::QmlDialog:
        result = openQml(query.uri(), params);
        break;
    case ContainerType::QWidgetDialog:
        result = openWidgetDialog(query.uri(), params);
        break;
    case ContainerType::Undefined: {
        // Not registered: it may name an extension, whose dialog opens in the extensions viewer.
        const auto extensions = m_extensionsProvider();
        const extensions::Manifest manifest = extensions ? extensions->manifest(query.uri()) : extensions::Manifest();
        if (manifest.type != extensions::Manifest::Type::Undefined && manifest.uri.isValid()) {
            result = openExtension(query, params);
        } else {
            result.ret = make_ret(Ret::Code::UnknownError);
        }
        break;
    }
    }
    m_launching.pop_back();

    auto it = findOpening();
    if (result.ret.success()) {
        if (it != m_openingObjects.end() && meta.type != ContainerType::PrimaryPage) {
            it->objectId = QVariant(result.val);
        }
        return;
    }

    LOGE() << "failed open err: " << result.ret.formatted() << ", uri: " << query.text();
    if (it != m_openingObjects.end()) {
        m_openingObjects.erase(it);
    }
    reject(result.ret.code(), result.ret.text());
}

Promise<Val> Interactive::open(const UriQuery& uri)
{
    OpenBody body = openFunc(uri);
    return Promise<Val>(
        [body](Promise<Val>::Resolve resolve, Promise<Val>::Reject reject) {
            body(resolve, reject);
            return Promise<Val>::Result();
        },
        PromiseType::Immediate);
}

RetVal<Val> Interactive::openSync(const UriQuery& uri)
{
    QEventLoop loop;
    RetVal<Val> result;
    bool done = false;

    // A receiver of our own: the wait must end even when the service is destroyed meanwhile.
    brio::async::Asyncable receiver;
    Promise<Val>::Resolve resolve;
    Promise<Val>::Reject reject;
    Promise<Val> promise(
        [&resolve, &reject](Promise<Val>::Resolve res, Promise<Val>::Reject rej) {
            resolve = res;
            reject = rej;
            return Promise<Val>::Result();
        },
        PromiseType::Immediate);
    promise.onResolve(&receiver, [&](const Val& value) {
        result = RetVal<Val>::make_ok(value);
        done = true;
        loop.quit();
    });
    promise.onReject(&receiver, [&](int code, const std::string& text) {
        LOGE() << code << " " << text;
        result = RetVal<Val>::make_ret(Ret(code, text));
        done = true;
        loop.quit();
    });

    runOpen(uri, toVariantMap(uri.params()), resolve, reject);
    if (done) {
        return result;
    }

    const ContainerMeta meta = m_uriRegister() ? m_uriRegister()->meta(uri.uri()) : ContainerMeta();
    if (meta.type == ContainerType::PrimaryPage) {
        LOGW() << "Primary pages should not open in synchronous mode, please fix this.";
        return result;
    }
    // Past this point `this` may be gone when the loop returns.
    loop.exec();
    return result;
}

RetVal<QString> Interactive::openQml(const Uri& uri, const QVariantMap& params)
{
    QmlLaunchData data;
    const ContainerMeta meta = m_uriRegister() ? m_uriRegister()->meta(uri) : ContainerMeta();
    data.setValue("module", meta.qmlModule);
    data.setValue("path", meta.qmlPath);
    data.setValue("type", static_cast<int>(meta.type));
    data.setValue("uri", QString::fromStdString(uri.text()));
    data.setValue("params", params);
    data.setValue("modal", params.contains("modal") ? params.value("modal") : QVariant(QString()));
    return sendOpenRequest(data);
}

RetVal<QString> Interactive::openExtension(const UriQuery& query, const QVariantMap& params)
{
    const Uri viewer(std::string("loom://extensions/viewer"));
    QmlLaunchData data;
    const ContainerMeta meta = m_uriRegister() ? m_uriRegister()->meta(viewer) : ContainerMeta();
    data.setValue("module", meta.qmlModule);
    data.setValue("path", meta.qmlPath);
    data.setValue("type", static_cast<int>(meta.type));

    QVariantMap viewerParams = params;
    viewerParams["uri"] = QString::fromStdString(query.text());
    if (!viewerParams.contains("modal")) {
        viewerParams["modal"] = query.paramOr("modal", Val(true)).toBool();
    }
    data.setValue("uri", QString::fromStdString(viewer.text()));
    data.setValue("params", viewerParams);
    return sendOpenRequest(data);
}

RetVal<QString> Interactive::sendOpenRequest(QmlLaunchData& data)
{
    // The provider answers during the send, on this thread.
    m_openRequested.send(&data);

    const QVariant objectId = data.value("objectId");
    return RetVal<QString>::make_ret(toRet(data.value("ret")), objectId.isValid() ? objectId.toString() : QString());
}

RetVal<QString> Interactive::openWidgetDialog(const Uri& uri, const QVariantMap& params)
{
    static int widgetCounter = 0;

    RetVal<QString> result;
    const ContainerMeta meta = m_uriRegister() ? m_uriRegister()->meta(uri) : ContainerMeta();
    const QString id = QString("%1_%2").arg(meta.widgetMetaTypeId).arg(++widgetCounter);

    const QMetaType type(meta.widgetMetaTypeId);
    const auto cast = widgetDialogCasts().find(meta.widgetMetaTypeId);
    void* made = type.isValid() && cast != widgetDialogCasts().end() ? type.create() : nullptr;
    if (!made) {
        result.ret = make_ret(Ret::Code::UnknownError);
        return result;
    }
    QDialog* dialog = cast->second(made);

    const auto* ctx = iocContext().get();
    dialog->setProperty("ioc_context", QVariant(static_cast<int>(ctx ? ctx->id : 0)));

    auto* widgetDialog = qobject_cast<loom::ui::WidgetDialog*>(dialog);
    if (widgetDialog) {
        widgetDialog->beforeParamsApplied();
    }

    // The query may come from outside the program (a marigold:// link): only the dialog's own
    // properties, declared below QDialog, may be set from it, never those of QWidget.
    const QMetaObject* metaObject = dialog->metaObject();
    const int ownFrom = QDialog::staticMetaObject.propertyCount();
    for (int i = 0; i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        const QString name = QString::fromLatin1(property.name());
        if (!params.contains(name)) {
            continue;
        }
        if (i < ownFrom) {
            LOGW() << "not the dialog's own property, left unset: " << name.toStdString() << ", uri: " << uri.text();
            continue;
        }
        property.write(dialog, params.value(name));
    }

    if (widgetDialog) {
        widgetDialog->afterParamsApplied();
    }

    auto* adapter = new WidgetDialogAdapter(dialog);
    adapter->onShow([this, id, dialog]() {
        if (isObjectOpened(QVariant(id)).val) {
            LOGE() << "Dialog is already opened: " << id.toStdString() << ", ignoring this show event";
            return;
        }
        QPointer<QDialog> guard(dialog);
        // On the next turn of the event loop, not the next drain of the main thread's queue (up to a
        // millisecond later): the dialog is on the screen by then. Dropped with the service.
        QMetaObject::invokeMethod(this, [this, id, guard]() {
            if (!guard) {
                return;
            }
            QJSEngine::setObjectOwnership(guard.data(), QJSEngine::CppOwnership);
            if (QWindow* handle = guard->windowHandle()) {
                QJSEngine::setObjectOwnership(handle, QJSEngine::CppOwnership);
            }
            onOpen(QVariant(static_cast<int>(ContainerType::QWidgetDialog)), QVariant(id), guard->window());
        }, Qt::QueuedConnection);
    });
    adapter->onHide([this, id, dialog]() {
        if (!isObjectOpened(QVariant(id)).val) {
            LOGE() << "Dialog is not opened: " << id.toStdString() << ", ignoring this hide event";
            return;
        }
        const int code = dialog->result() == QDialog::Accepted ? 0 : static_cast<int>(Ret::Code::Cancel);
        onClose(id, QVariantMap { { "errcode", code } });
        dialog->deleteLater();
    });

    // Text forms compare equal whether "modal" came as text or as a bool.
    const bool modal = params.value("modal", QVariant(QString("true"))).toString() == "true";
    dialog->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);

    dialog->show();
    dialog->activateWindow();

    result.ret = make_ok();
    result.val = id;
    return result;
}

std::list<Interactive::ObjectInfo>::iterator Interactive::takeOpening(int type, const QVariant& objectId)
{
    const QString id = idText(objectId);
    if (!id.isEmpty()) {
        for (auto it = m_openingObjects.begin(); it != m_openingObjects.end(); ++it) {
            if (sameId(it->objectId, id)) {
                return it;
            }
        }
    }
    if (type == ContainerType::PrimaryPage) {
        for (auto it = m_openingObjects.begin(); it != m_openingObjects.end(); ++it) {
            if (it->type == ContainerType::PrimaryPage) {
                return it;
            }
        }
        return m_openingObjects.end();
    }
    // Reported during its own launch, before the launcher handed back the id.
    if (!m_launching.empty()) {
        const uint64_t serial = m_launching.back();
        for (auto it = m_openingObjects.begin(); it != m_openingObjects.end(); ++it) {
            if (it->serial == serial && !it->objectId.isValid()) {
                return it;
            }
        }
    }
    return m_openingObjects.end();
}

void Interactive::onOpen(const QVariant& type, const QVariant& objectId, QObject* window)
{
    int containerType = type.toInt();
    const bool defined = containerType != ContainerType::Undefined;
    IF_ASSERT_FAILED(defined) {
        containerType = ContainerType::QmlDialog;
    }

    ObjectInfo info;
    if (auto it = takeOpening(containerType, objectId); it != m_openingObjects.end()) {
        info = *it;
        m_openingObjects.erase(it);
    }
    info.objectId = objectId;
    info.type = static_cast<ContainerMeta::Type>(containerType);
    info.window = window;
    if (!info.window) {
        if (containerType == ContainerType::PrimaryPage) {
            info.window = m_mainWindow() ? m_mainWindow()->qWindow() : nullptr;
        } else {
            info.window = QGuiApplication::focusWindow();
        }
    }

    if (info.query.paramOr("floating", Val(false)).toBool()) {
        m_floatingObjects.push_back(info);
        return;
    }

    if (containerType == ContainerType::PrimaryPage) {
        // Only the previous page gives way; dialogs keep their entries wherever focus put them.
        auto page = std::find_if(m_stack.begin(), m_stack.end(),
            [](const ObjectInfo& entry) { return entry.type == ContainerType::PrimaryPage; });
        if (page != m_stack.end()) {
            *page = info;
        } else {
            m_stack.insert(m_stack.begin(), info);
        }
        notifyAboutCurrentUriChanged();
        Async::call(this, [resolve = info.resolve]() { resolve(Val(true)); });
    } else {
        const bool known = containerType == ContainerType::QmlDialog || containerType == ContainerType::QWidgetDialog;
        ASSERT_X(known && "unknown page type");
        m_stack.push_back(info);
        notifyAboutCurrentUriChanged();
    }

    Async::call(this, [this, uri = info.query.uri()]() { m_opened.send(uri); });
}

void Interactive::onClose(const QString& objectId, const QVariant& result)
{
    const RetVal<Val> rv = toRetVal(result);

    ObjectInfo info;
    bool fromStack = false;
    bool found = false;
    for (auto it = m_stack.begin(); it != m_stack.end(); ++it) {
        if (sameId(it->objectId, objectId)) {
            info = *it;
            m_stack.erase(it);
            fromStack = true;
            found = true;
            break;
        }
    }
    if (!found) {
        for (auto it = m_floatingObjects.begin(); it != m_floatingObjects.end(); ++it) {
            if (sameId(it->objectId, objectId)) {
                info = *it;
                m_floatingObjects.erase(it);
                found = true;
                break;
            }
        }
    }
    IF_ASSERT_FAILED(found && "obj.objectId.isValid()") {
        return;
    }

    if (rv.ret.success()) {
        info.resolve(rv.val);
    } else {
        info.reject(rv.ret.code(), rv.ret.text());
    }
    if (fromStack) {
        notifyAboutCurrentUriChanged();
    }
    Async::call(this, [this, objectId, ret = rv.ret]() { countClosed(objectId, ret); });
}

QString Interactive::objectId(const QVariant& object) const
{
    static int qmlCounter = 0;
    ++qmlCounter;
    if (object.canConvert<QObject*>()) {
        QObject* obj = object.value<QObject*>();
        IF_ASSERT_FAILED(obj) {
            return QString();
        }
        return QString("object://%1_%2").arg(QString::fromLatin1(obj->metaObject()->className())).arg(qmlCounter);
    }
    return QString("object://unknown_%1").arg(qmlCounter);
}

Ret Interactive::toRet(const QVariant& result)
{
    const QVariantMap jsobj = result.toMap();
    IF_ASSERT_FAILED(jsobj.contains("errcode")) {
        return make_ret(Ret::Code::UnknownError);
    }
    return Ret(jsobj.value("errcode").toInt());
}

RetVal<Val> Interactive::toRetVal(const QVariant& result)
{
    const QVariantMap jsobj = result.toMap();
    IF_ASSERT_FAILED(jsobj.contains("errcode")) {
        return RetVal<Val>::make_ret(make_ret(Ret::Code::UnknownError));
    }
    const QVariant value = jsobj.value("value");
    return RetVal<Val>::make_ret(Ret(jsobj.value("errcode").toInt()), value.isValid() ? Val::fromQVariant(value) : Val());
}

// ---- The stack --------------------------------------------------------------------------------------

std::vector<Interactive::ObjectInfo> Interactive::allOpenObjects() const
{
    std::vector<ObjectInfo> all = m_stack;
    all.insert(all.end(), m_floatingObjects.begin(), m_floatingObjects.end());
    return all;
}

std::vector<Interactive::ObjectInfo> Interactive::findObjects(const std::function<bool(const ObjectInfo&)>& accepts) const
{
    std::vector<ObjectInfo> found;
    for (const ObjectInfo& info : allOpenObjects()) {
        if (accepts(info)) {
            found.push_back(info);
        }
    }
    return found;
}

RetVal<bool> Interactive::isObjectOpened(const QVariant& objectId) const
{
    const QString id = idText(objectId);
    return RetVal<bool>::make_ok(!findObjects([&id](const ObjectInfo& info) { return sameId(info.objectId, id); }).empty());
}

RetVal<bool> Interactive::isOpened(const UriQuery& uri) const
{
    return RetVal<bool>::make_ok(!findObjects([&uri](const ObjectInfo& info) { return info.query == uri; }).empty());
}

RetVal<bool> Interactive::isOpened(const Uri& uri) const
{
    return RetVal<bool>::make_ok(
        !findObjects([&uri](const ObjectInfo& info) { return info.query.uri() == uri; }).empty());
}

brio::async::Channel<Uri> Interactive::opened() const
{
    return m_opened;
}

void Interactive::notifyAboutCurrentUriChanged()
{
    m_currentUriChanged.send(currentUri());
}

Uri Interactive::currentUri() const
{
    return m_stack.empty() ? Uri() : m_stack.back().query.uri();
}

brio::async::Channel<Uri> Interactive::currentUriChanged() const
{
    return m_currentUriChanged;
}

RetVal<bool> Interactive::isCurrentUriDialog() const
{
    if (m_stack.empty() || !m_stack.back().window) {
        return RetVal<bool>::make_ok(false);
    }
    const QObject* mainWindow = m_mainWindow() ? m_mainWindow()->qWindow() : nullptr;
    return RetVal<bool>::make_ok(m_stack.back().window != mainWindow);
}

brio::async::Notification Interactive::currentUriAboutToBeChanged() const
{
    return m_currentUriAboutToBeChanged;
}

std::vector<Uri> Interactive::stack() const
{
    std::vector<Uri> uris;
    for (const ObjectInfo& info : m_stack) {
        uris.push_back(info.query.uri());
    }
    return uris;
}

bool Interactive::topWindowIsWidget() const
{
    return !m_stack.empty() && m_stack.back().window && m_stack.back().window->isWidgetType();
}

QWindow* Interactive::topWindow() const
{
    QWindow* mainCandidate = m_mainWindow() ? m_mainWindow()->qWindow() : nullptr;
    if (!mainCandidate) {
        mainCandidate = QGuiApplication::focusWindow();
    }
    if (m_stack.empty()) {
        LOGE() << "stack is empty";
        return mainCandidate;
    }
    QObject* top = m_stack.back().window;
    if (!top || top == mainCandidate) {
        return mainCandidate;
    }
    const bool hasParent = top->parent() || top->isWidgetType();
    ASSERT_X(hasParent && "Window must have a parent!");
    if (auto* widget = qobject_cast<QWidget*>(top)) {
        QWindow* qwindow = widget->windowHandle();
        IF_ASSERT_FAILED(qwindow) {
            return mainCandidate;
        }
        return qwindow;
    }
    if (auto* window = qobject_cast<QWindow*>(top)) {
        return window;
    }
    const bool qwindow = false;
    ASSERT_X(qwindow);
    return mainCandidate;
}

brio::async::Channel<QmlLaunchData*> Interactive::openRequested() const
{
    return m_openRequested;
}

brio::async::Channel<QVariant> Interactive::closeRequested() const
{
    return m_closeRequested;
}

brio::async::Channel<QVariant> Interactive::raiseRequested() const
{
    return m_raiseRequested;
}

// ---- Closing and raising ----------------------------------------------------------------------------

Promise<Ret> Interactive::close(const UriQuery& uri)
{
    return closeObjects(findObjects([&uri](const ObjectInfo& info) { return info.query == uri; }));
}

Promise<Ret> Interactive::close(const Uri& uri)
{
    return closeObjects(findObjects([&uri](const ObjectInfo& info) { return info.query.uri() == uri; }));
}

Ret Interactive::closeSync(const UriQuery& uri)
{
    return closeObjectsSync(findObjects([&uri](const ObjectInfo& info) { return info.query == uri; }));
}

Ret Interactive::closeAllDialogsSync()
{
    return closeObjectsSync(findObjects([](const ObjectInfo& info) {
        const bool dialog = info.type == ContainerType::QmlDialog || info.type == ContainerType::QWidgetDialog;
        return dialog && info.query.uri().text().rfind("loom://diagnostics", 0) != 0;
    }));
}

void Interactive::countClosed(const QString& objectId, const Ret& ret)
{
    const auto it = m_closeCallbacks.find(objectId);
    if (it == m_closeCallbacks.end()) {
        return;
    }
    const auto callback = it->second;
    m_closeCallbacks.erase(it);
    callback(ret);
}

Promise<Ret> Interactive::closeObjects(const std::vector<ObjectInfo>& objects)
{
    std::weak_ptr<bool> alive = m_alive;
    return Promise<Ret>(
        [this, alive, objects](Promise<Ret>::Resolve resolve) {
            // Queued outside the receiver rules: the service may be gone by now.
            if (alive.expired()) {
                resolve(Ret(static_cast<int>(Ret::Code::Cancel), CANCELLED_TEXT));
                return Promise<Ret>::Result();
            }
            if (objects.empty()) {
                resolve(make_ok());
                return Promise<Ret>::Result();
            }

            struct Shared
            {
                size_t left = 0;
                Ret ret = make_ok();
                Promise<Ret>::Resolve resolve;
            };
            auto shared = std::make_shared<Shared>();
            shared->left = objects.size();
            shared->resolve = resolve;
            const auto countOne = [shared](const Ret& ret) {
                if (!ret.success()) {
                    shared->ret = ret;
                }
                if (--shared->left == 0) {
                    shared->resolve(shared->ret);
                }
            };

            for (const ObjectInfo& object : objects) {
                const QString id = idText(object.objectId);
                const bool ok = m_closeCallbacks.find(id) == m_closeCallbacks.end();
                IF_ASSERT_FAILED(ok) {
                    countOne(make_ok());
                    continue;
                }
                m_closeCallbacks[id] = countOne;

                switch (object.type) {
                case ContainerType::QmlDialog:
                    m_closeRequested.send(QVariant(id));
                    // A provider that does not have the dialog (or no provider) never reports it.
                    Async::call(this, [this, id]() {
                        if (isObjectOpened(QVariant(id)).val) {
                            countClosed(id, make_ret(Ret::Code::UnknownError));
                        }
                    });
                    break;
                case ContainerType::QWidgetDialog: {
                    auto* widget = object.window && object.window->isWidgetType() ? static_cast<QWidget*>(object.window)
                                                                                    : nullptr;
                    if (!widget || !widget->close()) {
                        countClosed(id, make_ret(Ret::Code::UnknownError));
                    }
                    break;
                }
                default:
                    // A page is never closed and never reports: counted at once as not closed.
                    countClosed(id, make_ret(Ret::Code::UnknownError));
                    break;
                }
            }
            return Promise<Ret>::Result();
        },
        PromiseType::Posted);
}

Ret Interactive::closeObjectsSync(const std::vector<ObjectInfo>& objects)
{
    if (objects.empty()) {
        return make_ok();
    }
    QEventLoop loop;
    Ret result;
    bool done = false;
    brio::async::Asyncable receiver;
    closeObjects(objects).onResolve(&receiver, [&](const Ret& ret) {
        result = ret;
        done = true;
        loop.quit();
    });
    if (!done) {
        loop.exec();
    }
    return result;
}

void Interactive::raise(const UriQuery& uri)
{
    for (const ObjectInfo& object : findObjects([&uri](const ObjectInfo& info) { return info.query == uri; })) {
        if (object.type == ContainerType::QmlDialog) {
            m_raiseRequested.send(object.objectId);
        } else if (object.type == ContainerType::QWidgetDialog && object.window && object.window->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object.window);
            widget->raise();
            widget->activateWindow();
        }
    }
}

void Interactive::raiseWindowInStack(QObject* window)
{
    if (!window || m_stack.empty() || m_stack.back().window == window) {
        return;
    }
    for (auto it = m_stack.begin(); it != m_stack.end(); ++it) {
        bool matches = false;
        if (it->window && it->window->isWidgetType()) {
            // Every dialog of one class has a window of the same name: only the window itself tells
            // which dialog got the focus.
            const auto* widget = static_cast<QWidget*>(it->window);
            matches = widget == window || widget->windowHandle() == window;
        } else {
            matches = it->window == window;
        }
        if (matches) {
            ObjectInfo info = *it;
            m_stack.erase(it);
            m_stack.push_back(info);
            notifyAboutCurrentUriChanged();
            return;
        }
    }
}

// ---- Message boxes ----------------------------------------------------------------------------------

IInteractive::ButtonData Interactive::buttonData(Button button) const
{
    ButtonData data;
    data.buttonId = button;
    data.role = CustomRole;
    const auto tr = [](const char* text) { return translate("global", text).toStdString(); };
    switch (button) {
    case Ok: data.text = tr("OK"); data.isAccent = true; break;
    case Continue: data.text = tr("Continue"); break;
    case Reset: data.text = tr("Reset"); break;
    case Apply: data.text = tr("Apply"); break;
    case Help: data.text = tr("Help"); break;
    case Discard: data.text = tr("Discard"); break;
    case Cancel: data.text = tr("Cancel"); break;
    case Close: data.text = tr("Close"); break;
    case Ignore: data.text = tr("Ignore"); break;
    case Retry: data.text = tr("Retry"); break;
    case Abort: data.text = tr("Abort"); break;
    case NoToAll: data.text = tr("No to all"); break;
    case No: data.text = tr("No"); break;
    case YesToAll: data.text = tr("Yes to all"); data.isAccent = true; break;
    case Yes: data.text = tr("Yes"); data.isAccent = true; break;
    case Open: data.text = tr("Open"); break;
    case DontSave: data.text = tr("Don\u2019t save"); break;
    case SaveAll: data.text = tr("Save all"); break;
    case Save: data.text = tr("Save"); data.isAccent = true; break;
    default: break;
    }
    return data;
}

Promise<IInteractive::Result> Interactive::openStandardAsync(const std::string& type, const std::string& contentTitle,
    const Text& text, const ButtonDatas& buttons, int defaultButton, const Options& options,
    const std::string& dialogTitle)
{
    Promise<Val> dialog = open(standardQuery(type, contentTitle, text, buttons, defaultButton, options, dialogTitle));
    return Promise<Result>(
        [this, dialog](Promise<Result>::Resolve resolve, Promise<Result>::Reject reject) mutable {
            // An open that failed at once has settled already; its answer must wait until our caller
            // has subscribed, or the caller would hear only the last outcome.
            auto inBody = std::make_shared<bool>(true);
            const auto failed = [this, inBody, resolve, reject](int code, const std::string& errorText) {
                const auto deliver = [resolve, reject, code, errorText]() {
                    resolve(Result { Cancel, true });
                    reject(code, errorText);
                };
                if (*inBody) {
                    Async::call(this, deliver);
                } else {
                    deliver();
                }
            };
            dialog.onResolve(this, [resolve](const Val& value) { resolve(resultFromVal(value)); });
            dialog.onReject(this, failed);
            *inBody = false;
            return Promise<Result>::Result();
        },
        PromiseType::Immediate);
}

IInteractive::Result Interactive::openStandardSync(const std::string& type, const std::string& contentTitle,
    const Text& text, const ButtonDatas& buttons, int defaultButton, const Options& options,
    const std::string& dialogTitle)
{
    const RetVal<Val> answer
        = openSync(standardQuery(type, contentTitle, text, buttons, defaultButton, options, dialogTitle));
    if (answer.ret.success()) {
        return resultFromVal(answer.val);
    }
    return Result { Cancel, true };
}

Promise<IInteractive::Result> Interactive::question(const std::string& contentTitle, const Text& text,
    const ButtonDatas& buttons, int defaultButton, const Options& options, const std::string& dialogTitle)
{
    return openStandardAsync("QUESTION", contentTitle, text, buttons, defaultButton, options, dialogTitle);
}

Promise<IInteractive::Result> Interactive::info(const std::string& contentTitle, const Text& text,
    const ButtonDatas& buttons, int defaultButton, const Options& options, const std::string& dialogTitle)
{
    return openStandardAsync("INFO", contentTitle, text, buttons, defaultButton, options, dialogTitle);
}

Promise<IInteractive::Result> Interactive::warning(const std::string& contentTitle, const Text& text,
    const ButtonDatas& buttons, int defaultButton, const Options& options, const std::string& dialogTitle)
{
    return openStandardAsync("WARNING", contentTitle, text, buttons, defaultButton, options, dialogTitle);
}

Promise<IInteractive::Result> Interactive::error(const std::string& contentTitle, const Text& text,
    const ButtonDatas& buttons, int defaultButton, const Options& options, const std::string& dialogTitle)
{
    return openStandardAsync("ERROR", contentTitle, text, buttons, defaultButton, options, dialogTitle);
}

IInteractive::Result Interactive::questionSync(const std::string& contentTitle, const Text& text,
    const ButtonDatas& buttons, int defaultButton, const Options& options, const std::string& dialogTitle)
{
    return openStandardSync("QUESTION", contentTitle, text, buttons, defaultButton, options, dialogTitle);
}

IInteractive::Result Interactive::infoSync(const std::string& contentTitle, const Text& text,
    const ButtonDatas& buttons, int defaultButton, const Options& options, const std::string& dialogTitle)
{
    return openStandardSync("INFO", contentTitle, text, buttons, defaultButton, options, dialogTitle);
}

IInteractive::Result Interactive::warningSync(const std::string& contentTitle, const Text& text,
    const ButtonDatas& buttons, int defaultButton, const Options& options, const std::string& dialogTitle)
{
    return openStandardSync("WARNING", contentTitle, text, buttons, defaultButton, options, dialogTitle);
}

IInteractive::Result Interactive::errorSync(const std::string& contentTitle, const Text& text,
    const ButtonDatas& buttons, int defaultButton, const Options& options, const std::string& dialogTitle)
{
    return openStandardSync("ERROR", contentTitle, text, buttons, defaultButton, options, dialogTitle);
}

void Interactive::showProgress(const std::string& title, const Progress& progress)
{
    QVariantMap params;
    params["title"] = QString::fromStdString(title);
    params["progress"] = QVariant::fromValue(progress);
    OpenBody body = openFunc(UriQuery(Uri(std::string("loom://interactive/progress"))), params);
    Promise<Val>(
        [body](Promise<Val>::Resolve resolve, Promise<Val>::Reject reject) {
            body(resolve, reject);
            return Promise<Val>::Result();
        },
        PromiseType::Immediate);
}

Promise<Color> Interactive::selectColor(const Color& color, const std::string& title, bool allowAlpha)
{
    if (m_isSelectColorOpened) {
        LOGW() << "already opened";
        return Promise<Color>(
            [](Promise<Color>::Resolve, Promise<Color>::Reject reject) {
                reject(static_cast<int>(Ret::Code::UnknownError), std::string());
                return Promise<Color>::Result();
            },
            PromiseType::Posted);
    }

    m_isSelectColorOpened = true;
    if (const auto config = m_uiConfiguration()) {
        const std::vector<QColor> custom = config->colorDialogCustomColors();
        for (int i = 0; i < QColorDialog::customCount() && i < static_cast<int>(custom.size()); ++i) {
            QColorDialog::setCustomColor(i, custom[i]);
        }
    }

    return Promise<Color>(
        [this, color, title, allowAlpha](Promise<Color>::Resolve resolve, Promise<Color>::Reject reject) {
            notifyAboutCurrentUriChanged();

            auto* dialog = new QColorDialog();
            if (!title.empty()) {
                dialog->setWindowTitle(QString::fromStdString(title));
            }
            QColor initial = color.toQColor();
            if (initial.alpha() == 0) {
                initial.setAlpha(255);
            }
            dialog->setCurrentColor(initial);
            dialog->setOption(QColorDialog::ShowAlphaChannel, allowAlpha);

            QPointer<QColorDialog> guard(dialog);
            QObject::connect(dialog, &QDialog::finished, this, [this, guard, resolve, reject](int code) {
                guard->deleteLater();
                if (const auto config = m_uiConfiguration()) {
                    std::vector<QColor> custom;
                    for (int i = 0; i < QColorDialog::customCount(); ++i) {
                        custom.push_back(QColorDialog::customColor(i));
                    }
                    config->setColorDialogCustomColors(custom);
                }
                m_isSelectColorOpened = false;
                notifyAboutCurrentUriChanged();
                if (code == QDialog::Accepted) {
                    resolve(Color(guard->selectedColor()));
                } else {
                    reject(static_cast<int>(Ret::Code::Cancel), std::string());
                }
            });
            dialog->open();
            return Promise<Color>::Result();
        },
        PromiseType::Immediate);
}

bool Interactive::isSelectColorOpened() const
{
    return m_isSelectColorOpened;
}
} // namespace loom::interactive
