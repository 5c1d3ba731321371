#pragma once

#include "dsp/voices/ChunkControls.h"
#include "dsp/effects/Chorus.h"
#include "dsp/blocks/DcBlocker.h"
#include "dsp/EngineConstants.h"
#include "dsp/EngineSettings.h"
#include "dsp/blocks/HalfbandDecimator.h"
#include "dsp/blocks/Lfo.h"
#include "dsp/MidiEvent.h"
#include "dsp/voices/NoteHandler.h"
#include "dsp/effects/Reverb.h"
#include "dsp/blocks/Smoother.h"
#include "dsp/effects/StereoDelay.h"
#include "dsp/voices/Voice.h"
#include "dsp/voices/VoiceBank.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <memory>
#include <span>

namespace nimbra::dsp
{
// The whole synthesizer for one host sample rate: sixteen voices at the voice rate,
// note handling, smoothed parameters, a 2:1 decimator and the effect chain.
// Built off the audio thread by create(); everything after that (processBlock, reset,
// applySnapshot, handleMidi) runs on the audio thread without allocating, locking or
// throwing. The time spans named here (block, chunk, control step) are those of
// EngineConstants.h.
class SynthEngine
{
public:
    // The seventeen smoothed values, in engine order. 0..10 step at the voice rate and
    // feed the chunk's control arrays; 11..16 step at the host rate in the effect loop.
    enum Smoothed : int
    {
        CutoffNote = 0,
        Resonance,
        DriveGain,
        Osc1Level,
        Osc2Level,
        SubLevel,
        NoiseLevel,
        Osc1Width,
        Osc2Width,
        BendSemitones,
        ModWheel,
        MasterGain,
        ChorusMix,
        DelayMix,
        DelayTimeSamples,
        ReverbMix,
        ReverbSize,
        smoothedCount
    };

    static constexpr float minSampleRate = 8000.0f;
    static constexpr float maxSampleRate = 768000.0f;

    // Null for a rate the engine cannot run at (not finite, or outside the limits above).
    static std::unique_ptr<SynthEngine> create (double sampleRateHz);

    SynthEngine (const SynthEngine&) = delete; // megabytes of delay memory; never copied by accident
    SynthEngine& operator= (const SynthEngine&) = delete;

    // Silence with parameters snapped to their targets. Write indices, the chorus
    // phase and the engine LFO carry on; voices are reseeded from their last note.
    void reset() noexcept;

    // Copies a parameter snapshot and moves the smoother targets; currents glide there.
    void applySnapshot (const EngineSettings& snapshot) noexcept;

    // One host block. nextEvent (MidiEvent&) -> bool yields the block's events in
    // buffer order and false when there are none left; each is handled at its exact
    // sample, between chunks.
    template <typename NextEvent>
        requires std::is_invocable_r_v<bool, NextEvent&, MidiEvent&>
    void processBlock (const EngineSettings& snapshot, float* left, float* right, int numSamples,
                       NextEvent&& nextEvent) noexcept
    {
        applySnapshot (snapshot);
        const int n = std::max (0, numSamples);
        int position = 0;
        MidiEvent event;
        while (nextEvent (event))
        {
            const int eventPosition = std::clamp (event.samplePosition, 0, n);
            if (eventPosition > position)
            {
                renderSpan (left, right, position, eventPosition);
                position = eventPosition;
            }
            handleMidi (event);
        }
        renderSpan (left, right, position, n);
    }

    void processBlock (const EngineSettings& snapshot, float* left, float* right, int numSamples,
                       std::span<const MidiEvent> events) noexcept;

    // Renders one chunk of n host samples (1..maxChunkHostSamples) in place into the outputs.
    void renderChunk (float* left, float* right, int n) noexcept;

    void handleMidi (const MidiEvent& event) noexcept;

    // No voice sounds and every stage after the voices holds only +0: the output is
    // +0 until a note starts, and rendering it costs next to nothing.
    bool silent() const noexcept;

    // Read-only view of the insides, for tests and tools that check them.
    struct Probe
    {
        float sampleRate;
        float voiceRate;
        const EngineSettings& settings;               // the latest snapshot
        const std::array<Voice, maxVoices>& voices;
        const NoteHandler& notes;
        const std::array<Smoother, smoothedCount>& smoothers;
        const EngineLfo& lfo;
        const ChunkControls& controls;                // the last chunk's per-sample controls (the LFO's while a voice sounds)
    };

    Probe probe() const noexcept
    {
        return { sampleRate, voiceRate, settings, voices, notes, smoothers, lfo, controls };
    }

    // Test hook. Off: each voice renders alone through Voice::render, as a lone voice
    // always does. Same output, slower for chords; tests hold the batched path against it.
    void setVoiceBatchingForTests (bool on) noexcept { batchVoices = on; }

    // Test hook. Off: big chords run their oscillators eight lanes at a time also where
    // the CPU could run sixteen. Same bits; tests hold the two against each other.
    void setWideLanesForTests (bool on) noexcept { voiceBank.wideLanes = on && wideLanesAvailable(); }

    // Test hook. Off: the decimator, DC blocker, effects and LFO work through silence
    // as through sound, where they would skip what can only give +0. Same bits.
    void setSilenceSkippingForTests (bool on) noexcept
    {
        skipSilence = decimatorLeft.skipWhenSilent = decimatorRight.skipWhenSilent = dcBlocker.skipWhenSilent = on;
        chorus.skipWhenSilent = delay.skipWhenSilent = reverb.skipWhenSilent = on;
    }

private:
    explicit SynthEngine (float sampleRateHz);

    // Rates.
    float sampleRate; // host rate, Hz
    float voiceRate;  // oversampling * sampleRate, Hz

    // Latest snapshot.
    EngineSettings settings;

    // Voices and the note state that drives them.
    std::array<Voice, maxVoices> voices;
    NoteHandler notes;
    VoiceBank voiceBank;
    bool batchVoices = true;
    bool skipSilence = true; // see setSilenceSkippingForTests

    // Smoothing and the per-chunk control arrays.
    std::array<Smoother, smoothedCount> smoothers;
    EngineLfo lfo;
    ChunkControls controls;
    alignas (32) std::array<float, maxChunkVoiceSamples> mixLeft {};
    alignas (32) std::array<float, maxChunkVoiceSamples> mixRight {};

    // Host-rate chain.
    HalfbandDecimator decimatorLeft, decimatorRight;
    DcBlocker dcBlocker;
    Chorus chorus;
    StereoDelay delay;
    Reverb reverb;

    // Host samples rendered since creation (modulo 2^32). Work that runs on a grid of
    // its own (the voices' control steps, the reverb taking its size) is placed by
    // this clock, never by where a block or chunk starts, so cutting blocks
    // differently cannot move it.
    uint32_t clock = 0;
    static constexpr int reverbSizePeriod = maxChunkHostSamples; // host samples between the reverb's size updates

    void renderSpan (float* left, float* right, int from, int to) noexcept
    {
        for (int start = from; start < to; start += maxChunkHostSamples)
        {
            const int length = std::min (maxChunkHostSamples, to - start);
            renderChunk (left + start, right + start, length);
        }
    }

    // Smoother targets and the settings of the blocks that hold them for a whole block.
    void configure (const EngineSettings& snapshot) noexcept;
    void renderVoices (int voiceSamples) noexcept;

    // The voices' shape for the current settings, worked out again only after a
    // snapshot changed them.
    const VoiceShape& currentVoiceShape() noexcept
    {
        if (! shapeValid)
        {
            voiceShape.configure (settings, voiceRate);
            shapeValid = true;
        }
        return voiceShape;
    }

    VoiceShape voiceShape;
    bool shapeValid = false; // cleared by applySnapshot when the settings change
    float reverbSize = 1.0f; // the smoothed size as the reverb last took it
    void renderEffects (float* left, float* right, int n) noexcept;
    void runReverb (float* left, float* right, const float* mix, const float* size, float sizeBefore, int n) noexcept;
    void runEffectsInOneSpan (float* left, float* right, const float* chorusMix, const float* delayTime,
                              bool steadyDelay, const float* delayMix, const float* reverbMix, int n) noexcept;
    void limitOutput (float* left, float* right, const float* masterGain, int n) noexcept;
};

static_assert (static_cast<int> (SynthEngine::BendSemitones) == static_cast<int> (ChunkControls::BendSemitones));
static_assert (static_cast<int> (SynthEngine::ModWheel) + 1 == ChunkControls::smoothedCount);
} // namespace nimbra::dsp
