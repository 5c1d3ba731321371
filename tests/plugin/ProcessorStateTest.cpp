/*
 * Checks how the processor saves and restores its state. The block is the framework's binary XML
 * wrapper: a fixed 4-byte constant, the text length, then zero-terminated UTF-8 text. Its
 * NimbraFlurr root carries focus, uiScale, preset and presetDirty, plus one PARAM child per
 * parameter. A restore reads the attributes within limits and takes only root-level PARAM children
 * whose value is a plain finite number. It either applies the whole block or returns false from
 * restoreState and changes nothing at all. The final tests time hostile blocks to check that
 * restore plus save stays linear in the block's size.
 */
#include "plugin/NimbraFlurrProcessor.h"
#include "plugin/ProcessorRig.h"
#include "plugin/StateBlockBytes.h"
#include "plugin/StateBlockReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>

namespace
{
using nimbra::NimbraFlurrProcessor;

// Returns whatever getStateInformation writes, so tests compare whole blocks byte for byte.
juce::MemoryBlock saveState (NimbraFlurrProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

using nimbra::rig::setPlain;
using nimbra::testing::stateBlockOf;

// Collects plain values in getParameters order by converting each normalised value back through
// its range. Every parameter must be a RangedAudioParameter, because the cast result is used
// unchecked.
std::vector<float> plainValues (NimbraFlurrProcessor& p)
{
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back (dynamic_cast<juce::RangedAudioParameter*> (param)->convertFrom0to1 (param->getValue()));
    return values;
}

// Skips the 8-byte header (constant and length) and keeps the rest, including the closing zero.
// Blocks of 8 bytes or fewer give an empty string. It is used only in failure messages.
std::string textOf (const juce::MemoryBlock& block)
{
    return block.getSize() > 8 ? std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 8) : std::string();
}

// The parse result is dereferenced without a check, so the XML given here must be well-formed.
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
    // The stated length excludes the 8 header bytes and the closing zero. A 1009-byte block, for
    // example, states 1000.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <NimbraFlurr focus=\"2\" uiScale=\"1.0\" preset=\""));
    // The whole document sits on one line, with the declaration and root separated by a single
    // space.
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
    // focus and uiScale are not parameters, so the round trip shows they travel as root
    // attributes.
    source.focus = 4;
    source.uiScale = 1.5f;
    const auto block = saveState (source);

    NimbraFlurrProcessor restored;
    int callbacks = 0;
    restored.currentPreset.onPresetStateChanged = [&] { ++callbacks; };
    restored.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    EXPECT_EQ (plainValues (restored), plainValues (source));
    EXPECT_EQ (restored.focus.load(), 4);
    EXPECT_FLOAT_EQ (restored.uiScale.load(), 1.5f);
    EXPECT_EQ (restored.currentPreset.getCurrentPresetKey(), source.currentPreset.getCurrentPresetKey());
    EXPECT_EQ (restored.currentPreset.presetDirty.load(), source.currentPreset.presetDirty.load());
    // A successful restore announces the new preset state exactly once.
    EXPECT_EQ (callbacks, 1);
}

TEST (ProcessorState, DirtyFlagAndKeyComeBackWithoutMarkingAgain)
{
    NimbraFlurrProcessor source;
    source.currentPreset.setCurrentPresetKey ("factory/Honey Lead");
    source.currentPreset.presetDirty = true;
    const auto block = saveState (source);

    NimbraFlurrProcessor restored;
    restored.currentPreset.presetDirty = false;
    // The restoring instance starts clean, so a true flag afterwards can only have come from the
    // block.
    restored.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (restored.currentPreset.getCurrentPresetKey(), "factory/Honey Lead");
    EXPECT_TRUE (restored.currentPreset.presetDirty.load());

    // The restore itself changed parameters but must not have queued a dirty callback.
    int callbacks = 0;
    // Installed after the restore and followed by a pumped loop, this callback must see nothing
    // delivered.
    restored.currentPreset.onPresetStateChanged = [&] { ++callbacks; };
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
    // Out-of-range focus values (7, -1) keep the prior 1, while text that is not a number reads as
    // 0. uiScale is clamped into 0.75–2.0, so "abc", read as 0, becomes 0.75. Absent attributes
    // reset to the defaults of focus 2 and scale 1.0 instead of keeping the prior values.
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
        // The prior values differ from both the defaults and the expected results, so each case
        // can tell "kept" from "reset".
        p.focus = 1;
        p.uiScale = 1.1f;
        const auto block = blockFromXml (juce::String ("<NimbraFlurr ") + c.attributes
                                         + " preset=\"user/x\"><PARAM id=\"drive\" value=\"9\"/></NimbraFlurr>");
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_EQ (p.focus.load(), c.focus) << c.attributes;
        EXPECT_FLOAT_EQ (p.uiScale.load(), c.scale) << c.attributes;
        EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("drive")->load(), 9.0f) << c.attributes;
        EXPECT_EQ (p.currentPreset.getCurrentPresetKey(), "user/x");
    }
}

TEST (ProcessorState, MissingOrNonFiniteParamChildKeepsTheValue)
{
    NimbraFlurrProcessor p;
    setPlain (p, "cutoff", 500.0f);
    setPlain (p, "res", 0.9f);
    // The block has no cutoff child, holds a non-finite value for res, an unknown id, a noise
    // child without a value, and no preset attribute.
    const auto block = blockFromXml ("<NimbraFlurr><PARAM id=\"drive\" value=\"6\"/><PARAM id=\"res\" value=\"nan\"/>"
                                     "<PARAM id=\"unknown\" value=\"1\"/><PARAM id=\"noise\"/></NimbraFlurr>");
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("drive")->load(), 6.0f);
    EXPECT_NEAR (p.apvts.getRawParameterValue ("cutoff")->load(), 500.0f, 0.01f);
    EXPECT_NEAR (p.apvts.getRawParameterValue ("res")->load(), 0.9f, 1e-6f);
    // A missing parameter keeps its current value, but a child without a value falls back to the
    // default. A missing preset attribute gives an empty key with the dirty flag clear.
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("noise")->load(), 0.0f); // child without value: default
    EXPECT_EQ (p.currentPreset.getCurrentPresetKey(), "");
    EXPECT_FALSE (p.currentPreset.presetDirty.load());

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
    // A block with a foreign root is refused even though it is well-formed and names a known
    // parameter.
    bad.push_back (blockFromXml ("<OtherSynth focus=\"0\"><PARAM id=\"cutoff\" value=\"20\"/></OtherSynth>"));
    bad.emplace_back (goodBytes, 8);                       // header only
    bad.emplace_back (goodBytes, 4);
    bad.emplace_back (goodBytes, good.getSize() / 2);      // cut in the middle of the XML
    bad.emplace_back ("garbage garbage garbage", 23);
    juce::MemoryBlock wrongMagic (good);
    // Flipping bits in the first byte breaks the header constant.
    static_cast<char*> (wrongMagic.getData())[0] ^= 0x55;
    bad.push_back (wrongMagic);
    juce::MemoryBlock zeroLength (good);
    juce::ByteOrder::littleEndianInt (zeroLength.getData());
    // The length field is set to zero while the text stays in place.
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    bad.push_back (zeroLength);

    // Well-formed up to a point, with the parameters and root attributes of a
    // valid block before the fault: nothing of it may be applied.
    const std::string goodStart = "<NimbraFlurr focus=\"0\" uiScale=\"2\" preset=\"user/New\" presetDirty=\"0\">"
                                  "<PARAM id=\"cutoff\" value=\"20\"/><PARAM id=\"res\" value=\"1\"/>";
    std::string deep = "<NimbraFlurr>";
    for (int i = 0; i < 50000; ++i)
        deep += "<PARAM>";
    for (const auto& text : { goodStart,                                                  // root never closed
                              goodStart + "<PARAM id=\"drive\" value=\"1\" value=\"2\"/></NimbraFlurr>",
                              goodStart + "<PARAM id=\"drive\" value=\"&bogus;\"/></NimbraFlurr>",
                              goodStart + "<a><b><c><d><e><f><g><h/></g></f></e></d></c></b></a></NimbraFlurr>",
                              goodStart + "</PARAM></NimbraFlurr>",
                              goodStart + "</NimbraFlurr><NimbraFlurr/>",
                              goodStart + "</nimbraflurr>",
                              std::string ("<nimbraflurr focus=\"0\"><PARAM id=\"cutoff\" value=\"20\"/></nimbraflurr>"),
                              goodStart.substr (0, 40),                                   // cut inside the root tag
                              std::string ("<NimbraFlurr preset=\"") + std::string (nimbra::maxStateAttributeBytes + 1, 'x')
                                  + "\"><PARAM id=\"cutoff\" value=\"20\"/></NimbraFlurr>",
                              deep })
        bad.push_back (stateBlockOf (text));

    // Each case uses a fresh instance moved away from every default, so any partial apply shows up
    // in the values, focus, scale, key, dirty flag or callback count.
    for (size_t i = 0; i < bad.size(); ++i)
    {
        NimbraFlurrProcessor p;
        setPlain (p, "cutoff", 700.0f);
        p.focus = 3;
        p.uiScale = 1.25f;
        p.currentPreset.setCurrentPresetKey ("factory/Keep");
        p.currentPreset.presetDirty = true;
        const auto before = plainValues (p);
        int callbacks = 0;
        p.currentPreset.onPresetStateChanged = [&] { ++callbacks; };

        EXPECT_FALSE (p.restoreState (bad[i].getData(), static_cast<int> (bad[i].getSize()))) << "case " << i;
        EXPECT_EQ (plainValues (p), before) << "case " << i;
        EXPECT_EQ (p.focus.load(), 3) << "case " << i;
        EXPECT_FLOAT_EQ (p.uiScale.load(), 1.25f) << "case " << i;
        EXPECT_EQ (p.currentPreset.getCurrentPresetKey(), "factory/Keep") << "case " << i;
        EXPECT_TRUE (p.currentPreset.presetDirty.load()) << "case " << i;
        EXPECT_EQ (callbacks, 0) << "case " << i;
    }

    NimbraFlurrProcessor p;
    // A null pointer with a positive size and a negative size are both ignored, leaving the
    // default focus of 2.
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (goodBytes, -5);
    EXPECT_EQ (p.focus.load(), 2);
}

// A restore either takes the whole block or leaves the instance exactly as it was:
// every cut of a saved block, through the bytes handed over or through the length
// the header states, is refused.
TEST (ProcessorState, EveryTruncationOfASavedBlockIsRefused)
{
    NimbraFlurrProcessor source;
    setPlain (source, { { "cutoff", 300.0f }, { "o2_wave", 2.0f }, { "master", -6.0f } });
    // The '&' and the angle brackets in the key force escaping in the saved XML, which the
    // byte-exact comparison below then covers.
    source.currentPreset.setCurrentPresetKey ("user/Saved & <Kept>");
    source.currentPreset.presetDirty = true;
    source.focus = 4;
    source.uiScale = 1.5f;
    const auto saved = saveState (source);
    const auto* bytes = static_cast<const char*> (saved.getData());
    // The text length is the block size minus the 8 header bytes and the closing zero.
    const auto textLength = saved.getSize() - 9;

    NimbraFlurrProcessor p;
    setPlain (p, "cutoff", 900.0f);
    const auto before = saveState (p);
    int callbacks = 0;
    p.currentPreset.onPresetStateChanged = [&] { ++callbacks; };

    int accepted = 0;
    // Hands over every prefix of the saved block, from 0 bytes up to one byte short of the whole.
    // Only the last prefix, which lacks just the closing zero, is complete.
    for (size_t size = 0; size < saved.getSize(); ++size)
        accepted += p.restoreState (bytes, static_cast<int> (size)) ? 1 : 0;
    // Keeps every byte but states each length from 1 to one short of the text's length. Every one
    // of these must be refused.
    for (size_t length = 1; length < textLength; ++length)
    {
        juce::MemoryBlock cut (saved);
        const auto stated = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (length));
        std::memcpy (static_cast<char*> (cut.getData()) + 4, &stated, 4);
        accepted += p.restoreState (cut.getData(), static_cast<int> (cut.getSize())) ? 1 : 0;
    }
    // The bytes without the closing zero are still the whole text.
    EXPECT_EQ (accepted, 1);
    EXPECT_EQ (callbacks, 1);

    // Only that one restore changed anything, and it restored the source.
    EXPECT_NE (saveState (p), before);
    // The restored instance saves back byte for byte into the source's block. On failure both
    // texts are printed.
    EXPECT_EQ (saveState (p), saved) << textOf (saveState (p)) << "\n" << textOf (saved);
}

// The longest preset key a block may carry saves again into a block that restores:
// escaping never takes it beyond what a restore accepts.
TEST (ProcessorState, TheLongestKeptKeySavesAndRestoresAgain)
{
    // '"' is the character the framework's writer escapes into the most bytes; inside
    // single quotes a block may hold it as it is.
    const std::string key = "user/" + std::string (nimbra::maxStateTextBytes - 5, '"');
    // The key is exactly maxStateTextBytes long. Saved with escaping its attribute text grows, yet
    // the second restore must still accept it.
    NimbraFlurrProcessor first;
    const auto block = stateBlockOf ("<NimbraFlurr preset='" + key + "'/>");
    ASSERT_TRUE (first.restoreState (block.getData(), static_cast<int> (block.getSize())));
    EXPECT_EQ (first.currentPreset.getCurrentPresetKey(), juce::String (key));

    const auto saved = saveState (first);
    NimbraFlurrProcessor second;
    ASSERT_TRUE (second.restoreState (saved.getData(), static_cast<int> (saved.getSize())));
    EXPECT_EQ (second.currentPreset.getCurrentPresetKey(), first.currentPreset.getCurrentPresetKey());
}

TEST (ProcessorState, ParamValuesThatAreNotPlainNumbersKeepTheCurrentValue)
{
    struct Case
    {
        const char* value;
        float cutoff;
    };
    // Only plain decimal numbers, including exponent form, are taken. Values below the range are
    // clamped, so 5 becomes the cutoff minimum of 20. A leading space, trailing text, hex,
    // overflow, empty text, inf, nan and words all keep the current 500.
    const Case cases[] = {
        { "440", 440.0f }, { "4.4e2", 440.0f }, { "5", 20.0f }, // below the range: limited
        { " 12", 500.0f }, { "12abc", 500.0f }, { "0x10", 500.0f }, { "1e999", 500.0f },
        { "", 500.0f },    { "inf", 500.0f },   { "nan", 500.0f },  { "abc", 500.0f },
    };
    NimbraFlurrProcessor p;
    for (const auto& c : cases)
    {
        setPlain (p, "cutoff", 500.0f);
        const auto block = stateBlockOf (std::string ("<NimbraFlurr><PARAM id=\"cutoff\" value=\"") + c.value
                                         + "\"/><PARAM id=\"drive\" value=\"9\"/></NimbraFlurr>");
        ASSERT_TRUE (p.restoreState (block.getData(), static_cast<int> (block.getSize()))) << c.value;
        EXPECT_NEAR (p.apvts.getRawParameterValue ("cutoff")->load(), c.cutoff, 0.01f) << c.value;
        // Drive reaches 9 in every case, and restoreState returns true, so a bad value skips only
        // its own parameter and not the block.
        EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("drive")->load(), 9.0f) << c.value;
    }
}

// Whatever a block carries beyond our attributes and parameters is dropped on
// restore and never reaches a later save.
TEST (ProcessorState, UnknownContentIsNotCarriedIntoLaterSaves)
{
    NimbraFlurrProcessor p;
    const auto block = stateBlockOf (
        "<NimbraFlurr focus=\"1\" extra=\"1\" preset=\"user/A\" other=\"&amp;\">"
        "<PARAM id=\"cutoff\" value=\"440\" note=\"x\"><Inner a=\"1\"/></PARAM>"
        "<PARAM id=\"no_such_param\" value=\"1\"/>"
        "<Extra id=\"drive\" value=\"9\"><PARAM id=\"res\" value=\"1\"/></Extra>"
        "<param id=\"res\" value=\"1\"/>"
        "loose text</NimbraFlurr>");
    ASSERT_TRUE (p.restoreState (block.getData(), static_cast<int> (block.getSize())));
    EXPECT_NEAR (p.apvts.getRawParameterValue ("cutoff")->load(), 440.0f, 0.01f);
    // The PARAM inside Extra and the lowercase param are ignored, so res keeps its default as
    // well.
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("drive")->load(), 3.0f); // only PARAM children of the root count
    EXPECT_FLOAT_EQ (p.apvts.getRawParameterValue ("res")->load(), 0.25f);
    EXPECT_EQ (p.currentPreset.getCurrentPresetKey(), "user/A");

    const auto saved = saveState (p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (xml, nullptr);
    juce::StringArray rootAttributes;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        rootAttributes.add (xml->getAttributeName (i));
    // A later save writes exactly these four root attributes in this order, and each child only id
    // and value.
    EXPECT_EQ (rootAttributes.joinIntoString (" "), "focus uiScale preset presetDirty");
    EXPECT_EQ (xml->getNumChildElements(), static_cast<int> (p.getParameters().size()));
    for (const auto* child : xml->getChildIterator())
    {
        EXPECT_TRUE (child->hasTagName ("PARAM"));
        EXPECT_EQ (child->getNumAttributes(), 2) << child->getStringAttribute ("id");
        EXPECT_NE (p.apvts.getParameter (child->getStringAttribute ("id")), nullptr) << child->getStringAttribute ("id");
        EXPECT_EQ (child->getNumChildElements(), 0);
    }
}

// Hostile blocks of every kind cost time linear in their size, restore and the
// next save together. Each kind is timed at two sizes 16 times apart; linear work
// grows 16-fold, quadratic work 256-fold. The bound allows 64-fold plus a little.
// The time is the thread's processor time, the best of a few runs, so a busy
// machine that shares out its cores does not fail the test.
struct HostileKind
{
    // The name labels each instantiated test through the name generator and PrintTo.
    const char* name;
    std::function<std::string (int)> text; // the block's text with n repeats
};

class HostileBlockCost : public ::testing::TestWithParam<HostileKind>
{
};

// Counts only this thread's CPU time, so time lost to other processes is not charged to the
// restore.
double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1.0e-9;
}

std::string repeated (const std::string& piece, int n)
{
    std::string text;
    text.reserve (piece.size() * static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        text += piece;
    return text;
}

// The names a0, a1, … are all distinct, so a block of these never repeats an attribute.
std::string numberedAttributes (int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += " a" + std::to_string (i) + "=\"1\"";
    return text;
}

// Each kind builds its text from n repeats of one hostile pattern. EntitiesInManyAttributes uses n
// / 100 attributes of 100 entity pairs each, so its size still grows in proportion to n.
const HostileKind hostileKinds[] = {
    { "DeepNesting",
      [] (int n) { return "<NimbraFlurr>" + repeated ("<a>", n) + repeated ("</a>", n) + "</NimbraFlurr>"; } },
    { "DeepNestingUnclosed", [] (int n) { return "<NimbraFlurr>" + repeated ("<PARAM>", n); } },
    { "UnknownRootAttributes",
      [] (int n) { return "<NimbraFlurr" + numberedAttributes (n) + "><PARAM id=\"res\" value=\"0.5\"/></NimbraFlurr>"; } },
    { "UnknownParamAttributes",
      [] (int n) { return "<NimbraFlurr><PARAM id=\"res\" value=\"0.5\"" + numberedAttributes (n) + "/></NimbraFlurr>"; } },
    { "EntitiesInThePresetKey",
      [] (int n) { return "<NimbraFlurr preset=\"user/" + repeated ("&amp;", n) + "\"/>"; } },
    { "EntitiesInManyAttributes",
      [] (int n) { return "<NimbraFlurr" + repeated (" x=\"" + repeated ("&amp;&#x263A;", 100) + "\"", n / 100) + "/>"; } },
    { "EntitiesInText", [] (int n) { return "<NimbraFlurr>" + repeated ("&amp;&lt;x", n) + "</NimbraFlurr>"; } },
    { "DuplicateParams",
      [] (int n) { return "<NimbraFlurr>" + repeated ("<PARAM id=\"cutoff\" value=\"440\"/>", n) + "</NimbraFlurr>"; } },
    { "ManyUnknownChildren",
      [] (int n) { return "<NimbraFlurr>" + repeated ("<Extra a=\"1\"><b/></Extra>", n) + "</NimbraFlurr>"; } },
    { "LongParamId",
      [] (int n) { return "<NimbraFlurr><PARAM id=\"" + repeated ("cutoff", n) + "\" value=\"1\"/></NimbraFlurr>"; } },
    { "LongParamValue",
      [] (int n) { return "<NimbraFlurr><PARAM id=\"cutoff\" value=\"" + repeated ("1.0000", n) + "\"/></NimbraFlurr>"; } },
};

// The small block uses 8000 repeats and the large one 128000. Each is timed as the best of three
// restore-and-save runs, and the restore's result is ignored because some of these blocks are
// refused.
TEST_P (HostileBlockCost, GrowsLinearlyWithTheBlock)
{
    NimbraFlurrProcessor p;
    const auto& kind = GetParam();
    const auto secondsFor = [&] (const juce::MemoryBlock& block)
    {
        double best = 1.0e9;
        for (int run = 0; run < 3; ++run)
        {
            const double start = threadSeconds();
            p.restoreState (block.getData(), static_cast<int> (block.getSize()));
            // The save is timed as well, so any content a restore kept, such as a long preset key,
            // is paid for again when written.
            saveState (p);
            best = std::min (best, threadSeconds() - start);
        }
        return best;
    };

    constexpr int smallRepeats = 8000;
    constexpr double sizeRatio = 16.0;
    const auto small = stateBlockOf (kind.text (smallRepeats));
    const auto large = stateBlockOf (kind.text (static_cast<int> (smallRepeats * sizeRatio)));
    const double smallSeconds = secondsFor (small);
    const double largeSeconds = secondsFor (large);
    // The bound is 64 times the small time plus 0.02 s. If the small block took 1 ms, the large
    // one must finish in under 0.084 s.
    EXPECT_LT (largeSeconds, 4.0 * sizeRatio * smallSeconds + 0.02)
        << large.getSize() << " bytes took " << largeSeconds << " s, " << small.getSize() << " bytes " << smallSeconds << " s";
}

// Makes gtest print a kind by its name instead of its raw bytes.
void PrintTo (const HostileKind& kind, std::ostream* out) { *out << kind.name; }

// Each instantiated test takes its kind's name as its suffix.
INSTANTIATE_TEST_SUITE_P (ProcessorState, HostileBlockCost, ::testing::ValuesIn (hostileKinds),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace
