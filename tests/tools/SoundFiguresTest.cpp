// Catches an unintended change of the sound: four presets whose values never
// change, each playing its category phrase, against level figures stored in
// tests/tools/figures/. After an intended change of the engine or the phrases,
// regenerate them from the build folder's renderer:
//
//   for p in "Vizi Classic" "Velvet Ensemble" "Honey Lead" "Sub Flurr"; do
//     build/tools/flurr-render --preset "factory/$p" --category-phrase --figures "tests/tools/figures/$p.json"
//   done
#include "plugin/NimbraFlurrProcessor.h"
#include "support/ScratchFolder.h"
#include "tools/render/CategoryPhrase.h"
#include "tools/render/OfflineRenderer.h"
#include "tools/render/SoundFigures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace nimbra;

namespace
{
// The render is bit-exact on one build, so this only has to absorb rounding
// across compilers and maths libraries. Measured for scale: Honey Lead's
// release at 400 ms instead of 350 ms moves a window by 0.45 dB.
constexpr float toleranceDb = 0.1f;

// Quieter windows are compared as this level: release tails near the noise
// floor move by many dB for inaudible reasons.
constexpr float comparisonFloorDb = -60.0f;

// flurr-render's defaults, with which the figures were made.
const render::RenderSettings figureSettings { 48000.0, 256, false };

std::optional<render::SoundFigures> storedFigures (const juce::String& presetName)
{
    const auto file = juce::File (NIMBRA_TOOLS_TEST_DIR).getChildFile ("figures").getChildFile (presetName + ".json");
    return render::soundFiguresFromJson (juce::JSON::parse (file.loadFileAsString()));
}

class PresetSound : public ::testing::TestWithParam<const char*>
{
};

TEST_P (PresetSound, MatchesStoredFigures)
{
    const juce::String name (GetParam());
    const auto expected = storedFigures (name);
    ASSERT_TRUE (expected.has_value()) << "no readable figures for " << name;
    ASSERT_EQ (expected->sampleRate, figureSettings.sampleRate);

    ScratchFolder scratch;
    NimbraFlurrProcessor processor (scratch.path());
    const auto* preset = processor.library.find (presets::factoryKeyPrefix + name);
    ASSERT_NE (preset, nullptr);
    processor.currentPreset.applyPreset (*preset);

    const auto audio = render::renderOffline (processor, render::categoryPhrase (preset->category), figureSettings);
    const auto measured = render::measureSoundFigures (audio, figureSettings.sampleRate);

    EXPECT_NEAR (measured.peakDb, expected->peakDb, toleranceDb) << name << ": peak";
    ASSERT_EQ (measured.windowRmsDb.size(), expected->windowRmsDb.size()) << name << ": length";
    int reported = 0;
    for (size_t i = 0; i < measured.windowRmsDb.size() && reported < 5; ++i)
    {
        const float got = std::max (measured.windowRmsDb[i], comparisonFloorDb);
        const float want = std::max (expected->windowRmsDb[i], comparisonFloorDb);
        if (std::abs (got - want) > toleranceDb)
        {
            ++reported;
            ADD_FAILURE() << name << ": window " << i << " (" << i * render::SoundFigures::windowSeconds
                          << " s) is " << got << " dB, stored " << want << " dB";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (FourFixedPresets, PresetSound,
                          ::testing::Values ("Vizi Classic", "Velvet Ensemble", "Honey Lead", "Sub Flurr"),
                          [] (const auto& testCase) { return juce::String (testCase.param).removeCharacters (" ").toStdString(); });

TEST (SoundFigures, MeasureWindowsAndPeak)
{
    // 0.25 s at 1 kHz: a full-scale square in the first 0.1 s, half scale after,
    // so the windows are 0 dB, -6.02 dB and a short last one of -6.02 dB.
    constexpr double rate = 1000.0;
    juce::AudioBuffer<float> audio (2, 250);
    for (int i = 0; i < 250; ++i)
    {
        const float level = i < 100 ? 1.0f : 0.5f;
        audio.setSample (0, i, i % 2 == 0 ? level : -level);
        audio.setSample (1, i, i % 2 == 0 ? -level : level);
    }

    const auto figures = render::measureSoundFigures (audio, rate);
    ASSERT_EQ (figures.windowRmsDb.size(), 3u);
    EXPECT_NEAR (figures.windowRmsDb[0], 0.0f, 1.0e-4f);
    EXPECT_NEAR (figures.windowRmsDb[1], -6.0206f, 1.0e-3f);
    EXPECT_NEAR (figures.windowRmsDb[2], -6.0206f, 1.0e-3f);
    EXPECT_NEAR (figures.peakDb, 0.0f, 1.0e-4f);
    EXPECT_GT (figures.loudnessDb, render::SoundFigures::floorDb);
    EXPECT_GE (figures.truePeakDb, figures.peakDb - 1.0e-4f);

    const auto back = render::soundFiguresFromJson (render::toJson (figures));
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->windowRmsDb.size(), 3u);
    EXPECT_NEAR (back->windowRmsDb[1], -6.02f, 0.006f);
    EXPECT_NEAR (back->loudnessDb, figures.loudnessDb, 0.006f);
    EXPECT_NEAR (back->truePeakDb, figures.truePeakDb, 0.006f);

    EXPECT_FALSE (render::soundFiguresFromJson (juce::JSON::parse ("{\"sampleRate\": 48000}")).has_value());

    // Files written before loudness and true peak were measured still read.
    const auto older = render::soundFiguresFromJson (
        juce::JSON::parse ("{\"sampleRate\": 48000, \"windowSeconds\": 0.1, \"peakDb\": -3, \"windowRmsDb\": [-10]}"));
    ASSERT_TRUE (older.has_value());
    EXPECT_EQ (older->loudnessDb, render::SoundFigures::floorDb);
    EXPECT_EQ (older->truePeakDb, render::SoundFigures::floorDb);
}
} // namespace
