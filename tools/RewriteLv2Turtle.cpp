// Rewrites the turtle files of the built LV2 bundle where JUCE's generator
// (juce_lv2_helper, run right before this) writes what LV2 hosts misread:
//
// - Parameters: JUCE puts the scale points of a choice at normalised positions
//   (0, 0.333, ...) while its range is the plain one (0 to 3), so hosts list the
//   wrong names and send values that pick the wrong entry; it writes whole
//   numbers as integer literals, and marks no parameter as integer. Each
//   parameter's description is written again from the parameter table and the
//   processor's own parameters, keeping the group JUCE assigned it, and all of
//   them in host order (JUCE orders the groups by their place in memory).
// - Maintainer: JUCE writes `foaf:mbox <>` without a vendor e-mail, which hosts
//   resolve to a file path. The line goes.
// - Preset: JUCE's one preset asks for program 0, which applies nothing. It is
//   written again with the name the processor gives its program and the state
//   block of a new instance, so it carries what its name says.
//
// Usage: nimbra_rewrite_lv2_turtle <bundle folder>
#include "plugin/NimbraFlurrProcessor.h"
#include "plugin/ParameterTable.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <charconv>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace
{
// A float literal: always with a decimal point or an exponent, so Turtle reads
// it as a number with a fraction, never as an integer.
std::string turtleFloat (float value)
{
    char text[32];
    const auto end = std::to_chars (text, text + sizeof (text), value).ptr;
    std::string result (text, end);
    if (result.find_first_of (".e") == std::string::npos)
        result += ".0";
    return result;
}

std::string turtleString (const juce::String& text)
{
    std::string result = "\"";
    for (const char c : text.toStdString())
    {
        if (c == '"' || c == '\\')
            result += '\\';
        result += c;
    }
    return result + "\"";
}

// The parameter's description in the form JUCE's LV2 wrapper reads and writes
// values: plain values as atom:Float, in the parameter's own range.
// `groupLine` is JUCE's "pg:group" statement for it, or empty.
std::string describeParameter (const nimbra::ParameterRow& row, const juce::RangedAudioParameter& parameter,
                               const std::string& groupLine)
{
    const auto& range = parameter.getNormalisableRange();
    std::string text = "plug:" + std::string (row.id) + "\n"
                       "\ta lv2:Parameter ;\n"
                       "\trdfs:label " + turtleString (parameter.getName (1024)) + " ;\n"
                       + groupLine +
                       "\trdfs:range atom:Float ;\n"
                       "\tlv2:default " + turtleFloat (parameter.convertFrom0to1 (parameter.getDefaultValue())) + " ;\n"
                       "\tlv2:minimum " + turtleFloat (range.start) + " ;\n"
                       "\tlv2:maximum " + turtleFloat (range.end);

    using nimbra::ParameterKind;
    if (row.kind == ParameterKind::toggle)
        text += " ;\n\tlv2:portProperty lv2:toggled";
    else if (row.kind == ParameterKind::choice)
        text += " ;\n\tlv2:portProperty lv2:integer , lv2:enumeration";
    else if (row.kind == ParameterKind::integer)
        text += " ;\n\tlv2:portProperty lv2:integer";

    if (row.kind == ParameterKind::choice || row.kind == ParameterKind::toggle)
    {
        text += " ;\n\tlv2:scalePoint ";
        const int steps = parameter.getNumSteps();
        for (int i = 0; i < steps; ++i)
        {
            const auto normalised = static_cast<float> (i) / static_cast<float> (steps - 1);
            text += std::string (i == 0 ? "" : " , ") + "[\n"
                    "\t\trdfs:label " + turtleString (parameter.getText (normalised, 1024)) + " ;\n"
                    "\t\trdf:value " + turtleFloat (parameter.convertFrom0to1 (normalised)) + "\n"
                    "\t]";
        }
    }
    return text + " .\n\n";
}

std::optional<std::string> readFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return std::nullopt;
    return file.loadFileAsString().toStdString();
}

bool fail (const std::string& message)
{
    std::cerr << "nimbra_rewrite_lv2_turtle: " << message << "\n";
    return false;
}

// JUCE's "pg:group" line inside one parameter's block, or empty.
std::string groupLine (const std::string& block)
{
    static const std::regex group (R"(\tpg:group plug:[A-Za-z0-9_]+ ;\n)");
    std::smatch match;
    return std::regex_search (block, match, group) ? match.str() : std::string();
}

// Replaces the blocks JUCE wrote for the parameters, each from its subject
// line to the full stop that ends it, with ours in host order where the first
// of them stood. JUCE writes them group by group, in the order the groups lie
// in memory, so the file would otherwise differ from build to build.
bool rewriteParameters (std::string& dsp, nimbra::NimbraFlurrProcessor& processor)
{
    struct Block
    {
        std::size_t start, length;
    };
    std::vector<Block> blocks;
    std::string described;
    for (const auto& row : nimbra::parameterTable)
    {
        const std::string id (row.id);
        const auto* parameter = processor.apvts.getParameter (id);
        if (parameter == nullptr)
            return fail ("the processor has no parameter " + id);

        const auto header = "plug:" + id + "\n\ta lv2:Parameter ;\n";
        const auto start = dsp.find (header);
        const auto end = dsp.find (" .\n\n", start);
        if (start == std::string::npos || (start > 0 && dsp[start - 1] != '\n') || end == std::string::npos)
            return fail ("no description of " + id + " in dsp.ttl");
        blocks.push_back ({ start, end + 4 - start });
        described += describeParameter (row, *parameter, groupLine (dsp.substr (start, end - start)));
    }

    // From the last block back, so the earlier positions still hold.
    std::sort (blocks.begin(), blocks.end(), [] (const Block& a, const Block& b) { return a.start > b.start; });
    for (const auto& block : blocks)
        dsp.erase (block.start, block.length);
    dsp.insert (blocks.back().start, described);
    return true;
}

bool removeEmptyMailbox (std::string& dsp)
{
    static const std::regex mailbox (R"(\n\t*foaf:mbox <(?!mailto:)[^>]*> ;)");
    dsp = std::regex_replace (dsp, mailbox, "");
    return true;
}

bool rewritePreset (std::string& manifest, nimbra::NimbraFlurrProcessor& processor)
{
    if (processor.getNumPrograms() != 1)
        return fail ("expected one program");

    // JUCE's preset block: from its subject to the end of its state:state line.
    static const std::regex preset (R"((<[^>]*:preset1>\n\ta pset:Preset ;\n\tlv2:appliesTo <[^>]*> ;\n)\trdfs:label "[^"\n]*" ;\n\tstate:state \[[^\n]*\] \.\n)");
    std::smatch match;
    if (! std::regex_search (manifest, match, preset))
        return fail ("no preset in manifest.ttl");

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto stateUri = std::string (JucePlugin_LV2URI) + ":StateString";
    const auto replacement = match[1].str() + "\trdfs:label " + turtleString (processor.getProgramName (0)) + " ;\n"
                             "\tstate:state [ <" + stateUri + "> " + turtleString (state.toBase64Encoding()) + " ; ] .\n";
    manifest.replace (static_cast<size_t> (match.position (0)), static_cast<size_t> (match.length (0)), replacement);
    return true;
}

bool writeFile (const juce::File& file, const std::string& text)
{
    return file.replaceWithText (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())), false, false, "\n")
           || fail ("cannot write " + file.getFullPathName().toStdString());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: nimbra_rewrite_lv2_turtle <bundle folder>\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto dspFile = bundle.getChildFile ("dsp.ttl");
    const auto manifestFile = bundle.getChildFile ("manifest.ttl");

    auto dsp = readFile (dspFile);
    auto manifest = readFile (manifestFile);
    if (! dsp || ! manifest)
    {
        fail ("no dsp.ttl or manifest.ttl in " + bundle.getFullPathName().toStdString());
        return 1;
    }

    // A user data folder that does not exist: no user's presets take part.
    const auto noUserData = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("nimbra-lv2-turtle-" + juce::Uuid().toString());
    nimbra::NimbraFlurrProcessor processor (noUserData);

    const bool ok = rewriteParameters (*dsp, processor) && removeEmptyMailbox (*dsp) && rewritePreset (*manifest, processor)
                    && writeFile (dspFile, *dsp) && writeFile (manifestFile, *manifest);
    return ok ? 0 : 1;
}
