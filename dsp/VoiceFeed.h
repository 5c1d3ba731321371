#pragma once

namespace nimbra::dsp
{
// Where a voice's source pass leaves one chunk for its filters. Sample i of each
// per-sample stream sits at ptr[i * stride] and control step c of the coefficient
// stream at coefficient[c * stride], so the same pass can fill a voice's own arrays
// (stride 1) or one lane of the engine's interleaved filter bank.
struct VoiceFeed
{
    float* left = nullptr;        // filter input, oscillators plus sub and noise
    float* right = nullptr;
    float* envelope = nullptr;    // amplitude envelope after this sample's step
    float* coefficient = nullptr; // prewarped filter coefficient, one per control step
    int stride = 1;
};
} // namespace nimbra::dsp
