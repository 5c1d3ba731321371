// Notes and automation through the CLAP glue reach the processor at their
// sample positions.
#include "clap/ClapPlugin.h"
#include "HostIo.h"
#include "PluginInstance.h"
#include "TestHost.h"
#include "plugin/NimbraFlurrProcessor.h"

#include <gtest/gtest.h>

using namespace nimbra::clap;
using namespace nimbra::clap::testing;

namespace
{
// Shared by processorMakesSound and SetUp, so the standalone check and the plug-in run at the same
// rate.
constexpr double sampleRate = 48000.0;
// A peak of 1e-4 is -80 dB full scale; every test counts samples at or below it as silent.
constexpr float audible = 1.0e-4f;

// Whether the processor itself renders a held note; silence there is not a
// fault of the CLAP glue.
bool processorMakesSound()
{
    // A bare processor, not the CLAP instance, so silence here means the processor makes no sound,
    // and the test is skipped instead of failed.
    nimbra::NimbraFlurrProcessor processor;
    processor.prepareToPlay (sampleRate, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // The note-on sits only in the first block; the buffer is cleared afterwards, so the later
    // blocks hold the note, and the peak over 8 × 512 = 4096 samples gives a slow attack time to
    // be heard.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.9f), 0);
    float peak = 0.0f;
    for (int block = 0; block < 8; ++block)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
        peak = std::max (peak, buffer.getMagnitude (0, buffer.getNumSamples()));
    }
    return peak > audible;
}

class ClapAudio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The check runs before init, so a skipped test never starts the plug-in.
        if (! processorMakesSound())
            GTEST_SKIP() << "the processor renders no sound yet, so there is nothing for the CLAP glue to carry";
        ASSERT_TRUE (plugin->init (plugin.get()));
        ASSERT_TRUE (plugin.startAudio (sampleRate, 512));
    }

    // A linear search by display name; CLAP_INVALID_ID when none matches, so callers can assert on
    // it.
    clap_id idOf (const char* name) const
    {
        for (const auto& info : plugin.parameterInfos())
            if (std::string (info.name) == name)
                return info.id;
        return CLAP_INVALID_ID;
    }

    TestHost host;
    // Declared after host, so it is built from a live host and destroyed before it.
    PluginInstance plugin { ClapPlugin::create (host.get()) };
};
} // namespace

TEST_F (ClapAudio, NoteOnSoundsFromItsSamplePosition)
{
    InputEvents in;
    OutputEvents out;
    AudioBlock block (512);
    // An empty first block sets the baseline: nothing may sound before a note arrives.
    ASSERT_EQ (plugin->process (plugin.get(), &block.process (in, out)), CLAP_PROCESS_CONTINUE);
    EXPECT_LT (block.peak(), audible) << "silent before any note";

    // The note is stamped at sample 100. The onset must fall in [100, 164): audio before 100 would
    // mean the note was applied at the block's start, and the 64 samples after it allow for the
    // attack.
    in.noteOn (100, 60, 0.9);
    ASSERT_EQ (plugin->process (plugin.get(), &block.process (in, out)), CLAP_PROCESS_CONTINUE);
    const auto onset = block.firstAudibleSample (audible);
    EXPECT_GE (onset, 100u);
    EXPECT_LT (onset, 164u);
    EXPECT_LE (block.peak(), 1.0f);
}

TEST_F (ClapAudio, RawMidiNotesSoundToo)
{
    InputEvents in;
    OutputEvents out;
    AudioBlock block (512);
    // A raw note-on for key 64 at sample 0. It is sent only in the first of four blocks, and the
    // peak is taken over all 2048 samples.
    in.midi (0, 0x90, 64, 100);
    float peak = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ (plugin->process (plugin.get(), &block.process (in, out)), CLAP_PROCESS_CONTINUE);
        peak = std::max (peak, block.peak());
        in.clear();
    }
    EXPECT_GT (peak, audible);
}

// A parameter change in the middle of a block acts from there on, not from
// the block's start.
TEST_F (ClapAudio, AutomationTakesEffectAtItsPosition)
{
    // Looked up by display name, so a renamed parameter fails the assert instead of automating the
    // wrong id.
    const auto master = idOf ("Master");
    ASSERT_NE (master, CLAP_INVALID_ID);

    InputEvents in;
    OutputEvents out;
    in.parameter (0, master, 0.0);
    in.noteOn (0, 48, 1.0);
    // 4096 samples let the note's attack settle before anything is measured.
    AudioBlock warmUp (4096);
    ASSERT_EQ (plugin->process (plugin.get(), &warmUp.process (in, out)), CLAP_PROCESS_CONTINUE);

    in.clear();
    // The drop lands in the middle of an 8192-sample block. The "after" window starts 3072 samples
    // later, which leaves room for smoothing. A fall of 36 dB is a factor of about 0.016, well
    // under the 0.1 the test asks for.
    in.parameter (4096, master, -36.0);
    AudioBlock block (8192);
    ASSERT_EQ (plugin->process (plugin.get(), &block.process (in, out)), CLAP_PROCESS_CONTINUE);

    const auto before = block.rms (0, 2048, 4096);
    const auto after = block.rms (0, 7168, 8192);
    ASSERT_GT (before, 1.0e-3) << "the held note sounds";
    EXPECT_LT (after, before * 0.1) << "36 dB less after the change";
    // The 512 samples just before the change must still be above half the earlier level.
    EXPECT_GT (block.rms (0, 3584, 4096), before * 0.5) << "nothing changed before the change's sample";
}

// A host that stamps a note past the block's end still gets it played, from
// the block's last sample on, not dropped.
TEST_F (ClapAudio, NoteStampedPastTheBlockIsNotLost)
{
    InputEvents in;
    OutputEvents out;
    AudioBlock block (512);
    // Sample 9999 is far past a 512-sample block. The note must not be dropped but clamped to the
    // last sample, 511, so nothing sounds earlier.
    in.noteOn (9999, 62, 0.9);
    ASSERT_EQ (plugin->process (plugin.get(), &block.process (in, out)), CLAP_PROCESS_CONTINUE);
    EXPECT_GE (block.firstAudibleSample (audible), 511u);

    in.clear();
    // This block has no events, so its sound proves the clamped note was kept.
    ASSERT_EQ (plugin->process (plugin.get(), &block.process (in, out)), CLAP_PROCESS_CONTINUE);
    EXPECT_GT (block.peak(), audible);
}
