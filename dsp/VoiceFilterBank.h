#pragma once

#include "dsp/EngineConstants.h"
#include "dsp/Filter.h"
#include "dsp/Voice.h"
#include "dsp/VoiceFeed.h"

#include <cstdint>

namespace nimbra::dsp
{
// The filters of every voice sounding in a chunk, run side by side. Each voice's left
// and right channel is one lane; the ladder's long serial chain per sample then
// overlaps with the chains of the other lanes instead of waiting on itself, and the
// lane loops vectorise. Same arithmetic, in the same order, as processFilter, so the
// result matches rendering the voices one by one.
//
// Per chunk: the engine gives each active voice, in voice order, a slot (feed, then
// assign), lets the voice fill it through renderSources, then calls process and addInto.
struct VoiceFilterBank
{
    static constexpr int maxLanes = 2 * maxVoices; // slot s: lane 2s left, lane 2s + 1 right
    static constexpr int laneBlock = 8;            // lanes run in whole groups of this many
    static constexpr int maxControlSteps = maxChunkVoiceSamples / Voice::controlInterval;

    // One chunk, [sample][lane]; the filter input is replaced by the voice's output.
    alignas (64) float signal[maxChunkVoiceSamples][maxLanes] {};
    alignas (64) float envelope[maxChunkVoiceSamples][maxLanes] {};
    alignas (64) float coefficient[maxControlSteps][maxLanes] {};
    alignas (64) float amplitude[maxLanes] {};

    // The voices' own filter memories, read before and written back after the chunk.
    FilterState* states[maxLanes] {};
    int slotCount = 0;

    void clear() noexcept { slotCount = 0; }

    // Where the voice in the next free slot writes its chunk.
    VoiceFeed nextFeed() noexcept
    {
        const int lane = 2 * slotCount;
        return { &signal[0][lane], &signal[0][lane + 1], &envelope[0][lane], &coefficient[0][lane], maxLanes };
    }

    // Takes the next free slot for a voice whose sources have just filled nextFeed().
    void assign (FilterState& left, FilterState& right, float voiceAmplitude) noexcept
    {
        const int lane = 2 * slotCount;
        states[lane] = &left;
        states[lane + 1] = &right;
        amplitude[lane] = voiceAmplitude;
        amplitude[lane + 1] = voiceAmplitude;
        ++slotCount;
    }

    // Filters n samples of every slot with the chunk's filter type and the shared
    // per-sample resonance and drive gain, applying each voice's gain and envelope.
    void process (int32_t type, const float* resonance, const float* driveGain, int n) noexcept;

    // Adds the slots into the mix in slot order, as the voices one by one would.
    void addInto (float* mixLeft, float* mixRight, int n) const noexcept
    {
        for (int slot = 0; slot < slotCount; ++slot)
            for (int i = 0; i < n; ++i)
            {
                mixLeft[i] += signal[i][2 * slot];
                mixRight[i] += signal[i][2 * slot + 1];
            }
    }
};
} // namespace nimbra::dsp
