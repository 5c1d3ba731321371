#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace nimbra::render
{
// Turns the ticks of a Standard MIDI File into seconds: ticks per quarter note
// under the file's tempo changes (120 BPM until the first one), or SMPTE frames.
class MidiTempoMap
{
public:
    // Reads the division and every tempo event of every track. Fails, saying
    // why in one line, on timing no file can mean: 0 ticks per quarter note, an
    // SMPTE rate other than 24, 25, 29.97 or 30 frames per second or 0 ticks per
    // frame, a tempo of 0 or a tempo event of the wrong length.
    juce::Result read (const juce::MidiFile& file);

    // Any tick, in any order: a binary search over the tempo changes.
    double secondsAt (double tick) const noexcept;

private:
    // From `tick` on, up to the next segment, each tick lasts secondsPerTick.
    struct Segment
    {
        double tick;
        double seconds;
        double secondsPerTick;
    };
    std::vector<Segment> segments;
};
} // namespace nimbra::render
