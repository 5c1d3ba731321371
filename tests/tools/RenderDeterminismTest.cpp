/*
 * Checks that an offline render is repeatable bit for bit. A helper applies a factory preset to a
 * processor and renders a phrase with fixed settings. The same preset and phrase are rendered once
 * in a fresh processor and once in a second processor that has just rendered another preset. The
 * two buffers are then compared byte by byte.
 */
#include "plugin/NimbraFlurrProcessor.h"
#include "support/ScratchFolder.h"
#include "tools/render/CategoryPhrase.h"
#include "tools/render/DemoPhrase.h"
#include "tools/render/OfflineRenderer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace nimbra;

namespace
{
// memcmp compares bits, so this is stricter than comparing floats with ==.
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;
    return true;
}

juce::AudioBuffer<float> render (NimbraFlurrProcessor& processor, const juce::String& key, const juce::MidiMessageSequence& phrase)
{
    const auto* preset = processor.library.find (key);
    // A missing key only records a failure; the render still runs with whichever preset was
    // current.
    EXPECT_NE (preset, nullptr) << key;
    if (preset != nullptr)
        processor.currentPreset.applyPreset (*preset);
    return render::renderOffline (processor, phrase, render::RenderSettings { 48000.0, 256, true });
}

// Same preset, phrase and settings give the same bits: in a fresh instance, and
// in one that has just rendered something else (as --all-presets does).
TEST (RenderDeterminism, SameInputSameBits)
{
    ScratchFolder scratch;
    NimbraFlurrProcessor first (scratch.path());
    NimbraFlurrProcessor second (scratch.path());

    const auto once = render (first, "factory/Honey Lead", render::demoPhrase());
    // This result is thrown away. It leaves the second processor with another preset's state, so
    // leftover state would show as a difference in `again`.
    render (second, "factory/Velvet Ensemble", render::categoryPhrase (presets::Category::strings));
    const auto again = render (second, "factory/Honey Lead", render::demoPhrase());

    // Longer than one second at 48 kHz, and with an RMS above 0.01, so the comparison is not of a
    // trivially short or silent buffer.
    ASSERT_GT (once.getNumSamples(), 48000);
    EXPECT_GT (once.getRMSLevel (0, 0, once.getNumSamples()), 0.01f);
    EXPECT_TRUE (identical (once, again));
}
} // namespace
