#pragma once

#include "dsp/EngineSettings.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

// Every host parameter, declared once. The layout the host sees, the engine's
// snapshot, the CLAP glue, the renderer's --param and the tests all walk this
// table; nothing else lists parameters. Row order is the hosts' parameter
// order. IDs, ranges, kinds and defaults are what saved projects and presets
// store: tests/plugin/parameter-contract.json freezes them.
//
// A new parameter is one row here (appended to its group's run) plus the
// EngineSettings field it feeds and the engine code that reads that field.
namespace nimbra
{
enum class ParameterKind
{
    floating, // juce::AudioParameterFloat
    integer,  // juce::AudioParameterInt
    choice,   // juce::AudioParameterChoice, the value is the entry index
    toggle    // juce::AudioParameterBool
};

// How the control travel of a floating parameter spreads over its range.
enum class Mapping
{
    linear,
    fourthPower // half the travel below 1/16 of the span: short times, low frequencies
};

// The value text of a floating parameter. Integers always print their number
// and suffix; choices and switches their entry names.
enum class ValueText
{
    fixed,   // `decimals` places, then the suffix
    percent, // value x 100, "35%"
    hertz    // "999.9 Hz", "1.0 kHz"
};

// Writes a parameter's plain value into the EngineSettings field it feeds,
// converted to the field's unit, and reads the field back as a plain
// parameter value. Reading a default-constructed record gives the parameter's
// default, so the defaults live in EngineSettings alone. `store` runs on the
// audio thread.
struct EngineField
{
    void (*store) (dsp::EngineSettings&, float plainValue) noexcept = nullptr;
    float (*load) (const dsp::EngineSettings&) noexcept = nullptr;
};

struct ParameterRow
{
    std::string_view id;    // stored by hosts and presets: never changes
    std::string_view name;  // display name
    std::string_view group; // the host's group path, levels split by '/': "Effects/Chorus"
    ParameterKind kind = ParameterKind::floating;
    float min = 0.0f;       // plain range; choices 0 to entries - 1, switches 0 to 1
    float max = 1.0f;
    Mapping mapping = Mapping::linear;  // floating only
    ValueText text = ValueText::fixed;  // floating only
    int decimals = 0;                   // fixed text only
    std::string_view suffix {};         // fixed and integer texts
    std::span<const std::string_view> entries {}; // choice only, in index order
    EngineField field {};
    int versionHint = 1;    // the plug-in version that introduced the parameter
};

namespace parameterRows
{
// ---- Engine fields ---------------------------------------------------------

// `path` names a field of EngineSettings, through OscSettings where it is one:
// (&EngineSettings::sub) or (&EngineSettings::osc1, &OscSettings::level).
template <auto first, auto... rest>
constexpr auto& fieldOf (auto& record) noexcept
{
    if constexpr (sizeof...(rest) == 0)
        return record.*first;
    else
        return fieldOf<rest...> (record.*first);
}

enum class Conversion
{
    none,
    rounded,               // to the nearest whole number, halves away from zero
    millisecondsToSeconds, // ms parameter, seconds field
    pulseWidthLimits,      // held inside 0.05..0.95, where the pulse still sounds
    onFromHalf             // switch: on from 0.5 up
};

template <Conversion conversion, auto... path>
struct FieldAccess
{
    static void store (dsp::EngineSettings& settings, float value) noexcept
    {
        auto& field = fieldOf<path...> (settings);
        using Field = std::remove_reference_t<decltype (field)>;
        if constexpr (conversion == Conversion::none)
            field = value;
        else if constexpr (conversion == Conversion::rounded)
            field = static_cast<Field> (std::round (value));
        else if constexpr (conversion == Conversion::millisecondsToSeconds)
            field = value * 0.001f;
        else if constexpr (conversion == Conversion::pulseWidthLimits)
            field = std::fmin (0.95f, std::fmax (0.05f, value));
        else
            field = value >= 0.5f;
    }

    static float load (const dsp::EngineSettings& settings) noexcept
    {
        const auto field = fieldOf<path...> (settings);
        if constexpr (conversion == Conversion::millisecondsToSeconds)
            return field * 1000.0f;
        else if constexpr (conversion == Conversion::onFromHalf)
            return field ? 1.0f : 0.0f;
        else
            return static_cast<float> (field);
    }
};

template <Conversion conversion, auto... path>
inline constexpr EngineField engineField { &FieldAccess<conversion, path...>::store, &FieldAccess<conversion, path...>::load };

template <auto... path> inline constexpr auto asIs = engineField<Conversion::none, path...>;
template <auto... path> inline constexpr auto rounded = engineField<Conversion::rounded, path...>;
template <auto... path> inline constexpr auto secondsFromMs = engineField<Conversion::millisecondsToSeconds, path...>;
template <auto... path> inline constexpr auto pulseWidth = engineField<Conversion::pulseWidthLimits, path...>;
template <auto... path> inline constexpr auto onFromHalf = engineField<Conversion::onFromHalf, path...>;

// ---- Row makers, one per kind of parameter ----------------------------------

constexpr ParameterRow linear (std::string_view id, std::string_view name, std::string_view group, float min, float max,
                               std::string_view suffix, int decimals, EngineField field)
{
    return { .id = id, .name = name, .group = group, .kind = ParameterKind::floating, .min = min, .max = max,
             .mapping = Mapping::linear, .text = ValueText::fixed, .decimals = decimals, .suffix = suffix, .field = field };
}

constexpr ParameterRow skewed (std::string_view id, std::string_view name, std::string_view group, float min, float max,
                               std::string_view suffix, int decimals, EngineField field)
{
    auto row = linear (id, name, group, min, max, suffix, decimals, field);
    row.mapping = Mapping::fourthPower;
    return row;
}

constexpr ParameterRow percent (std::string_view id, std::string_view name, std::string_view group, EngineField field,
                                float max = 1.0f)
{
    return { .id = id, .name = name, .group = group, .kind = ParameterKind::floating, .min = 0.0f, .max = max,
             .text = ValueText::percent, .field = field };
}

constexpr ParameterRow frequency (std::string_view id, std::string_view name, std::string_view group, float min,
                                  float max, EngineField field)
{
    auto row = skewed (id, name, group, min, max, {}, 0, field);
    row.text = ValueText::hertz;
    return row;
}

constexpr ParameterRow integer (std::string_view id, std::string_view name, std::string_view group, int min, int max,
                                std::string_view suffix, EngineField field)
{
    return { .id = id, .name = name, .group = group, .kind = ParameterKind::integer, .min = static_cast<float> (min),
             .max = static_cast<float> (max), .suffix = suffix, .field = field };
}

constexpr ParameterRow choice (std::string_view id, std::string_view name, std::string_view group,
                               std::span<const std::string_view> entries, EngineField field)
{
    return { .id = id, .name = name, .group = group, .kind = ParameterKind::choice, .min = 0.0f,
             .max = static_cast<float> (entries.size()) - 1.0f, .entries = entries, .field = field };
}

constexpr ParameterRow toggle (std::string_view id, std::string_view name, std::string_view group, EngineField field)
{
    return { .id = id, .name = name, .group = group, .kind = ParameterKind::toggle, .min = 0.0f, .max = 1.0f, .field = field };
}

inline constexpr std::array<std::string_view, 4> waveNames { "Saw", "Square", "Triangle", "Sine" };
inline constexpr std::array<std::string_view, 4> filterTypeNames { "LP 24 (Ladder)", "LP 12", "BP 12", "HP 12" };
inline constexpr std::array<std::string_view, 5> lfoShapeNames { "Sine", "Triangle", "Saw", "Square", "Sample & Hold" };
inline constexpr std::array<std::string_view, 2> voiceModeNames { "Poly", "Mono (Legato)" };

inline constexpr std::string_view osc1 = "Osc 1", osc2 = "Osc 2", mixer = "Mixer", filter = "Filter",
                                  ampEnvelope = "Amp Envelope", filterEnvelope = "Filter Envelope", lfo = "LFO",
                                  voice = "Voice", chorus = "Effects/Chorus", delay = "Effects/Delay",
                                  reverb = "Effects/Reverb", output = "Output";

using S = dsp::EngineSettings;
using O = dsp::OscSettings;

// clang-format off
inline constexpr auto rows = std::to_array<ParameterRow> ({
    choice  ("o1_wave",    "Osc 1 Wave",        osc1, waveNames,                    rounded<&S::osc1, &O::wave>),
    integer ("o1_oct",     "Osc 1 Octave",      osc1, -3, 3, "",                    rounded<&S::osc1, &O::octave>),
    integer ("o1_semi",    "Osc 1 Semitone",    osc1, -12, 12, " st",               rounded<&S::osc1, &O::semitone>),
    linear  ("o1_fine",    "Osc 1 Fine",        osc1, -100.0f, 100.0f, " ct", 1,    asIs<&S::osc1, &O::fineCents>),
    percent ("o1_level",   "Osc 1 Level",       osc1,                               asIs<&S::osc1, &O::level>),
    percent ("o1_pw",      "Osc 1 Pulse Width", osc1,                               pulseWidth<&S::osc1, &O::pulseWidth>),
    integer ("o1_uni",     "Osc 1 Unison",      osc1, 1, 8, "",                     rounded<&S::osc1, &O::unison>),
    linear  ("o1_detune",  "Osc 1 Detune",      osc1, 0.0f, 100.0f, " ct", 1,       asIs<&S::osc1, &O::detuneCents>),
    percent ("o1_spread",  "Osc 1 Spread",      osc1,                               asIs<&S::osc1, &O::spread>),

    choice  ("o2_wave",    "Osc 2 Wave",        osc2, waveNames,                    rounded<&S::osc2, &O::wave>),
    integer ("o2_oct",     "Osc 2 Octave",      osc2, -3, 3, "",                    rounded<&S::osc2, &O::octave>),
    integer ("o2_semi",    "Osc 2 Semitone",    osc2, -12, 12, " st",               rounded<&S::osc2, &O::semitone>),
    linear  ("o2_fine",    "Osc 2 Fine",        osc2, -100.0f, 100.0f, " ct", 1,    asIs<&S::osc2, &O::fineCents>),
    percent ("o2_level",   "Osc 2 Level",       osc2,                               asIs<&S::osc2, &O::level>),
    percent ("o2_pw",      "Osc 2 Pulse Width", osc2,                               pulseWidth<&S::osc2, &O::pulseWidth>),
    integer ("o2_uni",     "Osc 2 Unison",      osc2, 1, 8, "",                     rounded<&S::osc2, &O::unison>),
    linear  ("o2_detune",  "Osc 2 Detune",      osc2, 0.0f, 100.0f, " ct", 1,       asIs<&S::osc2, &O::detuneCents>),
    percent ("o2_spread",  "Osc 2 Spread",      osc2,                               asIs<&S::osc2, &O::spread>),

    percent ("sub",        "Sub",               mixer,                              asIs<&S::sub>),
    percent ("noise",      "Noise",             mixer,                              asIs<&S::noise>),

    choice    ("f_type",   "Filter Type",       filter, filterTypeNames,            rounded<&S::filterType>),
    frequency ("cutoff",   "Cutoff",            filter, 20.0f, 20000.0f,            asIs<&S::cutoffHz>),
    percent   ("res",      "Resonance",         filter,                             asIs<&S::resonance>),
    linear    ("drive",    "Drive",             filter, 0.0f, 24.0f, " dB", 1,      asIs<&S::driveDb>),
    percent   ("keytrk",   "Key Track",         filter,                             asIs<&S::keyTrack>),
    linear    ("f_env",    "Filter Env Amount", filter, -48.0f, 48.0f, " st", 1,    asIs<&S::filterEnvSemitones>),
    linear    ("vel_cut",  "Velocity > Cutoff", filter, 0.0f, 24.0f, " st", 1,      asIs<&S::velocityToCutoffSemitones>),

    skewed  ("aenv_a",     "Amp Attack",        ampEnvelope, 0.5f, 10000.0f, " ms", 1,     secondsFromMs<&S::ampAttackSeconds>),
    skewed  ("aenv_d",     "Amp Decay",         ampEnvelope, 1.0f, 20000.0f, " ms", 1,     secondsFromMs<&S::ampDecaySeconds>),
    percent ("aenv_s",     "Amp Sustain",       ampEnvelope,                               asIs<&S::ampSustain>),
    skewed  ("aenv_r",     "Amp Release",       ampEnvelope, 2.0f, 20000.0f, " ms", 1,     secondsFromMs<&S::ampReleaseSeconds>),
    skewed  ("fenv_a",     "Filter Attack",     filterEnvelope, 0.5f, 10000.0f, " ms", 1,  secondsFromMs<&S::filterAttackSeconds>),
    skewed  ("fenv_d",     "Filter Decay",      filterEnvelope, 1.0f, 20000.0f, " ms", 1,  secondsFromMs<&S::filterDecaySeconds>),
    percent ("fenv_s",     "Filter Sustain",    filterEnvelope,                            asIs<&S::filterSustain>),
    skewed  ("fenv_r",     "Filter Release",    filterEnvelope, 2.0f, 20000.0f, " ms", 1,  secondsFromMs<&S::filterReleaseSeconds>),
    // After the filter envelope in host order, though hosts group it with the amp envelope.
    percent ("vel_amp",    "Velocity > Amp",    ampEnvelope,                               asIs<&S::velocityToAmp>),

    choice  ("lfo_wave",   "LFO Shape",         lfo, lfoShapeNames,                 rounded<&S::lfoWave>),
    skewed  ("lfo_rate",   "LFO Rate",          lfo, 0.02f, 30.0f, " Hz", 2,        asIs<&S::lfoRateHz>),
    toggle  ("lfo_retrig", "LFO Key Retrigger", lfo,                                onFromHalf<&S::lfoRetrigger>),
    skewed  ("lfo_pitch",  "LFO > Pitch",       lfo, 0.0f, 12.0f, " st", 2,         asIs<&S::lfoToPitchSemitones>),
    linear  ("lfo_cut",    "LFO > Cutoff",      lfo, 0.0f, 48.0f, " st", 1,         asIs<&S::lfoToCutoffSemitones>),
    linear  ("lfo_pw",     "LFO > Pulse Width", lfo, 0.0f, 0.45f, "", 2,            asIs<&S::lfoToWidth>),

    choice  ("mode",       "Voice Mode",        voice, voiceModeNames,              rounded<&S::voiceMode>),
    skewed  ("glide",      "Glide",             voice, 0.0f, 2000.0f, " ms", 0,     secondsFromMs<&S::glideSeconds>),
    integer ("bend",       "Bend Range",        voice, 0, 24, " st",                rounded<&S::bendRangeSemitones>),

    percent ("ch_mix",     "Chorus Mix",        chorus,                             asIs<&S::chorusMix>),
    skewed  ("ch_rate",    "Chorus Rate",       chorus, 0.05f, 5.0f, " Hz", 2,      asIs<&S::chorusRateHz>),
    percent ("ch_depth",   "Chorus Depth",      chorus,                             asIs<&S::chorusDepth>),
    percent ("dl_mix",     "Delay Mix",         delay,                              asIs<&S::delayMix>),
    skewed  ("dl_time",    "Delay Time",        delay, 10.0f, 2000.0f, " ms", 0,    asIs<&S::delayMs>),
    percent ("dl_fb",      "Delay Feedback",    delay,                              asIs<&S::delayFeedback>, 0.95f),
    percent ("rv_mix",     "Reverb Mix",        reverb,                             asIs<&S::reverbMix>),
    linear  ("rv_size",    "Reverb Size",       reverb, 0.3f, 2.0f, "x", 2,         asIs<&S::reverbSize>),
    skewed  ("rv_decay",   "Reverb Decay",      reverb, 0.3f, 20.0f, " s", 2,       asIs<&S::reverbDecaySeconds>),
    percent ("rv_damp",    "Reverb Damping",    reverb,                             asIs<&S::reverbDamping>),

    linear  ("master",     "Master",            output, -36.0f, 12.0f, " dB", 1,    asIs<&S::masterDb>),
});
// clang-format on

constexpr bool idsAreUnique()
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (rows[i].id == rows[j].id)
                return false;
    return true;
}
static_assert (idsAreUnique(), "two parameters share an ID");
} // namespace parameterRows

inline constexpr const auto& parameterTable = parameterRows::rows;
inline constexpr int parameterCount = static_cast<int> (parameterTable.size());

// The row of an ID, or nullptr for an ID this version does not know.
const ParameterRow* findParameter (std::string_view id) noexcept;

// The plain default: the row's field read from a default-constructed
// EngineSettings, limited to the range.
float defaultValue (const ParameterRow& row) noexcept;

// Integer, choice and switch parameters take whole-number steps.
constexpr bool isStepped (ParameterKind kind) noexcept { return kind != ParameterKind::floating; }
} // namespace nimbra
