/*
 * Checks readStateBlock against hand-built state blocks and asserts only whether a tree comes back
 * and what it holds. Each test runs a table of cases, and a failure message names the case that
 * failed. The tables cover five rules: the text must be one complete, well-formed root element
 * within the depth, length and UTF-8 limits; the text ends at its stated length or at the first
 * zero byte; only the schema's attributes and PARAM children are kept; values must be plain finite
 * numbers; and the last PARAM that sets something wins.
 */
#include "plugin/StateBlockBytes.h"
#include "plugin/StateBlockReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
using nimbra::readStateBlock;
using nimbra::testing::stateBlockOf;
using namespace std::string_literals;

// In the cases below, "Root" is the only accepted root name, key and page are the root attributes
// that survive, and cutoff and res are the parameter ids that survive.
const nimbra::StateBlockSchema schema { "Root", { "key", "page" }, { "cutoff", "res" } };

// The stated length is the text's own length, so the reader sees exactly these bytes followed by
// the zero byte.
juce::ValueTree read (const std::string& text)
{
    const auto block = stateBlockOf (text);
    return readStateBlock (block.getData(), static_cast<int> (block.getSize()), schema);
}

// Used with "&quot;" so that a value holds exactly n references, putting a case right at the text
// cap or one past it.
std::string repeated (const std::string& piece, std::size_t n)
{
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += piece;
    return text;
}

// Gives a depth equal to levels by counting Root as one. For example, nested (3) is
// "<Root><a><a></a></a></Root>" and nested (1) is "<Root></Root>".
std::string nested (int levels)
{
    std::string text = "<Root>";
    for (int i = 1; i < levels; ++i)
        text += "<a>";
    for (int i = 1; i < levels; ++i)
        text += "</a>";
    return text + "</Root>";
}

TEST (StateBlockReader, AcceptsOnlyOneCompleteWellFormedElement)
{
    struct Case
    {
        std::string text;
        bool accepted;
    };
    // Accepted cases sit at the limits: exactly maxStateBlockDepth levels, an attribute of exactly
    // maxStateAttributeBytes, and the text cap reached by references. Each rejected case breaks
    // one rule.
    const Case cases[] = {
        { "<Root/>", true },
        { "<Root></Root>", true },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Root key=\"k\"/>", true },
        { " \r\n\t<Root key='k' page = \"1\" ></Root >\n \t", true },
        { "<Root>text &amp; &#38; &#x26; more<Extra a=\"1\"><Deeper/></Extra></Root>", true },
        { nested (nimbra::maxStateBlockDepth), true },
        { "<Root other=\"" + std::string (nimbra::maxStateAttributeBytes, 'k') + "\"/>", true },
        { "<Root key=\"" + repeated ("&quot;", nimbra::maxStateTextBytes) + "\"/>", true },
        { "<Root key=\"\xF0\x9F\x98\x80 \xE2\x98\xBA \xC3\xA9\"/>", true },

        // Cut off: inside the start tag, inside a value, before a closing tag.
        { "<Root key=\"k\"", false },
        { "<Root key=\"k", false },
        { "<Root key=\"k\">", false },
        { "<Root><PARAM id=\"cutoff\" value=\"1\"/>", false },
        { "<Root><Extra></Root>", false },
        { "<Root></Root", false },
        { "", false },
        // Names: exact root, matching closing tags.
        { "<root/>", false },
        { "<ROOT></ROOT>", false },
        { "<Root2/>", false },
        { "<Root></root>", false },
        { "<Root><a></b></Root>", false },
        // Nothing before or after the root but white space and the declaration.
        { "<Root/><Root/>", false },
        { "<Root/>x", false },
        { "x<Root/>", false },
        { "<Root/><?xml version=\"1.0\"?>", false },
        { "<Root><?pi x?></Root>", false },
        { "<Root><!-- note --></Root>", false },
        { "<Root><![CDATA[x]]></Root>", false },
        { "<!DOCTYPE Root><Root/>", false },
        // Too deep.
        { nested (nimbra::maxStateBlockDepth + 1), false },
        { nested (50000), false },
        // Attributes: quoted, once each, references well formed, no '<', within the cap.
        { "<Root key=k/>", false },
        { "<Root key/>", false },
        { "<Root key=\"a\" key=\"b\"/>", false },
        { "<Root><PARAM id=\"cutoff\" value=\"1\" value=\"2\"/></Root>", false },
        { "<Root key=\"<\"/>", false },
        { "<Root key=\"&amp\"/>", false },
        { "<Root key=\"&unknown;\"/>", false },
        { "<Root key=\"a & b\"/>", false },
        { "<Root key=\"&#0;\"/>", false },
        { "<Root key=\"&#xD800;\"/>", false },
        { "<Root key=\"&#1114112;\"/>", false },
        { "<Root key=\"&#x;\"/>", false },
        { "<Root>a & b</Root>", false },
        { "<Root other=\"" + std::string (nimbra::maxStateAttributeBytes + 1, 'k') + "\"/>", false },
        { "<Root key=\"" + repeated ("&quot;", nimbra::maxStateTextBytes + 1) + "\"/>", false },
        // UTF-8: no surrogates, overlong forms, code points beyond U+10FFFF or cut sequences.
        { "<Root key=\"\xED\xA0\x80\"/>", false },
        { "<Root key=\"\xC0\xBC\"/>", false },
        { "<Root key=\"\xE0\x80\xBC\"/>", false },
        { "<Root key=\"\xF4\x90\x80\x80\"/>", false },
        { "<Root key=\"\xFC\x80\x80\x80\x80\x80\"/>", false },
        { "<Root key=\"\xE2\x98\"/>", false },
        { "<Root key=\"\x80\"/>", false },
    };
    // The message is cut to 120 characters because some texts, such as nested (50000), are very
    // long.
    for (const auto& c : cases)
        EXPECT_EQ (read (c.text).isValid(), c.accepted) << c.text.substr (0, 120);
}

TEST (StateBlockReader, TextEndsAtItsStatedLengthOrFirstZeroByte)
{
    const std::string text = "<Root key=\"k\"/>";
    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        bool accepted;
    };
    // The first case shows that bytes after the zero byte never count. The fourth case states
    // 0x80000000 plus the text size, which becomes negative when written as an int. The last case
    // states zero, which leaves no text at all.
    const Case cases[] = {
        { "white space and zeros after the root", stateBlockOf (text + "  \0\0 not the document's"s), true },
        { "stated length inside the root", stateBlockOf (text, static_cast<juce::uint32> (text.size() - 2)), false },
        { "zero byte before the root closes", stateBlockOf ("<Root>\0</Root>"s), false },
        { "stated length beyond a signed length", stateBlockOf (text, 0x80000000u + static_cast<juce::uint32> (text.size())), false },
        { "stated length zero", stateBlockOf (text, 0), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readStateBlock (c.block.getData(), static_cast<int> (c.block.getSize()), schema).isValid(), c.accepted)
            << c.what;
}

// Extra attributes, text, a PARAM nested inside another PARAM, an unknown id, and children named
// Param or Other are all dropped. Element names are matched exactly, so those last two differ from
// PARAM only by name.
TEST (StateBlockReader, KeepsTheSchemaAndDropsTheRest)
{
    const auto tree = read ("<Root key=\"user/A &amp; B &#x263A;\" extra=\"1\" page=\"3\">"
                            "<PARAM id=\"cutoff\" value=\"440\" extra=\"x\"><PARAM id=\"res\" value=\"0.5\"/></PARAM>"
                            "<PARAM id=\"unknown\" value=\"1\"/>"
                            "<Param id=\"res\" value=\"0.7\"/>"
                            "<Other id=\"res\" value=\"0.7\"/>"
                            "text</Root>");
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getType().toString(), "Root");
    EXPECT_EQ (tree.getNumProperties(), 2);
    // The references are decoded. &amp; becomes "&", and &#x263A; becomes U+263A, whose UTF-8 is
    // E2 98 BA.
    EXPECT_EQ (tree.getProperty ("key").toString(), juce::String::fromUTF8 ("user/A & B \xE2\x98\xBA"));
    EXPECT_EQ (tree.getProperty ("page").toString(), "3");

    // Only the PARAM children of the root count; one child per parameter set.
    ASSERT_EQ (tree.getNumChildren(), 1);
    const auto cutoff = tree.getChild (0);
    EXPECT_EQ (cutoff.getType().toString(), "PARAM");
    // Only id and value remain on the child. Its extra attribute is gone.
    EXPECT_EQ (cutoff.getNumProperties(), 2);
    EXPECT_EQ (cutoff.getProperty ("id").toString(), "cutoff");
    EXPECT_DOUBLE_EQ (static_cast<double> (cutoff.getProperty ("value")), 440.0);
}

TEST (StateBlockReader, ParamValuesCountOnlyAsPlainFiniteNumbers)
{
    struct Case
    {
        const char* value;
        std::optional<double> read;
    };
    // "&#52;40" reads as 440, so references are resolved before the number is parsed. "1e39" is
    // refused even though a double holds it, so the accepted range is narrower than a double's.
    // Leading or trailing spaces, a plus sign, hex, a comma and infinities are all refused.
    const Case cases[] = {
        { "440", 440.0 },       { "440.0", 440.0 }, { "4.4e2", 440.0 }, { "-0.5", -0.5 },  { "1e-05", 1e-5 },
        { "&#52;40", 440.0 },   { " 12", {} },      { "12 ", {} },      { "12abc", {} },   { "0x10", {} },
        { "1e999", {} },        { "-1e999", {} },   { "1e39", {} },     { "", {} },        { "inf", {} },
        { "-inf", {} },         { "nan", {} },      { "+5", {} },       { "1,5", {} },     { "abc", {} },
    };
    for (const auto& c : cases)
    {
        const auto tree = read (std::string ("<Root><PARAM id=\"res\" value=\"") + c.value + "\"/></Root>");
        ASSERT_TRUE (tree.isValid()) << c.value;
        const auto child = tree.getChildWithProperty ("id", "res");
        // A refused value leaves no res child at all, even though the rest of the block is still
        // accepted.
        EXPECT_EQ (child.isValid(), c.read.has_value()) << c.value;
        if (c.read.has_value() && child.isValid())
        {
            EXPECT_DOUBLE_EQ (static_cast<double> (child.getProperty ("value")), *c.read) << c.value;
        }
    }
}

TEST (StateBlockReader, LastParamThatSetsSomethingWins)
{
    struct Case
    {
        const char* params;
        bool set;
        std::optional<double> value; // none: set to the default
    };
    // A PARAM whose value is unreadable, or that has no id, sets nothing, so the PARAM before it
    // still stands. A PARAM that has an id but no value sets the default, which shows up as a
    // child without a value property.
    const Case cases[] = {
        { R"(<PARAM id="res" value="0.1"/><PARAM id="res" value="0.2"/>)", true, 0.2 },
        { R"(<PARAM id="res" value="0.1"/><PARAM id="res" value="abc"/>)", true, 0.1 },
        { R"(<PARAM id="res" value="0.1"/><PARAM id="res"/>)", true, {} },
        { R"(<PARAM id="res"/><PARAM id="res" value="0.3"/>)", true, 0.3 },
        { R"(<PARAM id="res" value="nan"/><PARAM value="0.3"/>)", false, {} },
    };
    for (const auto& c : cases)
    {
        const auto tree = read (std::string ("<Root>") + c.params + "</Root>");
        ASSERT_TRUE (tree.isValid()) << c.params;
        const auto child = tree.getChildWithProperty ("id", "res");
        // When nothing sets res there is no child to inspect, so the loop moves on to the next
        // case.
        ASSERT_EQ (child.isValid(), c.set) << c.params;
        if (! c.set)
            continue;
        EXPECT_EQ (child.hasProperty ("value"), c.value.has_value()) << c.params;
        if (c.value.has_value())
        {
            EXPECT_DOUBLE_EQ (static_cast<double> (child.getProperty ("value")), *c.value) << c.params;
        }
    }
}
} // namespace
