#include <memory>
#include <string>

#include <QJSEngine>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include "framework/global/api/internal/apiregister.h"
#include "framework/global/api/jsapiengine.h"
#include "framework/global/modularity/qmlioccontext.h"

#include "memlog.h"
#include "qtapp.h"

using namespace loom;
using namespace loom::api;

namespace {
class GreeterApi : public ApiObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count CONSTANT)

public:
    explicit GreeterApi(IApiEngine* e)
        : ApiObject(e)
    {
        ++alive;
    }
    ~GreeterApi() override { --alive; }

    int count() const { return 7; }

    Q_INVOKABLE QString hello(const QString& name, int times = 1) const
    {
        return QString("hello %1 x%2").arg(name).arg(times);
    }
    Q_INVOKABLE QString hello_doc() const { return QStringLiteral("Greets by name"); }
    Q_INVOKABLE int contextId() const { return iocContext() ? iocContext()->id : 0; }

    static inline int alive = 0;
};

// Freezes an object of the engine it is made for, as API objects that hand out constants do.
class FrozenApi : public ApiObject
{
    Q_OBJECT

public:
    explicit FrozenApi(IApiEngine* e)
        : ApiObject(e)
    {
        if (!e) {
            return;
        }
        QJSValue obj = e->newObject();
        obj.setProperty("a", 1);
        frozen = e->freeze(obj);
        frozen.setProperty("a", 2);
        lastFreezeWorked = frozen.property("a").toInt() == 1;
    }

    QJSValue frozen;
    static inline bool lastFreezeWorked = false;
};

class Enums
{
    Q_GADGET

public:
    enum Result {
        Ok = 1,
        Cancel = 2,
    };
    Q_ENUM(Result)
};

struct CountingCreator : public ApiCreator<GreeterApi>
{
    explicit CountingCreator(bool* deleted)
        : deleted(deleted)
    { }
    ~CountingCreator() override { *deleted = true; }
    bool* deleted;
};

class ApiRegisterTest : public testing::Test
{
protected:
    void SetUp() override { ensureQtApp(); }

    // A QML engine as windows and extensions set theirs up: context marker and API version.
    std::unique_ptr<QQmlEngine> makeQmlEngine(uint16_t ctxId)
    {
        auto engine = std::make_unique<QQmlEngine>();
        auto* marker = new QmlIoCContext(engine.get());
        marker->ctx = std::make_shared<brio::modularity::Context>(brio::modularity::Context { ctxId });
        engine->setProperty("ioc_context", QVariant::fromValue(marker));
        engine->setProperty("apiversion", 2);
        return engine;
    }

    // Runs a QML document and returns its root object (owned by the caller), or null with the errors.
    std::unique_ptr<QObject> load(QQmlEngine& engine, const QByteArray& qml, QString* errors = nullptr)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl());
        std::unique_ptr<QObject> obj(component.create());
        if (errors) {
            *errors = component.errorString();
        }
        return obj;
    }

    ApiRegister reg;
};
} // namespace

TEST_F(ApiRegisterTest, CreatorsMakeNewObjectsAndSingletonsShareOne)
{
    GreeterApi shared(nullptr);
    reg.regApiCreator("test", "Test.Greeter", new ApiCreator<GreeterApi>());
    reg.regApiSingleton("test", "Test.Shared", &shared);

    auto a = reg.createApi("Test.Greeter", nullptr);
    auto b = reg.createApi("Test.Greeter", nullptr);
    ASSERT_NE(a.first, nullptr);
    EXPECT_NE(a.first, b.first);
    EXPECT_TRUE(a.second);
    EXPECT_TRUE(b.second);
    EXPECT_EQ(a.first->engine(), nullptr);
    EXPECT_EQ(a.first->iocContext(), nullptr);
    delete a.first;
    delete b.first;

    QJSEngine js;
    const brio::modularity::ContextPtr ctx
        = std::make_shared<brio::modularity::Context>(brio::modularity::Context { 4 });
    JsApiEngine engine(&js, ctx, CallerInfo());
    for (IApiEngine* e : { static_cast<IApiEngine*>(nullptr), static_cast<IApiEngine*>(&engine) }) {
        auto s = reg.createApi("Test.Shared", e);
        EXPECT_EQ(s.first, &shared);
        EXPECT_FALSE(s.second);
    }

    // An object made for an engine takes its context from it.
    auto withCtx = reg.createApi("Test.Greeter", &engine);
    EXPECT_EQ(withCtx.first->iocContext(), ctx);
    EXPECT_EQ(withCtx.first->qt_metacast("Contextable"), static_cast<Contextable*>(withCtx.first));
    EXPECT_STREQ(withCtx.first->metaObject()->superClass()->className(), "loom::api::ApiObject");
    delete withCtx.first;
}

TEST_F(ApiRegisterTest, RegistrationFailuresAreLoggedAndLeaveCreatorsUsable)
{
    MemLog log;
    bool firstDeleted = false;
    reg.regApiCreator("test", "Test.Twice", new CountingCreator(&firstDeleted));
    reg.regApiCreator("test", "Test.Twice", new ApiCreator<FrozenApi>());
    EXPECT_TRUE(firstDeleted);
    EXPECT_TRUE(log.contains("ASSERT FAILED:    !ac.c    "));
    EXPECT_TRUE(log.contains("already registered creator for api: Test.Twice, before creator will deleted"));
    auto obj = reg.createApi("Test.Twice", nullptr);
    EXPECT_NE(qobject_cast<FrozenApi*>(obj.first), nullptr);
    delete obj.first;

    // Names without a type part get no QML type but can still be created.
    for (const char* name : { "Foo", "Foo." }) {
        MemLog nameLog;
        reg.regApiCreator("test", name, new ApiCreator<GreeterApi>());
        EXPECT_TRUE(nameLog.contains("ASSERT FAILED:    !name.empty()    ")) << name;
        auto created = reg.createApi(name, nullptr);
        EXPECT_NE(created.first, nullptr) << name;
        delete created.first;
    }

    MemLog missing;
    const auto none = reg.createApi("Never.Registered", nullptr);
    EXPECT_EQ(none.first, nullptr);
    EXPECT_FALSE(none.second);
    EXPECT_TRUE(missing.contains("not registered creator for api: Never.Registered"));
    EXPECT_EQ(GreeterApi::alive, 0);
}

TEST_F(ApiRegisterTest, QmlSingletonsPerEngine)
{
    GreeterApi shared(nullptr);
    reg.regApiCreator("test", "QmlTest.Greeter", new ApiCreator<GreeterApi>());
    reg.regApiSingleton("test", "QmlTest.Shared", &shared);
    const QByteArray qml = "import LoomTest.Probe 1.0\n"
                           "import QmlTest.Greeter 1.0\n"
                           "import QmlTest.Shared 1.0\n"
                           "Probe {\n"
                           "  property var g: Greeter\n"
                           "  property var s: Shared\n"
                           "  property string said: Greeter.hello('qml')\n"
                           "  property int ctx: Greeter.contextId()\n"
                           "  property int count: Greeter.count\n"
                           "}\n";

    auto engine1 = makeQmlEngine(1);
    auto engine2 = makeQmlEngine(2);
    QString errors;
    auto root1 = load(*engine1, qml, &errors);
    ASSERT_NE(root1, nullptr) << errors.toStdString();
    auto root2 = load(*engine2, qml, &errors);
    ASSERT_NE(root2, nullptr) << errors.toStdString();

    EXPECT_EQ(root1->property("said").toString(), "hello qml x1");
    EXPECT_EQ(root1->property("ctx").toInt(), 1);
    EXPECT_EQ(root2->property("ctx").toInt(), 2);
    EXPECT_EQ(root1->property("count").toInt(), 7);
    QPointer<QObject> g1 = root1->property("g").value<QObject*>();
    QObject* g2 = root2->property("g").value<QObject*>();
    ASSERT_NE(g1, nullptr);
    EXPECT_NE(g1.data(), g2);
    EXPECT_EQ(root1->property("s").value<QObject*>(), &shared);
    EXPECT_EQ(root2->property("s").value<QObject*>(), &shared);
    EXPECT_EQ(QJSEngine::objectOwnership(g1), QJSEngine::JavaScriptOwnership);
    EXPECT_EQ(QJSEngine::objectOwnership(&shared), QJSEngine::CppOwnership);

    // An engine takes its own objects with it; the singleton stays.
    root1.reset();
    engine1.reset();
    EXPECT_TRUE(g1.isNull());
    root2.reset();
    engine2.reset();
    EXPECT_EQ(GreeterApi::alive, 1);
}

TEST_F(ApiRegisterTest, EnginesOfQmlEngines)
{
    auto qml = makeQmlEngine(5);
    JsApiEngine* e = reg.makeApiEngine(qml.get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(reg.makeApiEngine(qml.get()), e);
    EXPECT_EQ(e->iocContext()->id, 5);
    EXPECT_EQ(e->apiversion(), 2);
    EXPECT_EQ(e->callerInfo().apiversion, 2);
    EXPECT_TRUE(e->callerInfo().path.empty());
    qml.reset(); // the register lets the engine go with its QML engine (ASan sees a stale one)

    auto again = makeQmlEngine(6);
    JsApiEngine* fresh = reg.makeApiEngine(again.get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->iocContext()->id, 6);

    MemLog log;
    QJSEngine bare;
    EXPECT_EQ(reg.makeApiEngine(&bare), nullptr);
    EXPECT_TRUE(log.contains("ASSERT FAILED:    qmlIoc    "));
}

TEST_F(ApiRegisterTest, ApiVersionComesFromTheEngine)
{
    const brio::modularity::ContextPtr ctx;
    struct Case
    {
        QVariant property;
        int version;
    };
    const Case cases[] = { { QVariant(1), 1 }, { QVariant(QStringLiteral("3")), 3 },
        { QVariant(QStringLiteral("abc")), 2 }, { QVariant(), 2 } };
    for (const Case& c : cases) {
        QJSEngine js;
        if (c.property.isValid()) {
            js.setProperty("apiversion", c.property);
        }
        CallerInfo info;
        info.apiversion = 9;
        info.path = "/ext";
        info.uri = "ext://one";
        JsApiEngine engine(&js, ctx, info);
        EXPECT_EQ(engine.apiversion(), c.version);
        EXPECT_EQ(engine.callerInfo().apiversion, c.version);
        EXPECT_EQ(engine.callerInfo().path, "/ext");
        EXPECT_EQ(engine.callerInfo().uri, "ext://one");
    }
}

TEST_F(ApiRegisterTest, JsApiEngineWrapsAndFreezes)
{
    const brio::modularity::ContextPtr ctx;
    QPointer<QObject> orphan = new QObject();
    QObject keeper;
    QPointer<QObject> child = new QObject(&keeper);
    {
        QJSEngine js;
        JsApiEngine engine(&js, ctx, CallerInfo());
        engine.newQObject(orphan);
        engine.newQObject(child);
        EXPECT_EQ(orphan->parent(), &js);
        EXPECT_EQ(child->parent(), &keeper);

        QJSValue obj = engine.newObject();
        obj.setProperty("x", 1);
        QJSValue frozen = engine.freeze(obj);
        frozen.setProperty("x", 2);
        EXPECT_EQ(frozen.property("x").toInt(), 1);
        EXPECT_EQ(engine.newArray(3).property("length").toInt(), 3);
    }
    EXPECT_TRUE(orphan.isNull());
    EXPECT_FALSE(child.isNull());
}

TEST_F(ApiRegisterTest, EnumerationsAsFrozenObjects)
{
    const QMetaEnum meta = QMetaEnum::fromType<Enums::Result>();
    reg.regEnumType("EnumTest.Ints", "Result", meta, IApiRegister::Int);
    reg.regEnumType("EnumTest.Texts", "Result", meta, IApiRegister::String);
    auto engine = makeQmlEngine(1);
    QString errors;
    auto ints = load(*engine,
        "import LoomTest.Probe 1.0\nimport EnumTest.Ints 1.0\n"
        "Probe { property var ok: Result.Ok; property var cancel: Result.Cancel;"
        " property bool frozen: Object.isFrozen(Result) }",
        &errors);
    ASSERT_NE(ints, nullptr) << errors.toStdString();
    EXPECT_EQ(ints->property("ok").toInt(), 1);
    EXPECT_EQ(ints->property("cancel").toInt(), 2);
    EXPECT_TRUE(ints->property("frozen").toBool());
    auto texts = load(
        *engine, "import LoomTest.Probe 1.0\nimport EnumTest.Texts 1.0\nProbe { property var ok: Result.Ok }", &errors);
    ASSERT_NE(texts, nullptr) << errors.toStdString();
    EXPECT_EQ(texts->property("ok").toString(), "Ok");

    reg.regGlobalEnum("test", meta, IApiRegister::String);
    reg.regGlobalEnum("test", meta, IApiRegister::Int, "Answer");
    reg.regGlobalEnum("test", meta, IApiRegister::Int, "Answer");
    const auto& enums = reg.globalEnums();
    ASSERT_EQ(enums.size(), 3u);
    EXPECT_EQ(enums[0].name, "Result");
    EXPECT_EQ(enums[0].valueType, IApiRegister::String);
    EXPECT_EQ(enums[1].name, "Answer");
    EXPECT_EQ(enums[2].module, "test");

    // What script hosts publish for each global enumeration.
    QJSEngine js;
    JsApiEngine e(&js, std::shared_ptr<brio::modularity::Context>(), CallerInfo());
    js.globalObject().setProperty("Answer", makeEnumObject(&e, meta, IApiRegister::Int));
    EXPECT_EQ(js.evaluate("Answer.Cancel").toInt(), 2);
    EXPECT_TRUE(js.evaluate("Object.isFrozen(Answer)").toBool());
}

TEST_F(ApiRegisterTest, DumpDescribesEveryApi)
{
    EXPECT_TRUE(reg.dump().apis.isEmpty());

    FrozenApi shared(nullptr);
    reg.regApiCreator("test", "Dump.Greeter", new ApiCreator<GreeterApi>());
    reg.regApiSingleton("test", "Dump.Frozen", &shared);
    reg.regApiCreator("test", "A.First", new ApiCreator<FrozenApi>());

    for (int round = 0; round < 2; ++round) { // each dump has an engine of its own
        FrozenApi::lastFreezeWorked = false;
        const ApiDump dump = reg.dump();
        EXPECT_TRUE(FrozenApi::lastFreezeWorked);
        ASSERT_EQ(dump.apis.size(), 3);
        EXPECT_EQ(dump.apis[0].prefix, "A.First");
        EXPECT_EQ(dump.apis[1].prefix, "Dump.Frozen");
        EXPECT_EQ(dump.apis[2].prefix, "Dump.Greeter");
        EXPECT_TRUE(dump.apis[0].members.isEmpty());

        const QList<ApiDump::Member>& members = dump.apis[2].members;
        ASSERT_EQ(members.size(), 4);
        EXPECT_EQ(members[0].kind, ApiDump::Property);
        EXPECT_EQ(members[0].name, "count");
        EXPECT_EQ(members[0].type, "int");
        EXPECT_EQ(members[1].kind, ApiDump::Method);
        EXPECT_EQ(members[1].name, "hello");
        EXPECT_EQ(members[1].type, "QString");
        ASSERT_EQ(members[1].args.size(), 2);
        EXPECT_EQ(members[1].args[0].type, "QString");
        EXPECT_EQ(members[1].args[0].name, "name");
        EXPECT_EQ(members[1].args[1].type, "int");
        EXPECT_EQ(members[1].args[1].name, "times");
        EXPECT_EQ(members[1].doc, "Greets by name");
        EXPECT_EQ(members[2].name, "hello"); // the entry without the defaulted argument
        EXPECT_EQ(members[2].args.size(), 1);
        EXPECT_EQ(members[2].doc, "Greets by name");
        EXPECT_EQ(members[3].name, "contextId");
        EXPECT_EQ(members[3].doc, "");
    }
    EXPECT_EQ(GreeterApi::alive, 0);
}

#include "apiregister_tests.moc"
