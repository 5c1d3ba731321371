// Runs of the real flurr-render: renders, listings and failures.
#include "FlurrRenderRun.h"
#include "plugin/NimbraFlurrProcessor.h"
#include "tools/render/ParameterAssignment.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
// Checks the exit status, an empty stderr, the file named on stdout, its format and length, and
// that nothing else is left in the work folder.
TEST_F (FlurrRender, RendersTheDemoToAWavFile)
{
    const auto result = run ("--demo --preset 'Sub Flurr' --bits 24 --sample-rate 44100 --output demo.wav");
    ASSERT_EQ (result.exitStatus, 0) << result.err;
    EXPECT_TRUE (result.err.isEmpty()) << "no progress bar when stderr is no terminal: " << result.err;
    EXPECT_TRUE (result.out.contains ("demo.wav")) << result.out;

    juce::WavAudioFormat format;
    // With true, the stream is deleted if opening fails; on success the reader owns it.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (work ("demo.wav")), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    // 44100 * 8 = 352800 samples, so the demo is longer than eight seconds.
    EXPECT_GT (reader->lengthInSamples, 44100 * 8);

    float lowLeft = 0.0f, highLeft = 0.0f, lowRight = 0.0f, highRight = 0.0f;
    // Reads each channel's lowest and highest sample over the whole file; the left channel's span
    // must exceed 0.1.
    reader->readMaxLevels (0, reader->lengthInSamples, lowLeft, highLeft, lowRight, highRight);
    EXPECT_GT (highLeft - lowLeft, 0.1f) << "the demo is audible";
    EXPECT_EQ (workListing(), juce::StringArray ("demo.wav"));
}

TEST_F (FlurrRender, FindsUserPresetsAndListsThem)
{
    // A user preset is written into the scratch folder's user/Presets before the executable runs.
    scratch.write ("user/Presets/Dark Pad.flurrpreset",
                   R"({"name": "Dark Pad", "category": "Pad", "params": {"cutoff": 300}})");

    const auto listing = run ("--list-presets");
    ASSERT_EQ (listing.exitStatus, 0) << listing.err;
    // Each listing line is the preset key, a tab, its category and a newline; the user preset
    // shows under the user/ prefix.
    EXPECT_TRUE (listing.out.contains ("factory/Vizi Classic\tPad\n")) << listing.out;
    EXPECT_TRUE (listing.out.contains ("user/Dark Pad\tPad\n")) << listing.out;

    // The user preset is selected by its bare name, without the user/ prefix.
    const auto render = run ("--preset 'Dark Pad' --category-phrase --output pad.wav");
    EXPECT_EQ (render.exitStatus, 0) << render.err;
    EXPECT_TRUE (work ("pad.wav").existsAsFile());
}

// A saved state sets the same sound as the preset and parameters it was saved from.
TEST_F (FlurrRender, StateRendersLikeThePresetAndParametersItHolds)
{
    {
        // The processor lives only in this block, so the state file is complete before any run
        // starts.
        nimbra::NimbraFlurrProcessor processor (scratch.path().getChildFile ("user"));
        processor.currentPreset.applyPreset (*processor.library.find ("factory/Honey Lead"));
        // The same assignment that --param cutoff=900 makes below.
        ASSERT_TRUE (nimbra::render::applyParameterAssignment (processor.apvts, "cutoff=900").wasOk());
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        ASSERT_TRUE (work ("lead.state").replaceWithData (state.getData(), state.getSize()));
    }

    const auto fromState = run ("--demo --state lead.state --output state.wav");
    const auto fromOptions = run ("--demo --preset 'Honey Lead' --param cutoff=900 --output options.wav");
    const auto plain = run ("--demo --preset 'Honey Lead' --output plain.wav");
    ASSERT_EQ (fromState.exitStatus, 0) << fromState.err;
    ASSERT_EQ (fromOptions.exitStatus, 0) << fromOptions.err;
    ASSERT_EQ (plain.exitStatus, 0) << plain.err;

    juce::MemoryBlock a, b, c;
    ASSERT_TRUE (work ("state.wav").loadFileAsData (a));
    ASSERT_TRUE (work ("options.wav").loadFileAsData (b));
    ASSERT_TRUE (work ("plain.wav").loadFileAsData (c));
    // The state and the options must produce byte-identical files. The plain preset must differ,
    // which shows the cutoff of 900 had an effect.
    EXPECT_TRUE (a == b) << "same sound, same bits";
    EXPECT_FALSE (a == c) << "the state's cutoff was applied";
}

// One refusal: a name for the test instance, the command line, the expected exit status and text
// the stderr line must contain.
struct FailureCase
{
    const char* name;
    const char* arguments;
    int exitStatus;
    const char* errorContains;
};

class FlurrRenderFailures : public FlurrRender, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P (FlurrRenderFailures, OneLineOnStderrAndTheOldOutputKept)
{
    const auto& row = GetParam();
    // An existing output and two unusable inputs are set up; a refused run must leave them
    // untouched and create nothing.
    const auto existing = work ("out.wav");
    existing.replaceWithText ("an earlier render");
    work ("notes.mid").replaceWithText ("just text");
    work ("state.bin").replaceWithText ("not a state");

    const auto result = run (row.arguments);
    expectRefusal (result, row.exitStatus, row.errorContains, row.name);

    EXPECT_EQ (existing.loadFileAsString(), "an earlier render") << row.name;
    // The listing is sorted, so the three names appear in alphabetical order.
    EXPECT_EQ (workListing(), juce::StringArray ({ "notes.mid", "out.wav", "state.bin" })) << row.name;
}

// Exit status 2 marks a bad command line and 1 every other refusal here. The last lambda names
// each instance after its row.
INSTANTIATE_TEST_SUITE_P (
    Table, FlurrRenderFailures,
    ::testing::Values (
        FailureCase { "notMidi", "notes.mid --output out.wav", 1, "is not a Standard MIDI File" },
        FailureCase { "missingMidi", "absent.mid --output out.wav", 1, "no such file" },
        FailureCase { "unknownPreset", "--demo --preset 'No Such Preset' --output out.wav", 1, "unknown preset" },
        FailureCase { "unknownParameter", "--demo --param wobble=3 --output out.wav", 1, "unknown parameter ID" },
        FailureCase { "badValue", "--demo --param cutoff=bright --output out.wav", 1, "cannot read \"bright\"" },
        FailureCase { "badState", "--demo --state state.bin --output out.wav", 1, "is not a saved Nimbra Flurr state" },
        FailureCase { "unwritableOutput", "--demo --output missing/out.wav", 1, "cannot write" },
        FailureCase { "outputIsFolder", "--demo --output .", 1, "cannot write" },
        FailureCase { "badCommandLine", "--demo --bits 12 --output out.wav", 2, "--bits must be" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
