/*
 * Checks that parseRenderArguments turns command-line words into fields, fills in defaults for
 * what is left out, and reports each bad line as error text rather than failing. The split helper
 * breaks a line into words much as a shell would, and each test feeds those words to the parser.
 * Expected errors are matched as substrings, so the wording around them may change.
 */
#include "tools/render/RenderArguments.h"

#include <gtest/gtest.h>

using nimbra::render::parseRenderArguments;

namespace
{
// Words are separated by spaces, and double quotes keep a group together before they are stripped.
// For example, `--preset "Honey Lead"` gives the two words `--preset` and `Honey Lead`.
juce::StringArray split (const char* line)
{
    auto words = juce::StringArray::fromTokens (line, " ", "\"");
    for (auto& word : words)
        word = word.unquoted();
    return words;
}

TEST (RenderArguments, ReadsEveryOption)
{
    // Uses both `--opt value` and `--opt=value` forms. The two `--param` words both land in
    // parameterAssignments, in the order given, and `--tail` is a bare flag.
    const auto a = parseRenderArguments (split (
        "song.mid --output out.wav --preset \"Honey Lead\" --state s.bin --param cutoff=2k --param=res=0.4 "
        "--sample-rate 44100 --block-size=64 --bits 24 --tail --figures f.json"));
    // ASSERT rather than EXPECT, so the field checks are skipped and the error text is printed
    // when parsing failed.
    ASSERT_TRUE (a.error.isEmpty()) << a.error;
    EXPECT_EQ (a.midiFile, "song.mid");
    EXPECT_EQ (a.output, "out.wav");
    EXPECT_EQ (a.preset, "Honey Lead");
    EXPECT_EQ (a.stateFile, "s.bin");
    EXPECT_EQ (a.parameterAssignments, juce::StringArray ({ "cutoff=2k", "res=0.4" }));
    EXPECT_EQ (a.sampleRate, 44100.0);
    EXPECT_EQ (a.blockSize, 64);
    EXPECT_EQ (a.bitsPerSample, 24);
    EXPECT_TRUE (a.tail);
    EXPECT_EQ (a.figuresFile, "f.json");
}

TEST (RenderArguments, DefaultsSuitAHost)
{
    // With only a source and an output, the parser must supply 48000 Hz, 256-sample blocks, 32-bit
    // samples, no tail and no preset.
    const auto a = parseRenderArguments (split ("--demo -o demo.wav"));
    ASSERT_TRUE (a.error.isEmpty()) << a.error;
    EXPECT_TRUE (a.demo);
    EXPECT_EQ (a.sampleRate, 48000.0);
    EXPECT_EQ (a.blockSize, 256);
    EXPECT_EQ (a.bitsPerSample, 32);
    EXPECT_FALSE (a.tail);
    EXPECT_TRUE (a.preset.isEmpty());
}

struct LineCase
{
    const char* line;
    // Matched as a substring of the parser's error, not as the whole message.
    const char* errorContains; // nullptr: the line is valid
};

class RenderArgumentLines : public ::testing::TestWithParam<LineCase>
{
};

TEST_P (RenderArgumentLines, AcceptOrRejectWithAReason)
{
    const auto& row = GetParam();
    const auto parsed = parseRenderArguments (split (row.line));
    // A null row means the line must parse with an empty error, whatever fields it sets.
    if (row.errorContains == nullptr)
        EXPECT_TRUE (parsed.error.isEmpty()) << row.line << " -> " << parsed.error;
    else
        EXPECT_TRUE (parsed.error.contains (row.errorContains)) << row.line << " -> \"" << parsed.error << "\"";
}

// `--help` is accepted even when followed by an unknown option. `--param cutoff=2k` passes while
// `--sample-rate 48k` and `1000` fail, so only the sample rate's number and range are checked. A
// block size of 0 or 12.5 is refused.
INSTANTIATE_TEST_SUITE_P (
    Table, RenderArgumentLines,
    ::testing::Values (
        LineCase { "--help --nonsense", nullptr },
        LineCase { "--list-presets", nullptr },
        LineCase { "--all-presets dir", nullptr },
        LineCase { "--all-presets dir --demo --tail --param cutoff=300", nullptr },
        LineCase { "--preset Kalimba --category-phrase --figures f.json", nullptr },
        LineCase { "--midi a.mid -o a.wav", nullptr },
        LineCase { "", "nothing to render" },
        LineCase { "--demo", "no output file" },
        LineCase { "a.mid --demo -o a.wav", "only one of" },
        LineCase { "a.mid b.mid -o a.wav", "only one MIDI file" },
        LineCase { "--all-presets dir -o x.wav", "leave out --output" },
        LineCase { "--all-presets dir --preset Kalimba", "leave out --preset" },
        LineCase { "--demo -o a.wav --bits 20", "--bits must be 16, 24 or 32" },
        LineCase { "--demo -o a.wav --sample-rate 48k", "--sample-rate must be" },
        LineCase { "--demo -o a.wav --sample-rate 1000", "--sample-rate must be" },
        LineCase { "--demo -o a.wav --block-size 0", "--block-size must be" },
        LineCase { "--demo -o a.wav --block-size 12.5", "--block-size must be" },
        LineCase { "--demo -o a.wav --param cutoff", "--param wants ID=VALUE" },
        LineCase { "--demo -o", "-o needs a value" },
        LineCase { "--demo=yes -o a.wav", "--demo takes no value" },
        LineCase { "--demo -o a.wav --louder", "unknown option --louder" }));
} // namespace
