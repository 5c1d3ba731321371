/*
 * Parses flurr-shot's command line into a ShotArguments and stops at the first problem, with one
 * error line in it. Each argument is either a flag (--help, --browser) or an option from
 * optionsWithValue. The option's value comes after '=' or as the next argument. takeOption checks
 * and stores it, and any browser option also marks the browser open. The output file is required
 * only once the whole line is read, and --help ends parsing at once.
 */
#include "tools/shot/ShotArguments.h"

#include "tools/render/WholeNumber.h"
#include "tools/shot/EditorPages.h"
#include "tools/shot/EditorPicture.h"

namespace nimbra::shot
{
namespace
{
// --output and -o both reach the last branch of takeOption, which stores the value as the output
// file; any option added here needs its own branch there.
const juce::StringArray optionsWithValue { "--page", "--scale", "--preset", "--search", "--filter", "--card", "--output", "-o" };

juce::String pageList()
{
    juce::StringArray names;
    for (const auto* name : pageNames)
        names.add (name);
    return names.joinIntoString (", ");
}

// Stores one option's value; an error line when the value is not one it takes.
juce::String takeOption (ShotArguments& result, const juce::String& option, const juce::String& value)
{
    // Each branch returns before storing when its value is refused, so result keeps its earlier
    // setting.
    if (option == "--page")
    {
        const auto page = pageIndex (value);
        if (! page)
            return "--page must be one of " + pageList() + " (or 0 to 5), got \"" + value + "\"";
        result.page = *page;
    }
    else if (option == "--scale")
    {
        const auto scale = render::wholeNumber (value);
        // The bounds are EditorPicture's smallestScale and largestScale, whose values the error
        // text repeats.
        if (! scale || *scale < smallestScale || *scale > largestScale)
            return "--scale must be a number from 0.75 to 2, got \"" + value + "\"";
        result.scale = static_cast<float> (*scale);
    }
    else if (option == "--preset")
        result.preset = value;
    else if (option == "--search")
        result.browser.search = value;
    else if (option == "--filter")
    {
        const auto filter = browserFilterNamed (value);
        if (! filter)
            return "--filter must be all, favourites, user or a category, got \"" + value + "\"";
        result.browser.filter = *filter;
    }
    else if (option == "--card")
    {
        const auto mode = cardModeNamed (value);
        if (! mode)
            return "--card must be view, saveAs, rename or confirmDelete, got \"" + value + "\"";
        result.browser.card = *mode;
    }
    else
        result.output = value;

    // The browser opens on the option's mere presence, even one that restates a default such as
    // --card view.
    if (option == "--search" || option == "--filter" || option == "--card")
        result.browser.open = true;
    return {};
}
} // namespace

ShotArguments parseShotArguments (const juce::StringArray& arguments)
{
    ShotArguments result;
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        // Help returns at once, so options after it are never checked; an error before it has
        // already returned.
        if (argument == "--help" || argument == "-h")
        {
            result.help = true;
            return result;
        }

        if (argument == "--browser")
        {
            result.browser.open = true;
            continue;
        }

        // "--option VALUE" or "--option=VALUE".
        const bool inlineValue = argument.startsWith ("--") && argument.containsChar ('=');
        const auto option = inlineValue ? argument.upToFirstOccurrenceOf ("=", false, false) : argument;
        if (! optionsWithValue.contains (option))
        {
            result.error = argument.startsWith ("-") ? "unknown option " + option + " (see --help)"
                                                     : "unexpected argument \"" + argument + "\" (see --help)";
            return result;
        }
        // The option is the last argument. Otherwise the next argument is the value, whatever it
        // is, so "--search -x" searches for "-x".
        if (! inlineValue && i + 1 >= arguments.size())
        {
            result.error = option + " needs a value (see --help)";
            return result;
        }
        const auto value = inlineValue ? argument.fromFirstOccurrenceOf ("=", false, false) : arguments[++i];
        // Reached by "--page=" or by an empty next argument.
        if (value.isEmpty())
            result.error = option + " needs a value (see --help)";
        else
            result.error = takeOption (result, option, value);
        if (result.error.isNotEmpty())
            return result;
    }

    // A repeated option keeps its last value; the output is checked only here, once every option
    // is read.
    if (result.output.isEmpty())
        result.error = "no output file: add --output FILE.png";
    return result;
}

juce::String shotUsage()
{
    return R"usage(flurr-shot: paints Nimbra Flurr's editor to a PNG file, without a window.

Usage:
  flurr-shot [--page PAGE] [--scale S] [--preset NAME|KEY]
             [--browser] [--search TEXT] [--filter FILTER] [--card MODE] --output FILE.png

  --page PAGE              osc1, osc2, filter, envelopes, lfo or effects (or 0 to 5);
                           default filter, where a new instance opens
  --scale S                window scale from 0.75 to 2: the picture is 900 x 560
                           times S, rounded; default 1
  --preset NAME|KEY        a factory or user preset: "Honey Lead", "factory/Honey Lead",
                           "user/My Pad"; a bare name finds the factory preset first.
                           Default: the home preset, "factory/Vizi Classic".
  --browser                the preset browser open over the pages, as the PRESETS
                           button opens it; --search, --filter and --card open it too
  --search TEXT            TEXT typed into the browser's search field
  --filter FILTER          the browser's sidebar filter: all, favourites, user or a
                           category ("pad", "e-piano", "synth piano", ...); default all
  --card MODE              the browser's card in one mode: view (the default), saveAs,
                           rename or confirmDelete. rename and confirmDelete need a user
                           preset on the card: the current one (--preset user/NAME) when
                           it is listed, else the first user preset listed is loaded
  --output FILE, -o FILE   the PNG file; written beside it first, moved into place when
                           complete. An existing FILE must be a regular file
  --help, -h               this text

Errors are one line on stderr and a non-zero exit status (2 for a bad command line,
1 for anything else). User presets are read from the user data folder, or from
$NIMBRA_FLURR_USER_DATA.
)usage";
}
} // namespace nimbra::shot
