#pragma once

// Test and benchmark helper: per-sample controls held at the settings' own targets,
// as the engine's smoothers deliver them once they have settled.

#include "dsp/voices/ChunkControls.h"
#include "dsp/EngineSettings.h"

#include <algorithm>
#include <cmath>

namespace nimbra::dsp::testing
{
inline ChunkControls steadyControls (const EngineSettings& s, float bendSemitones = 0.0f, float modWheel = 0.0f,
                                     float engineLfo = 0.0f)
{
    ChunkControls c;
    auto fill = [&c] (int index, float value) { std::fill (std::begin (c.values[index]), std::end (c.values[index]), value); };
    fill (ChunkControls::CutoffNote, 12.0f * std::log2 (std::max (1.0f, s.cutoffHz) / 440.0f) + 69.0f);
    fill (ChunkControls::Resonance, std::clamp (s.resonance, 0.0f, 1.0f));
    fill (ChunkControls::DriveGain, std::pow (10.0f, s.driveDb * 0.05f));
    fill (ChunkControls::Osc1Level, s.osc1.level);
    fill (ChunkControls::Osc2Level, s.osc2.level);
    fill (ChunkControls::SubLevel, s.sub);
    fill (ChunkControls::NoiseLevel, s.noise);
    fill (ChunkControls::Osc1Width, s.osc1.pulseWidth);
    fill (ChunkControls::Osc2Width, s.osc2.pulseWidth);
    fill (ChunkControls::BendSemitones, bendSemitones);
    fill (ChunkControls::ModWheel, modWheel);
    fill (ChunkControls::EngineLfo, engineLfo);
    return c;
}
} // namespace nimbra::dsp::testing
