#include "framework/global/api/internal/apiregister.h"

#include <functional>
#include <set>

#include <QJSEngine>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlEngine>
#include <qqmlprivate.h>
#include <QVariant>

#include "brio/logger/log.h"

#include "framework/global/api/internal/dumpapiengine.h"
#include "framework/global/modularity/qmlioccontext.h"

namespace loom::api {
namespace {
// Qt keeps the texts of registered QML types for the life of the process.
const char* keptText(const std::string& text)
{
    static std::set<std::string> texts;
    return texts.insert(text).first->c_str();
}

void setEnumValues(QJSValue& obj, const QMetaEnum& meta, IApiRegister::EnumValueType valueType)
{
    for (int i = 0; i < meta.keyCount(); ++i) {
        const QString key = QString::fromLatin1(meta.key(i));
        if (valueType == IApiRegister::String) {
            obj.setProperty(key, key);
        } else {
            obj.setProperty(key, meta.value(i));
        }
    }
}

// A script-value singleton whose provider is a closure; the function-pointer form is all that this Qt
// release offers publicly, so the registration record is filled here as that form fills it.
void registerScriptSingleton(
    const char* uri, const char* typeName, std::function<QJSValue(QQmlEngine*, QJSEngine*)> provider)
{
    QQmlPrivate::RegisterSingletonType type = { 0, uri, QTypeRevision::fromVersion(1, 0), typeName, std::move(provider),
        nullptr, nullptr, QMetaType(), nullptr, nullptr, QTypeRevision::zero() };
    QQmlPrivate::qmlregister(QQmlPrivate::SingletonRegistration, &type);
}

// A caller that names a script of its own is an extension.
bool isExtensionCaller(const IApiEngine* e)
{
    if (!e) {
        return false;
    }
    const CallerInfo info = e->callerInfo();
    return !info.path.empty() || !info.uri.empty();
}
} // namespace

QJSValue makeEnumObject(IApiEngine* e, const QMetaEnum& meta, IApiRegister::EnumValueType valueType)
{
    QJSValue obj = e->newObject();
    setEnumValues(obj, meta, valueType);
    return e->freeze(obj);
}

ApiRegister::ApiRegister()
    : m_self(std::make_shared<ApiRegister*>(this))
    , m_connections(std::make_unique<QObject>())
{ }

ApiRegister::~ApiRegister()
{
    *m_self = nullptr;
    // Ends the engines' destroyed connections, which refer to this register.
    m_connections.reset();
    for (auto& [engine, apiEngine] : m_engines) {
        delete apiEngine;
    }
    m_engines.clear();
    for (auto& [name, entry] : m_creators) {
        delete entry.c;
    }
    m_creators.clear();
}

bool ApiRegister::isRestricted(const std::string& api)
{
    return api.starts_with(RESTRICTED_API_PREFIX) || api.starts_with(INTERNAL_API_PREFIX);
}

void ApiRegister::regApiCreator(const std::string& module, const std::string& api, ICreator* c)
{
    CreatorEntry ac;
    auto it = m_creators.find(api);
    if (it != m_creators.end()) {
        ac = it->second;
    }

    IF_ASSERT_FAILED(!ac.c)
    {
        LOGE() << "already registered creator for api: " << api << ", before creator will deleted";
        delete ac.c;
    }

    ac.module = module;
    ac.c = c;
    m_creators[api] = ac;

    const size_t dot = api.find('.');
    const std::string name = dot == std::string::npos ? std::string() : api.substr(dot + 1);
    IF_ASSERT_FAILED(!name.empty())
    {
        return;
    }

    // Every QML engine of the process, an extension's too, could import a singleton type: objects that
    // run programs or remove files are handed out only through createApi.
    if (isRestricted(api)) {
        return;
    }

    std::weak_ptr<ApiRegister*> self = m_self;
    registerScriptSingleton(keptText(api), keptText(name), [self, api](QQmlEngine*, QJSEngine* engine) -> QJSValue {
        const std::shared_ptr<ApiRegister*> reg = self.lock();
        if (!reg || !*reg) {
            return QJSValue(QJSValue::NullValue);
        }
        JsApiEngine* apiEngine = (*reg)->makeApiEngine(engine);
        const std::pair<ApiObject*, bool> created = (*reg)->createApi(api, apiEngine);
        if (created.first) {
            QJSEngine::setObjectOwnership(
                created.first, created.second ? QJSEngine::JavaScriptOwnership : QJSEngine::CppOwnership);
        }
        return engine->newQObject(created.first);
    });
}

void ApiRegister::regApiSingleton(const std::string& module, const std::string& api, ApiObject* o)
{
    regApiCreator(module, api, new SingletonApiCreator(o));
}

std::pair<ApiObject*, bool> ApiRegister::createApi(const std::string& api, IApiEngine* e) const
{
    auto it = m_creators.find(api);
    if (it == m_creators.end()) {
        LOGE() << "not registered creator for api: " << api;
        return { nullptr, false };
    }

    if (isRestricted(api) && isExtensionCaller(e)) {
        LOGE() << "not allowed api for extension: " << api << ", caller: " << e->callerInfo().uri;
        return { nullptr, false };
    }

    ICreator* c = it->second.c;
    return { c->create(e), c->isNeedDelete() };
}

void ApiRegister::regEnumType(const char* uri, const char* name, const QMetaEnum& meta, EnumValueType valueType)
{
    registerScriptSingleton(keptText(uri), keptText(name), [meta, valueType](QQmlEngine*, QJSEngine* engine) {
        QJSValue obj = engine->newObject();
        setEnumValues(obj, meta, valueType);
        return engine->evaluate(QStringLiteral("Object.freeze")).call({ obj });
    });
}

void ApiRegister::regGlobalEnum(
    const std::string& module, const QMetaEnum& meta, EnumValueType valueType, const std::string& name)
{
    m_globalEnums.push_back({ module, name.empty() ? std::string(meta.enumName()) : name, meta, valueType });
}

const std::vector<IApiRegister::GlobalEnum>& ApiRegister::globalEnums() const
{
    return m_globalEnums;
}

JsApiEngine* ApiRegister::makeApiEngine(QJSEngine* e)
{
    for (const auto& [engine, apiEngine] : m_engines) {
        if (engine == e) {
            return apiEngine;
        }
    }

    QmlIoCContext* qmlIoc = qobject_cast<QmlIoCContext*>(e->property("ioc_context").value<QObject*>());
    IF_ASSERT_FAILED(qmlIoc)
    {
        return nullptr;
    }

    auto* apiEngine = new JsApiEngine(e, qmlIoc->ctx, CallerInfo());
    m_engines.emplace_back(e, apiEngine);

    QObject::connect(
        e, &QObject::destroyed, m_connections.get(),
        [this, e]() {
            for (auto it = m_engines.begin(); it != m_engines.end(); ++it) {
                if (it->first == e) {
                    delete it->second;
                    m_engines.erase(it);
                    break;
                }
            }
        },
        Qt::DirectConnection);

    return apiEngine;
}

ApiDump ApiRegister::dump() const
{
    static const std::set<QByteArray> skip
        = { "destroyed", "objectName", "objectNameChanged", "deleteLater", "_q_reregisterTimers" };

    DumpApiEngine dumpEngine;
    ApiDump result;
    for (const auto& [api, entry] : m_creators) {
        ApiDump::Api record;
        record.prefix = QString::fromStdString(api);

        ApiObject* obj = entry.c->create(&dumpEngine);
        if (!obj) {
            result.apis.append(record);
            continue;
        }
        const QMetaObject* meta = obj->metaObject();

        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty prop = meta->property(i);
            if (skip.count(QByteArray(prop.name()))) {
                continue;
            }
            ApiDump::Member member;
            member.kind = ApiDump::Property;
            member.name = QString::fromLatin1(prop.name());
            member.type = QString::fromLatin1(prop.typeName());
            record.members.append(member);
        }

        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            const QByteArray name = method.name();
            if (skip.count(name) || name.endsWith("_doc")) {
                continue;
            }
            ApiDump::Member member;
            member.kind = ApiDump::Method;
            member.name = QString::fromLatin1(name);
            member.type = QString::fromLatin1(method.typeName());
            const QList<QByteArray> types = method.parameterTypes();
            const QList<QByteArray> names = method.parameterNames();
            for (int p = 0; p < types.size(); ++p) {
                member.args.append({ QString::fromLatin1(QMetaObject::normalizedType(types.at(p).constData())),
                    QString::fromLatin1(p < names.size() ? names.at(p) : QByteArray()) });
            }

            const QByteArray docSignature = name + "_doc()";
            if (meta->indexOfMethod(docSignature.constData()) >= 0) {
                QString doc;
                QMetaObject::invokeMethod(
                    obj, (name + "_doc").constData(), Qt::DirectConnection, Q_RETURN_ARG(QString, doc));
                member.doc = doc;
            }
            record.members.append(member);
        }

        if (entry.c->isNeedDelete()) {
            delete obj;
        }
        result.apis.append(record);
    }
    return result;
}
} // namespace loom::api
