#pragma once

// Engine-wide sizes. Every fixed array in the engine is sized from these.
namespace nimbra::dsp
{
inline constexpr int maxVoices = 16;
inline constexpr int maxUnison = 8;
inline constexpr int oversampling = 2;           // voices run at twice the host rate
inline constexpr int maxChunkHostSamples = 32;   // per-chunk work stays small and bounded
inline constexpr int maxChunkVoiceSamples = maxChunkHostSamples * oversampling;

static_assert (maxChunkVoiceSamples == 64);
} // namespace nimbra::dsp
