#pragma once

#include "dsp/EngineConstants.h"

namespace nimbra::dsp
{
// Per-sample control values of one chunk at the voice rate, filled by the engine before the
// voices render it: places 0..10 hold the steps of the eleven voice-rate smoothers in
// their engine order, place 11 the engine-wide LFO. Only the first n samples of the
// chunk are meaningful.
struct ChunkControls
{
    enum Index : int
    {
        CutoffNote = 0,   // MIDI note scale
        Resonance,        // 0..1
        DriveGain,        // linear, at least 1
        Osc1Level,
        Osc2Level,
        SubLevel,
        NoiseLevel,
        Osc1Width,        // 0.05..0.95
        Osc2Width,
        BendSemitones,
        ModWheel,         // 0..1
        EngineLfo,        // -1..1
        Count
    };

    static constexpr int smoothedCount = EngineLfo; // arrays filled from smoothers 0..10

    alignas (32) float values[Count][maxChunkVoiceSamples] {};

    // Samples at the voice rate of the voices' control step that came before this chunk (0..3).
    // Control steps keep one grid across chunks, so where the host cuts its blocks
    // does not move them.
    int stepPhase = 0;

    float* operator[] (int index) noexcept { return values[index]; }
    const float* operator[] (int index) const noexcept { return values[index]; }
};

static_assert (ChunkControls::Count == 12);
static_assert (ChunkControls::smoothedCount == 11);
} // namespace nimbra::dsp
