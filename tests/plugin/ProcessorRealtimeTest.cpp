// Real-time safety of the render path, measured on the processor as a host drives it.

#include "tests/support/RealtimeProbe.h"
#include "tests/plugin/ProcessorRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <vector>

namespace nimbra
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

using Probe = test::RealtimeProbe;

// Measures the CPU time of the calling thread only, using CLOCK_THREAD_CPUTIME_ID, so time spent
// descheduled by other load is not counted.
double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1.0e-9 * static_cast<double> (t.tv_nsec);
}

// Blocks crowded with everything a keyboard and a controller can send.
std::vector<juce::MidiBuffer> busyMidi (int blocks)
{
    // Each block holds 24 note pairs, with note-ons on random channels and note-offs always on
    // channel 1. It also holds a pitch-wheel event every 16 samples, a mod-wheel change every 32
    // samples from sample 8, and sustain switching on and off on alternate blocks. Every seventh
    // block (b = 6, 13, …) ends with all-notes-off. The fixed seed 42 makes every run identical.
    std::vector<juce::MidiBuffer> result (static_cast<std::size_t> (blocks));
    juce::Random random (42);
    for (int b = 0; b < blocks; ++b)
    {
        auto& midi = result[static_cast<std::size_t> (b)];
        for (int i = 0; i < 24; ++i)
        {
            const int note = 36 + random.nextInt (48);
            const int at = random.nextInt (blockSize);
            midi.addEvent (juce::MidiMessage::noteOn (1 + random.nextInt (16), note, static_cast<juce::uint8> (1 + random.nextInt (127))), at);
            // The note-off offset is the note-on offset plus a random amount, capped at sample
            // 255, so it is never earlier than its note-on.
            midi.addEvent (juce::MidiMessage::noteOff (1, note), std::min (blockSize - 1, at + random.nextInt (blockSize)));
        }
        for (int at = 0; at < blockSize; at += 16)
            midi.addEvent (juce::MidiMessage::pitchWheel (1, random.nextInt (16384)), at);
        for (int at = 8; at < blockSize; at += 32)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, random.nextInt (128)), at);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, b % 2 == 0 ? 127 : 0), blockSize / 2);
        midi.addEvent (juce::MidiMessage::channelPressureChange (1, 80), 3);
        midi.addEvent (juce::MidiMessage::programChange (1, 5), 4);
        if (b % 7 == 6)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), blockSize - 1);
    }
    return result;
}

// Checks the probe itself. One new/delete pair and one malloc/free pair must count as exactly two
// allocations, and an uncontended scoped_lock must register at least one lock.
TEST (ProcessorRealtime, TheProbesSeeAllocationsAndLocks)
{
    std::mutex mutex;
    Probe probe;
    // Through volatile pointers, so the optimiser cannot drop the pairs.
    int* volatile number = new int (3);
    delete number;
    void* volatile bytes = std::malloc (16);
    std::free (bytes);
    { const std::scoped_lock lock (mutex); }
    EXPECT_EQ (probe.allocations(), 2);
    EXPECT_GE (probe.locks(), 1);
}

TEST (ProcessorRealtime, BusyBlocksOfTheHeaviestPatchNeitherAllocateNorLock)
{
    NimbraFlurrProcessor p;
    rig::setHeaviestPatch (p);
    p.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    // The MIDI blocks are built before any probe exists, so their own allocations are not counted.
    auto blocks = busyMidi (64);

    float peak = 0.0f;
    long allocations = 0, locks = 0;
    // Three passes over 64 blocks make 192 blocks. Each probe lives only around processBlock, so
    // the peak measurement after it is not counted.
    for (int pass = 0; pass < 3; ++pass)
        for (auto& midi : blocks)
        {
            {
                const Probe probe;
                p.processBlock (buffer, midi);
                allocations += probe.allocations();
                locks += probe.locks();
            }
            peak = std::max (peak, buffer.getMagnitude (0, blockSize));
        }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
    // The peak must be above 0.1 to prove the heaviest patch is really sounding, and no higher
    // than 1.0, the clipper's limit.
    EXPECT_GT (peak, 0.1f);
    EXPECT_LE (peak, 1.0f);
}

TEST (ProcessorRealtime, SilentTailCostsNoMoreThanALoudOne)
{
    NimbraFlurrProcessor p;
    // A 100 ms release with a long reverb, strong delay feedback and chorus keeps an effects tail
    // ringing well after the voices stop.
    rig::setPlain (p, { { "aenv_r", 100.0f }, { "rv_decay", 2.5f }, { "rv_mix", 0.5f }, { "dl_mix", 0.5f },
                        { "dl_fb", 0.6f }, { "ch_mix", 0.5f } });
    p.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int note : { 48, 55, 60, 64, 67, 71 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 0);
    p.processBlock (buffer, midi);
    midi.clear();
    // Two hundred blocks of 256 samples hold the chord for about 1.07 s.
    for (int block = 0; block < 200; ++block)
        p.processBlock (buffer, midi);
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    p.processBlock (buffer, midi);
    midi.clear();
    // A hundred blocks are about 0.53 s, far past the 100 ms release. What is measured next is
    // therefore the effects tail alone.
    for (int block = 0; block < 100; ++block) // the voices' releases end
        p.processBlock (buffer, midi);

    // Cheapest of several runs of blocks, so other load on the machine drops out.
    const auto cheapestRun = [&]
    {
        // Sixteen runs of 40 blocks each (10240 samples, about 0.21 s per run). The fastest run is
        // kept, and the peak is taken over all runs.
        double best = 1.0e9;
        float peak = 0.0f;
        for (int run = 0; run < 16; ++run)
        {
            const double start = threadSeconds();
            for (int block = 0; block < 40; ++block)
            {
                p.processBlock (buffer, midi);
                peak = std::max (peak, buffer.getMagnitude (0, blockSize));
            }
            best = std::min (best, threadSeconds() - start);
        }
        return std::make_pair (best, peak);
    };

    const auto [loudTail, loudPeak] = cheapestRun();
    // 60 s at 48000 Hz is 2,880,000 samples, or 11250 blocks of 256. This lets the tails decay
    // until the output is tiny.
    for (int block = 0; block < static_cast<int> (60.0 * sampleRate) / blockSize; ++block)
        p.processBlock (buffer, midi);
    const auto [silentTail, silentPeak] = cheapestRun();

    ASSERT_GT (loudPeak, 1.0e-3f);
    // The silent peak must be below 1e-6, which proves the second timing really measured a decayed
    // tail and not a loud one.
    EXPECT_LT (silentPeak, 1.0e-6f);
    // Denormal arithmetic costs tens of times more; twice the time is noise on a busy machine.
    EXPECT_LT (silentTail, 2.0 * loudTail) << "loud " << loudTail << " s, silent " << silentTail << " s";
}
} // namespace
} // namespace nimbra
