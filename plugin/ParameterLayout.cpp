#include "plugin/ParameterLayout.h"

#include "dsp/EngineSettings.h"
#include "plugin/FiniteParameter.h"
#include "plugin/ParameterText.h"

#include <cmath>

namespace nimbra
{
namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using TextFromValue = std::function<juce::String (float)>;
using ValueFromText = std::function<float (const juce::String&, float fallback)>;

constexpr int versionHint = 1;

const juce::StringArray& waveNames()
{
    static const juce::StringArray names { "Saw", "Square", "Triangle", "Sine" };
    return names;
}

// Half of the travel lands below 1/16 of the span: fine control of short times
// and low frequencies. Computed in double so both directions agree closely.
juce::NormalisableRange<float> skewedRange (float min, float max)
{
    const double start = min;
    const double span = static_cast<double> (max) - static_cast<double> (min);
    constexpr double exponent = 0.25;

    auto from0To1 = [start, span] (float, float, float normalised)
    {
        return static_cast<float> (start + span * std::pow (static_cast<double> (normalised), 1.0 / exponent));
    };
    auto to0To1 = [start, span] (float, float, float value)
    {
        const double ratio = juce::jlimit (0.0, 1.0, (static_cast<double> (value) - start) / span);
        return static_cast<float> (std::pow (ratio, exponent));
    };
    return { min, max, from0To1, to0To1 };
}

juce::NormalisableRange<float> linearRange (float min, float max)
{
    return { min, max, 0.0f, 1.0f };
}

void addFloat (Layout& layout, const char* id, const juce::String& name, juce::NormalisableRange<float> range,
               float defaultValue, TextFromValue valueToText, ValueFromText textToValue)
{
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([valueToText] (float value, int) { return valueToText (value); })
                          .withValueFromStringFunction ([textToValue, defaultValue] (const juce::String& text)
                                                        { return textToValue (text, defaultValue); });
    layout.add (std::make_unique<FiniteFloatParameter> (juce::ParameterID { id, versionHint }, name, range,
                                                        defaultValue, attributes));
}

TextFromValue fixedText (const juce::String& suffix, int decimals)
{
    return [suffix, decimals] (float value) { return parameterText::formatFixed (value, decimals, suffix); };
}

void linear (Layout& layout, const char* id, const juce::String& name, float defaultValue, float min, float max,
             const juce::String& suffix, int decimals)
{
    addFloat (layout, id, name, linearRange (min, max), defaultValue, fixedText (suffix, decimals), parameterText::parseNumber);
}

void skewed (Layout& layout, const char* id, const juce::String& name, float defaultValue, float min, float max,
             const juce::String& suffix, int decimals)
{
    addFloat (layout, id, name, skewedRange (min, max), defaultValue, fixedText (suffix, decimals), parameterText::parseNumber);
}

void integer (Layout& layout, const char* id, const juce::String& name, int defaultValue, int min, int max,
              const juce::String& suffix)
{
    auto attributes = juce::AudioParameterIntAttributes()
                          .withStringFromValueFunction ([suffix] (int value, int) { return parameterText::formatInteger (value, suffix); })
                          .withValueFromStringFunction ([] (const juce::String& text) { return parameterText::parseInteger (text); });
    layout.add (std::make_unique<FiniteIntParameter> (juce::ParameterID { id, versionHint }, name, min, max,
                                                      defaultValue, attributes));
}

void percent (Layout& layout, const char* id, const juce::String& name, float defaultValue)
{
    addFloat (layout, id, name, linearRange (0.0f, 1.0f), defaultValue, parameterText::formatPercent, parameterText::parsePercent);
}

void choice (Layout& layout, const char* id, const juce::String& name, const juce::StringArray& choices, int defaultIndex)
{
    layout.add (std::make_unique<FiniteChoiceParameter> (juce::ParameterID { id, versionHint }, name, choices, defaultIndex));
}

struct OscillatorIds
{
    const char* wave;
    const char* octave;
    const char* semitone;
    const char* fine;
    const char* level;
    const char* pulseWidth;
    const char* unison;
    const char* detune;
    const char* spread;
};

void addOscillator (Layout& layout, const OscillatorIds& ids, const juce::String& prefix, const dsp::OscSettings& defaults)
{
    const auto named = [&prefix] (const char* word) { return prefix + " " + word; };
    choice (layout, ids.wave, named ("Wave"), waveNames(), defaults.wave);
    integer (layout, ids.octave, named ("Octave"), defaults.octave, -3, 3, {});
    integer (layout, ids.semitone, named ("Semitone"), defaults.semitone, -12, 12, " st");
    linear (layout, ids.fine, named ("Fine"), defaults.fineCents, -100.0f, 100.0f, " ct", 1);
    percent (layout, ids.level, named ("Level"), defaults.level);
    percent (layout, ids.pulseWidth, named ("Pulse Width"), defaults.pulseWidth);
    integer (layout, ids.unison, named ("Unison"), defaults.unison, 1, 8, {});
    linear (layout, ids.detune, named ("Detune"), defaults.detuneCents, 0.0f, 100.0f, " ct", 1);
    percent (layout, ids.spread, named ("Spread"), defaults.spread);
}

struct EnvelopeIds
{
    const char* attack;
    const char* decay;
    const char* sustain;
    const char* release;
};

struct EnvelopeDefaults
{
    float attackSeconds;
    float decaySeconds;
    float sustain;
    float releaseSeconds;
};

float milliseconds (float seconds, float min, float max)
{
    return juce::jlimit (min, max, seconds * 1000.0f);
}

void addEnvelope (Layout& layout, const EnvelopeIds& ids, const juce::String& prefix, const EnvelopeDefaults& defaults)
{
    const auto named = [&prefix] (const char* word) { return prefix + " " + word; };
    skewed (layout, ids.attack, named ("Attack"), milliseconds (defaults.attackSeconds, 0.5f, 10000.0f), 0.5f, 10000.0f, " ms", 1);
    skewed (layout, ids.decay, named ("Decay"), milliseconds (defaults.decaySeconds, 1.0f, 20000.0f), 1.0f, 20000.0f, " ms", 1);
    percent (layout, ids.sustain, named ("Sustain"), defaults.sustain);
    skewed (layout, ids.release, named ("Release"), milliseconds (defaults.releaseSeconds, 2.0f, 20000.0f), 2.0f, 20000.0f, " ms", 1);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const dsp::EngineSettings d;
    Layout layout;

    addOscillator (layout, { "o1_wave", "o1_oct", "o1_semi", "o1_fine", "o1_level", "o1_pw", "o1_uni", "o1_detune", "o1_spread" },
                   "Osc 1", d.osc1);
    addOscillator (layout, { "o2_wave", "o2_oct", "o2_semi", "o2_fine", "o2_level", "o2_pw", "o2_uni", "o2_detune", "o2_spread" },
                   "Osc 2", d.osc2);
    percent (layout, "sub", "Sub", d.sub);
    percent (layout, "noise", "Noise", d.noise);

    choice (layout, "f_type", "Filter Type", { "LP 24 (Ladder)", "LP 12", "BP 12", "HP 12" }, d.filterType);
    addFloat (layout, "cutoff", "Cutoff", skewedRange (20.0f, 20000.0f), d.cutoffHz, parameterText::formatHz, parameterText::parseHz);
    percent (layout, "res", "Resonance", d.resonance);
    linear (layout, "drive", "Drive", d.driveDb, 0.0f, 24.0f, " dB", 1);
    percent (layout, "keytrk", "Key Track", d.keyTrack);
    linear (layout, "f_env", "Filter Env Amount", d.filterEnvSemitones, -48.0f, 48.0f, " st", 1);
    linear (layout, "vel_cut", "Velocity > Cutoff", d.velocityToCutoffSemitones, 0.0f, 24.0f, " st", 1);

    addEnvelope (layout, { "aenv_a", "aenv_d", "aenv_s", "aenv_r" }, "Amp",
                 { d.ampAttackSeconds, d.ampDecaySeconds, d.ampSustain, d.ampReleaseSeconds });
    addEnvelope (layout, { "fenv_a", "fenv_d", "fenv_s", "fenv_r" }, "Filter",
                 { d.filterAttackSeconds, d.filterDecaySeconds, d.filterSustain, d.filterReleaseSeconds });
    percent (layout, "vel_amp", "Velocity > Amp", d.velocityToAmp);

    choice (layout, "lfo_wave", "LFO Shape", { "Sine", "Triangle", "Saw", "Square", "Sample & Hold" }, d.lfoWave);
    skewed (layout, "lfo_rate", "LFO Rate", d.lfoRateHz, 0.02f, 30.0f, " Hz", 2);
    layout.add (std::make_unique<FiniteBoolParameter> (juce::ParameterID { "lfo_retrig", versionHint },
                                                       "LFO Key Retrigger", d.lfoRetrigger));
    skewed (layout, "lfo_pitch", "LFO > Pitch", d.lfoToPitchSemitones, 0.0f, 12.0f, " st", 2);
    linear (layout, "lfo_cut", "LFO > Cutoff", d.lfoToCutoffSemitones, 0.0f, 48.0f, " st", 1);
    linear (layout, "lfo_pw", "LFO > Pulse Width", d.lfoToWidth, 0.0f, 0.45f, {}, 2);

    choice (layout, "mode", "Voice Mode", { "Poly", "Mono (Legato)" }, d.voiceMode);
    skewed (layout, "glide", "Glide", d.glideSeconds * 1000.0f, 0.0f, 2000.0f, " ms", 0);
    integer (layout, "bend", "Bend Range", static_cast<int> (d.bendRangeSemitones), 0, 24, " st");

    percent (layout, "ch_mix", "Chorus Mix", d.chorusMix);
    skewed (layout, "ch_rate", "Chorus Rate", d.chorusRateHz, 0.05f, 5.0f, " Hz", 2);
    percent (layout, "ch_depth", "Chorus Depth", d.chorusDepth);
    percent (layout, "dl_mix", "Delay Mix", d.delayMix);
    skewed (layout, "dl_time", "Delay Time", d.delayMs, 10.0f, 2000.0f, " ms", 0);
    addFloat (layout, "dl_fb", "Delay Feedback", linearRange (0.0f, 0.95f), d.delayFeedback,
              parameterText::formatPercent, parameterText::parsePercent);
    percent (layout, "rv_mix", "Reverb Mix", d.reverbMix);
    linear (layout, "rv_size", "Reverb Size", d.reverbSize, 0.3f, 2.0f, "x", 2);
    skewed (layout, "rv_decay", "Reverb Decay", d.reverbDecaySeconds, 0.3f, 20.0f, " s", 2);
    percent (layout, "rv_damp", "Reverb Damping", d.reverbDamping);
    linear (layout, "master", "Master", d.masterDb, -36.0f, 12.0f, " dB", 1);

    return layout;
}
} // namespace nimbra
