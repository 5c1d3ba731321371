/*
 * Checks the embedded resource table. Each of the five resource names, in order, must pair with
 * its file name and return data larger than 1000 bytes. The fonts and the factory preset text must
 * have the expected content. Any name that is not an exact match, including one that only shares a
 * hash, must find nothing.
 */
#include "NimbraData.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
TEST (NimbraData, ListsFiveResourcesWithTheirFiles)
{
    ASSERT_EQ (NimbraData::namedResourceListSize, 5);
    const char* names[] = { "InterLight_ttf", "InterRegular_ttf", "InterSemiBold_ttf", "InterBold_ttf", "factory_json" };
    const char* files[] = { "Inter-Light.otf", "Inter-Regular.otf", "Inter-SemiBold.otf", "Inter-Bold.otf", "factory.json" };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_STREQ (NimbraData::namedResourceList[i], names[i]);
        EXPECT_STREQ (NimbraData::originalFilenames[i], files[i]);
        EXPECT_STREQ (NimbraData::getNamedResourceOriginalFilename (names[i]), files[i]);

        // Starting at -1 shows that the lookup really writes the size.
        int size = -1;
        const char* data = NimbraData::getNamedResource (names[i], size);
        ASSERT_NE (data, nullptr) << names[i];
        EXPECT_GT (size, 1000) << names[i];
    }
}

TEST (NimbraData, FontsAreOpenTypeAndFactoryIsJson)
{
    // This one size is reused by every lookup below, and each call overwrites it.
    int size = 0;
    for (const char* font : { "InterLight_ttf", "InterRegular_ttf", "InterSemiBold_ttf", "InterBold_ttf" })
    {
        const char* data = NimbraData::getNamedResource (font, size);
        ASSERT_NE (data, nullptr);
        EXPECT_EQ (std::string (data, 4), "OTTO") << font; // CFF-flavoured OpenType
    }

    const char* json = NimbraData::getNamedResource ("factory_json", size);
    // The size returned must equal the generated constant, so the text is parsed at exactly its
    // stored length.
    ASSERT_EQ (size, NimbraData::factory_jsonSize);
    const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (json, size));
    ASSERT_TRUE (parsed.getProperty ("presets", {}).isArray());
    EXPECT_GE (parsed.getProperty ("presets", {}).size(), 4);
}

TEST (NimbraData, LookUpNeedsTheExactName)
{
    // "factory.json" is the file name, not the resource name; "InterBold_tuG" has the
    // same 31-based hash as "InterBold_ttf" and must not be mistaken for it.
    for (const char* name : { "factory.json", "FACTORY_JSON", "", "InterBold_tuG", "factory_json " })
    {
        // Starting at 123 makes the reset to 0 on a failed lookup visible.
        int size = 123;
        EXPECT_EQ (NimbraData::getNamedResource (name, size), nullptr) << name;
        EXPECT_EQ (size, 0) << name;
        EXPECT_EQ (NimbraData::getNamedResourceOriginalFilename (name), nullptr) << name;
    }
    int size = 123;
    // A null name must also give null; its size is not checked here.
    EXPECT_EQ (NimbraData::getNamedResource (nullptr, size), nullptr);
}
} // namespace
