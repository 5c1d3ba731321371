#pragma once

// One processor for a whole fuzzing run: building one per input would spend the
// run parsing the factory library. Its user data folder is a fresh temporary one.

#include "plugin/NimbraFlurrProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace nimbra::fuzz
{
[[noreturn]] inline void fail (const char* what, const juce::String& detail = {})
{
    std::fprintf (stderr, "fuzz: %s %s\n", what, detail.toRawUTF8());
    std::abort();
}

// A RAM-backed temporary folder where there is one: the file fuzzers write and
// flush on every input.
inline juce::File scratchFolder (const char* name)
{
    const juce::File shm ("/dev/shm");
    const auto base = shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
    auto folder = base.getChildFile (juce::String ("nimbra-fuzz-") + name + "-" + juce::Uuid().toString());
    folder.createDirectory();
    return folder;
}

struct FuzzProcessor
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File userData = scratchFolder ("processor");
    NimbraFlurrProcessor processor { userData };

    FuzzProcessor() { processor.prepareToPlay (48000.0, 256); }
    ~FuzzProcessor() { userData.deleteRecursively(); }
};

inline NimbraFlurrProcessor& sharedProcessor()
{
    static auto* instance = new FuzzProcessor(); // never destroyed: libFuzzer exits from anywhere
    return instance->processor;
}

// Every parameter finite and inside its range, in plain and normalised form.
inline void checkParameters (NimbraFlurrProcessor& processor)
{
    for (auto* base : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base);
        if (parameter == nullptr)
            continue;
        const float normalised = parameter->getValue();
        const float plain = processor.apvts.getRawParameterValue (parameter->paramID)->load();
        const auto& range = parameter->getNormalisableRange();
        if (! (normalised >= 0.0f && normalised <= 1.0f) || ! (plain >= range.start && plain <= range.end))
            fail ("parameter out of range:", parameter->paramID + " " + juce::String (plain));
    }
}

// One block with a chord: the output must be finite and within the clipper's limit.
inline void checkRender (NimbraFlurrProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, 1.0f), 0);
    processor.processBlock (buffer, midi);
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    processor.processBlock (buffer, off);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (const float v = buffer.getSample (channel, i); ! std::isfinite (v) || std::abs (v) > 1.0f)
                fail ("output not finite or beyond 1:", juce::String (v));
}
} // namespace nimbra::fuzz
