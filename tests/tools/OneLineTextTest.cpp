/*
 * Checks that oneLine escapes line breaks, tabs and control or separator characters as backslash
 * sequences, and leaves other text alone, backslashes included.
 */
#include "tools/render/OneLineText.h"

#include <gtest/gtest.h>

namespace
{
// Reads the byte literals as UTF-8.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

TEST (OneLineText, EscapesWhatBreaksOrHidesALineAndKeepsTheRest)
{
    const struct
    {
        const char* text;
        const char* expected;
    } rows[] = {
        { "Honey Lead", "Honey Lead" },
        { "S\xc3\xbc\xc3\x9f \xe2\x99\xaa", "S\xc3\xbc\xc3\x9f \xe2\x99\xaa" }, // letters and symbols beyond ASCII stay
        { "a\nb\r\nc\td", "a\\nb\\r\\nc\\td" },
        { "bell\x07 del\x7f", "bell\\u0007 del\\u007f" },
        { "next\xc2\x85line", "next\\u0085line" },                       // C1 control NEL
        { "para\xe2\x80\xa8graph\xe2\x80\xa9", "para\\u2028graph\\u2029" }, // Unicode line and paragraph separators
        { "back\\slash", "back\\slash" },
    };
    // The expected text is also the failure label.
    for (const auto& row : rows)
        EXPECT_EQ (nimbra::render::oneLine (utf8 (row.text)), utf8 (row.expected)) << row.expected;
}
} // namespace
