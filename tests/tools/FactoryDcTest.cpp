// No factory preset may put DC on the output: narrow pulses and heavy drive leave an
// offset on a held note, which the engine must take off before it reaches the host.
#include "plugin/NimbraFlurrProcessor.h"
#include "support/ScratchFolder.h"
#include "tools/render/OfflineRenderer.h"
#include "tools/render/Phrase.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nimbra;

namespace
{
// Well below anything audible, and 30 dB below what the offset reached before it was
// taken off (up to -22 dBFS on a held note).
constexpr double dcLimitDb = -50.0;

// Middle C held for three seconds; the mean is taken over the last two, after the
// attack. Measured at this length the loudest preset's remaining mean is -66 dBFS
// (slow wander of its modulation, not DC).
constexpr double heldSeconds = 3.0;
constexpr double settleSeconds = 1.0;

double meanDb (const juce::AudioBuffer<float>& audio, int channel, int from)
{
    double sum = 0.0;
    for (int i = from; i < audio.getNumSamples(); ++i)
        sum += audio.getSample (channel, i);
    return 20.0 * std::log10 (std::abs (sum / (audio.getNumSamples() - from)) + 1.0e-12);
}

TEST (FactoryPresets, HeldNoteCarriesNoDc)
{
    ScratchFolder scratch;
    NimbraFlurrProcessor processor (scratch.path());
    const render::RenderSettings settings { 48000.0, 256, false };
    const auto heldNote = render::Phrase().note (0.0, heldSeconds, 60, 100.0f / 127.0f).finish (heldSeconds);
    const auto from = static_cast<int> (settleSeconds * settings.sampleRate);

    ASSERT_FALSE (processor.library.factoryPresets.empty());
    for (const auto& preset : processor.library.factoryPresets)
    {
        processor.currentPreset.applyPreset (preset);
        const auto audio = render::renderOffline (processor, heldNote, settings);
        ASSERT_GT (audio.getNumSamples(), from);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_LT (meanDb (audio, channel, from), dcLimitDb) << preset.name << ", channel " << channel;
    }
}
} // namespace
