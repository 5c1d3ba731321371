#pragma once

// Engine-wide sizes. Every fixed array in the engine is sized from these.
//
// Rates: the host rate (`sampleRate`) is where the decimated mix, the effects and the
// output run; the voice rate (`voiceRate`, oversampling times the host rate) is where
// the voices, their controls and the engine LFO run.
//
// Time spans, longest first:
//  - block: what the host hands to SynthEngine::processBlock, any number of host
//    samples. The engine takes one settings snapshot per block; what is configured
//    from the snapshot alone holds for the whole block.
//  - chunk: the stretch rendered in one go, at most maxChunkHostSamples host samples
//    (maxChunkVoiceSamples at the voice rate). A block is cut into chunks at its MIDI
//    events and every maxChunkHostSamples; smoothers fill their per-sample arrays and
//    the voices take their per-chunk settings once per chunk.
//  - control step: Voice::controlInterval samples at the voice rate, for which a voice
//    works out its pitch, cutoff and pulse widths once. The steps keep one grid from
//    the engine's creation, so where blocks and chunks are cut never moves them.
//  - sample: at the host rate or at the voice rate, as the code says.
// Across, not along time: a lane group is lanes::group voices (or reverb lines) worked
// side by side as one vector.
namespace nimbra::dsp
{
inline constexpr int maxVoices = 16;
inline constexpr int maxUnison = 8;
inline constexpr int oversampling = 2;           // voiceRate = oversampling * sampleRate
inline constexpr int maxChunkHostSamples = 32;   // per-chunk work stays small and bounded
inline constexpr int maxChunkVoiceSamples = maxChunkHostSamples * oversampling;

static_assert (maxChunkVoiceSamples == 64);
} // namespace nimbra::dsp
