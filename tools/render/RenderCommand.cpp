#include "tools/render/RenderCommand.h"

#include "plugin/NimbraFlurrProcessor.h"
#include "tools/render/CategoryPhrase.h"
#include "tools/render/DemoPhrase.h"
#include "tools/render/MidiFileLoader.h"
#include "tools/render/OfflineRenderer.h"
#include "tools/render/ParameterAssignment.h"
#include "tools/render/PresetSelection.h"
#include "tools/render/SoundFigures.h"
#include "tools/render/TerminalProgress.h"
#include "tools/render/WavWriter.h"

#include <cmath>

namespace nimbra::render
{
namespace
{
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

juce::File fileFromArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::Result loadState (NimbraFlurrProcessor& processor, const juce::String& path)
{
    const auto file = fileFromArgument (path);
    juce::MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        return juce::Result::fail ("cannot read state file " + file.getFullPathName());

    // The processor ignores a foreign block silently; the user deserves to know.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), static_cast<int> (data.getSize()));
    if (xml == nullptr || ! xml->hasTagName (processor.apvts.state.getType()))
        return juce::Result::fail (file.getFullPathName() + " is not a saved Nimbra Flurr state");

    processor.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
    return juce::Result::ok();
}

juce::Result applyParameters (NimbraFlurrProcessor& processor, const juce::StringArray& assignments)
{
    for (const auto& assignment : assignments)
        if (auto result = applyParameterAssignment (processor.apvts, assignment); result.failed())
            return result;
    return juce::Result::ok();
}

// The category phrase follows the preset that sets the sound: the named one,
// else the current key (home preset, or the one a state names).
const presets::Preset* soundPreset (const NimbraFlurrProcessor& processor, const presets::Preset* named)
{
    return named != nullptr ? named : processor.library.find (processor.getCurrentPresetKey());
}

juce::Result chooseSequence (const RenderArguments& arguments, const presets::Preset* preset,
                             juce::MidiMessageSequence& sequence)
{
    if (arguments.midiFile.isNotEmpty())
        return loadMidiFile (fileFromArgument (arguments.midiFile), sequence);
    if (arguments.demo)
        sequence = demoPhrase();
    else
        sequence = categoryPhrase (preset != nullptr ? preset->category : presets::Category::pad);
    return juce::Result::ok();
}

juce::String describe (const juce::File& file, const juce::AudioBuffer<float>& audio, const RenderArguments& arguments)
{
    const float peak = audio.getMagnitude (0, audio.getNumSamples());
    const auto peakText = peak > 0.0f ? juce::String (juce::Decibels::gainToDecibels (peak), 1) + " dBFS" : "silent";
    return file.getFullPathName() + ": " + juce::String (audio.getNumSamples() / arguments.sampleRate, 2) + " s, peak "
           + peakText;
}

juce::Result writeFigures (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& target)
{
    // replaceWithText goes through a temporary file too.
    const auto text = juce::JSON::toString (toJson (measureSoundFigures (audio, sampleRate))) + "\n";
    if (! target.replaceWithText (text))
        return juce::Result::fail ("cannot write " + target.getFullPathName());
    return juce::Result::ok();
}

// Writes the WAV file when `target` is set and the figures when `figures` is.
juce::Result renderToFiles (NimbraFlurrProcessor& processor, const juce::MidiMessageSequence& sequence,
                            const RenderArguments& arguments, const juce::File& target, const juce::File& figures,
                            const juce::String& label, std::ostream& output)
{
    for (const auto& file : { target, figures })
        if (file != juce::File())
            if (auto usable = checkOutputTarget (file); usable.failed())
                return usable;

    const RenderSettings settings { arguments.sampleRate, arguments.blockSize, arguments.tail };
    TerminalProgress progress (label);
    const auto audio = renderOffline (processor, sequence, settings, [&progress] (double done) { progress.update (done); });
    progress.finish();

    if (target != juce::File())
    {
        if (auto written = writeWavFile (audio, arguments.sampleRate, arguments.bitsPerSample, target); written.failed())
            return written;
        output << describe (target, audio, arguments) << std::endl;
    }
    if (figures != juce::File())
        return writeFigures (audio, arguments.sampleRate, figures);
    return juce::Result::ok();
}

int listPresets (const NimbraFlurrProcessor& processor, std::ostream& output)
{
    for (const auto* preset : processor.library.inLibraryOrder())
        output << presets::presetKey (*preset) << "\t" << presets::categoryName (preset->category) << "\n";
    output.flush();
    return 0;
}

int renderAllPresets (NimbraFlurrProcessor& processor, const RenderArguments& arguments, std::ostream& output,
                      std::ostream& errors)
{
    const auto folder = fileFromArgument (arguments.allPresetsFolder);
    if (! folder.createDirectory())
    {
        errors << "flurr-render: cannot create folder " << folder.getFullPathName() << std::endl;
        return exitFailed;
    }

    const auto all = processor.library.inLibraryOrder();
    int done = 0;
    for (const auto* preset : all)
    {
        processor.applyPreset (*preset);
        juce::MidiMessageSequence sequence;
        auto result = applyParameters (processor, arguments.parameterAssignments);
        if (result.wasOk())
            result = chooseSequence (arguments, preset, sequence);
        if (result.wasOk())
        {
            const auto label = "[" + juce::String (++done) + "/" + juce::String (all.size()) + "] " + preset->name;
            result = renderToFiles (processor, sequence, arguments, folder.getChildFile (presetFileName (*preset)), {},
                                    label, output);
        }
        if (result.failed())
        {
            errors << "flurr-render: " << result.getErrorMessage() << std::endl;
            return exitFailed;
        }
    }
    return 0;
}
} // namespace

int runRenderCommand (const RenderArguments& arguments, std::ostream& output, std::ostream& errors)
{
    if (arguments.error.isNotEmpty())
    {
        errors << "flurr-render: " << arguments.error << std::endl;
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
        named = findPresetByNameOrKey (processor.library, arguments.preset);
        if (named == nullptr)
        {
            errors << "flurr-render: unknown preset \"" << arguments.preset << "\" (see --list-presets)" << std::endl;
            return exitFailed;
        }
        processor.applyPreset (*named);
    }

    juce::MidiMessageSequence sequence;
    auto result = arguments.stateFile.isNotEmpty() ? loadState (processor, arguments.stateFile) : juce::Result::ok();
    if (result.wasOk())
        result = applyParameters (processor, arguments.parameterAssignments);
    if (result.wasOk())
        result = chooseSequence (arguments, soundPreset (processor, named), sequence);
    if (result.wasOk())
    {
        const auto target = arguments.output.isNotEmpty() ? fileFromArgument (arguments.output) : juce::File();
        const auto figures = arguments.figuresFile.isNotEmpty() ? fileFromArgument (arguments.figuresFile) : juce::File();
        result = renderToFiles (processor, sequence, arguments, target, figures, "Rendering", output);
    }

    if (result.failed())
    {
        errors << "flurr-render: " << result.getErrorMessage() << std::endl;
        return exitFailed;
    }
    return 0;
}
} // namespace nimbra::render
