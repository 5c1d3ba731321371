// What an LV2 host reads from the bundle, loaded with lilv, against the
// processor's own parameter layout.
#include "formats/Lv2Bundle.h"
#include "formats/Lv2TestHost.h"
#include "support/ScratchFolder.h"

#include "plugin/NimbraFlurrProcessor.h"

#include <gtest/gtest.h>

#include <lv2/core/lv2.h>

#include <algorithm>
#include <map>

using namespace nimbra::test;

namespace
{
// The rdfs:range every parameter must declare.
constexpr const char* atomFloat = "http://lv2plug.in/ns/ext/atom#Float";

// The processor, built on a scratch user-data folder, supplies the expected layout. The host loads
// the bundle under test independently of it.
class Lv2BundleTest : public ::testing::Test
{
protected:
    ScratchFolder userData;
    nimbra::NimbraFlurrProcessor processor { userData.path() };
    Lv2TestHost host { lv2BundleUnderTest(), lv2PluginUri };
};

TEST_F (Lv2BundleTest, EveryParameterIsDescribedWithTheProcessorsNameRangeDefaultAndKind)
{
    ASSERT_TRUE (host.foundPlugin()) << lv2BundleUnderTest();
    // Descriptions are keyed by URI. Equal counts plus a successful lookup for every processor
    // parameter together prove a one-to-one match.
    std::map<std::string, Lv2Parameter> described;
    for (auto& parameter : host.writableParameters())
        described[parameter.uri] = parameter;
    ASSERT_EQ (described.size(), processor.getParameters().size());

    for (auto* base : processor.getParameters())
    {
        // The cast assumes every processor parameter is a ranged parameter.
        auto& parameter = *dynamic_cast<juce::RangedAudioParameter*> (base);
        const auto id = parameter.paramID.toStdString();
        SCOPED_TRACE (id);
        const auto found = described.find (lv2ParameterUri (id));
        ASSERT_NE (found, described.end());
        const auto& lv2 = found->second;
        const auto& range = parameter.getNormalisableRange();

        EXPECT_EQ (lv2.label, parameter.getName (1024).toStdString());
        EXPECT_EQ (lv2.range, atomFloat);
        EXPECT_EQ (lv2.minimum, range.start);
        EXPECT_EQ (lv2.maximum, range.end);
        // The default is compared in plain units, so the processor's normalised default is
        // converted first.
        EXPECT_EQ (lv2.defaultValue, parameter.convertFrom0to1 (parameter.getDefaultValue()));
        EXPECT_TRUE (lv2.numbersAreFloats) << "minimum, maximum and default must be float literals";

        const bool isChoice = dynamic_cast<juce::AudioParameterChoice*> (&parameter) != nullptr;
        // A choice parameter must also carry the integer property.
        const bool isInteger = isChoice || dynamic_cast<juce::AudioParameterInt*> (&parameter) != nullptr;
        EXPECT_EQ (lv2.hasPortProperty (LV2_CORE__integer), isInteger);
        EXPECT_EQ (lv2.hasPortProperty (LV2_CORE__enumeration), isChoice);
        EXPECT_EQ (lv2.hasPortProperty (LV2_CORE__toggled), parameter.isBoolean());

        // A host lists a choice by its scale points and sends their values: one
        // per entry, at the entry's plain value, named as the processor names it.
        if (! isChoice && ! parameter.isBoolean())
        {
            EXPECT_TRUE (lv2.scalePoints.empty());
            continue;
        }
        // A boolean parameter has two steps, so it needs scale points 0 and 1. A choice needs one
        // point per entry.
        ASSERT_EQ (static_cast<int> (lv2.scalePoints.size()), parameter.getNumSteps());
        for (size_t i = 0; i < lv2.scalePoints.size(); ++i)
        {
            const auto& point = lv2.scalePoints[i];
            EXPECT_EQ (point.value, static_cast<float> (i));
            EXPECT_TRUE (point.valueIsFloat);
            // Each label must equal the processor's own text at that plain value, after
            // normalising it back.
            EXPECT_EQ (point.label, parameter.getText (parameter.convertTo0to1 (point.value), 1024).toStdString());
        }
    }
}

TEST_F (Lv2BundleTest, ChoiceLabelsAreTheEntriesInOrder)
{
    // The same check as above, spelled out for the one a user sees first.
    const auto parameters = host.writableParameters();
    // Finds the oscillator 1 wave parameter by its URI.
    const auto wave = std::find_if (parameters.begin(), parameters.end(),
                                    [] (const auto& p) { return p.uri == lv2ParameterUri ("o1_wave"); });
    ASSERT_NE (wave, parameters.end());
    std::vector<std::pair<float, std::string>> points;
    for (const auto& point : wave->scalePoints)
        points.emplace_back (point.value, point.label);
    const std::vector<std::pair<float, std::string>> expected { { 0.0f, "Saw" }, { 1.0f, "Square" }, { 2.0f, "Triangle" }, { 3.0f, "Sine" } };
    EXPECT_EQ (points, expected);
}

TEST_F (Lv2BundleTest, MaintainerHasANameAndNoMailboxThatIsNotAnEmailAddress)
{
    ASSERT_TRUE (host.foundPlugin());
    EXPECT_EQ (host.authorName(), "Nimbra Audio");
    // Without a vendor address there is none; `<>` would resolve to the file.
    const auto mailbox = host.authorEmail();
    // An empty mailbox passes. Otherwise it must begin with the mailto: scheme.
    EXPECT_TRUE (mailbox.empty() || mailbox.rfind ("mailto:", 0) == 0) << mailbox;
}
} // namespace
