/*
 * Builds the demo in seconds from a 112 BPM beat: one chord per bar, bass notes on beats one and
 * three, and a melody whose starts and lengths are given in beats.
 */
#include "tools/render/DemoPhrase.h"

#include "tools/render/Phrase.h"

namespace nimbra::render
{
juce::MidiMessageSequence demoPhrase()
{
    // 112 BPM, one chord per bar: A minor, F, C, G.
    constexpr double beat = 60.0 / 112.0;
    // One bar is 4 × 0.536 ≈ 2.14 s, so the four bars take about 8.57 s.
    constexpr double bar = 4.0 * beat;

    Phrase phrase;
    phrase.chord (0.0 * bar, bar * 0.96, { 57, 60, 64 }, 0.62f)
        .chord (1.0 * bar, bar * 0.96, { 57, 60, 65 }, 0.62f)
        .chord (2.0 * bar, bar * 0.96, { 55, 60, 64 }, 0.62f)
        .chord (3.0 * bar, bar * 1.60, { 55, 59, 62, 67 }, 0.66f);

    const int bassNotes[] = { 45, 41, 48, 43 };
    for (int b = 0; b < 4; ++b)
    {
        phrase.note (b * bar, beat * 1.5, bassNotes[b], 0.8f);
        phrase.note (b * bar + 2.0 * beat, beat * 1.5, bassNotes[b] + 12, 0.7f);
    }

    // Melody in eighth notes and quarters: (start beat, length in beats, note).
    struct MelodyNote { double start, length; int note; };
    const MelodyNote melody[] = {
        { 0.0, 0.9, 76 }, { 1.0, 0.45, 74 }, { 1.5, 0.45, 72 }, { 2.0, 1.9, 71 },
        { 4.0, 0.9, 72 }, { 5.0, 0.9, 74 }, { 6.0, 1.9, 77 },
        { 8.0, 0.45, 76 }, { 8.5, 0.45, 74 }, { 9.0, 0.9, 72 }, { 10.0, 1.9, 79 },
        { 12.0, 0.9, 78 }, { 13.0, 0.9, 74 }, { 14.0, 3.0, 79 },
    };
    for (const auto& m : melody)
        phrase.note (m.start * beat, m.length * beat, m.note, 0.85f);

    // About 8.57 + 2.5 ≈ 11.07 s, after the melody's last note, which ends at beat 17 (≈ 9.11 s).
    return phrase.finish (4.0 * bar + 2.5);
}
} // namespace nimbra::render
