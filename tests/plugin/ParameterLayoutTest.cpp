#include "clap/ParameterIdentity.h"
#include "plugin/NimbraFlurrProcessor.h"
#include "plugin/ParameterLayout.h"
#include "plugin/ParameterTable.h"

#include <gtest/gtest.h>

namespace
{
using nimbra::NimbraFlurrProcessor;
using nimbra::ParameterKind;

juce::RangedAudioParameter& parameter (NimbraFlurrProcessor& p, const char* id)
{
    auto* found = p.apvts.getParameter (id);
    if (found == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return *found;
}

// ---- The frozen contract ----------------------------------------------------

constexpr const char* breaksSavedProjects =
    "tests/plugin/parameter-contract.json is the compatibility contract with saved projects, presets and host "
    "automation. Changing an existing parameter's ID, kind, range, default, steps, version hint, CLAP id or module, "
    "or the order of its choices, breaks saved projects; do not edit the contract to make this pass. A new parameter "
    "gets a new table row and a new contract entry at the end of its group.";

struct ContractEntry
{
    std::string id;
    uint32_t clapId = 0;
    std::string kind;
    float min = 0, max = 0, defaultValue = 0;
    int steps = 0; // 0 for continuous parameters
    int versionHint = 0;
    std::string clapModule;
    std::vector<std::string> entries;
};

std::vector<ContractEntry> readContract()
{
    const auto file = juce::File (NIMBRA_PLUGIN_TEST_DIR).getChildFile ("parameter-contract.json");
    const auto document = juce::JSON::parse (file);
    std::vector<ContractEntry> contract;
    if (const auto* list = document["parameters"].getArray())
        for (const auto& item : *list)
        {
            ContractEntry entry;
            entry.id = item["id"].toString().toStdString();
            entry.clapId = static_cast<uint32_t> (static_cast<juce::int64> (item["clapId"]));
            entry.kind = item["kind"].toString().toStdString();
            entry.min = static_cast<float> (static_cast<double> (item["min"]));
            entry.max = static_cast<float> (static_cast<double> (item["max"]));
            entry.defaultValue = static_cast<float> (static_cast<double> (item["default"]));
            entry.steps = static_cast<int> (item.getProperty ("steps", 0));
            entry.versionHint = static_cast<int> (item["versionHint"]);
            entry.clapModule = item["clapModule"].toString().toStdString();
            if (const auto* names = item["entries"].getArray())
                for (const auto& name : *names)
                    entry.entries.push_back (name.toString().toStdString());
            contract.push_back (entry);
        }
    return contract;
}

const char* kindName (ParameterKind kind)
{
    switch (kind)
    {
        case ParameterKind::integer: return "int";
        case ParameterKind::choice: return "choice";
        case ParameterKind::toggle: return "switch";
        case ParameterKind::floating: break;
    }
    return "float";
}

int stepsOf (const nimbra::ParameterRow& row)
{
    return nimbra::isStepped (row.kind) ? static_cast<int> (row.max - row.min) + 1 : 0;
}

// The contract holds six significant digits.
void expectSameDefault (float actual, float contracted, float relative)
{
    EXPECT_NEAR (actual, contracted, relative * std::max (1.0f, std::abs (contracted))) << breaksSavedProjects;
}

TEST (ParameterContract, TableKeepsTheContract)
{
    const auto contract = readContract();
    ASSERT_FALSE (contract.empty()) << "cannot read tests/plugin/parameter-contract.json";
    ASSERT_EQ (contract.size(), nimbra::parameterTable.size()) << breaksSavedProjects;

    for (std::size_t i = 0; i < contract.size(); ++i)
    {
        const auto& row = nimbra::parameterTable[i];
        const auto& entry = contract[i];
        SCOPED_TRACE ("host position " + std::to_string (i + 1) + ", " + entry.id);
        EXPECT_EQ (row.id, entry.id) << breaksSavedProjects;
        EXPECT_EQ (nimbra::clap::stableParameterId (row.id), entry.clapId) << breaksSavedProjects;
        EXPECT_EQ (kindName (row.kind), entry.kind) << breaksSavedProjects;
        EXPECT_EQ (row.min, entry.min) << breaksSavedProjects;
        EXPECT_EQ (row.max, entry.max) << breaksSavedProjects;
        expectSameDefault (nimbra::defaultValue (row), entry.defaultValue, 1.0e-6f);
        EXPECT_EQ (stepsOf (row), entry.steps) << breaksSavedProjects;
        EXPECT_EQ (row.versionHint, entry.versionHint) << breaksSavedProjects;
        EXPECT_EQ (row.group, entry.clapModule) << breaksSavedProjects;
        EXPECT_EQ (std::vector<std::string> (row.entries.begin(), row.entries.end()), entry.entries) << breaksSavedProjects;
    }
}

const char* classKind (const juce::AudioProcessorParameter* p)
{
    if (dynamic_cast<const juce::AudioParameterChoice*> (p) != nullptr) return "choice";
    if (dynamic_cast<const juce::AudioParameterInt*> (p) != nullptr) return "int";
    if (dynamic_cast<const juce::AudioParameterBool*> (p) != nullptr) return "switch";
    if (dynamic_cast<const juce::AudioParameterFloat*> (p) != nullptr) return "float";
    return "unknown";
}

juce::String groupPath (const NimbraFlurrProcessor& p, juce::AudioProcessorParameter* parameter)
{
    juce::StringArray names;
    for (const auto* group : p.getParameterTree().getGroupsForParameter (parameter))
        names.add (group->getName());
    return names.joinIntoString ("/");
}

// What VST3 and LV2 hosts see: the processor's flat parameter list, which
// follows the group tree. The groups must not reorder it.
TEST (ParameterContract, HostsSeeTheContractInOrder)
{
    const auto contract = readContract();
    NimbraFlurrProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (static_cast<std::size_t> (params.size()), contract.size()) << breaksSavedProjects;

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& entry = contract[static_cast<std::size_t> (i)];
        SCOPED_TRACE ("host position " + std::to_string (i + 1) + ", " + entry.id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        ASSERT_EQ (ranged->paramID.toStdString(), entry.id) << breaksSavedProjects;
        EXPECT_EQ (ranged->getVersionHint(), entry.versionHint) << breaksSavedProjects;
        EXPECT_STREQ (classKind (ranged), entry.kind.c_str()) << breaksSavedProjects;
        EXPECT_EQ (ranged->getNormalisableRange().start, entry.min) << breaksSavedProjects;
        EXPECT_EQ (ranged->getNormalisableRange().end, entry.max) << breaksSavedProjects;
        expectSameDefault (ranged->convertFrom0to1 (ranged->getDefaultValue()), entry.defaultValue, 1.0e-4f);
        if (entry.steps > 0)
        {
            EXPECT_EQ (ranged->getNumSteps(), entry.steps) << breaksSavedProjects;
        }
        EXPECT_EQ (groupPath (p, ranged).toStdString(), entry.clapModule);

        const auto& row = *nimbra::findParameter (entry.id);
        EXPECT_EQ (ranged->getName (100).toStdString(), row.name);
        EXPECT_EQ (ranged->getLabel(), "");
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST (ParameterLayout, GroupsAreTheTablesGroupsWithUniqueIds)
{
    NimbraFlurrProcessor p;
    juce::StringArray ids, names;
    for (const auto* group : p.getParameterTree().getSubgroups (true))
    {
        ids.add (group->getID());
        names.add (group->getName());
    }
    // VST3 derives its unit ids from these; LV2 its group symbols.
    auto unique = ids;
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), ids.size()) << ids.joinIntoString (", ").toStdString();
    // "Amp Envelope" twice: the velocity amount follows the filter envelope.
    EXPECT_EQ (names.joinIntoString (",").toStdString(),
               "Osc 1,Osc 2,Mixer,Filter,Amp Envelope,Filter Envelope,Amp Envelope,LFO,Voice,Effects,Chorus,Delay,Reverb,Output");
}

// ---- Ranges and texts ---------------------------------------------------------

TEST (ParameterLayout, FourthPowerRangesMapThroughTheWorkedPoints)
{
    NimbraFlurrProcessor p;
    auto& cutoff = parameter (p, "cutoff");
    EXPECT_FLOAT_EQ (cutoff.convertFrom0to1 (0.5f), 1268.75f);
    EXPECT_NEAR (cutoff.convertTo0to1 (1800.0f), 0.5463f, 5e-5f);
    EXPECT_FLOAT_EQ (cutoff.convertFrom0to1 (0.0f), 20.0f);
    EXPECT_FLOAT_EQ (cutoff.convertFrom0to1 (1.0f), 20000.0f);
    // Values outside the range are limited, never extrapolated or snapped.
    EXPECT_FLOAT_EQ (cutoff.convertTo0to1 (5.0f), 0.0f);
    EXPECT_FLOAT_EQ (cutoff.convertTo0to1 (30000.0f), 1.0f);
    EXPECT_NEAR (parameter (p, "aenv_a").convertFrom0to1 (0.5f), 625.47f, 0.005f);

    for (float n : { 0.1f, 0.37f, 0.5f, 0.93f })
        EXPECT_NEAR (cutoff.convertTo0to1 (cutoff.convertFrom0to1 (n)), n, 1e-6f) << n;
}

struct TextCase
{
    const char* id;
    float value;
    const char* text;
};

TEST (ParameterText, ValuesShowInTheirUnits)
{
    const TextCase cases[] = {
        { "cutoff", 999.9f, "999.9 Hz" },  { "cutoff", 1000.0f, "1.0 kHz" }, { "cutoff", 20000.0f, "20.0 kHz" },
        { "o1_fine", -0.04f, "0.0 ct" },   { "master", -0.04f, "0.0 dB" },   { "master", -3.8f, "-3.8 dB" },
        { "dl_fb", 0.95f, "95%" },         { "o1_level", 0.35f, "35%" },     { "o1_level", 0.005f, "0%" },
        { "rv_size", 1.0f, "1.00x" },      { "lfo_pw", 0.25f, "0.25" },      { "glide", 0.0f, "0 ms" },
        { "dl_time", 375.0f, "375 ms" },   { "o1_oct", -1.0f, "-1" },        { "bend", 2.0f, "2 st" },
        { "o2_semi", -12.0f, "-12 st" },   { "lfo_rate", 5.0f, "5.00 Hz" },  { "rv_decay", 2.5f, "2.50 s" },
        { "aenv_a", 4.0f, "4.0 ms" },      { "o1_wave", 2.0f, "Triangle" },  { "f_type", 0.0f, "LP 24 (Ladder)" },
        { "lfo_wave", 4.0f, "Sample & Hold" }, { "mode", 1.0f, "Mono (Legato)" },
    };
    NimbraFlurrProcessor p;
    for (const auto& c : cases)
    {
        auto& param = parameter (p, c.id);
        EXPECT_EQ (param.getText (param.convertTo0to1 (c.value), 64), c.text) << c.id << " " << c.value;
    }
    auto& toggle = parameter (p, "lfo_retrig");
    EXPECT_NE (toggle.getText (1.0f, 64), toggle.getText (0.0f, 64));
}

TEST (ParameterText, TypedTextIsReadWithFallbacks)
{
    const TextCase cases[] = {
        { "cutoff", 2000.0f, "2k" },       { "cutoff", 1800.0f, "1.8 kHz" }, { "cutoff", 440.0f, "440" },
        { "cutoff", 20000.0f, "k" },       { "cutoff", 1800.0f, "abc" },     { "cutoff", 1800.0f, "1.8K" },
        { "drive", 3.0f, "abc" },          { "drive", 1.5f, "  1.5 dB" },    { "drive", 24.0f, "1e9" },
        { "drive", 0.0f, "-5" },           { "drive", 12.0f, "1.2e1" },      { "drive", 1.0f, "1e" },
        { "aenv_a", 1.5f, "1.5 s" },       { "o1_uni", 1.0f, "abc" },        { "o1_uni", 4.0f, "3.5" },
        { "o1_oct", -2.0f, "-2.4" },       { "o1_oct", -3.0f, "-2.5" },      { "o1_level", 0.5f, "50" },
        { "o1_level", 0.35f, "35%" },      { "o1_level", 0.35f, "35 %" },    { "o1_level", 0.005f, "0.5" },
        { "o1_level", 0.8f, "loud" },      { "dl_fb", 0.95f, "100" },        { "master", -36.0f, "-1e999" },
        { "master", 0.0f, "1e-999" },      { "o1_uni", 8.0f, "99999999999999999999" }, { "o1_fine", 0.5f, ".5" },
    };
    NimbraFlurrProcessor p;
    for (const auto& c : cases)
    {
        auto& param = parameter (p, c.id);
        const float plain = param.convertFrom0to1 (param.getValueForText (c.text));
        EXPECT_TRUE (std::isfinite (plain)) << c.id << " '" << c.text << "'";
        EXPECT_NEAR (plain, c.value, 1e-3f * std::max (1.0f, std::abs (c.value))) << c.id << " '" << c.text << "'";
    }
}
} // namespace
