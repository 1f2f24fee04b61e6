#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/global/audiotypes.h"

using namespace loom;
using namespace loom::audio;

namespace {
template<typename Key, typename Text>
void expectNoGapsAndNoDuplicates(const std::map<Key, Text>& table, int first, int last)
{
    ASSERT_EQ(table.size(), size_t(last - first + 1));
    std::set<Text> texts;
    int expected = first;
    for (const auto& [key, text] : table) {
        EXPECT_EQ(static_cast<int>(key), expected++);
        EXPECT_TRUE(texts.insert(text).second) << static_cast<int>(key);
    }
}
} // namespace

TEST(AudioTypesTest, SoundTablesCoverEveryValue)
{
    expectNoGapsAndNoDuplicates(soundKindKeys, -1, 230);
    expectNoGapsAndNoDuplicates(soundTraitKeys, -1, 151);
    expectNoGapsAndNoDuplicates(soundFamilyKeys, 0, 5);

    const std::pair<int, const char*> kinds[] = { { -1, "undefined" }, { 0, "unknown" }, { 11, "piano" },
        { 19, "guitar" }, { 44, "strings_group" }, { 60, "winds_group" }, { 109, "brass_group" }, { 135, "timpani" },
        { 190, "drumset" }, { 226, "choir" }, { 229, "metronome" }, { 230, "last" } };
    for (const auto& [value, text] : kinds) {
        EXPECT_EQ(soundKindKeys.at(SoundKind(value)).toStdString(), text);
    }
    const std::pair<int, const char*> traits[] = { { -1, "undefined" }, { 1, "english" }, { 43, "4_piece" },
        { 72, "grand" }, { 74, "upright" }, { 77, "electric" }, { 79, "acoustic" }, { 113, "bass" }, { 132, "choir" },
        { 139, "in_c" }, { 150, "in_b_flat" }, { 151, "last" } };
    for (const auto& [value, text] : traits) {
        EXPECT_EQ(soundTraitKeys.at(SoundTrait(value)).toStdString(), text);
    }
}

TEST(AudioTypesTest, SoundSetupTextForm)
{
    struct Case
    {
        SoundKind kind;
        SoundFamily family;
        std::set<SoundTrait> traits;
        const char* text;
    };
    const Case cases[] = {
        { SoundKind::Piano, SoundFamily::Keyboards, {}, "keyboards.piano" },
        { SoundKind::Piano, SoundFamily::Keyboards, { SoundTrait::Upright, SoundTrait::Grand },
            "keyboards.piano.grand:upright" },
        { SoundKind(500), SoundFamily::Strings, { SoundTrait(300) }, "strings.unknown.unknown" },
        { SoundKind::Piano, SoundFamily(9), {}, "undefined.piano" },
        { SoundKind::Last, SoundFamily::Last, { SoundTrait::Last }, "last.last.last" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SoundSetup(c.kind, c.family, c.traits, false).toString().toStdString(), c.text);
    }

    const SoundSetup setup(SoundKind::Piano, SoundFamily::Keyboards, { SoundTrait::Upright, SoundTrait::Grand }, true);
    EXPECT_EQ(setup.kindKey.toStdString(), "piano");
    EXPECT_EQ(setup.traitKeys, (StringList { String("grand"), String("upright") }));
    EXPECT_TRUE(setup.auxFlag);
    EXPECT_FALSE(setup.auxTextA.has_value());
    EXPECT_FALSE(setup.auxTextB.has_value());

    EXPECT_EQ(catchAllSoundSetupText.toStdString(), "last.last.last");
    EXPECT_EQ(catchAllSoundSetup.family, SoundFamily::Last);
}

TEST(AudioTypesTest, FamilyKeyOfAValueWithoutARow)
{
    EXPECT_EQ(soundFamilyKey(SoundFamily::Voices).toStdString(), "voices");
    // Concurrent first calls share one "undefined" text.
    std::vector<const String*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = &soundFamilyKey(SoundFamily(-1)); });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (const String* s : seen) {
        EXPECT_EQ(s, seen[0]);
    }
    EXPECT_EQ(seen[0]->toStdString(), "undefined");
}

TEST(AudioTypesTest, ResourceKindsAndSingleConstants)
{
    EXPECT_EQ(audioResourceKindNames.count(AudioResourceKind::Undefined), 0u);
    expectNoGapsAndNoDuplicates(audioResourceKindNames, 0, 3);
    EXPECT_EQ(audioResourceKindNames.at(AudioResourceKind::LoomSamplerSoundPack), "LoomSamplerSoundPack");
    expectNoGapsAndNoDuplicates(audioResourceKindKeys, -1, 3);
    EXPECT_EQ(audioResourceKindKeys.at(AudioResourceKind::Undefined), "undefined");
    EXPECT_EQ(audioResourceKindKeys.at(AudioResourceKind::NativeEffect), "loom_plugin");

    expectNoGapsAndNoDuplicates(vstFxCategoryNames, 0, 14);
    EXPECT_EQ(vstFxCategoryNames.at(VstFxCategory::PitchShift).toStdString(), "Pitch Shift");
    EXPECT_EQ(vstFxCategoryNames.at(VstFxCategory::Fx).toStdString(), "Fx");

    EXPECT_EQ(ordinaryTechniqueKey.toStdString(), "ordinary_technique");
    EXPECT_EQ(playingTechniquesKey.toStdString(), "playing_techniques");
    EXPECT_EQ(playbackSetupAttribute.toStdString(), "playbackSetupData");
    EXPECT_EQ(nativeEditorSupportAttribute.toStdString(), "hasNativeEditorSupport");
    EXPECT_EQ(builtinReverbName, "Loom Reverb");
}
