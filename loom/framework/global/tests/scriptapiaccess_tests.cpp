#include <memory>
#include <string>

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include "brio/modularity/ioc.h"

#include "framework/global/api/internal/apiregister.h"
#include "framework/global/api/internal/filesystemapi.h"
#include "framework/global/api/internal/logapi.h"
#include "framework/global/api/internal/processapi.h"
#include "framework/global/api/jsapiengine.h"
#include "framework/global/internal/process.h"
#include "framework/global/io/internal/filesystem.h"
#include "framework/global/modularity/qmlioccontext.h"

#include "memlog.h"
#include "qtapp.h"
#include "tempfolder.h"

using namespace loom;
using namespace loom::api;

// The process and file-system objects run any program and remove any path: the application's own
// scripts get them, extension scripts never do.
namespace {
class ScriptApiAccessTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ensureQtApp();
        brio::modularity::globalIoc()->registerService<io::IFileSystem>("global", std::make_shared<io::FileSystem>());
        brio::modularity::globalIoc()->registerService<IProcess>("global", std::make_shared<Process>());
        // As the global module registers them.
        reg.regApiCreator("global", "LoomApi.Log", new ApiCreator<LogApi>());
        reg.regApiCreator("global", "api.process", new ApiCreator<ProcessApi>());
        reg.regApiCreator("global", "api.filesystem", new ApiCreator<FileSystemApi>());
    }

    void TearDown() override { brio::modularity::globalIoc()->reset(); }

    // A QML engine of an extension: context marker and API version, as the extension framework sets them.
    std::unique_ptr<QQmlEngine> makeExtensionQmlEngine()
    {
        auto engine = std::make_unique<QQmlEngine>();
        auto* marker = new QmlIoCContext(engine.get());
        marker->ctx = ctx;
        engine->setProperty("ioc_context", QVariant::fromValue(marker));
        engine->setProperty("apiversion", 2);
        return engine;
    }

    brio::modularity::ContextPtr ctx = std::make_shared<brio::modularity::Context>(brio::modularity::Context { 1 });
    ApiRegister reg;
    TempFolder tmp;
};
} // namespace

TEST_F(ScriptApiAccessTest, ExtensionQmlCannotImportThem)
{
    auto engine = makeExtensionQmlEngine();
    for (const char* module : { "api.process", "api.filesystem" }) {
        QQmlComponent component(engine.get());
        component.setData(QByteArray("import LoomTest.Probe 1.0\nimport ") + module + " 1.0\nProbe {}\n", QUrl());
        std::unique_ptr<QObject> obj(component.create());
        EXPECT_EQ(obj, nullptr) << module;
        EXPECT_TRUE(component.errorString().contains("not installed")) << component.errorString().toStdString();
    }

    // The public log API is there for them.
    MemLog log;
    QQmlComponent component(engine.get());
    component.setData("import LoomTest.Probe 1.0\nimport LoomApi.Log 1.0\n"
                      "Probe { property bool logged: { Log.info('from qml'); return true } }\n",
        QUrl());
    std::unique_ptr<QObject> obj(component.create());
    ASSERT_NE(obj, nullptr) << component.errorString().toStdString();
    EXPECT_TRUE(obj->property("logged").toBool());
    EXPECT_TRUE(log.contains("INFO|Api|\"from qml\" "));
}

TEST_F(ScriptApiAccessTest, ExtensionScriptEnginesAreRefused)
{
    QJSEngine session;
    session.setProperty("apiversion", 1);
    CallerInfo caller;
    caller.path = "/home/user/.local/share/Marigold4/extensions/tools";
    caller.uri = "marigold://extensions/tools";
    JsApiEngine engine(&session, ctx, caller);

    for (const char* name : { "api.process", "api.filesystem" }) {
        MemLog log;
        const auto created = reg.createApi(name, &engine);
        EXPECT_EQ(created.first, nullptr) << name;
        EXPECT_FALSE(created.second);
        EXPECT_TRUE(log.contains(std::string("not allowed api for extension: ") + name)) << log.text();
    }

    const auto logApi = reg.createApi("LoomApi.Log", &engine);
    ASSERT_NE(logApi.first, nullptr);
    EXPECT_TRUE(logApi.second);
    delete logApi.first;
}

TEST_F(ScriptApiAccessTest, ApplicationScriptsUseThem)
{
    // The application's own engine names no caller script.
    QQmlEngine qml;
    JsApiEngine engine(&qml, ctx, CallerInfo());
    for (const char* name : { "api.process", "api.filesystem" }) {
        const auto created = reg.createApi(name, &engine);
        ASSERT_NE(created.first, nullptr) << name;
        EXPECT_TRUE(created.second);
        qml.globalObject().setProperty(QString::fromLatin1(name).mid(4), engine.newQObject(created.first));
    }

    EXPECT_EQ(qml.evaluate("process.execute('/bin/sh', ['-c', 'exit 5'])").toInt(), 5);
    EXPECT_EQ(qml.evaluate("process.execute('/bin/true')").toInt(), 0);

    const QString path = QString::fromStdString(tmp / "note.txt");
    qml.globalObject().setProperty("path", path);
    const QJSValue written = qml.evaluate("filesystem.writeTextFile(path, 'ünï')");
    EXPECT_TRUE(written.property("success").toBool());
    const QJSValue read = qml.evaluate("filesystem.readTextFile(path)");
    EXPECT_TRUE(read.property("success").toBool());
    EXPECT_EQ(read.property("value").toString(), QStringLiteral("ünï"));
    EXPECT_EQ(
        qml.evaluate("filesystem.scanFiles(path.substring(0, path.lastIndexOf('/')), ['*.txt']).value.length").toInt(),
        1);

    // Without an engine (native callers) they are made too.
    const auto native = reg.createApi("api.filesystem", nullptr);
    ASSERT_NE(native.first, nullptr);
    delete native.first;
}

TEST_F(ScriptApiAccessTest, TheApiBrowserStillListsThem)
{
    const ApiDump dump = reg.dump();
    ASSERT_EQ(dump.apis.size(), 3);
    EXPECT_EQ(dump.apis[0].prefix, "LoomApi.Log");
    EXPECT_EQ(dump.apis[1].prefix, "api.filesystem");
    EXPECT_EQ(dump.apis[2].prefix, "api.process");

    QStringList processMembers;
    for (const ApiDump::Member& m : dump.apis[2].members) {
        processMembers << m.name + "/" + QString::number(m.args.size());
    }
    EXPECT_EQ(processMembers, (QStringList { "execute/2", "execute/1", "startDetached/2", "startDetached/1" }));

    QStringList fsMembers;
    for (const ApiDump::Member& m : dump.apis[1].members) {
        fsMembers << m.name;
    }
    EXPECT_EQ(fsMembers,
        (QStringList { "fileName", "baseName", "remove", "clear", "copy", "copy", "scanFiles", "scanFiles",
            "writeTextFile", "readTextFile" }));
    EXPECT_EQ(dump.apis[0].members.size(), 8);
}
