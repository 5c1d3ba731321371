#include "tools/render/MidiFileLoader.h"

namespace nimbra::render
{
juce::Result loadMidiFile (const juce::File& file, juce::MidiMessageSequence& sequence)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("cannot read MIDI file " + file.getFullPathName() + ": no such file");

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return juce::Result::fail ("cannot read MIDI file " + file.getFullPathName() + ": " + stream.getStatus().getErrorMessage());

    juce::MidiFile midiFile;
    int type = -1;
    if (! midiFile.readFrom (stream, true, &type))
        return juce::Result::fail (file.getFullPathName() + " is not a Standard MIDI File");
    if (type != 0 && type != 1)
        return juce::Result::fail (file.getFullPathName() + " is a type " + juce::String (type)
                                   + " MIDI file; only types 0 and 1 can be rendered");

    midiFile.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence merged;
    int notes = 0;
    for (int track = 0; track < midiFile.getNumTracks(); ++track)
    {
        const auto* events = midiFile.getTrack (track);
        merged.addSequence (*events, 0.0);
        for (const auto* holder : *events)
            notes += holder->message.isNoteOn() ? 1 : 0;
    }
    if (notes == 0)
        return juce::Result::fail (file.getFullPathName() + " holds no notes");

    merged.updateMatchedPairs();
    sequence.swapWith (merged);
    return juce::Result::ok();
}
} // namespace nimbra::render
