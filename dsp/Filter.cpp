/*
 * Maps a MIDI-note cutoff to the prewarped gain tan(pi f / voiceRate).
 */
#include "dsp/Filter.h"

namespace nimbra::dsp
{
float prewarp (float cutoffNote, float voiceRate) noexcept
{
    // Equal temperament: note 81 gives 440 * 2 = 880 Hz.
    const float hz = 440.0f * std::exp2 ((cutoffNote - 69.0f) * 0.0833333358f);
    if (! (hz >= 10.0f)) // also catches NaN
        return std::tan (31.415928f / voiceRate);
    return std::tan (3.1415927f * std::min (hz, 0.45f * voiceRate) / voiceRate);
}
} // namespace nimbra::dsp
