/*
 * Reads the renderer's command line into RenderArguments and supplies its help text.
 * parseRenderArguments walks the arguments once, splitting "--opt=VALUE" and setting flags and
 * values as it meets them. It returns at the first bad one with its message in error, and --help
 * returns at once. Only after the whole line is read does combinationError check that the inputs
 * and outputs asked for fit together, so options may come in any order.
 */
#include "tools/render/RenderArguments.h"

#include "dsp/SynthEngine.h"
#include "tools/render/WavWriter.h"
#include "tools/render/WholeNumber.h"

#include <cmath>
#include <optional>

namespace nimbra::render
{
namespace
{
// The engine runs at these host rates only.
constexpr double minSampleRate = dsp::SynthEngine::minSampleRate;
constexpr double maxSampleRate = dsp::SynthEngine::maxSampleRate;
// Matches the 1 to 65536 named in the --block-size error.
constexpr int maxBlockSize = 65536;

// A number with no fraction and a magnitude of at most 1e9, so the cast to int cannot overflow.
// Example: "24" gives 24, and "24.5" gives nothing.
std::optional<int> wholeInteger (const juce::String& text)
{
    const auto value = wholeNumber (text);
    if (! value || *value != std::floor (*value) || std::abs (*value) > 1.0e9)
        return std::nullopt;
    return static_cast<int> (*value);
}

// Cross-checks once every option is known.
juce::String combinationError (const RenderArguments& a)
{
    // Help and listing render nothing, so no combination is checked.
    if (a.help || a.listPresets)
        return {};

    // Counts the inputs given: a MIDI file (positional or --midi), --demo and --category-phrase.
    const int inputs = (a.midiFile.isNotEmpty() ? 1 : 0) + (a.demo ? 1 : 0) + (a.categoryPhrase ? 1 : 0);
    // With --all-presets, file names come from the presets and every preset is rendered. Giving no
    // input is also allowed here; more than one is not.
    if (a.allPresetsFolder.isNotEmpty())
    {
        if (a.output.isNotEmpty() || a.figuresFile.isNotEmpty())
            return "--all-presets names files itself; leave out --output and --figures";
        if (a.preset.isNotEmpty() || a.stateFile.isNotEmpty())
            return "--all-presets renders every preset; leave out --preset and --state";
        if (inputs > 1)
            return "give only one of a MIDI file, --demo and --category-phrase";
        return {};
    }

    if (inputs == 0)
        return "nothing to render: give a MIDI file, --demo or --category-phrase";
    if (inputs > 1)
        return "give only one of a MIDI file, --demo and --category-phrase";
    // --figures alone is enough, since it can replace the WAV file.
    if (a.output.isEmpty() && a.figuresFile.isEmpty())
        return "no output file: add --output FILE.wav";
    return {};
}
} // namespace

RenderArguments parseRenderArguments (const juce::StringArray& arguments)
{
    RenderArguments result;
    // Sets the message and returns the result as read so far; each error return in the loop goes
    // through it.
    const auto fail = [&result] (const juce::String& message)
    {
        result.error = message;
        return result;
    };

    for (int i = 0; i < arguments.size(); ++i)
    {
        auto option = arguments[i];
        juce::String inlineValue;
        bool hasInlineValue = false;
        // Only options starting with "--" are split at '='. "-o=x" stays whole and is refused as
        // an unknown option.
        if (option.startsWith ("--") && option.containsChar ('='))
        {
            inlineValue = option.fromFirstOccurrenceOf ("=", false, false);
            option = option.upToFirstOccurrenceOf ("=", false, false);
            hasInlineValue = true;
        }

        // The value of an option that takes one: "--opt=VALUE" or the next argument.
        const auto takeValue = [&] () -> std::optional<juce::String>
        {
            if (hasInlineValue)
                return inlineValue;
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++i];
        };
        // Sets the flag and reports false when a value was given inline, so "--tail=yes" is
        // refused.
        const auto flag = [&] (bool& target)
        {
            target = true;
            return ! hasInlineValue;
        };

        // --help stops reading at once: later arguments are ignored and no combination check runs.
        if (option == "--help" || option == "-h")
        {
            result.help = true;
            return result;
        }

        if (option == "--tail" || option == "--demo" || option == "--category-phrase" || option == "--list-presets")
        {
            // A reference to the flag named, so one branch serves all four.
            auto& target = option == "--tail" ? result.tail
                         : option == "--demo" ? result.demo
                         : option == "--category-phrase" ? result.categoryPhrase
                                                         : result.listPresets;
            if (! flag (target))
                return fail (option + " takes no value");
            continue;
        }

        if (option == "--midi" || option == "--output" || option == "-o" || option == "--preset" || option == "--state"
            || option == "--param" || option == "--all-presets" || option == "--sample-rate" || option == "--block-size"
            || option == "--bits" || option == "--figures")
        {
            const auto value = takeValue();
            // An empty value such as "--output=" is refused like a missing one.
            if (! value || value->isEmpty())
                return fail (option + " needs a value (see --help)");

            if (option == "--midi")
            {
                // A second MIDI file, given either by --midi or as a positional argument, is
                // refused.
                if (result.midiFile.isNotEmpty())
                    return fail ("only one MIDI file can be rendered at a time");
                result.midiFile = *value;
            }
            else if (option == "--output" || option == "-o")
                result.output = *value;
            else if (option == "--figures")
                result.figuresFile = *value;
            else if (option == "--preset")
                result.preset = *value;
            else if (option == "--state")
                result.stateFile = *value;
            else if (option == "--param")
            {
                // Only the '=' is checked here; the ID and the value are checked when applied.
                if (! value->containsChar ('='))
                    return fail ("--param wants ID=VALUE, got \"" + *value + "\"");
                result.parameterAssignments.add (*value);
            }
            else if (option == "--all-presets")
                result.allPresetsFolder = *value;
            else if (option == "--sample-rate")
            {
                // No whole-integer check applies here, unlike --block-size and --bits; any number
                // wholeNumber reads within the engine's range passes.
                const auto rate = wholeNumber (*value);
                if (! rate || *rate < minSampleRate || *rate > maxSampleRate)
                    return fail ("--sample-rate must be a number of Hz from 8000 to 768000, got \"" + *value + "\"");
                result.sampleRate = *rate;
            }
            else if (option == "--block-size")
            {
                const auto size = wholeInteger (*value);
                if (! size || *size < 1 || *size > maxBlockSize)
                    return fail ("--block-size must be a whole number from 1 to 65536, got \"" + *value + "\"");
                result.blockSize = *size;
            }
            else
            {
                // The only option left in this branch is --bits.
                const auto bits = wholeInteger (*value);
                if (! bits || ! isSupportedBitDepth (*bits))
                    return fail ("--bits must be 16, 24 or 32, got \"" + *value + "\"");
                result.bitsPerSample = *bits;
            }
            continue;
        }

        // Any other argument starting with "-" is an unknown option. A lone "-" falls through and
        // is taken as the MIDI file.
        if (option.startsWith ("-") && option.length() > 1)
            return fail ("unknown option " + option + " (see --help)");

        if (result.midiFile.isNotEmpty())
            return fail ("only one MIDI file can be rendered at a time (extra argument \"" + arguments[i] + "\")");
        result.midiFile = arguments[i];
    }

    // Runs once the whole line is read; it gives an empty string when the line is valid.
    result.error = combinationError (result);
    return result;
}

juce::String renderUsage()
{
    return R"usage(flurr-render: plays MIDI through Nimbra Flurr and writes a WAV file.

Usage:
  flurr-render [options] FILE.mid --output FILE.wav
  flurr-render [options] --demo --output FILE.wav
  flurr-render [options] --preset NAME --category-phrase --output FILE.wav
  flurr-render [options] --all-presets FOLDER
  flurr-render --list-presets

What to play (exactly one; --all-presets defaults to the category phrase):
  FILE.mid, --midi FILE    a Standard MIDI File, type 0 or 1 (tempo changes honoured,
                           or SMPTE timing), at most 8 MiB
  --demo                   the built-in demo phrase (about ten seconds)
  --category-phrase        a short phrase suited to the preset's category

The sound (applied in this order):
  --preset NAME|KEY        a factory or user preset: "Honey Lead", "factory/Honey Lead",
                           "user/My Pad"; a bare name finds the factory preset first.
                           Default: the home preset, "factory/Vizi Classic".
  --state FILE             a saved plug-in state block (as a host stores it), at most
                           1 MiB; a block the plug-in refuses is an error
  --param ID=VALUE         set one parameter; repeatable. A bare number is a plain value
                           in the parameter's unit, as presets store it ("res=0.4",
                           "aenv_r=800", "cutoff=2500"); with a unit it is read as the
                           editor reads typed text ("res=40%", "cutoff=2.5k"). Choices
                           by name or index ("o1_wave=Sine"), switches on/off. Values
                           are limited to the parameter's range.

Output:
  --output FILE, -o FILE   the WAV file; written as it is rendered to a temporary file
                           beside it, moved into place when complete. An existing FILE
                           must be a regular file (devices, FIFOs and folders are refused)
  --all-presets FOLDER     render every preset to FOLDER/<Category> - <Name>.wav
                           (user presets get " (user)" after the name); a preset whose
                           file cannot be written is skipped and said, and the exit
                           status is then 1
  --bits 16|24|32          sample format: 32-bit float (default) or 16/24-bit integer
  --sample-rate HZ         default 48000
  --block-size N           samples per processBlock call, default 256
  --tail                   keep rendering after the end until the output falls silent
                           (at most the plug-in's tail: 8 x delay time + reverb decay)

A render may last as long as one WAV file of the chosen format holds (its data stays
below 4 GiB): at 48 kHz about 3 h 6 min in 32-bit, 4 h 8 min in 24-bit, 6 h 12 min in
16-bit. A longer one is refused before it starts.

Other:
  --figures FILE           also (or instead of --output) write the render's level figures
                           as JSON: RMS per 100 ms window and peak, in dBFS, the loudness
                           (K-weighted, loudest 100 ms) and the true peak (4x oversampled,
                           dBTP); the sound checks of the test suite compare against such files
  --list-presets           print every preset key with its category, one per line
                           (control characters in a name shown as \n, \t, \uXXXX)
  --help, -h               this text

A progress bar is drawn on stderr when it is a terminal. Errors are one line on
stderr and a non-zero exit status (2 for a bad command line, 1 for anything else).
User presets are read from the user data folder, or from $NIMBRA_FLURR_USER_DATA.
)usage";
}
} // namespace nimbra::render
