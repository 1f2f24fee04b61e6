#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QList>
#include <QMetaEnum>
#include <QString>

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/api/apiobject.h"

namespace loom::api {
// Names under this prefix (the process and file-system objects) run programs and remove files: they
// are offered neither to QML as singleton types nor to extension scripts.
inline constexpr std::string_view RESTRICTED_API_PREFIX = "api.";
// The UI core's internal objects synthesise key presses and move the keyboard focus in any window: held
// back from extensions the same way.
inline constexpr std::string_view INTERNAL_API_PREFIX = "LoomInternal.";

struct ApiDump
{
    struct Arg
    {
        QString type;
        QString name;
    };

    enum MemberType {
        Method = 0,
        Property = 1,
    };

    struct Member
    {
        int kind = Method;
        QString name;
        QString type;
        QList<Arg> args;
        QString doc;
    };

    struct Api
    {
        QString prefix;
        QList<Member> members;
    };

    QList<Api> apis;
};

// The process-wide register of script API objects by dotted name ("LoomApi.Log"). Main thread only.
class IApiRegister : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(api::IApiRegister)

public:
    virtual ~IApiRegister() = default;

    struct ICreator
    {
        virtual ~ICreator() = default;
        virtual ApiObject* create(IApiEngine* e) = 0;
        // True when the object belongs to whoever asked for it.
        virtual bool isNeedDelete() const = 0;
    };

    enum EnumValueType {
        Int = 0,
        String = 1,
    };

    struct GlobalEnum
    {
        std::string module;
        std::string name;
        QMetaEnum meta;
        EnumValueType valueType = Int;
    };

    // Takes ownership of the creator; a second creator for a name replaces the first.
    virtual void regApiCreator(const std::string& module, const std::string& api, ICreator* c) = 0;
    // The object stays the caller's, and must live as long as the register may hand it out.
    virtual void regApiSingleton(const std::string& module, const std::string& api, ApiObject* o) = 0;
    // The flag is true when the caller owns the object.
    virtual std::pair<ApiObject*, bool> createApi(const std::string& api, IApiEngine* e) const = 0;

    virtual void regEnumType(const char* uri, const char* name, const QMetaEnum& meta, EnumValueType valueType) = 0;
    virtual void regGlobalEnum(const std::string& module, const QMetaEnum& meta, EnumValueType valueType,
        const std::string& name = std::string())
        = 0;
    virtual const std::vector<GlobalEnum>& globalEnums() const = 0;

    virtual ApiDump dump() const = 0;
};

template<class T>
struct ApiCreator : public IApiRegister::ICreator
{
    ApiObject* create(IApiEngine* e) override { return new T(e); }
    bool isNeedDelete() const override { return true; }
};

struct SingletonApiCreator : public IApiRegister::ICreator
{
    explicit SingletonApiCreator(ApiObject* o)
        : object(o)
    { }
    ApiObject* create(IApiEngine*) override { return object; }
    bool isNeedDelete() const override { return false; }

    ApiObject* object = nullptr;
};

// The frozen script object of an enumeration: each key mapped to its value, or to its own name.
QJSValue makeEnumObject(IApiEngine* e, const QMetaEnum& meta, IApiRegister::EnumValueType valueType);
} // namespace loom::api
