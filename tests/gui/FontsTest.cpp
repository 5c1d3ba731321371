#include "gui/Fonts.h"

#include "NimbraData.h"

#include <gtest/gtest.h>

namespace nimbra::gui
{
namespace
{
TEST (Fonts, HoldersShareOneSetAndTheLastReleaseLetsItGo)
{
    auto first = acquireFaces();
    auto second = acquireFaces();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first.get(), second.get());

    // Keeping one typeface alive keeps its address out of reach of the next set.
    const auto oldBold = faceOf (*first, Weight::bold);
    std::weak_ptr<const Faces> watch = first;
    first.reset();
    EXPECT_FALSE (watch.expired()) << "the second holder still owns the set";
    second.reset();
    EXPECT_TRUE (watch.expired());

    const auto rebuilt = acquireFaces();
    ASSERT_NE (rebuilt, nullptr);
    EXPECT_NE (faceOf (*rebuilt, Weight::bold).get(), oldBold.get());
}

// Inter widens with weight, so the widths tell that each slot holds its own face.
TEST (Fonts, WeightsAreDistinctFacesInOrder)
{
    const auto faces = acquireFaces();
    float previous = 0.0f;
    for (const auto weight : { Weight::light, Weight::regular, Weight::semiBold, Weight::bold })
    {
        const auto face = faceOf (*faces, weight);
        ASSERT_NE (face, nullptr);
        EXPECT_TRUE (face->getName().startsWith ("Inter")) << face->getName();
        const float width = textWidth (font (weight, 11.0f), "FILTER ENVELOPE");
        EXPECT_GT (width, previous) << "weight " << static_cast<int> (weight);
        previous = width;
    }

    const auto f = font (Weight::semiBold, 11.0f);
    EXPECT_EQ (f.getTypefacePtr().get(), faceOf (*faces, Weight::semiBold).get());
    EXPECT_NEAR (f.getHeightInPoints(), 11.0f, 1.0e-3f);
}

// Bytes that are not a whole font never reach the platform's parser, and a missing
// face still gives a usable font.
TEST (Fonts, BrokenFontDataGivesNoFaceAndFontsFallBack)
{
    const juce::MemoryBlock inter (NimbraData::InterRegular_ttf, NimbraData::InterRegular_ttfSize);

    const struct
    {
        const char* name;
        size_t size;
        bool parses;
    } cases[] = { { "whole file", inter.getSize(), true },
                  { "truncated after the header", 400, false },
                  { "signature only", 12, false },
                  { "empty", 0, false } };
    for (const auto& c : cases)
        EXPECT_EQ (typefaceFromFontData (inter.getData(), c.size) != nullptr, c.parses) << c.name;
    EXPECT_EQ (typefaceFromFontData ("not a font at all", 17), nullptr);

    const auto fallback = fontOn (nullptr, Weight::bold, 10.5f);
    EXPECT_TRUE (fallback.isBold());
    EXPECT_NEAR (fallback.getHeightInPoints(), 10.5f, 1.0e-3f);
    EXPECT_GT (textWidth (fallback, "CUTOFF"), 10.0f);
}

// Long value texts are narrowed to fit instead of losing letters; short ones keep their font.
TEST (Fonts, FittedFontNarrowsOnlyTextsThatOverflow)
{
    const auto f = font (Weight::semiBold, 11.0f);
    const struct
    {
        const char* text;
        float width;
    } cases[] = { { "20000.0 ms", 62.0f }, { "20000.0 ms", 30.0f }, { "3.0 kHz", 62.0f }, { "", 62.0f } };
    for (const auto& c : cases)
    {
        const auto fitted = fittedToWidth (f, c.text, c.width);
        const float natural = textWidth (f, c.text);
        EXPECT_LE (textWidth (fitted, c.text), c.width) << c.text << " in " << c.width;
        if (natural <= c.width)
            EXPECT_EQ (fitted, f) << c.text;
        else
            EXPECT_GT (textWidth (fitted, c.text), c.width - 1.0f) << c.text << ": narrowed no more than needed";
        EXPECT_EQ (fitted.getHeightInPoints(), f.getHeightInPoints());
    }
}

TEST (Fonts, TextWidthCountsSpacesAndGrowsWithText)
{
    const auto f = font (Weight::semiBold, 11.0f);
    const float word = textWidth (f, "INIT");
    EXPECT_GT (word, 15.0f);
    EXPECT_LT (word, 30.0f);
    EXPECT_GT (textWidth (f, "INIT  "), word + 3.0f);
    EXPECT_EQ (textWidth (f, ""), 0.0f);
}
} // namespace
} // namespace nimbra::gui
