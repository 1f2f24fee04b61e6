#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "brio/logger/log.h"

#include "framework/ui/internal/graphicsapiprovider.h"

#include "uitestsupport.h"

using namespace loom;
using namespace loom::ui;

namespace {
const QString VERSION = "4.0.2";

class GraphicsApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::ensureUiApp();
        QFile::remove(path());
    }
    void TearDown() override { QFile::remove(path()); }

    static QString path() { return GraphicsApiProvider::dataFilePath(); }

    static void writeFile(const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // A plain file where a folder should be.
    static void writeFileAt(const QString& where)
    {
        QFile file(where);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    static QByteArray readFile()
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
};
} // namespace

TEST_F(GraphicsApiTest, TheFileDecidesTheApiToForce)
{
    struct Case
    {
        QByteArray file; // "<none>": no file
        GraphicsApi required;
        QByteArray fileAfter;
        const char* logLine; // empty: no ERROR or INFO line about the file
    };
    const Case cases[] = {
        { "<none>", GraphicsApi::Default, "<none>", "" },
        { "4.0.2|opengl|1", GraphicsApi::OpenGL, "4.0.2|opengl|1", "" },
        { "4.0.2|opengl|3", GraphicsApi::OpenGL, "4.0.2|opengl|3", "" },
        { "4.0.2|opengl|7", GraphicsApi::OpenGL, "4.0.2|opengl|7", "" },
        { " 4.0.2 | opengl | 3 \n", GraphicsApi::OpenGL, " 4.0.2 | opengl | 3 \n", "" },
        { "4.0.2|software|1", GraphicsApi::Software, "4.0.2|software|1", "" },
        { "4.0.2|opengl|2", GraphicsApi::Software, "4.0.2|software|1", "" },
        { "4.0.2|software|2", GraphicsApi::Software, "4.0.2|software|1", "" },
        { "4.0.2|vulkan|1", GraphicsApi::Software, "4.0.2|software|1", "api != GraphicsApi::Default" },
        { "4.0.2|d3d11|3", GraphicsApi::Software, "4.0.2|software|1", "api != GraphicsApi::Default" },
        { "3.9.0|opengl|2", GraphicsApi::Default, "3.9.0|opengl|2", "Graphics GraphicsApi data from another version" },
        { "abc", GraphicsApi::Default, "abc", "Graphics GraphicsApi data has bad format: \"abc\"" },
        { "||", GraphicsApi::Default, "||", "" },
        { "4.0.2|opengl|x|extra", GraphicsApi::OpenGL, "4.0.2|opengl|x|extra", "" },
    };
    for (const Case& c : cases) {
        if (c.file != "<none>") {
            writeFile(c.file);
        } else {
            QFile::remove(path());
        }
        loom::apptest::LogCapture log;
        GraphicsApiProvider provider(VERSION);
        EXPECT_EQ(provider.requiredGraphicsApi(), c.required) << c.file.toStdString();
        EXPECT_EQ(readFile(), c.fileAfter) << c.file.toStdString();
        if (*c.logLine) {
            EXPECT_TRUE(log.contains(c.logLine)) << c.file.toStdString() << "\n" << log.content();
        } else {
            EXPECT_FALSE(log.contains("|ERROR|")) << c.file.toStdString() << "\n" << log.content();
        }
    }
}

TEST_F(GraphicsApiTest, NamesAndTheNextApi)
{
    EXPECT_EQ(GraphicsApiProvider::apiToString(static_cast<GraphicsApi>(8)), QString());
    EXPECT_TRUE(GraphicsApiProvider::apiToString(static_cast<GraphicsApi>(8)).isNull());
    EXPECT_EQ(GraphicsApiProvider::apiToString(GraphicsApi::OpenGL), "opengl");
    EXPECT_EQ(GraphicsApiProvider::apiByName("d3d11"), GraphicsApi::Default);
    EXPECT_EQ(GraphicsApiProvider::apiByName("opengl"), GraphicsApi::OpenGL);
    EXPECT_EQ(GraphicsApiProvider::apiByName("OpenGL"), GraphicsApi::Default);

    loom::apptest::LogCapture log;
    GraphicsApiProvider provider(VERSION);
    EXPECT_EQ(provider.nextGraphicsApi(GraphicsApi::OpenGL), GraphicsApi::Software);
    EXPECT_EQ(provider.nextGraphicsApi(GraphicsApi::Software), GraphicsApi::Software);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    EXPECT_EQ(provider.nextGraphicsApi(GraphicsApi::Default), GraphicsApi::Software);
    EXPECT_FALSE(log.contains("ASSERT FAILED"));
    EXPECT_EQ(provider.nextGraphicsApi(GraphicsApi::Vulkan), GraphicsApi::Software);
    EXPECT_TRUE(log.contains("it != ALLOWED_APIS.end()"));
}

// A first start has no data folder yet: the choice must still reach the file, or a restart would meet
// the same failure again, for ever.
TEST_F(GraphicsApiTest, ChoiceIsWrittenIntoAFolderMadeForIt)
{
    const QString folder = QFileInfo(path()).absolutePath();
    QDir(folder).removeRecursively();
    loom::apptest::LogCapture log;
    GraphicsApiProvider provider(VERSION);
    GraphicsApi next = GraphicsApi::Default;
    EXPECT_TRUE(provider.switchToNextApi(GraphicsApi::Default, &next));
    EXPECT_EQ(next, GraphicsApi::Software);
    EXPECT_EQ(readFile(), "4.0.2|software|1");

    // A folder that cannot be made: the failure is reported, not taken for a written choice.
    QDir(folder).removeRecursively();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    writeFileAt(folder);
    EXPECT_FALSE(provider.switchToNextApi(GraphicsApi::OpenGL));
    EXPECT_TRUE(log.contains("Failed to write Graphics GraphicsApi data to file: "));
    QFile::remove(folder);
}

TEST_F(GraphicsApiTest, DetectorReactsToTheFirstProblemMessageOnly)
{
    GraphicsProblemsDetectorLogDest detector;
    EXPECT_EQ(detector.name(), "GraphicsProblemsDetectorLogDest");
    brio::logger::loggerInstance()->addDest(&detector);

    testing::internal::CaptureStdout();
    LOGW() << "QRhiGles2: something harmless";
    EXPECT_FALSE(detector.found());
    LOGW() << "Failed to create RHI (backend 2)";
    EXPECT_TRUE(detector.found());
    LOGW() << "Framebuffer incomplete: 0x8cd6";
    const std::string out = testing::internal::GetCapturedStdout();
    brio::logger::loggerInstance()->removeDest(&detector);

    // Printed once, on its own line, for the first problem only.
    EXPECT_NE(out.find("\nfound message: Failed to create RHI\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("found message: Framebuffer"), std::string::npos) << out;
    EXPECT_EQ(out.find("found message:"), out.rfind("found message:")) << out;
}
