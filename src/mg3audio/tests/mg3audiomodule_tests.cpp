#include <gtest/gtest.h>

#include "AudioIO.h"
#include "AudioIOSettings.h"
#include "IniSettings.h"
#include "JackServer.h"
#include "RecordingBasicUI.h"

#include "framework/global/modularity/ioc.h"

#include "audio/iaudioengine.h"

#include "mg3audio/internal/linuxsystemaudiodeviceslistener.h"
#include "mg3audio/mg3audiomodule.h"
#include "testapp.h"

using namespace testsupport;
using namespace mg::mg3audio;

TEST(Mg3AudioModule, RegistersItsServicesBringsTheAudioIOUpAndStopsListeningBeforeItGoes)
{
    mg::mg3audio::test::ensureApp();
    JackServer server;
    ASSERT_TRUE(server.Ready());
    InstalledIniSettings settings;
    RecordingBasicUI ui;
    AudioIOHost.Write(JackHostName());

    Mg3AudioModule module;
    EXPECT_EQ(module.moduleName(), "mg3audio");
    module.registerServices();
    auto ioc = loom::modularity::globalIoc();
    auto engine = ioc->resolve<mg::audio::IAudioEngine>("test");
    auto listener
        = std::static_pointer_cast<LinuxSystemAudioDevicesListener>(ioc->resolve<ISystemAudioDevicesListener>("test"));
    ASSERT_TRUE(engine);
    ASSERT_TRUE(listener);
    EXPECT_EQ(AudioIO::Get(), nullptr);

    module.onInit(loom::IApplication::RunMode::GuiApp);
    EXPECT_NE(AudioIO::Get(), nullptr);
    EXPECT_FALSE(engine->isBusy());
    EXPECT_FALSE(engine->activeStream());

    module.onDeinit();
    EXPECT_FALSE(listener->isListening());
    EXPECT_EQ(AudioIO::Get(), nullptr);
    loom::modularity::resetAllIocs();
}
