/*
 * Builds one short phrase per group of preset categories with the Phrase builder, timed in
 * seconds, and picks one by category. Every phrase's finish time lies after its last note ends,
 * which leaves a tail for the release.
 */
#include "tools/render/CategoryPhrase.h"

#include "tools/render/Phrase.h"

namespace nimbra::render
{
namespace
{
// Two chords of 2.8 s each, 0.2 s apart, then 2.2 s of tail before 8.0.
juce::MidiMessageSequence slowChords()
{
    return Phrase()
        .chord (0.0, 2.8, { 48, 55, 60, 64 }, 0.6f)
        .chord (3.0, 2.8, { 45, 52, 57, 60, 64 }, 0.6f)
        .finish (8.0);
}

juce::MidiMessageSequence shortChords()
{
    // Off-beat stabs, then one held chord to hear the sustain and release.
    Phrase phrase;
    // Stabs at 0, 0.3 … 1.5 s, each 0.18 s long, with the velocity alternating between 0.8 and
    // 0.55.
    const double step = 0.3;
    for (int i = 0; i < 6; ++i)
        phrase.chord (i * step, 0.18, { 60, 64, 67, 71 }, i % 2 == 0 ? 0.8f : 0.55f);
    phrase.chord (1.9, 1.6, { 57, 60, 64, 69 }, 0.7f);
    return phrase.finish (5.0);
}

juce::MidiMessageSequence arpeggio()
{
    Phrase phrase;
    // Sixteen notes 0.18 s apart but 0.15 s long, so each ends before the next starts; every
    // fourth is accented.
    const int notes[] = { 60, 64, 67, 72, 76, 72, 67, 64, 57, 60, 64, 69, 72, 69, 64, 60 };
    for (int i = 0; i < 16; ++i)
        phrase.note (i * 0.18, 0.15, notes[i], i % 4 == 0 ? 0.9f : 0.65f);
    phrase.chord (3.0, 0.4, { 48, 60, 67 }, 0.8f);
    return phrase.finish (5.5);
}

// tempoScale stretches starts and lengths alike. At 1.4 (wind) the last note ends at 7.14 s and
// the phrase at 5.2 × 1.4 + 1.5 = 8.78 s.
juce::MidiMessageSequence melody (int transpose, double tempoScale)
{
    // Mostly detached notes with one legato pair, so mono glide shows.
    struct MelodyNote { double start, length; int note; };
    // The note at 2.5 s lasts 0.55 s and so overlaps the one at 3.0 s: the legato pair.
    const MelodyNote notes[] = {
        { 0.0, 0.45, 69 }, { 0.5, 0.45, 72 }, { 1.0, 0.95, 76 }, { 2.0, 0.45, 74 },
        { 2.5, 0.55, 72 }, { 3.0, 0.45, 71 }, { 3.5, 1.6, 72 },
    };
    Phrase phrase;
    for (const auto& n : notes)
        phrase.note (n.start * tempoScale, n.length * tempoScale, n.note + transpose, 0.8f);
    return phrase.finish (5.2 * tempoScale + 1.5);
}

juce::MidiMessageSequence bassLine()
{
    Phrase phrase;
    const int notes[] = { 33, 33, 45, 33, 36, 36, 31, 43 };
    // Notes 2 and 5 are clipped to 0.12 s; the rest hold for 0.26 s of each 0.3 s step.
    for (int i = 0; i < 8; ++i)
        phrase.note (i * 0.3, i % 3 == 2 ? 0.12 : 0.26, notes[i], i % 2 == 0 ? 0.9f : 0.7f);
    phrase.note (2.6, 1.2, 28, 0.85f);
    return phrase.finish (5.0);
}

juce::MidiMessageSequence struckNotes()
{
    return Phrase()
        .note (0.0, 0.25, 72, 0.85f)
        .note (0.8, 0.25, 79, 0.7f)
        .note (1.6, 0.25, 84, 0.75f)
        .note (2.4, 0.25, 60, 0.9f)
        .chord (3.2, 0.5, { 67, 76 }, 0.7f)
        .finish (7.0);
}

juce::MidiMessageSequence longNotes()
{
    return Phrase()
        .note (0.0, 2.5, 72, 0.8f)
        .note (3.0, 2.0, 48, 0.8f)
        .finish (8.0);
}

juce::MidiMessageSequence singleHits()
{
    Phrase phrase;
    const int notes[] = { 36, 48, 60, 72 };
    // Four full-velocity hits from 36 to 72, an octave apart, each 0.6 s after the last.
    for (int i = 0; i < 4; ++i)
        phrase.note (i * 0.6, 0.1, notes[i], 1.0f);
    phrase.note (2.4, 0.1, 48, 0.5f); // a soft hit: how velocity shapes the sound
    return phrase.finish (4.0);
}
} // namespace

juce::MidiMessageSequence categoryPhrase (presets::Category category)
{
    using presets::Category;
    switch (category)
    {
        case Category::strings:
        case Category::pad: return slowChords();
        case Category::pluck: return arpeggio();
        case Category::lead: return melody (0, 1.0);
        case Category::wind: return melody (-5, 1.4);
        case Category::keys:
        case Category::synthPiano:
        case Category::ePiano: return shortChords();
        case Category::bass: return bassLine();
        case Category::metal:
        case Category::glass: return struckNotes();
        case Category::fx: return longNotes();
        case Category::percussion: return singleHits();
    }
    // Reached for any category the switch does not list, with slow chords as the default.
    return slowChords();
}
} // namespace nimbra::render
