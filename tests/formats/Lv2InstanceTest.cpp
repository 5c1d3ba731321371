// Instances of the built LV2 plug-in run by a lilv host: the values a host
// sends reach the parameters, and the host hears every value the plug-in has
// when it starts, after a restored state and after the bundle's preset.
#include "formats/Lv2Bundle.h"
#include "formats/Lv2TestHost.h"
#include "support/ScratchFolder.h"

#include "plugin/NimbraFlurrProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace nimbra::test;

namespace
{
using Values = std::map<std::string, float>; // parameter URI to plain value

// The parameter values inside a saved LV2 state: JUCE's wrapper stores the
// processor's state block as base64 text.
Values parameterValues (const Lv2Instance::State& state)
{
    Values values;
    const auto found = state.find (std::string (lv2PluginUri) + ":StateString");
    if (found == state.end())
        return values;

    juce::MemoryBlock block;
    const auto& text = found->second.bytes;
    block.fromBase64Encoding (juce::String::fromUTF8 (text.data(), static_cast<int> (std::strlen (text.data()))));
    constexpr size_t header = 8; // magic number and length, then the XML and a zero byte
    if (block.getSize() <= header + 1)
        return values;
    const auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + header,
                                                             static_cast<int> (block.getSize() - header - 1)));
    if (xml == nullptr)
        return values;
    for (auto* parameter : xml->getChildWithTagNameIterator ("PARAM"))
        values[lv2ParameterUri (parameter->getStringAttribute ("id").toStdString())] =
            static_cast<float> (parameter->getDoubleAttribute ("value"));
    return values;
}

Values savedValues (Lv2Instance& instance)
{
    const auto state = instance.saveState();
    return state ? parameterValues (*state) : Values {};
}

// The last value sent for each parameter in one cycle's output.
Values published (const std::vector<PatchSet>& messages)
{
    Values values;
    for (const auto& message : messages)
        values[message.property] = message.value;
    return values;
}

class Lv2InstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (host.foundPlugin()) << lv2BundleUnderTest();
        for (auto* base : fresh.getParameters())
        {
            auto& parameter = *dynamic_cast<juce::RangedAudioParameter*> (base);
            freshValues[lv2ParameterUri (parameter.paramID.toStdString())] = parameter.convertFrom0to1 (parameter.getValue());
        }
    }

    std::unique_ptr<Lv2Instance> started()
    {
        auto instance = host.instantiate();
        if (instance != nullptr)
            instance->run(); // its first cycle announces the values
        return instance;
    }

    ScratchFolder userData;
    nimbra::NimbraFlurrProcessor fresh { userData.path() };
    Values freshValues; // every parameter of a new instance
    Lv2TestHost host { lv2BundleUnderTest(), lv2PluginUri };
};

TEST_F (Lv2InstanceTest, ChoiceValuesFromTheScalePointsSelectTheNamedEntry)
{
    auto instance = started();
    ASSERT_NE (instance, nullptr);

    int checked = 0;
    for (const auto& parameter : host.writableParameters())
    {
        if (! parameter.hasPortProperty ("http://lv2plug.in/ns/lv2core#enumeration") || parameter.hasPortProperty ("http://lv2plug.in/ns/lv2core#toggled"))
            continue;
        auto* processorParameter = fresh.apvts.getParameter (parameter.uri.substr (parameter.uri.rfind (':') + 1));
        ASSERT_NE (processorParameter, nullptr) << parameter.uri;

        // Last point first, so every point moves the parameter.
        for (auto point = parameter.scalePoints.rbegin(); point != parameter.scalePoints.rend(); ++point)
        {
            SCOPED_TRACE (parameter.uri + " = " + point->label);
            instance->run ({ { parameter.uri, point->value } });
            const auto value = savedValues (*instance)[parameter.uri];
            EXPECT_EQ (processorParameter->getText (processorParameter->convertTo0to1 (value), 1024).toStdString(), point->label);
            ++checked;
        }
    }
    EXPECT_EQ (checked, 4 + 4 + 4 + 5 + 2); // both waves, filter type, LFO shape, voice mode
}

TEST_F (Lv2InstanceTest, NewInstanceAnnouncesEveryValueOnItsFirstCycleOnly)
{
    auto instance = host.instantiate();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (published (instance->run()), freshValues);
    EXPECT_TRUE (instance->run().empty());
}

TEST_F (Lv2InstanceTest, RestoredStateAnnouncesEveryValueOnTheNextCycle)
{
    auto source = started();
    ASSERT_NE (source, nullptr);
    source->run ({ { lv2ParameterUri ("cutoff"), 500.0f }, { lv2ParameterUri ("o1_wave"), 2.0f } });
    const auto state = source->saveState();
    ASSERT_TRUE (state.has_value());
    const auto stored = parameterValues (*state);
    ASSERT_EQ (stored.size(), freshValues.size());
    EXPECT_EQ (stored.at (lv2ParameterUri ("cutoff")), 500.0f);

    // Into an instance that already runs, and into one that has never run (a
    // host loading a project restores before the first cycle).
    for (const bool runBefore : { true, false })
    {
        SCOPED_TRACE (runBefore ? "running instance" : "new instance");
        auto target = runBefore ? started() : host.instantiate();
        ASSERT_NE (target, nullptr);
        ASSERT_TRUE (target->restoreState (*state));
        EXPECT_EQ (published (target->run()), stored);
        EXPECT_TRUE (target->run().empty());
    }
}

TEST_F (Lv2InstanceTest, TheBundlesPresetIsTheHomePresetUnderItsName)
{
    const auto presets = host.presets();
    ASSERT_EQ (presets.size(), 1u);
    EXPECT_EQ (presets[0].second, fresh.getProgramName (0).toStdString());
    EXPECT_EQ (presets[0].second, "Vizi Classic");

    auto instance = started();
    ASSERT_NE (instance, nullptr);
    instance->run ({ { lv2ParameterUri ("cutoff"), 500.0f }, { lv2ParameterUri ("mode"), 1.0f } });
    ASSERT_TRUE (host.applyPreset (*instance, presets[0].first));
    EXPECT_EQ (savedValues (*instance), freshValues);
    EXPECT_EQ (published (instance->run()), freshValues);
}
} // namespace
