#include "plugin/NimbraFlurrProcessor.h"
#include "plugin/ProcessorRig.h"

#include <gtest/gtest.h>

namespace
{
using nimbra::NimbraFlurrProcessor;

juce::MemoryBlock saveState (NimbraFlurrProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

using nimbra::rig::setPlain;

std::vector<float> plainValues (NimbraFlurrProcessor& p)
{
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back (dynamic_cast<juce::RangedAudioParameter*> (param)->convertFrom0to1 (param->getValue()));
    return values;
}

juce::MemoryBlock blockFromXml (const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
    return block;
}

TEST (ProcessorState, BlockLayoutIsTheFrameworkXmlBlock)
{
    NimbraFlurrProcessor p;
    const auto block = saveState (p);
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <NimbraFlurr focus=\"2\" uiScale=\"1.0\" preset=\""));
    EXPECT_FALSE (text.containsChar ('\n'));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 56);
    EXPECT_NE (xml->getChildByAttribute ("id", "aenv_a"), nullptr);
}

TEST (ProcessorState, RoundTripBetweenInstancesKeepsEverything)
{
    NimbraFlurrProcessor source;
    setPlain (source, "cutoff", 440.0f);
    setPlain (source, "o1_wave", 3.0f);
    setPlain (source, "lfo_retrig", 0.0f);
    setPlain (source, "master", -7.5f);
    source.focus = 4;
    source.uiScale = 1.5f;
    const auto block = saveState (source);

    NimbraFlurrProcessor restored;
    int callbacks = 0;
    restored.onPresetStateChanged = [&] { ++callbacks; };
    restored.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    EXPECT_EQ (plainValues (restored), plainValues (source));
    EXPECT_EQ (restored.focus.load(), 4);
    EXPECT_FLOAT_EQ (restored.uiScale.load(), 1.5f);
    EXPECT_EQ (restored.getCurrentPresetKey(), source.getCurrentPresetKey());
    EXPECT_EQ (restored.presetDirty.load(), source.presetDirty.load());
    EXPECT_EQ (callbacks, 1);
}

TEST (ProcessorState, DirtyFlagAndKeyComeBackWithoutMarkingAgain)
{
    NimbraFlurrProcessor source;
    source.setCurrentPresetKey ("factory/Honey Lead");
    source.presetDirty = true;
    const auto block = saveState (source);

    NimbraFlurrProcessor restored;
    restored.presetDirty = false;
    restored.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (restored.getCurrentPresetKey(), "factory/Honey Lead");
    EXPECT_TRUE (restored.presetDirty.load());

    // The restore itself changed parameters but must not have queued a dirty callback.
    int callbacks = 0;
    restored.onPresetStateChanged = [&] { ++callbacks; };
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (callbacks, 0);
}

TEST (ProcessorState, AttributesAreReadWithTheirLimits)
{
    struct Case
    {
        const char* attributes;
        int focus;
        float scale;
    };
    const Case cases[] = {
        { "focus=\"7\" uiScale=\"3\"", 1, 2.0f },       // page ignored, scale limited
        { "focus=\"-1\" uiScale=\"0.1\"", 1, 0.75f },
        { "focus=\"abc\" uiScale=\"abc\"", 0, 0.75f },  // non-numbers read as 0
        { "", 2, 1.0f },                                // absent: defaults
        { "focus=\"5\" uiScale=\"1.25\"", 5, 1.25f },
    };
    for (const auto& c : cases)
    {
        NimbraFlurrProcessor p;
        p.focus = 1;
        p.uiScale = 1.1f;
        const auto block = blockFromXml (juce::String ("<NimbraFlurr ") + c.attributes
                                         + " preset=\"user/x\"><PARAM id=\"drive\" value=\"9\"/></NimbraFlurr>");
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_EQ (p.focus.load(), c.focus) << c.attributes;
        EXPECT_FLOAT_EQ (p.uiScale.load(), c.scale) << c.attributes;
        EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("drive")->load(), 9.0f) << c.attributes;
        EXPECT_EQ (p.getCurrentPresetKey(), "user/x");
    }
}

TEST (ProcessorState, MissingOrNonFiniteParamChildKeepsTheValue)
{
    NimbraFlurrProcessor p;
    setPlain (p, "cutoff", 500.0f);
    setPlain (p, "res", 0.9f);
    const auto block = blockFromXml ("<NimbraFlurr><PARAM id=\"drive\" value=\"6\"/><PARAM id=\"res\" value=\"nan\"/>"
                                     "<PARAM id=\"unknown\" value=\"1\"/><PARAM id=\"noise\"/></NimbraFlurr>");
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("drive")->load(), 6.0f);
    EXPECT_NEAR (p.apvts.getRawParameterValue ("cutoff")->load(), 500.0f, 0.01f);
    EXPECT_NEAR (p.apvts.getRawParameterValue ("res")->load(), 0.9f, 1e-6f);
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("noise")->load(), 0.0f); // child without value: default
    EXPECT_EQ (p.getCurrentPresetKey(), "");
    EXPECT_FALSE (p.presetDirty.load());

    // A later save still carries every parameter.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saveState (p).getData(), static_cast<int> (saveState (p).getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_NE (xml->getChildByAttribute ("id", "cutoff"), nullptr);
}

TEST (ProcessorState, ForeignTruncatedOrCorruptBlocksChangeNothing)
{
    NimbraFlurrProcessor reference;
    setPlain (reference, "cutoff", 700.0f);
    const auto good = saveState (reference);
    const auto* goodBytes = static_cast<const char*> (good.getData());

    std::vector<juce::MemoryBlock> bad;
    bad.push_back (blockFromXml ("<OtherSynth focus=\"0\"><PARAM id=\"cutoff\" value=\"20\"/></OtherSynth>"));
    bad.emplace_back (goodBytes, 8);                       // header only
    bad.emplace_back (goodBytes, 4);
    bad.emplace_back (goodBytes, good.getSize() / 2);      // cut in the middle of the XML
    bad.emplace_back ("garbage garbage garbage", 23);
    juce::MemoryBlock wrongMagic (good);
    static_cast<char*> (wrongMagic.getData())[0] ^= 0x55;
    bad.push_back (wrongMagic);
    juce::MemoryBlock zeroLength (good);
    juce::ByteOrder::littleEndianInt (zeroLength.getData());
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    bad.push_back (zeroLength);

    for (size_t i = 0; i < bad.size(); ++i)
    {
        NimbraFlurrProcessor p;
        setPlain (p, "cutoff", 700.0f);
        p.focus = 3;
        p.uiScale = 1.25f;
        p.setCurrentPresetKey ("factory/Keep");
        p.presetDirty = true;
        const auto before = plainValues (p);
        int callbacks = 0;
        p.onPresetStateChanged = [&] { ++callbacks; };

        p.setStateInformation (bad[i].getData(), static_cast<int> (bad[i].getSize()));
        EXPECT_EQ (plainValues (p), before) << "case " << i;
        EXPECT_EQ (p.focus.load(), 3) << "case " << i;
        EXPECT_FLOAT_EQ (p.uiScale.load(), 1.25f) << "case " << i;
        EXPECT_EQ (p.getCurrentPresetKey(), "factory/Keep") << "case " << i;
        EXPECT_TRUE (p.presetDirty.load()) << "case " << i;
        EXPECT_EQ (callbacks, 0) << "case " << i;
    }

    NimbraFlurrProcessor p;
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (goodBytes, -5);
    EXPECT_EQ (p.focus.load(), 2);
}
} // namespace
