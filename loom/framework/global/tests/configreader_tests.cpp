#include <clocale>
#include <string>

#include <QFile>

#include <gtest/gtest.h>

#include "brio/modularity/ioc.h"

#include "framework/global/configreader.h"
#include "framework/global/io/internal/filesystem.h"

#include "apptestutils.h"

using namespace loom;

class ConfigReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::ensureApp();
        if (!brio::modularity::globalIoc()->resolve<io::IFileSystem>("tests")) {
            brio::modularity::globalIoc()->registerService<io::IFileSystem>(
                "tests", std::make_shared<io::FileSystem>());
        }
        m_dir = apptest::makeTempDir("configs");
    }

    io::path_t write(const std::string& name, const std::string& text)
    {
        const QString path = m_dir + "/" + QString::fromStdString(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text.data(), static_cast<qint64>(text.size()));
        return io::path_t(path);
    }

    QString m_dir;
};

TEST_F(ConfigReaderTest, ConvertsEveryKindAndLeavesNullsOut)
{
    const Config config = ConfigReader::read(write("ui.cfg", R"({
        "appIconPath": ":/resources/icon.png",
        "count": 5,
        "ratio": 0.5,
        "enabled": true,
        "missing": null,
        "list": [1, null, 2],
        "empty": [],
        "nested": { "name": "x", "none": null, "inner": { "flag": false } }
    })"));

    EXPECT_EQ(config.at("appIconPath"), Val(":/resources/icon.png"));
    EXPECT_EQ(config.at("count"), Val(5.0));
    EXPECT_EQ(config.at("ratio"), Val(0.5));
    EXPECT_EQ(config.at("enabled"), Val(true));
    EXPECT_EQ(config.count("missing"), 0u);
    EXPECT_EQ(config.at("list"), Val(ValList { Val(1.0), Val(2.0) }));
    EXPECT_EQ(config.at("empty"), Val(ValList()));

    const ValMap expectedNested { { "name", Val("x") }, { "inner", Val(ValMap { { "flag", Val(false) } }) } };
    EXPECT_EQ(config.at("nested"), Val(expectedNested));
    EXPECT_EQ(config.size(), 7u);
}

TEST_F(ConfigReaderTest, NumbersReadInTheCConventionsWithoutTouchingTheLocale)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }

    const Config config = ConfigReader::read(write("numbers.cfg", R"({ "gain": -1.25e1, "step": 0.001 })"));
    EXPECT_EQ(config.at("gain").toDouble(), -12.5);
    EXPECT_EQ(config.at("step").toDouble(), 0.001);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8");

    std::setlocale(LC_ALL, before.c_str());
}

TEST_F(ConfigReaderTest, FailuresGiveAnEmptyConfigWithOneLine)
{
    struct Case
    {
        std::string name;
        std::string text;
        bool create;
        std::string logged;
    };
    const Case cases[] = {
        { "missing.cfg", "", false, "failed read file: " },
        { "broken.cfg", R"({ "a": [1, 2 })", true, "failed parse file: " },
        { "array.cfg", "[1, 2]", true, "" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const io::path_t path = c.create ? write(c.name, c.text) : io::path_t(m_dir + "/" + c.name.c_str());

        apptest::LogCapture log;
        EXPECT_TRUE(ConfigReader::read(path).empty());
        if (c.logged.empty()) {
            EXPECT_EQ(log.content(), "");
        } else {
            EXPECT_NE(log.content().find(c.logged + path.toStdString() + ", err: "), std::string::npos)
                << log.content();
        }
    }
}
