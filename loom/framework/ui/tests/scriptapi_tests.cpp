#include <QFont>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "framework/interactive/iplatforminteractive.h"
#include "framework/ui/api/keyboardapi.h"
#include "framework/ui/api/themeapi.h"
#include "framework/ui/view/qmllauncher.h"

#include "uitestsupport.h"

using namespace loom;
using namespace loom::ui;

namespace {
// The desktop's answer for the launcher: what it was asked to open, and whether it could.
class Desktop : public IPlatformInteractive
{
public:
    Ret openUrl(const QUrl& url) override
    {
        opened.push_back(url.toString());
        return url.host() == "unreachable.invalid" ? make_ret(Ret::Code::UnknownError) : make_ok();
    }
    brio::async::Promise<Ret> openApp(const UriQuery&) const override
    {
        ++apps;
        return brio::async::Promise<Ret>(
            [](brio::async::Promise<Ret>::Resolve, brio::async::Promise<Ret>::Reject reject) {
                return reject(5, std::string());
            },
            brio::async::PromiseType::Immediate);
    }

    QStringList opened;
    mutable int apps = 0;
};

std::shared_ptr<Desktop> desktop()
{
    static const std::shared_ptr<Desktop> d = []() {
        auto desktop = std::make_shared<Desktop>();
        brio::modularity::globalIoc()->registerService<IPlatformInteractive>("interactive", desktop);
        return desktop;
    }();
    return d;
}

// Records the key events that reach it.
class KeyWindow : public QWindow
{
public:
    QStringList events;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(e);
            events.push_back(QString("%1:%2:%3:%4")
                                 .arg(e->type() == QEvent::KeyPress ? "press" : "release")
                                 .arg(key->key())
                                 .arg(int(key->modifiers()))
                                 .arg(key->text()));
            return true;
        }
        return QWindow::event(e);
    }
};
} // namespace

TEST(QmlLauncherTest, OnlyWebAndMailAddressesReachTheDesktop)
{
    uitest::ensureUiApp();
    auto ctx = std::make_shared<brio::modularity::Context>();
    ctx->id = 61;
    desktop()->opened.clear();

    QmlLauncher launcher(nullptr, ctx);
    struct Case
    {
        const char* url;
        bool result;
        bool reachesDesktop;
    };
    const Case cases[] = {
        { "https://www.marigold-audio.org/help", true, true },
        { "http://example.org", true, true },
        { "mailto:support@marigold-audio.org", true, true },
        { "HTTPS://EXAMPLE.ORG", true, true },
        { "https://unreachable.invalid/", false, true },
        { "file:///etc/passwd", false, false },
        { "/usr/bin/xterm", false, false },
        { "javascript:alert(1)", false, false },
        { "smb://server/share", false, false },
    };
    for (const Case& c : cases) {
        const qsizetype before = desktop()->opened.size();
        EXPECT_EQ(launcher.openUrl(c.url), c.result) << c.url;
        EXPECT_EQ(desktop()->opened.size() > before, c.reachesDesktop) << c.url;
    }

    // Without the window's dialogs: opening answers as the service would for an unknown dialog.
    EXPECT_TRUE(launcher.open("marigold://nosuchdialog?x=1"));
    EXPECT_FALSE(launcher.openSync("marigold://dialog"));
    EXPECT_TRUE(launcher.openApp("marigold://app"));
    EXPECT_EQ(desktop()->apps, 1);
    brio::modularity::removeContextIoc(ctx);
}

TEST(KeyboardApiTest, SynthesisedKeysReachTheFocusedWindow)
{
    uitest::ensureUiApp();
    struct ModCase
    {
        const char* name;
        Qt::KeyboardModifier mod;
    };
    const ModCase mods[] = {
        { "ctrl", Qt::ControlModifier },
        { "Shift", Qt::ShiftModifier },
        { "ALT", Qt::AltModifier },
        { "meta", Qt::MetaModifier },
        { "keypad", Qt::KeypadModifier },
        { "groupswitch", Qt::GroupSwitchModifier },
        { "ctrl+shift", Qt::NoModifier },
        { "", Qt::NoModifier },
    };
    for (const ModCase& m : mods) {
        EXPECT_EQ(api::KeyboardApi::modifier(m.name), m.mod) << m.name;
    }
    EXPECT_EQ(api::KeyboardApi::keyCode("a"), int(Qt::Key_A));
    EXPECT_EQ(api::KeyboardApi::keyCode("Down"), int(Qt::Key_Down));

    KeyWindow window;
    window.show();
    window.requestActivate();
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), &window, 2000);

    api::KeyboardApi keyboard(nullptr);
    keyboard.key("a");
    EXPECT_EQ(window.events, QStringList { QString("press:%1:0:a").arg(int(Qt::Key_A)) });
    QTRY_COMPARE_WITH_TIMEOUT(window.events.size(), 2, 2000);
    EXPECT_EQ(window.events[1], QString("release:%1:0:a").arg(int(Qt::Key_A)));
    window.events.clear();

    keyboard.pressKey("S", "ctrl");
    EXPECT_EQ(window.events, QStringList { QString("press:%1:%2:S").arg(int(Qt::Key_S)).arg(int(Qt::ControlModifier)) });
    window.events.clear();

    loom::apptest::LogCapture log;
    keyboard.key("NoSuchKeyName");
    EXPECT_TRUE(log.contains("not recognized key: "));
    QTest::qWait(50);
    EXPECT_TRUE(window.events.isEmpty());

    keyboard.repeatKey("Down", 3);
    keyboard.text("ab");
    QTRY_COMPARE_WITH_TIMEOUT(window.events.size(), 10, 2000);
    const QStringList presses = window.events.filter("press");
    EXPECT_EQ(presses, (QStringList { QString("press:%1:0:Down").arg(int(Qt::Key_Down)),
                           QString("press:%1:0:Down").arg(int(Qt::Key_Down)),
                           QString("press:%1:0:Down").arg(int(Qt::Key_Down)), QString("press:%1:0:a").arg(int(Qt::Key_A)),
                           QString("press:%1:0:b").arg(int(Qt::Key_B)) }));
}

TEST(ThemeApiTest, DefaultButtonSizeFollowsTheTallerFont)
{
    uitest::ensureUiApp();
    QFont body;
    body.setPixelSize(10);
    QFont icons;
    icons.setPixelSize(10);
    EXPECT_EQ(api::ThemeApi::defaultButtonSizeFor(body, icons), 30);

    icons.setPixelSize(40);
    const qreal tall = QFontMetricsF(icons).height();
    EXPECT_EQ(api::ThemeApi::defaultButtonSizeFor(body, icons), std::max<qreal>(30, 8 + tall));
    EXPECT_GT(tall + 8, 30);
}

TEST(ThemeApiTest, FollowsTheCurrentTheme)
{
    uitest::ensureUiApp();
    const auto configuration = brio::modularity::globalIoc()->resolve<IUiConfiguration>("ui");
    ASSERT_TRUE(configuration);
    configuration->setCurrentTheme("light");

    api::ThemeApi theme;
    theme.init();
    EXPECT_EQ(theme.backgroundPrimaryColor(), QColor("#F8F8F9"));
    EXPECT_EQ(theme.accentColor(), QColor("#A09EEF"));
    EXPECT_EQ(theme.bodyFont().pixelSize(), configuration->fontSize(FontSizeType::Body));
    EXPECT_EQ(theme.iconsFont().family(), "MarigoldIcon");

    QSignalSpy changed(&theme, &api::ThemeApi::themeChanged);
    configuration->setCurrentTheme("high_contrast_black");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(theme.isDark());
    EXPECT_EQ(theme.backgroundPrimaryColor(), QColor("#000000"));
    EXPECT_EQ(theme.fontPrimaryColor(), QColor("#FFFD00"));
    EXPECT_EQ(theme.borderWidth(), 1.0);
    EXPECT_EQ(theme.extra().size(), 92);
    EXPECT_EQ(theme.extra().value("track_header_active_color").value<QColor>(), QColor("#3D2A00"));
    configuration->setCurrentTheme("light");
    EXPECT_EQ(changed.count(), 2);
}
