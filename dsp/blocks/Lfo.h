#pragma once

#include "dsp/blocks/FastSine.h"
#include "dsp/blocks/Random.h"
#include "dsp/simd/AnyLane.h"

#include <cstdint>

namespace nimbra::dsp
{
enum class LfoWave : int32_t
{
    Sine = 0,
    Triangle = 1,
    Saw = 2,
    Square = 3,
    SampleHold = 4
};

// Value in -1..1 at phase p in [0, 1); held is the sample-and-hold level. For a float
// or a GCC vector of voices' LFOs.
template <typename F>
inline F lfoShape (int32_t wave, F p, F held) noexcept
{
    switch (static_cast<LfoWave> (wave))
    {
        case LfoWave::Sine: return fastSine (p);
        case LfoWave::Triangle: return 1.0f - 4.0f * (p < 0.5f ? 0.5f - p : p - 0.5f);
        case LfoWave::Saw: return 1.0f - 2.0f * p;
        case LfoWave::Square: return p < 0.5f ? F {} + 1.0f : F {} - 1.0f;
        case LfoWave::SampleHold: return held;
    }
    return F {};
}

// One control step of a voice's LFO, for one voice (float) or a lane vector of voices:
// the value at the phase, then the phase step; where the phase wraps, the held level
// takes drawBipolar (wrapped), the next bipolar value of that voice's generator.
template <typename F, typename Draw>
[[gnu::always_inline]] inline F advanceVoiceLfo (int32_t wave, F& phase, F& held, F step, Draw drawBipolar) noexcept
{
    const F value = lfoShape (wave, phase, held);
    phase += step;
    const auto wrapped = phase >= 1.0f;
    if (anyLane (wrapped)) [[unlikely]]
    {
        phase = wrapped ? phase - 1.0f : phase;
        held = wrapped ? drawBipolar (wrapped) : held;
    }
    return value;
}

// The free-running LFO shared by every voice while key retrigger is off. Lives as long
// as the engine; an engine reset does not restart it, so it has no reset of its own.
struct EngineLfo
{
    static constexpr uint32_t initialSeed = 0xC0FFEE;

    // Settings, from configure (the engine calls it once per block).
    int32_t wave = 0;       // LfoWave index
    float increment = 0.0f; // cycles per sample at the voice rate

    // State.
    float phase = 0.0f; // cycles
    float held = 0.0f;  // sample-and-hold level
    XorShift32 rng = XorShift32::seeded (initialSeed);

    void configure (int32_t waveIndex, float rateHz, float voiceRate) noexcept
    {
        wave = waveIndex;
        increment = rateHz / voiceRate;
    }

    // One sample at the voice rate. Returns this sample's value; a new held level is
    // first heard on the next sample.
    float process() noexcept
    {
        const float value = lfoShape (wave, phase, held);
        step();
        return value;
    }

    // One sample on without shaping: phase and held level move as in process().
    void step() noexcept
    {
        phase += increment;
        if (phase >= 1.0f)
        {
            phase -= 1.0f;
            held = rng.nextBipolar();
        }
    }
};

// Each voice's own LFO, restarted by every note while key retrigger is on. It runs at
// the voice's control rate (every fourth sample) and draws from the voice's generator.
struct VoiceLfo
{
    float phase = 0.0f; // cycles
    float held = 0.0f;

    void restart (XorShift32& rng) noexcept
    {
        phase = 0.0f;
        held = rng.nextBipolar();
    }

    // Phase step per control step.
    static float stepFor (float rateHz, float voiceRate) noexcept { return rateHz * 4.0f / voiceRate; }

    float advanceControl (int32_t wave, float rateHz, float voiceRate, XorShift32& rng) noexcept
    {
        return advanceVoiceLfo (wave, phase, held, stepFor (rateHz, voiceRate), [&rng] (bool) noexcept { return rng.nextBipolar(); });
    }
};
} // namespace nimbra::dsp
