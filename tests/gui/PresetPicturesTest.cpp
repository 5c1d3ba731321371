// The preset card's pictures are drawn from a preset's stored values, falling
// back to each parameter's default, without applying the preset.
#include "gui/browser/PresetPictures.h"
#include "gui/displays/FilterDisplay.h"
#include "plugin/ParameterLayout.h"
#include "tools/StubProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nimbra::gui
{
namespace
{
constexpr float graphWidth = 218.0f; // the card's, 262 wide

// The parameters as a host would build them: their defaults are the reference.
class Parameters final : public StubProcessor
{
public:
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;

    float defaultOf (const juce::String& id)
    {
        auto* parameter = apvts.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    juce::AudioProcessorValueTreeState apvts { *this, nullptr, "NimbraFlurr", createParameterLayout() };
};

presets::Preset withValues (presets::ParameterValues values)
{
    presets::Preset preset;
    preset.name = "Picture";
    preset.params = std::move (values);
    return preset;
}

TEST (PresetPictures, AbsentValuesAreTheParametersDefaults)
{
    Parameters parameters;
    const auto empty = withValues ({});
    for (const auto* id : { "f_type", "cutoff", "res", "aenv_a", "aenv_d", "aenv_s", "aenv_r" })
        EXPECT_NEAR (presetPictures::valueOf (empty, id), parameters.defaultOf (id), 1.0e-3f * std::max (1.0f, parameters.defaultOf (id)))
            << id;

    // Stored at the defaults or left out: the same pictures.
    const auto explicitDefaults = withValues ({ { "f_type", parameters.defaultOf ("f_type") },
                                                { "cutoff", parameters.defaultOf ("cutoff") },
                                                { "res", parameters.defaultOf ("res") },
                                                { "aenv_a", parameters.defaultOf ("aenv_a") },
                                                { "aenv_d", parameters.defaultOf ("aenv_d") },
                                                { "aenv_s", parameters.defaultOf ("aenv_s") },
                                                { "aenv_r", parameters.defaultOf ("aenv_r") } });
    const auto curve = presetPictures::filterCurve (empty, graphWidth);
    const auto expectedCurve = presetPictures::filterCurve (explicitDefaults, graphWidth);
    for (std::size_t k = 0; k < curve.size(); ++k)
        EXPECT_NEAR (curve[k].y, expectedCurve[k].y, 0.01f) << "point " << k;
    const auto envelope = presetPictures::ampEnvelope (empty, graphWidth);
    const auto expectedEnvelope = presetPictures::ampEnvelope (explicitDefaults, graphWidth);
    for (std::size_t k = 0; k < envelope.size(); ++k)
        EXPECT_LT (envelope[k].getDistanceFrom (expectedEnvelope[k]), 0.01f) << "point " << k;
}

TEST (PresetPictures, FilterCurveFollowsTheStoredFilter)
{
    // 81 points from 20 Hz at x 22 to 20 kHz at the graph's right edge.
    const auto low = presetPictures::filterCurve (withValues ({ { "f_type", 1.0f }, { "cutoff", 200.0f }, { "res", 0.0f } }), graphWidth);
    ASSERT_EQ (low.size(), 81u);
    EXPECT_FLOAT_EQ (low.front().x, 22.0f);
    EXPECT_FLOAT_EQ (low.back().x, 22.0f + graphWidth);
    EXPECT_FLOAT_EQ (low[40].x, 22.0f + graphWidth / 2.0f); // 632 Hz

    // Each point is the model's level on the plot's scale: +24 dB at y 150, -48 dB at 204.
    for (const int k : { 0, 20, 40, 60 })
    {
        const auto hz = 20.0f * std::pow (1000.0f, static_cast<float> (k) / 80.0f);
        const auto dB = 20.0f * std::log10 (filterMagnitude (1, hz, 200.0f, 0.0f));
        const auto expected = dB < -48.0f ? 204.0f : 150.0f + 54.0f * (24.0f - std::min (24.0f, dB)) / 72.0f;
        EXPECT_NEAR (low[static_cast<std::size_t> (k)].y, expected, 1.0e-3f) << "point " << k;
    }
    EXPECT_FLOAT_EQ (low.back().y, 204.0f) << "far above a 200 Hz low-pass: on the floor";

    // A higher stored cutoff lifts the curve above the old cutoff.
    const auto high = presetPictures::filterCurve (withValues ({ { "f_type", 1.0f }, { "cutoff", 5000.0f }, { "res", 0.0f } }), graphWidth);
    EXPECT_LT (high[50].y, low[50].y - 10.0f);
    EXPECT_NEAR (high[0].y, low[0].y, 0.1f) << "both pass 20 Hz";

    // The type is rounded: a stored 2.6 is the high-pass.
    const auto highPass = presetPictures::filterCurve (withValues ({ { "f_type", 2.6f }, { "cutoff", 100.0f } }), graphWidth);
    EXPECT_GT (highPass.front().y, highPass.back().y) << "quiet at 20 Hz, open at 20 kHz";
}

TEST (PresetPictures, EnvelopeHeightsAndTimes)
{
    const struct
    {
        float sustain, sustainY;
    } cases[] = { { 0.0f, 268.0f }, { 1.0f, 228.0f }, { 0.5f, 248.0f }, { 1.5f, 228.0f }, { -0.2f, 268.0f } };
    for (const auto& c : cases)
    {
        const auto points = presetPictures::ampEnvelope (withValues ({ { "aenv_s", c.sustain } }), graphWidth);
        EXPECT_EQ (points[0], juce::Point<float> (22.0f, 268.0f));
        EXPECT_FLOAT_EQ (points[1].y, 228.0f) << "the attack peaks at full level";
        EXPECT_FLOAT_EQ (points[2].y, c.sustainY) << "sustain " << c.sustain;
        EXPECT_FLOAT_EQ (points[3].y, c.sustainY) << "sustain " << c.sustain;
        EXPECT_FLOAT_EQ (points[4].y, 268.0f);
    }

    // The longest times fill the widths they are given: a quarter each for attack
    // and decay, a fifth held, three tenths for release.
    const auto longest = presetPictures::ampEnvelope (
        withValues ({ { "aenv_a", 10000.0f }, { "aenv_d", 20000.0f }, { "aenv_r", 20000.0f } }), graphWidth);
    EXPECT_NEAR (longest[1].x, 22.0f + 0.25f * graphWidth, 0.01f);
    EXPECT_NEAR (longest[2].x, 22.0f + 0.5f * graphWidth, 0.01f);
    EXPECT_NEAR (longest[3].x, 22.0f + 0.7f * graphWidth, 0.01f);
    EXPECT_NEAR (longest[4].x, 22.0f + graphWidth, 0.01f);

    // A ten times longer attack moves its peak right, on a log scale.
    const auto shortAttack = presetPictures::ampEnvelope (withValues ({ { "aenv_a", 9.0f } }), graphWidth);
    const auto longAttack = presetPictures::ampEnvelope (withValues ({ { "aenv_a", 99.0f } }), graphWidth);
    EXPECT_NEAR (longAttack[1].x - shortAttack[1].x, 0.25f * graphWidth / 4.0000434f, 0.01f);
}
} // namespace
} // namespace nimbra::gui
