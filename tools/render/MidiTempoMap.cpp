/*
 * Converts MIDI ticks to seconds through a sorted list of segments, each holding its start tick,
 * the seconds elapsed by then and its seconds per tick. read rebuilds the list: SMPTE timing gives
 * one constant segment, while ticks per quarter start at 120 BPM and gain a segment at each tempo
 * event from any track. secondsAt finds the segment for a tick and reads 0 while the list is
 * empty.
 */
#include "tools/render/MidiTempoMap.h"

#include <algorithm>
#include <optional>

namespace nimbra::render
{
namespace
{
constexpr double defaultSecondsPerQuarter = 0.5; // 120 BPM

struct TempoChange
{
    double tick;
    int microsecondsPerQuarter; // -1 when the event is malformed
};

bool isTempoEvent (const juce::MidiMessage& message)
{
    const auto* raw = message.getRawData();
    // Meta event 0x51 (set tempo); its length is checked later.
    return message.getRawDataSize() >= 2 && raw[0] == 0xff && raw[1] == 0x51;
}

// Read from the raw bytes with every length checked: the framework's own reader
// trusts the length byte and reads three bytes whatever it says.
int microsecondsPerQuarter (const juce::MidiMessage& message)
{
    const auto* raw = message.getRawData();
    const int size = message.getRawDataSize();
    // After the two header bytes comes a variable-length count, which must be exactly 3, and all
    // three data bytes must lie inside the message.
    const auto length = juce::MidiMessage::readVariableLengthValue (raw + 2, size - 2);
    const int start = 2 + length.bytesUsed;
    if (! length.isValid() || length.value != 3 || start + 3 > size)
        return -1;
    return (raw[start] << 16) | (raw[start + 1] << 8) | raw[start + 2];
}

juce::String tickText (double tick)
{
    return juce::String (static_cast<juce::int64> (tick));
}
} // namespace

juce::Result MidiTempoMap::read (const juce::MidiFile& file)
{
    segments.clear();
    const int timeFormat = file.getTimeFormat();

    if (timeFormat < 0)
    {
        // SMPTE: the high byte is minus the frame rate, the low byte ticks per frame.
        const int framesPerSecond = -(timeFormat >> 8);
        const int ticksPerFrame = timeFormat & 0xff;
        if (framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30)
            return juce::Result::fail ("its SMPTE timing of " + juce::String (framesPerSecond)
                                       + " frames per second is not one of 24, 25, 29.97 or 30");
        if (ticksPerFrame == 0)
            return juce::Result::fail ("its SMPTE timing has 0 ticks per frame");
        // 29 stands for 29.97 frames per second, that is 30000 / 1001.
        const double frameRate = framesPerSecond == 29 ? 30000.0 / 1001.0 : framesPerSecond;
        // SMPTE time has no tempo, so one segment covers the whole file: at 25 fps and 40 ticks
        // per frame each tick is 1 ms.
        segments.push_back ({ 0.0, 0.0, 1.0 / (frameRate * ticksPerFrame) });
        return juce::Result::ok();
    }

    if (timeFormat == 0)
        return juce::Result::fail ("its division of 0 ticks per quarter note stops time");
    // A tempo in microseconds per quarter times this gives seconds per tick: 500000 at 480 ticks
    // per quarter gives about 1.04 ms.
    const double secondsPerQuarterTick = 1.0e-6 / timeFormat;

    std::vector<TempoChange> changes;
    for (int track = 0; track < file.getNumTracks(); ++track)
        for (const auto* holder : *file.getTrack (track))
            if (isTempoEvent (holder->message))
                changes.push_back ({ holder->message.getTimeStamp(), microsecondsPerQuarter (holder->message) });
    // Stable: of several changes on one tick, the last one (in track order) holds.
    std::stable_sort (changes.begin(), changes.end(), [] (const auto& a, const auto& b) { return a.tick < b.tick; });

    // The default 120 BPM holds until the first tempo event, which overwrites it if that event
    // falls on tick 0.
    segments.push_back ({ 0.0, 0.0, defaultSecondsPerQuarter / timeFormat });
    for (const auto& change : changes)
    {
        if (change.microsecondsPerQuarter < 0)
            return juce::Result::fail ("its tempo event at tick " + tickText (change.tick) + " is malformed");
        if (change.microsecondsPerQuarter == 0)
            return juce::Result::fail ("its tempo of 0 at tick " + tickText (change.tick) + " stops time");
        const double secondsPerTick = change.microsecondsPerQuarter * secondsPerQuarterTick;
        auto& last = segments.back();
        // On the same tick the later change overwrites the rate instead of adding a zero-length
        // segment.
        if (change.tick == last.tick)
            last.secondsPerTick = secondsPerTick;
        else
            segments.push_back ({ change.tick, last.seconds + (change.tick - last.tick) * last.secondsPerTick, secondsPerTick });
    }
    return juce::Result::ok();
}

double MidiTempoMap::secondsAt (double tick) const noexcept
{
    if (segments.empty())
        return 0.0;
    // The last segment starting at or before the tick.
    auto after = std::upper_bound (segments.begin(), segments.end(), tick,
                                   [] (double t, const Segment& segment) { return t < segment.tick; });
    const auto& segment = after == segments.begin() ? segments.front() : *std::prev (after);
    // With segments at tick 0 (0 s, 1/960 s per tick) and tick 960 (1 s, 1/480 s per tick), tick
    // 1200 gives 1 + 240 / 480 = 1.5 s.
    return segment.seconds + (tick - segment.tick) * segment.secondsPerTick;
}
} // namespace nimbra::render
