#pragma once

// Test and benchmark helper: per-sample controls held at the settings' own targets,
// as the engine's smoothers deliver them once they have settled.

#include "dsp/voices/ChunkControls.h"
#include "dsp/EngineSettings.h"
#include "dsp/EngineTargets.h"

#include <algorithm>
#include <iterator>

namespace nimbra::dsp::testing
{
inline ChunkControls steadyControls (const EngineSettings& s, float bendSemitones = 0.0f, float modWheel = 0.0f,
                                     float engineLfo = 0.0f)
{
    // The voice-rate targets do not depend on the host rate.
    const EngineTargets t = engineTargets (s, 48000.0f);
    ChunkControls c;
    auto fill = [&c] (int index, float value) { std::fill (std::begin (c.values[index]), std::end (c.values[index]), value); };
    fill (ChunkControls::CutoffNote, t.cutoffNote);
    fill (ChunkControls::Resonance, t.resonance);
    fill (ChunkControls::DriveGain, t.driveGain);
    fill (ChunkControls::Osc1Level, t.osc1Level);
    fill (ChunkControls::Osc2Level, t.osc2Level);
    fill (ChunkControls::SubLevel, t.subLevel);
    fill (ChunkControls::NoiseLevel, t.noiseLevel);
    fill (ChunkControls::Osc1Width, t.osc1Width);
    fill (ChunkControls::Osc2Width, t.osc2Width);
    fill (ChunkControls::BendSemitones, bendSemitones);
    fill (ChunkControls::ModWheel, modWheel);
    fill (ChunkControls::EngineLfo, engineLfo);
    return c;
}
} // namespace nimbra::dsp::testing
