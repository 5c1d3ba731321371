// Numbers that are not numbers, or too large for a float, reaching the parameters
// through every way in: a preset in memory, a preset file's text, a state block
// and the parameter setters a host calls. None may leave a non-finite parameter or
// a non-finite sample. What happens instead is fixed per way in:
//  - preset (memory or file): such a value counts as absent, so the default;
//  - state block: counts as not mentioned, so the value before the restore stays;
//  - setter: NaN is ignored, anything else outside 0..1 is clamped. A whole-number
//    or choice parameter rounds NaN inside the framework before anything can see
//    it, so there it only lands on some value within the range.
// A finite but absurd magnitude is clamped to the range everywhere.

#include "presets/PresetJson.h"
#include "tests/plugin/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
using nimbra::NimbraFlurrProcessor;
using nimbra::presets::Preset;
using nimbra::presets::parsePreset;

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

enum class Outcome
{
    keep,             // the value before
    keepIfContinuous, // the value before; any in-range value for whole numbers and choices
    defaultValue,     // the parameter's default
    rangeEnd,         // normalised 1
    rangeStart        // normalised 0
};

using Route = std::function<void (NimbraFlurrProcessor&)>;

std::vector<juce::RangedAudioParameter*> parametersOf (NimbraFlurrProcessor& p)
{
    std::vector<juce::RangedAudioParameter*> parameters;
    for (auto* base : p.getParameters())
        parameters.push_back (dynamic_cast<juce::RangedAudioParameter*> (base));
    return parameters;
}

Route presetInMemory (float value)
{
    return [value] (NimbraFlurrProcessor& p)
    {
        Preset preset;
        preset.name = "Hostile";
        for (auto* parameter : parametersOf (p))
            preset.params[parameter->paramID] = value;
        p.currentPreset.applyPreset (preset);
    };
}

Route presetFileText (juce::String number)
{
    return [number] (NimbraFlurrProcessor& p)
    {
        juce::String params;
        for (auto* parameter : parametersOf (p))
            params << (params.isEmpty() ? "" : ", ") << "\"" << parameter->paramID << "\": " << number;
        const auto preset = parsePreset (juce::JSON::parse ("{\"name\": \"Hostile\", \"category\": \"Pad\", "
                                                                         "\"params\": {" + params + "}}"));
        ASSERT_TRUE (preset.has_value());
        p.currentPreset.applyPreset (*preset);
    };
}

Route stateBlock (juce::String number)
{
    return [number] (NimbraFlurrProcessor& p)
    {
        juce::String xml = "<NimbraFlurr>";
        for (auto* parameter : parametersOf (p))
            xml << "<PARAM id=\"" << parameter->paramID << "\" value=\"" << number << "\"/>";
        xml << "</NimbraFlurr>";
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    };
}

Route hostSetter (float normalised)
{
    return [normalised] (NimbraFlurrProcessor& p)
    {
        for (auto* parameter : parametersOf (p))
            parameter->setValueNotifyingHost (normalised);
    };
}

struct Case
{
    const char* name;
    Route route;
    Outcome outcome;
};

const Case cases[] = {
    { "preset NaN", presetInMemory (nan), Outcome::defaultValue },
    { "preset +inf", presetInMemory (inf), Outcome::defaultValue },
    { "preset -inf", presetInMemory (-inf), Outcome::defaultValue },
    { "preset 1e30", presetInMemory (1.0e30f), Outcome::rangeEnd },
    { "preset -1e30", presetInMemory (-1.0e30f), Outcome::rangeStart },
    { "file 1e999", presetFileText ("1e999"), Outcome::defaultValue },
    { "file -1e999", presetFileText ("-1e999"), Outcome::defaultValue },
    { "file 1e39 (beyond float)", presetFileText ("1e39"), Outcome::defaultValue },
    { "file 1e30", presetFileText ("1e30"), Outcome::rangeEnd },
    { "file -1e30", presetFileText ("-1e30"), Outcome::rangeStart },
    { "state nan", stateBlock ("nan"), Outcome::keep },
    { "state inf", stateBlock ("inf"), Outcome::keep },
    { "state -inf", stateBlock ("-inf"), Outcome::keep },
    { "state 1e39 (beyond float)", stateBlock ("1e39"), Outcome::keep },
    { "state 1e30", stateBlock ("1e30"), Outcome::rangeEnd },
    { "state -1e30", stateBlock ("-1e30"), Outcome::rangeStart },
    { "setter NaN", hostSetter (nan), Outcome::keepIfContinuous },
    { "setter +inf", hostSetter (inf), Outcome::rangeEnd },
    { "setter -inf", hostSetter (-inf), Outcome::rangeStart },
    { "setter 1e30", hostSetter (1.0e30f), Outcome::rangeEnd },
    { "setter -1e30", hostSetter (-1.0e30f), Outcome::rangeStart },
};

// Off the defaults and off the range ends, so every outcome is told apart.
void moveEveryParameter (NimbraFlurrProcessor& p)
{
    for (auto* parameter : parametersOf (p))
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.7f : 0.3f);
}

float expectedNormalised (const juce::RangedAudioParameter& parameter, Outcome outcome, float before)
{
    switch (outcome)
    {
        case Outcome::keep:
        case Outcome::keepIfContinuous: return before;
        case Outcome::defaultValue: return parameter.convertTo0to1 (parameter.convertFrom0to1 (parameter.getDefaultValue()));
        case Outcome::rangeEnd: return 1.0f;
        case Outcome::rangeStart: return 0.0f;
    }
    return -1.0f;
}

TEST (NonFiniteValues, NeverReachAParameterOrTheSound)
{
    for (const auto& c : cases)
    {
        NimbraFlurrProcessor p;
        p.prepareToPlay (48000.0, 512);
        moveEveryParameter (p);
        std::vector<float> before;
        for (auto* parameter : parametersOf (p))
            before.push_back (parameter->getValue());

        c.route (p);

        const auto parameters = parametersOf (p);
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            const auto& parameter = *parameters[i];
            const float plain = p.apvts.getRawParameterValue (parameter.paramID)->load();
            ASSERT_TRUE (std::isfinite (parameter.getValue()) && std::isfinite (plain)) << c.name << ": " << parameter.paramID;
            const bool wholeNumbers = dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr
                                      || dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr;
            if (c.outcome == Outcome::keepIfContinuous && wholeNumbers)
                EXPECT_TRUE (parameter.getValue() >= 0.0f && parameter.getValue() <= 1.0f) << c.name << ": " << parameter.paramID;
            else
                EXPECT_NEAR (parameter.getValue(), expectedNormalised (parameter, c.outcome, before[i]), 1.0e-4f)
                    << c.name << ": " << parameter.paramID;
        }

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 48, 1.0f), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 84, 1.0f), 17);
        for (int block = 0; block < 20; ++block)
        {
            p.processBlock (buffer, midi);
            midi.clear();
            for (int channel = 0; channel < 2; ++channel)
                for (int s = 0; s < buffer.getNumSamples(); ++s)
                    ASSERT_LE (std::abs (buffer.getSample (channel, s)), 1.0f) << c.name << ": block " << block;
        }
    }
}
} // namespace
