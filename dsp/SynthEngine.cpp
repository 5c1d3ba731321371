#include "dsp/simd/CpuDispatch.h" // first: its build options cover everything below

#include "dsp/SynthEngine.h"

#include "dsp/EngineTargets.h"
#include "dsp/blocks/SoftLimit.h"
#include "dsp/effects/DampingChain.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace nimbra::dsp
{
namespace
{
// Time constants in seconds: fast enough to follow a knob, slow enough not to zipper.
constexpr float voiceSmoothingSeconds = 0.008f;
constexpr float mixSmoothingSeconds = 0.015f;
constexpr float delayTimeSmoothingSeconds = 0.12f; // slides like tape when dl_time moves
constexpr float reverbSizeSmoothingSeconds = 0.2f;

constexpr uint32_t resetSeedMask = 0x51ED270Bu;

// The engine LFO over n samples at the voice rate: its steps first, then the shape
// over the recorded phases with the wave chosen once, so that loop vectorises.
NIMBRA_HOT_CLONES void fillLfo (EngineLfo& lfo, float* values, int n) noexcept
{
    float phase[maxChunkVoiceSamples], held[maxChunkVoiceSamples];
    EngineLfo stepping = lfo;
    for (int j = 0; j < n; ++j)
    {
        phase[j] = stepping.phase;
        held[j] = stepping.held;
        stepping.step();
    }
    lfo = stepping;
    const int32_t wave = lfo.wave;

    const auto shapeAll = [&] (auto shape) noexcept
    {
        for (int j = 0; j < n; ++j)
            values[j] = lfoShape (shape, phase[j], held[j]);
    };
    switch (static_cast<LfoWave> (wave))
    {
        case LfoWave::Sine: shapeAll (std::integral_constant<int32_t, static_cast<int32_t> (LfoWave::Sine)> {}); break;
        case LfoWave::Triangle: shapeAll (std::integral_constant<int32_t, static_cast<int32_t> (LfoWave::Triangle)> {}); break;
        case LfoWave::Saw: shapeAll (std::integral_constant<int32_t, static_cast<int32_t> (LfoWave::Saw)> {}); break;
        case LfoWave::Square: shapeAll (std::integral_constant<int32_t, static_cast<int32_t> (LfoWave::Square)> {}); break;
        default: shapeAll (wave); break;
    }
}
} // namespace

std::unique_ptr<SynthEngine> SynthEngine::create (double sampleRateHz)
{
    if (! std::isfinite (sampleRateHz) || sampleRateHz < minSampleRate || sampleRateHz > maxSampleRate)
        return nullptr;
    try
    {
        return std::unique_ptr<SynthEngine> (new SynthEngine (static_cast<float> (sampleRateHz)));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

SynthEngine::SynthEngine (float sampleRateHz)
    : sampleRate (sampleRateHz),
      voiceRate (static_cast<float> (oversampling) * sampleRateHz),
      dcBlocker (sampleRateHz),
      chorus (sampleRateHz),
      delay (sampleRateHz),
      reverb (sampleRateHz)
{
    for (int k = 0; k < maxVoices; ++k)
        voices[static_cast<std::size_t> (k)].rng = XorShift32::seeded (Voice::initialSeed (k));

    for (int k = 0; k < smoothedCount; ++k)
    {
        const bool atVoiceRate = k <= ModWheel;
        float seconds = atVoiceRate ? voiceSmoothingSeconds : mixSmoothingSeconds;
        if (k == DelayTimeSamples)
            seconds = delayTimeSmoothingSeconds;
        else if (k == ReverbSize)
            seconds = reverbSizeSmoothingSeconds;
        smoothers[static_cast<std::size_t> (k)].configure (seconds, atVoiceRate ? voiceRate : sampleRate);
    }

    // Start from the built-in defaults; a preparation's snapshot then moves only targets.
    configure (settings);
    for (auto& smoother : smoothers)
        smoother.reset();
}

void SynthEngine::configure (const EngineSettings& s) noexcept
{
    const EngineTargets t = engineTargets (s, sampleRate, notes.bendNormalised);
    const auto target = [this] (Smoothed index, float value) noexcept { smoothers[static_cast<std::size_t> (index)].target = value; };
    target (CutoffNote, t.cutoffNote);
    target (Resonance, t.resonance);
    target (DriveGain, t.driveGain);
    target (Osc1Level, t.osc1Level);
    target (Osc2Level, t.osc2Level);
    target (SubLevel, t.subLevel);
    target (NoiseLevel, t.noiseLevel);
    target (Osc1Width, t.osc1Width);
    target (Osc2Width, t.osc2Width);
    target (BendSemitones, t.bendSemitones);
    target (MasterGain, t.masterGain);
    target (ChorusMix, t.chorusMix);
    target (DelayMix, t.delayMix);
    target (DelayTimeSamples, t.delaySamples);
    target (ReverbMix, t.reverbMix);
    target (ReverbSize, t.reverbSize);

    // The reverb takes its smoothed size on a grid of its own (runReverb).
    lfo.configure (s.lfoWave, s.lfoRateHz, voiceRate);
    chorus.configure (s.chorusRateHz, s.chorusDepth);
    delay.configure (s.delayFeedback);
}

void SynthEngine::applySnapshot (const EngineSettings& snapshot) noexcept
{
    if (! (snapshot == settings))
        shapeValid = false;
    settings = snapshot;
    configure (settings);
}

void SynthEngine::reset() noexcept
{
    for (auto& voice : voices)
    {
        // Reseeding from the last note keeps a reset from replaying the same unison phases.
        const auto seed = static_cast<uint32_t> (voice.startOrder) ^ resetSeedMask;
        voice = Voice {};
        voice.rng = XorShift32::seeded (seed);
    }
    notes.reset();

    decimatorLeft.reset();
    decimatorRight.reset();
    dcBlocker.reset();
    chorus.reset();
    delay.reset();
    reverb.reset();

    for (auto& smoother : smoothers)
        smoother.reset();
}

void SynthEngine::processBlock (const EngineSettings& snapshot, float* left, float* right, int numSamples,
                                std::span<const MidiEvent> events) noexcept
{
    std::size_t next = 0;
    processBlock (snapshot, left, right, numSamples, [&events, &next] (MidiEvent& event) noexcept
    {
        if (next == events.size())
            return false;
        event = events[next++];
        return true;
    });
}

void SynthEngine::handleMidi (const MidiEvent& event) noexcept
{
    notes.handleMidi (event.bytes, event.size, voices, settings, smoothers[BendSemitones], smoothers[ModWheel]);
}

bool SynthEngine::silent() const noexcept
{
    return std::none_of (voices.begin(), voices.end(), [] (const Voice& v) { return v.active; }) && decimatorLeft.silent()
           && decimatorRight.silent() && dcBlocker.atRest() && chorus.left.silent() && chorus.right.silent()
           && delay.silent() && reverb.silent();
}

void SynthEngine::renderChunk (float* left, float* right, int n) noexcept
{
    if (n <= 0)
        return;
    n = std::min (n, maxChunkHostSamples);
    const int voiceSamples = oversampling * n;
    controls.stepPhase = static_cast<int> ((static_cast<uint32_t> (oversampling) * clock) % Voice::controlInterval);

    for (int k = 0; k < ChunkControls::smoothedCount; ++k)
        smoothers[static_cast<std::size_t> (k)].fill (controls.values[k], voiceSamples);
    // Only voices read the LFO's values, and only where they do not restart an LFO of
    // their own with each note; with none sounding, or none reading, it just moves on.
    if (! skipSilence
        || (! settings.lfoRetrigger && std::any_of (voices.begin(), voices.end(), [] (const Voice& v) { return v.active; })))
        fillLfo (lfo, controls.values[ChunkControls::EngineLfo], voiceSamples);
    else
        for (int j = 0; j < voiceSamples; ++j)
            lfo.step();

    // Whole arrays: a fixed size clears in a few vector stores, not a library call.
    mixLeft.fill (0.0f);
    mixRight.fill (0.0f);
    renderVoices (voiceSamples);

    HalfbandDecimator::processPair (decimatorLeft, decimatorRight, mixLeft.data(), mixRight.data(), left, right, n);

    renderEffects (left, right, n);
    clock += static_cast<uint32_t> (n);
}

void SynthEngine::renderVoices (int voiceSamples) noexcept
{
    const VoiceShape& shape = currentVoiceShape();
    // A lone voice renders in half the time on its own (its filters then overlap with its
    // sources) as in one lane of the bank; two voices break even, and every further voice
    // costs the lanes little (VoiceBench renderVoices).
    const auto sounding = std::count_if (voices.begin(), voices.end(), [] (const Voice& v) { return v.active; });
    if (! batchVoices || sounding < 2)
    {
        for (auto& voice : voices)
            if (voice.active)
                voice.render (settings, shape, controls, mixLeft.data(), mixRight.data(), voiceSamples, voiceRate);
        return;
    }

    voiceBank.clear();
    for (auto& voice : voices)
        if (voice.active)
            voiceBank.add (voice);
    voiceBank.render (settings, shape, controls, mixLeft.data(), mixRight.data(), voiceSamples, voiceRate);
}

void SynthEngine::runReverb (float* left, float* right, const float* mix, const float* size, float sizeBefore,
                             int n) noexcept
{
    // Decay and damping follow the settings at once (a no-op while they stay); the
    // size, smoothed per sample, is taken every reverbSizePeriod samples of the clock,
    // as the value its smoother held before that sample.
    reverb.configure (reverbSize, settings.reverbDecaySeconds, settings.reverbDamping);
    const auto sinceUpdate = static_cast<int> (clock % reverbSizePeriod);
    int from = 0;
    for (int at = sinceUpdate == 0 ? 0 : reverbSizePeriod - sinceUpdate; at < n; at += reverbSizePeriod)
    {
        if (at > from)
            reverb.process (left + from, right + from, mix + from, at - from);
        reverbSize = at == 0 ? sizeBefore : size[at - 1];
        reverb.configure (reverbSize, settings.reverbDecaySeconds, settings.reverbDamping);
        from = at;
    }
    reverb.process (left + from, right + from, mix + from, n - from);
}

NIMBRA_HOT_CLONES void SynthEngine::renderEffects (float* left, float* right, int n) noexcept
{
    // The host-rate smoothers first, then the DC blocker and each effect over the whole
    // chunk: the same samples as stepping them one sample after the other.
    alignas (32) float masterGain[maxChunkHostSamples] {}, chorusMix[maxChunkHostSamples] {},
        delayMix[maxChunkHostSamples] {}, delayTime[maxChunkHostSamples] {}, reverbMix[maxChunkHostSamples] {},
        size[maxChunkHostSamples] {};
    const float sizeBefore = smoothers[ReverbSize].current;
    smoothers[MasterGain].fill (masterGain, n);
    smoothers[ChorusMix].fill (chorusMix, n);
    smoothers[DelayMix].fill (delayMix, n);
    smoothers[DelayTimeSamples].fill (delayTime, n);
    smoothers[ReverbMix].fill (reverbMix, n);
    smoothers[ReverbSize].fill (size, n);

    // The reverb takes its size at the chunk's start (runReverb) or not within it. An idle
    // engine keeps to the plain path, where each effect skips its silence whole.
    const auto sinceUpdate = static_cast<int> (clock % reverbSizePeriod);
    const bool idle = delay.silent() && reverb.silent() && allPositiveZero (left, n) && allPositiveZero (right, n);
    const StereoDelay::Spans delaySpans = idle ? StereoDelay::Spans {} : delay.spansFor (delayTime, n);
    if (! idle && (sinceUpdate == 0 || reverbSizePeriod - sinceUpdate >= n) && delaySpans.length >= n)
    {
        reverb.configure (reverbSize, settings.reverbDecaySeconds, settings.reverbDamping);
        if (sinceUpdate == 0)
        {
            reverbSize = sizeBefore;
            reverb.configure (reverbSize, settings.reverbDecaySeconds, settings.reverbDamping);
        }
        if (reverb.longestSpan() >= n)
        {
            runEffectsInOneSpan (left, right, chorusMix, delayTime, delaySpans.steady, delayMix, reverbMix, n);
            limitOutput (left, right, masterGain, n);
            return;
        }
    }
    dcBlocker.process (left, right, n);
    chorus.process (left, right, chorusMix, n);
    delay.process (left, right, delayTime, delayMix, n);
    runReverb (left, right, reverbMix, size, sizeBefore, n);
    limitOutput (left, right, masterGain, n);
}

// The delay's tone filters and the reverb's damping read only their lines, so with the
// chunk one span of each they step ahead of the chorus, in one loop with the DC blocker:
// each of the four chains then waits only on itself. The same steps as the DC blocker
// and the effects one after the other.
NIMBRA_HOT_CLONES void SynthEngine::runEffectsInOneSpan (float* left, float* right, const float* chorusMix,
                                                         const float* delayTime, bool steadyDelay, const float* delayMix,
                                                         const float* reverbMix, int n) noexcept
{
    delay.readAhead (delayTime, n, steadyDelay);
    reverb.readAhead (n);
    DampingChain<float> toneLeft (delay.toneLeft, delay.toneCoef), toneRight (delay.toneRight, delay.toneCoef);
    DampingChain<lanes::LaneVector> damping (lanes::load (reverb.damp.data()), reverb.dampCoef);
    float toneOfLeft[maxChunkHostSamples], toneOfRight[maxChunkHostSamples];
    const auto* lineOutputs = reinterpret_cast<const StoredLaneVector*> (reverb.ahead.data());
    auto* damped = reinterpret_cast<StoredLaneVector*> (reverb.damped.data());
    const bool blockDc = ! dcBlocker.skips (left, right, n);
    DcBlocker::Pass dc = dcBlocker.begin();
    for (int i = 0; i < n; ++i)
    {
        if (blockDc)
            DcBlocker::step (dc, left[i], right[i]);
        toneOfLeft[i] = toneLeft.step (delay.echoLeft[static_cast<std::size_t> (i)]);
        toneOfRight[i] = toneRight.step (delay.echoRight[static_cast<std::size_t> (i)]);
        damped[i] = damping.step (lineOutputs[i]);
    }
    toneLeft.settle (delay.echoLeft.data(), toneOfLeft, n);
    toneRight.settle (delay.echoRight.data(), toneOfRight, n);
    damping.settle (lineOutputs, damped, n);
    if (blockDc)
        dcBlocker.end (dc);

    chorus.process (left, right, chorusMix, n);
    if (! delay.skips (left, right, n))
    {
        delay.finishAhead (left, right, delayMix, toneOfLeft, toneOfRight, n);
        delay.toneLeft = toneLeft.state;
        delay.toneRight = toneRight.state;
    }
    if (! reverb.skips (left, right, n))
    {
        lanes::store (reverb.damp.data(), damping.state);
        reverb.finishAhead (left, right, reverbMix, n);
    }
}

NIMBRA_HOT_CLONES void SynthEngine::limitOutput (float* left, float* right, const float* masterGain, int n) noexcept
{
    // The gain is never negative, so +0 in stays +0 out: silence needs no work.
    if (skipSilence && allPositiveZero (left, n) && allPositiveZero (right, n))
        return;
    for (int i = 0; i < n; ++i)
    {
        left[i] = softLimit (masterGain[i] * left[i]);
        right[i] = softLimit (masterGain[i] * right[i]);
    }
}
} // namespace nimbra::dsp
