#include "qmlprovider.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include "brio/async/threadqueuepool.h"
#include "framework/interactive/containermeta.h"
#include "framework/interactive/qmllaunchdata.h"

namespace interactivetest {
namespace {
const char* SMALL_DIALOG = R"(import QtQuick
import QtQuick.Window
Window {
    property string objectId
    property var ret
    property string title: ""
    property int number: 0
    signal opened()
    signal closed()
    width: 120; height: 80
    onVisibleChanged: visible ? opened() : closed()
})";

const char* FAILING_DIALOG = R"(import QtQuick
import QtQuick.Window
Window {
    property string objectId
    property var ret: ({ "errcode": 7 })
    signal opened()
    signal closed()
})";
} // namespace

DialogHook::DialogHook(QObject* dialog, loom::IInteractiveProvider* service, const QString& id, QObject* parent)
    : QObject(parent)
    , m_dialog(dialog)
    , m_service(service)
    , m_id(id)
{ }

void DialogHook::onOpened()
{
    auto* window = qobject_cast<QWindow*>(m_dialog);
    m_service->onOpen(loom::interactive::ContainerType::QmlDialog, m_id, window);
}

void DialogHook::onClosed()
{
    QVariant ret = m_dialog->property("ret");
    if (!ret.isValid() || ret.isNull()) {
        ret = QVariantMap { { "errcode", 0 } };
    }
    m_service->onClose(m_id, ret.toMap());
    m_dialog->deleteLater();
}

void ensureApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "loom_interactive_tests";
        static char* argv[] = { name, nullptr };
        new QApplication(argc, argv);
        auto* timer = new QTimer(qApp);
        const auto mainThread = std::this_thread::get_id();
        QObject::connect(timer, &QTimer::timeout,
            [mainThread]() { brio::async::threadQueuePool().processMessages(mainThread); });
        timer->start(1);
    }
}

void registerTestDialogs()
{
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    static QTemporaryDir dir;
    const auto write = [](const QString& name, const char* text) {
        QFile file(QDir(dir.path()).filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return QUrl::fromLocalFile(file.fileName());
    };
    qmlRegisterType(write("SmallDialog.qml", SMALL_DIALOG), "LoomTest.Dialogs", 1, 0, "SmallDialog");
    qmlRegisterType(write("FailingDialog.qml", FAILING_DIALOG), "LoomTest.Dialogs", 1, 0, "FailingDialog");
}

QmlProvider::QmlProvider(loom::IInteractiveProvider* service)
    : m_service(service)
{
    registerTestDialogs();
    m_engine = std::make_unique<QQmlEngine>();
    using loom::QmlLaunchData;
    using loom::interactive::ContainerType;
    service->openRequested().onReceive(this, [this](QmlLaunchData* data) {
        ++openRequests;
        lastLaunch = data->data().toMap();
        lastParams = data->value("params").toMap();
        const int type = data->value("type").toInt();
        if (type != ContainerType::PrimaryPage && type != ContainerType::QmlDialog) {
            data->setValue("ret", QVariantMap { { "errcode", 101 } });
            return;
        }
        if (type == ContainerType::PrimaryPage) {
            data->setValue("ret", QVariantMap { { "errcode", 0 } });
            if (reportPages) {
                QTimer::singleShot(0, this, [this]() { m_service->onOpen(ContainerType::PrimaryPage, QVariantMap()); });
            }
            return;
        }

        // Qt 6.4 has no loading from a module by name: the import is compiled instead.
        QQmlComponent component(m_engine.get());
        const QString module = data->value("module").toString();
        const QString path = data->value("path").toString();
        if (!module.isEmpty()) {
            component.setData(QString("import %1\n%2 {}\n").arg(module, path).toUtf8(), QUrl());
        } else {
            component.loadUrl(QUrl("qrc:/qml/" + path));
        }
        if (!component.isReady()) {
            data->setValue("ret", QVariantMap { { "errcode", 102 } });
            return;
        }
        QObject* object = component.createWithInitialProperties(lastParams);
        if (!object) {
            data->setValue("ret", QVariantMap { { "errcode", 102 } });
            return;
        }
        const QString id = m_service->objectId(QVariant::fromValue(object));
        object->setProperty("objectId", id);
        const QVariantMap own = object->property("ret").toMap();
        if (own.value("errcode").toInt() != 0) {
            data->setValue("ret", own);
            delete object;
            return;
        }
        data->setValue("ret", QVariantMap { { "errcode", 0 } });
        data->setValue("objectId", id);
        m_dialogs[id] = object;
        m_last = object;

        auto* hook = new DialogHook(object, m_service, id, object);
        const auto connection = deferOpenReports ? Qt::QueuedConnection : Qt::DirectConnection;
        QObject::connect(object, SIGNAL(opened()), hook, SLOT(onOpened()), connection);
        QObject::connect(object, SIGNAL(closed()), hook, SLOT(onClosed()));
        QMetaObject::invokeMethod(object, "show");
    });
    service->closeRequested().onReceive(this, [this](const QVariant& id) {
        const auto it = m_dialogs.find(id.toString());
        if (it != m_dialogs.end()) {
            QPointer<QObject> object = it->second;
            m_dialogs.erase(it);
            if (object) {
                QMetaObject::invokeMethod(object, "hide");
            }
        }
    });
    service->raiseRequested().onReceive(this, [this](const QVariant& id) {
        const auto it = m_dialogs.find(id.toString());
        if (it != m_dialogs.end() && it->second) {
            QMetaObject::invokeMethod(it->second, "raise");
        }
    });
}

QmlProvider::~QmlProvider()
{
    // The window goes away with its provider: its dialogs report nothing any more.
    for (auto& [id, dialog] : m_dialogs) {
        if (dialog) {
            qDeleteAll(dialog->findChildren<DialogHook*>());
            delete dialog.data();
        }
    }
    m_dialogs.clear();
    // Dialogs already closed are deleted later; they must go before their engine.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_engine.reset();
}

QObject* QmlProvider::dialog(const QString& id) const
{
    const auto it = m_dialogs.find(id);
    return it != m_dialogs.end() ? it->second.data() : nullptr;
}

void QmlProvider::finish(QObject* dialog, const QVariantMap& ret)
{
    dialog->setProperty("ret", ret);
    m_dialogs.erase(dialog->property("objectId").toString());
    QMetaObject::invokeMethod(dialog, "hide");
}

void QmlProvider::closeAll()
{
    const auto dialogs = m_dialogs;
    for (const auto& [id, dialog] : dialogs) {
        if (dialog) {
            finish(dialog, QVariantMap { { "errcode", 3 } });
        }
    }
}

} // namespace interactivetest
