/*
 * Runs the render tool's command: it reports a bad command line or prints help, lists presets,
 * renders every preset into a folder, or renders one sound. A single render applies the named
 * preset, then the saved state, then the parameter assignments, then picks the MIDI sequence, so
 * each step overrides the one before. renderToFiles checks every output path and the render length
 * before any audio is made, then streams each rendered block into a RenderOutputs that feeds an
 * optional WAV writer and an optional figures accumulator. Failures travel as juce::Result up to
 * the callers, which print them through reportError and return exitFailed.
 */
#include "tools/render/RenderCommand.h"

#include "plugin/NimbraFlurrProcessor.h"
#include "tools/render/CategoryPhrase.h"
#include "tools/render/DemoPhrase.h"
#include "tools/render/MidiFileLoader.h"
#include "tools/render/OfflineRenderer.h"
#include "tools/render/OneLineText.h"
#include "tools/render/ParameterAssignment.h"
#include "tools/render/PresetSelection.h"
#include "tools/render/SoundFiguresAccumulator.h"
#include "tools/render/TerminalProgress.h"
#include "tools/render/WavWriter.h"

#include "presets/RegularFileRead.h"

#include <cmath>
#include <optional>

namespace nimbra::render
{
namespace
{
// Exit statuses besides 0: exitFailed for a command that could not be carried out, exitUsage for a
// command line that RenderArguments flagged through its error text.
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

// A saved state is a few kB of XML; a megabyte is far beyond any real one.
constexpr std::size_t maxStateFileBytes = 1024 * 1024;

// A relative argument is taken from the current working directory, so paths behave as they do in
// the shell that started the tool.
juce::File fileFromArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::Result loadState (NimbraFlurrProcessor& processor, const juce::String& path)
{
    const auto file = fileFromArgument (path);
    // The read is capped at maxStateFileBytes; on failure read.error finishes the sentence begun
    // with "it", so its text must read as a predicate.
    const auto read = presets::readRegularFile (file, maxStateFileBytes);
    if (! read.ok())
        return juce::Result::fail ("cannot read state file " + file.getFullPathName() + ": it " + read.error);

    // The processor vets the block; a host would get the same answer.
    if (! processor.restoreState (read.data.getData(), static_cast<int> (read.data.getSize())))
        return juce::Result::fail (file.getFullPathName() + " is not a saved Nimbra Flurr state (the plug-in refused it)");
    return juce::Result::ok();
}

juce::Result applyParameters (NimbraFlurrProcessor& processor, const juce::StringArray& assignments)
{
    // Assignments apply in order and the first failure stops the loop; the ones before it stay
    // applied to the processor.
    for (const auto& assignment : assignments)
        if (auto result = applyParameterAssignment (processor.apvts, assignment); result.failed())
            return result;
    return juce::Result::ok();
}

// The category phrase follows the preset that sets the sound: the named one,
// else the current key (home preset, or the one a state names).
const presets::Preset* soundPreset (const NimbraFlurrProcessor& processor, const presets::Preset* named)
{
    // When this is null, chooseSequence falls back to the pad category's phrase.
    return named != nullptr ? named : processor.library.find (processor.currentPreset.getCurrentPresetKey());
}

juce::Result chooseSequence (const RenderArguments& arguments, const presets::Preset* preset,
                             juce::MidiMessageSequence& sequence)
{
    // A MIDI file wins over the demo phrase, and both win over the category phrase; the preset is
    // only consulted in the last case, and only loading a file can fail.
    if (arguments.midiFile.isNotEmpty())
        return loadMidiFile (fileFromArgument (arguments.midiFile), sequence);
    if (arguments.demo)
        sequence = demoPhrase();
    else
        sequence = categoryPhrase (preset != nullptr ? preset->category : presets::Category::pad);
    return juce::Result::ok();
}

// h:mm:ss, rounded up or down.
juce::String clockTime (double seconds, bool roundUp)
{
    // Example: 3725.4 s rounded up is 3726, giving 1 hour, (3726 / 60) % 60 = 2 minutes and 3726 %
    // 60 = 6 seconds, so "1:02:06"; hours are neither padded nor wrapped.
    const auto whole = static_cast<juce::int64> (roundUp ? std::ceil (seconds) : std::floor (seconds));
    return juce::String (whole / 3600) + ":" + juce::String ((whole / 60) % 60).paddedLeft ('0', 2) + ":"
           + juce::String (whole % 60).paddedLeft ('0', 2);
}

// Every render must fit one WAV file of the chosen format, whether or not one is
// written, so the figures stay bounded too.
juce::Result checkLength (std::int64_t longest, const RenderArguments& arguments)
{
    // The limit depends only on the sample width; longest is in frames, so it is compared before
    // any conversion to seconds.
    const auto limit = maxWavFrames (arguments.bitsPerSample);
    if (longest <= limit)
        return juce::Result::ok();
    const auto length = static_cast<double> (longest) / arguments.sampleRate;
    // Above 1e9 seconds a fixed text is used instead of clockTime, keeping its conversion to a
    // 64-bit integer in range; arguments.tail only changes the wording here.
    return juce::Result::fail ("cannot render " + juce::String (length < 1.0e9 ? clockTime (length, true) : "more than 277,000 hours")
                               + (arguments.tail ? " (with the longest tail)" : "") + ": a WAV file of "
                               + juce::String (arguments.bitsPerSample) + "-bit samples at " + juce::String (arguments.sampleRate)
                               + " Hz holds at most " + clockTime (static_cast<double> (limit) / arguments.sampleRate, false));
}

// Where the output goes as it is rendered, and what is said about it.
struct RenderOutputs
{
    std::optional<WavFileWriter> wav;
    std::optional<SoundFiguresAccumulator> figures;
    // Counts every frame passed in, whether or not a WAV file is written.
    std::int64_t frames = 0;
    // The largest sample magnitude over all blocks so far; it stays 0 for a silent render.
    float peak = 0.0f;

    // Figures are fed before the write, so they see each block even when writing it fails; the
    // result goes back to renderOfflineTo through its block callback, and is true whenever no WAV
    // file is wanted.
    bool add (const juce::AudioBuffer<float>& stereo)
    {
        frames += stereo.getNumSamples();
        peak = std::max (peak, stereo.getMagnitude (0, stereo.getNumSamples()));
        if (figures)
            figures->add (stereo);
        return ! wav || wav->write (stereo);
    }
};

juce::String describe (const juce::File& file, const RenderOutputs& outputs, double sampleRate)
{
    // A zero peak has no finite level, so it is shown as "silent"; otherwise, for example, a peak
    // of 0.5 reads "-6.0 dBFS".
    const auto peakText = outputs.peak > 0.0f ? juce::String (juce::Decibels::gainToDecibels (outputs.peak), 1) + " dBFS" : "silent";
    return file.getFullPathName() + ": " + juce::String (static_cast<double> (outputs.frames) / sampleRate, 2) + " s, peak "
           + peakText;
}

// Writes the WAV file when `target` is set and the figures when `figures` is.
// Both appear only once complete; a failure leaves whatever was there before.
juce::Result renderToFiles (NimbraFlurrProcessor& processor, const juce::MidiMessageSequence& sequence,
                            const RenderArguments& arguments, const juce::File& target, const juce::File& figures,
                            const juce::String& label, std::ostream& output)
{
    // An empty File means that output was not asked for; every requested path is checked first so
    // an unusable one fails before any audio is rendered.
    for (const auto& file : { target, figures })
        if (file != juce::File())
            if (auto usable = checkOutputTarget (file); usable.failed())
                return usable;

    const RenderSettings settings { arguments.sampleRate, arguments.blockSize, arguments.tail };
    // The length is checked even when only figures, or nothing at all, are written.
    if (auto fits = checkLength (longestRenderLength (processor, sequence, settings), arguments); fits.failed())
        return fits;

    RenderOutputs outputs;
    if (target != juce::File())
        if (const auto& wav = outputs.wav.emplace (target, arguments.sampleRate, arguments.bitsPerSample); wav.status().failed())
            return wav.status();
    if (figures != juce::File())
        outputs.figures.emplace (arguments.sampleRate);

    {
        // The braces end the progress bar's life before the summary line is printed, so its
        // destructor clears the bar from the terminal first.
        TerminalProgress progress (label);
        renderOfflineTo (processor, sequence, settings, [&outputs] (const auto& stereo) { return outputs.add (stereo); },
                         [&progress] (double done) { progress.update (done); });
    }

    if (outputs.wav)
    {
        // Only a committed WAV file is described; if commit fails, no summary line is printed.
        if (auto written = outputs.wav->commit(); written.failed())
            return written;
        output << oneLine (describe (target, outputs, arguments.sampleRate)) << std::endl;
    }
    if (outputs.figures)
        // Line ends as JSON::toString writes them (CR LF), as the stored figures have them.
        return replaceWithText (figures, juce::JSON::toString (toJson (outputs.figures->finish())) + juce::newLine);
    return juce::Result::ok();
}

void reportError (std::ostream& errors, const juce::String& message)
{
    // Each report is prefixed with the program's name and passed through oneLine, so the error
    // stream gets one line per failure.
    errors << "flurr-render: " << oneLine (message) << std::endl;
}

int listPresets (const NimbraFlurrProcessor& processor, std::ostream& output)
{
    // Each line is the preset key, a tab and its category name, in library order.
    for (const auto* preset : processor.library.inLibraryOrder())
        output << oneLine (presets::presetKey (*preset)) << "\t" << presets::categoryName (preset->category) << "\n";
    output.flush();
    return 0;
}

// A preset whose file cannot be written (a name too long for the file system,
// a target that is no file) is skipped and said; the others are still rendered.
int renderAllPresets (NimbraFlurrProcessor& processor, const RenderArguments& arguments, std::ostream& output,
                      std::ostream& errors)
{
    // One MIDI file serves every preset: read once, and refused once if too
    // long for any of them (only their tails differ).
    juce::MidiMessageSequence midi;
    if (arguments.midiFile.isNotEmpty())
    {
        // withoutTail only changes checkLength's wording; the length itself comes from
        // untilTheEnd, which renders with no tail.
        auto withoutTail = arguments;
        withoutTail.tail = false;
        const RenderSettings untilTheEnd { arguments.sampleRate, arguments.blockSize, false };
        // With a MIDI file set, chooseSequence loads it and ignores the null preset.
        auto loaded = chooseSequence (arguments, nullptr, midi);
        if (loaded.wasOk())
            loaded = checkLength (longestRenderLength (processor, midi, untilTheEnd), withoutTail);
        if (loaded.failed())
        {
            reportError (errors, loaded.getErrorMessage());
            return exitFailed;
        }
    }

    const auto folder = fileFromArgument (arguments.allPresetsFolder);
    // createDirectory also succeeds when the folder already exists, so a run can write into an
    // earlier one.
    if (! folder.createDirectory())
    {
        reportError (errors, "cannot create folder " + folder.getFullPathName());
        return exitFailed;
    }

    const auto all = processor.library.inLibraryOrder();
    int done = 0;
    int skipped = 0;
    for (const auto* preset : all)
    {
        // Each preset starts from its own settings and gets the assignments on top; a bad
        // assignment would fail for every preset, so it ends the run instead of being skipped.
        processor.currentPreset.applyPreset (*preset);
        if (auto applied = applyParameters (processor, arguments.parameterAssignments); applied.failed())
        {
            reportError (errors, applied.getErrorMessage());
            return exitFailed;
        }
        juce::MidiMessageSequence phrase;
        // The result is not checked because, with no MIDI file, chooseSequence only picks a
        // built-in phrase and cannot fail.
        if (arguments.midiFile.isEmpty())
            chooseSequence (arguments, preset, phrase);

        // Example: the third of 40 presets is labelled "[3/40] " followed by its name; skipped
        // presets still count toward done.
        const auto label = "[" + juce::String (++done) + "/" + juce::String (all.size()) + "] " + oneLine (preset->name);
        const auto rendered = renderToFiles (processor, arguments.midiFile.isNotEmpty() ? midi : phrase, arguments,
                                             folder.getChildFile (presetFileName (*preset)), {}, label, output);
        if (rendered.failed())
        {
            reportError (errors, "skipped " + presets::presetKey (*preset) + ": " + rendered.getErrorMessage());
            ++skipped;
        }
    }
    // One or more skipped presets make the whole run fail, but only after every other preset has
    // been rendered.
    if (skipped > 0)
    {
        reportError (errors, juce::String (skipped) + " of " + juce::String (all.size()) + " presets skipped");
        return exitFailed;
    }
    return 0;
}
} // namespace

int runRenderCommand (const RenderArguments& arguments, std::ostream& output, std::ostream& errors)
{
    // A malformed command line is reported before any processor is built.
    if (arguments.error.isNotEmpty())
    {
        reportError (errors, arguments.error);
        return exitUsage;
    }
    if (arguments.help)
    {
        output << renderUsage() << std::flush;
        return 0;
    }

    NimbraFlurrProcessor processor;
    if (arguments.listPresets)
        return listPresets (processor, output);
    if (arguments.allPresetsFolder.isNotEmpty())
        return renderAllPresets (processor, arguments, output, errors);

    const presets::Preset* named = nullptr;
    if (arguments.preset.isNotEmpty())
    {
        // A name that matches no preset fails here, before any state file is read.
        named = findPresetByNameOrKey (processor.library, arguments.preset);
        if (named == nullptr)
        {
            reportError (errors, "unknown preset \"" + arguments.preset + "\" (see --list-presets)");
            return exitFailed;
        }
        // Applied before the state file, so a state replaces these settings; named still chooses
        // the category phrase through soundPreset.
        processor.currentPreset.applyPreset (*named);
    }

    juce::MidiMessageSequence sequence;
    // Each step runs only if every step before succeeded, so the first failure is the one
    // reported.
    auto result = arguments.stateFile.isNotEmpty() ? loadState (processor, arguments.stateFile) : juce::Result::ok();
    if (result.wasOk())
        result = applyParameters (processor, arguments.parameterAssignments);
    if (result.wasOk())
        result = chooseSequence (arguments, soundPreset (processor, named), sequence);
    if (result.wasOk())
    {
        // An empty target or figures file leaves that output out; with neither, the render still
        // runs and its length is still checked, but nothing is written.
        const auto target = arguments.output.isNotEmpty() ? fileFromArgument (arguments.output) : juce::File();
        const auto figures = arguments.figuresFile.isNotEmpty() ? fileFromArgument (arguments.figuresFile) : juce::File();
        result = renderToFiles (processor, sequence, arguments, target, figures, "Rendering", output);
    }

    if (result.failed())
    {
        reportError (errors, result.getErrorMessage());
        return exitFailed;
    }
    return 0;
}
} // namespace nimbra::render
