#include <gtest/gtest.h>

#include "framework/global/moduleconstants.h"

using namespace loom;

TEST(ModuleConstantsTest, TextsAreExact)
{
    EXPECT_EQ(trackSpectrogramSettingsCode, "track-spectrogram-settings");
    EXPECT_NE(trackSpectrogramSettingsCode, "Track-Spectrogram-Settings");

    const std::pair<const String*, const char*> attributes[] = {
        { &effectTitleAttribute, "title" },
        { &effectTitleContextAttribute, "titleContext" },
        { &effectDescriptionAttribute, "description" },
        { &effectTypeAttribute, "type" },
        { &effectCategoryAttribute, "category" },
        { &effectRealtimeCapableAttribute, "isRealtimeCapable" },
        { &effectParamsInputAgnosticAttribute, "paramsAreInputAgnostic" },
        { &effectVersionAttribute, "version" },
        { &effectModuleAttribute, "module" },
        { &effectActivatedAttribute, "activated" },
    };
    for (const auto& [constant, text] : attributes) {
        EXPECT_EQ(constant->toStdString(), text);
    }
}

TEST(ModuleConstantsTest, ActionCodesCarryTheEffectIdVerbatim)
{
    struct Case
    {
        const std::string& actionTemplate;
        String id;
        std::string code;
    };
    const Case cases[] = {
        { openEffectActionTemplate, "Amplify", "action://effects/open?effectId=Amplify" },
        { addRealtimeEffectActionTemplate, "VST3_Comp", "action://effects/realtime-add?effectId=VST3_Comp" },
        { replaceRealtimeEffectActionTemplate, "x", "action://effects/realtime-replace?effectId=x" },
        { openEffectActionTemplate, "", "action://effects/open?effectId=" },
        // A placeholder inside the id is not filled again.
        { openEffectActionTemplate, "Gain %1 and %2", "action://effects/open?effectId=Gain %1 and %2" },
        { openEffectActionTemplate, u"Écho",
            "action://effects/open?effectId=\xC3\x89"
            "cho" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(makeEffectActionCode(c.actionTemplate, c.id), c.code);
    }
}

TEST(ModuleConstantsTest, DestructiveViewerParametersAreSetByName)
{
    const UriQuery query = makeDestructiveEffectViewerUri(Val(7), Val(2));
    EXPECT_EQ(query.uri().text(), "marigold://effects/destructive_viewer");
    EXPECT_EQ(query.params().size(), 2u);
    EXPECT_EQ(query.paramOr("instanceId").toInt(), 7);
    EXPECT_EQ(query.paramOr("effectFamily").toInt(), 2);
    const std::string text = query.text();
    EXPECT_EQ(text.find("%1"), std::string::npos) << text;
    EXPECT_EQ(text.find("%2"), std::string::npos) << text;
    EXPECT_NE(text.find("instanceId=7"), std::string::npos) << text;
    EXPECT_NE(text.find("effectFamily=2"), std::string::npos) << text;
}
