#pragma once

namespace nimbra::dsp
{
// Where a voice's control pass finds its envelopes and leaves one chunk for the
// engine's voice bank, which runs the envelopes, the unison oscillators and the filters
// of all voices at once.
// One voice's slot is a column of the bank's arrays: with s = stride, sample i of a
// per-sample stream sits at ptr[i * s] and control step c of a per-step stream at
// ptr[c * s], control step c being the c-th step that touches the chunk (the first one
// may have begun in the chunk before).
struct VoiceFeed
{
    float* noise = nullptr;       // per sample: the noise source, added to both channels
    float* envelope = nullptr;    // per sample: amplitude envelope after this sample's step
    float* filterLevel = nullptr; // per step: filter envelope before the step's first sample
    float* cutoffNote = nullptr;  // per step: filter cutoff as a MIDI note
    float* width1 = nullptr;      // per step: pulse widths, limited to 0.05..0.95
    float* width2 = nullptr;
    float* pitch1 = nullptr;      // per step: oscillator pitches as MIDI notes, before unison
    float* pitch2 = nullptr;
    int stride = 1;
    int sounding = 0;             // samples before the amplitude envelope came to rest
};
} // namespace nimbra::dsp
