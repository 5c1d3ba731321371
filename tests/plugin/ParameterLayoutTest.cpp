#include "plugin/NimbraFlurrProcessor.h"
#include "plugin/ParameterLayout.h"

#include <gtest/gtest.h>

namespace
{
using nimbra::NimbraFlurrProcessor;

juce::RangedAudioParameter& parameter (NimbraFlurrProcessor& p, const char* id)
{
    auto* found = p.apvts.getParameter (id);
    if (found == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return *found;
}

enum class Kind { floating, integer, choice, toggle };

struct ParameterRow
{
    const char* id;
    const char* name;
    Kind kind;
    float min, max, defaultValue;
};

// Host order, names, kinds, ranges and defaults: hosts and presets store these.
const ParameterRow parameterTable[] = {
    { "o1_wave", "Osc 1 Wave", Kind::choice, 0, 3, 0 },
    { "o1_oct", "Osc 1 Octave", Kind::integer, -3, 3, 0 },
    { "o1_semi", "Osc 1 Semitone", Kind::integer, -12, 12, 0 },
    { "o1_fine", "Osc 1 Fine", Kind::floating, -100, 100, 0 },
    { "o1_level", "Osc 1 Level", Kind::floating, 0, 1, 0.8f },
    { "o1_pw", "Osc 1 Pulse Width", Kind::floating, 0, 1, 0.5f },
    { "o1_uni", "Osc 1 Unison", Kind::integer, 1, 8, 5 },
    { "o1_detune", "Osc 1 Detune", Kind::floating, 0, 100, 22 },
    { "o1_spread", "Osc 1 Spread", Kind::floating, 0, 1, 0.8f },
    { "o2_wave", "Osc 2 Wave", Kind::choice, 0, 3, 1 },
    { "o2_oct", "Osc 2 Octave", Kind::integer, -3, 3, -1 },
    { "o2_semi", "Osc 2 Semitone", Kind::integer, -12, 12, 0 },
    { "o2_fine", "Osc 2 Fine", Kind::floating, -100, 100, 4 },
    { "o2_level", "Osc 2 Level", Kind::floating, 0, 1, 0.35f },
    { "o2_pw", "Osc 2 Pulse Width", Kind::floating, 0, 1, 0.5f },
    { "o2_uni", "Osc 2 Unison", Kind::integer, 1, 8, 1 },
    { "o2_detune", "Osc 2 Detune", Kind::floating, 0, 100, 0 },
    { "o2_spread", "Osc 2 Spread", Kind::floating, 0, 1, 0 },
    { "sub", "Sub", Kind::floating, 0, 1, 0.2f },
    { "noise", "Noise", Kind::floating, 0, 1, 0 },
    { "f_type", "Filter Type", Kind::choice, 0, 3, 0 },
    { "cutoff", "Cutoff", Kind::floating, 20, 20000, 1800 },
    { "res", "Resonance", Kind::floating, 0, 1, 0.25f },
    { "drive", "Drive", Kind::floating, 0, 24, 3 },
    { "keytrk", "Key Track", Kind::floating, 0, 1, 0.5f },
    { "f_env", "Filter Env Amount", Kind::floating, -48, 48, 30 },
    { "vel_cut", "Velocity > Cutoff", Kind::floating, 0, 24, 12 },
    { "aenv_a", "Amp Attack", Kind::floating, 0.5f, 10000, 4 },
    { "aenv_d", "Amp Decay", Kind::floating, 1, 20000, 600 },
    { "aenv_s", "Amp Sustain", Kind::floating, 0, 1, 0.75f },
    { "aenv_r", "Amp Release", Kind::floating, 2, 20000, 350 },
    { "fenv_a", "Filter Attack", Kind::floating, 0.5f, 10000, 2 },
    { "fenv_d", "Filter Decay", Kind::floating, 1, 20000, 450 },
    { "fenv_s", "Filter Sustain", Kind::floating, 0, 1, 0.25f },
    { "fenv_r", "Filter Release", Kind::floating, 2, 20000, 400 },
    { "vel_amp", "Velocity > Amp", Kind::floating, 0, 1, 0.5f },
    { "lfo_wave", "LFO Shape", Kind::choice, 0, 4, 0 },
    { "lfo_rate", "LFO Rate", Kind::floating, 0.02f, 30, 5 },
    { "lfo_retrig", "LFO Key Retrigger", Kind::toggle, 0, 1, 1 },
    { "lfo_pitch", "LFO > Pitch", Kind::floating, 0, 12, 0 },
    { "lfo_cut", "LFO > Cutoff", Kind::floating, 0, 48, 0 },
    { "lfo_pw", "LFO > Pulse Width", Kind::floating, 0, 0.45f, 0 },
    { "mode", "Voice Mode", Kind::choice, 0, 1, 0 },
    { "glide", "Glide", Kind::floating, 0, 2000, 0 },
    { "bend", "Bend Range", Kind::integer, 0, 24, 2 },
    { "ch_mix", "Chorus Mix", Kind::floating, 0, 1, 0.35f },
    { "ch_rate", "Chorus Rate", Kind::floating, 0.05f, 5, 0.6f },
    { "ch_depth", "Chorus Depth", Kind::floating, 0, 1, 0.5f },
    { "dl_mix", "Delay Mix", Kind::floating, 0, 1, 0.15f },
    { "dl_time", "Delay Time", Kind::floating, 10, 2000, 375 },
    { "dl_fb", "Delay Feedback", Kind::floating, 0, 0.95f, 0.35f },
    { "rv_mix", "Reverb Mix", Kind::floating, 0, 1, 0.2f },
    { "rv_size", "Reverb Size", Kind::floating, 0.3f, 2, 1 },
    { "rv_decay", "Reverb Decay", Kind::floating, 0.3f, 20, 2.5f },
    { "rv_damp", "Reverb Damping", Kind::floating, 0, 1, 0.5f },
    { "master", "Master", Kind::floating, -36, 12, 0 },
};

Kind kindOf (juce::AudioProcessorParameter* p)
{
    if (dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr) return Kind::choice;
    if (dynamic_cast<juce::AudioParameterInt*> (p) != nullptr) return Kind::integer;
    if (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr) return Kind::toggle;
    return Kind::floating;
}

TEST (ParameterLayout, HostSeesTheTableInOrderWithRangesAndDefaults)
{
    NimbraFlurrProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), nimbra::parameterCount);
    ASSERT_EQ (static_cast<size_t> (params.size()), std::size (parameterTable));

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE (row.id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->paramID, row.id);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_EQ (ranged->getName (100), row.name);
        EXPECT_EQ (ranged->getLabel(), "");
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (kindOf (ranged), row.kind);
        EXPECT_FLOAT_EQ (ranged->getNormalisableRange().start, row.min);
        EXPECT_FLOAT_EQ (ranged->getNormalisableRange().end, row.max);
        EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue, 1e-3f * std::max (1.0f, row.defaultValue));
        EXPECT_NEAR (p.apvts.getRawParameterValue (row.id)->load(), row.defaultValue, 1e-3f * std::max (1.0f, row.defaultValue));
    }
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (params[38])->paramID, "lfo_retrig");
}

TEST (ParameterLayout, FourthPowerRangesMapThroughTheWorkedPoints)
{
    NimbraFlurrProcessor p;
    auto& cutoff = parameter (p, "cutoff");
    EXPECT_FLOAT_EQ (cutoff.convertFrom0to1 (0.5f), 1268.75f);
    EXPECT_NEAR (cutoff.convertTo0to1 (1800.0f), 0.5463f, 5e-5f);
    EXPECT_FLOAT_EQ (cutoff.convertFrom0to1 (0.0f), 20.0f);
    EXPECT_FLOAT_EQ (cutoff.convertFrom0to1 (1.0f), 20000.0f);
    // Values outside the range are limited, never extrapolated or snapped.
    EXPECT_FLOAT_EQ (cutoff.convertTo0to1 (5.0f), 0.0f);
    EXPECT_FLOAT_EQ (cutoff.convertTo0to1 (30000.0f), 1.0f);
    EXPECT_NEAR (parameter (p, "aenv_a").convertFrom0to1 (0.5f), 625.47f, 0.005f);

    for (float n : { 0.1f, 0.37f, 0.5f, 0.93f })
        EXPECT_NEAR (cutoff.convertTo0to1 (cutoff.convertFrom0to1 (n)), n, 1e-6f) << n;
}

struct TextCase
{
    const char* id;
    float value;
    const char* text;
};

TEST (ParameterText, ValuesShowInTheirUnits)
{
    const TextCase cases[] = {
        { "cutoff", 999.9f, "999.9 Hz" },  { "cutoff", 1000.0f, "1.0 kHz" }, { "cutoff", 20000.0f, "20.0 kHz" },
        { "o1_fine", -0.04f, "0.0 ct" },   { "master", -0.04f, "0.0 dB" },   { "master", -3.8f, "-3.8 dB" },
        { "dl_fb", 0.95f, "95%" },         { "o1_level", 0.35f, "35%" },     { "o1_level", 0.005f, "0%" },
        { "rv_size", 1.0f, "1.00x" },      { "lfo_pw", 0.25f, "0.25" },      { "glide", 0.0f, "0 ms" },
        { "dl_time", 375.0f, "375 ms" },   { "o1_oct", -1.0f, "-1" },        { "bend", 2.0f, "2 st" },
        { "o2_semi", -12.0f, "-12 st" },   { "lfo_rate", 5.0f, "5.00 Hz" },  { "rv_decay", 2.5f, "2.50 s" },
        { "aenv_a", 4.0f, "4.0 ms" },      { "o1_wave", 2.0f, "Triangle" },  { "f_type", 0.0f, "LP 24 (Ladder)" },
        { "lfo_wave", 4.0f, "Sample & Hold" }, { "mode", 1.0f, "Mono (Legato)" },
    };
    NimbraFlurrProcessor p;
    for (const auto& c : cases)
    {
        auto& param = parameter (p, c.id);
        EXPECT_EQ (param.getText (param.convertTo0to1 (c.value), 64), c.text) << c.id << " " << c.value;
    }
    auto& toggle = parameter (p, "lfo_retrig");
    EXPECT_NE (toggle.getText (1.0f, 64), toggle.getText (0.0f, 64));
}

TEST (ParameterText, TypedTextIsReadWithFallbacks)
{
    const TextCase cases[] = {
        { "cutoff", 2000.0f, "2k" },       { "cutoff", 1800.0f, "1.8 kHz" }, { "cutoff", 440.0f, "440" },
        { "cutoff", 20000.0f, "k" },       { "cutoff", 1800.0f, "abc" },     { "cutoff", 1800.0f, "1.8K" },
        { "drive", 3.0f, "abc" },          { "drive", 1.5f, "  1.5 dB" },    { "drive", 24.0f, "1e9" },
        { "drive", 0.0f, "-5" },           { "drive", 12.0f, "1.2e1" },      { "drive", 1.0f, "1e" },
        { "aenv_a", 1.5f, "1.5 s" },       { "o1_uni", 1.0f, "abc" },        { "o1_uni", 4.0f, "3.5" },
        { "o1_oct", -2.0f, "-2.4" },       { "o1_oct", -3.0f, "-2.5" },      { "o1_level", 0.5f, "50" },
        { "o1_level", 0.35f, "35%" },      { "o1_level", 0.35f, "35 %" },    { "o1_level", 0.005f, "0.5" },
        { "o1_level", 0.8f, "loud" },      { "dl_fb", 0.95f, "100" },        { "master", -36.0f, "-1e999" },
        { "master", 0.0f, "1e-999" },      { "o1_uni", 8.0f, "99999999999999999999" }, { "o1_fine", 0.5f, ".5" },
    };
    NimbraFlurrProcessor p;
    for (const auto& c : cases)
    {
        auto& param = parameter (p, c.id);
        const float plain = param.convertFrom0to1 (param.getValueForText (c.text));
        EXPECT_TRUE (std::isfinite (plain)) << c.id << " '" << c.text << "'";
        EXPECT_NEAR (plain, c.value, 1e-3f * std::max (1.0f, std::abs (c.value))) << c.id << " '" << c.text << "'";
    }
}
} // namespace
