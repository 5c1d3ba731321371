#include "tools/bench/BenchWorkloads.h"

#include "tools/render/Phrase.h"

namespace nimbra::bench
{
namespace
{
constexpr double heldSeconds = 10.0;

juce::MidiMessageSequence heldNotes (int count)
{
    render::Phrase phrase;
    // Sixteen notes spread over four octaves from C2, so every voice plays its own note.
    for (int i = 0; i < count; ++i)
        phrase.note (0.0, heldSeconds, 36 + i * 3, 0.8f);
    return phrase.finish (heldSeconds);
}

// A minute of music: a chord per bar, a bass line in eighths and a melody,
// mostly six to ten voices at once, with releases overlapping.
juce::MidiMessageSequence minutePhrase()
{
    constexpr double beat = 0.5; // 120 BPM
    constexpr double bar = 4.0 * beat;
    const int roots[] = { 57, 53, 48, 55 };
    const int melody[] = { 76, 74, 72, 71, 72, 74, 77, 76, 74, 72, 79, 78, 74, 76, 72, 71 };

    render::Phrase phrase;
    for (int b = 0; b < 30; ++b)
    {
        const int root = roots[b % 4];
        phrase.chord (b * bar, bar * 0.95, { root, root + 3 + (b % 4 == 1 || b % 4 == 2 ? 1 : 0), root + 7 }, 0.6f);
        for (int e = 0; e < 8; ++e)
            phrase.note (b * bar + e * beat * 0.5, beat * 0.4, root - 12 + (e % 2) * 12, 0.75f);
        for (int q = 0; q < 4; ++q)
            phrase.note (b * bar + q * beat, beat * 0.9, melody[(b * 4 + q) % 16], 0.8f);
    }
    return phrase.finish (60.0);
}
} // namespace

std::vector<Workload> benchWorkloads()
{
    // Every part that costs: both oscillators at full unison, sub, noise, the
    // LFO on pitch, cutoff and pulse width, and all three effects.
    const juce::StringArray heaviest { "o1_uni=8", "o2_uni=8", "o2_level=0.5", "sub=0.5", "noise=0.3",
                                       "lfo_pitch=0.1", "lfo_cut=12", "lfo_pw=0.2", "ch_mix=0.5", "dl_mix=0.3",
                                       "rv_mix=0.4" };
    return {
        { "(a) default sound, one held note", {}, heldNotes (1) },
        { "(b) default sound, 16-note chord", {}, heldNotes (16) },
        { "(c) heaviest patch, 16 voices", heaviest, heldNotes (16) },
        { "(d) default sound, 60 s phrase", {}, minutePhrase() },
    };
}
} // namespace nimbra::bench
