#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QObject>

#include "framework/global/api/iapiregister.h"
#include "framework/global/api/jsapiengine.h"

class QJSEngine;

namespace loom::api {
class ApiRegister : public IApiRegister
{
public:
    ApiRegister();
    ~ApiRegister() override;

    void regApiCreator(const std::string& module, const std::string& api, ICreator* c) override;
    void regApiSingleton(const std::string& module, const std::string& api, ApiObject* o) override;
    std::pair<ApiObject*, bool> createApi(const std::string& api, IApiEngine* e) const override;

    void regEnumType(const char* uri, const char* name, const QMetaEnum& meta, EnumValueType valueType) override;
    void regGlobalEnum(const std::string& module, const QMetaEnum& meta, EnumValueType valueType,
        const std::string& name = std::string()) override;
    const std::vector<GlobalEnum>& globalEnums() const override;

    ApiDump dump() const override;

    // The engine of a QML engine that carries its window's context in its "ioc_context" property; made on
    // first request and dropped with the QML engine.
    JsApiEngine* makeApiEngine(QJSEngine* e);

private:
    struct CreatorEntry
    {
        std::string module;
        ICreator* c = nullptr;
    };

    static bool isRestricted(const std::string& api);

    std::map<std::string, CreatorEntry> m_creators;
    std::vector<GlobalEnum> m_globalEnums;
    std::vector<std::pair<QJSEngine*, JsApiEngine*>> m_engines;
    // QML keeps the singleton providers for the life of the process; they reach the register through this.
    std::shared_ptr<ApiRegister*> m_self;
    // The context object of the engines' destroyed connections.
    std::unique_ptr<QObject> m_connections;
};
} // namespace loom::api
