// Runs of the real flurr-shot, as a user would, with no X display at all.
#include "PictureColours.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace
{
// The outcome of one run: the exit status the shell reports, or -1 when the program ended without
// exiting normally, as on a signal, together with everything it wrote to stdout and to stderr.
struct ShotRun
{
    int exitStatus;
    juce::String out;
    juce::String err;
};

class FlurrShot : public ::testing::Test
{
protected:
    // The work folder is made up front so every test starts with it present and empty; the tests
    // then count its children to show that nothing, or exactly one file, was written.
    FlurrShot() { work ({}).createDirectory(); }

    // work ({}) is the folder itself, and any other name is a file inside it.
    juce::File work (const juce::String& name) const { return scratch.path().getChildFile ("work").getChildFile (name); }

    // Arguments are shell words, run in the scratch "work" folder without DISPLAY.
    ShotRun run (const juce::String& arguments) const
    {
        // Wraps text in single quotes for the shell and turns each inner quote into '\'' (close,
        // escaped quote, reopen), so a path with spaces or quotes stays one word. The arguments
        // themselves are not quoted, so a case can use shell syntax such as $(printf ...).
        const auto quoted = [] (const juce::String& text) { return "'" + text.replace ("'", "'\\''") + "'"; };
        const auto out = scratch.path().getChildFile ("stdout.txt");
        const auto err = scratch.path().getChildFile ("stderr.txt");
        // env -u DISPLAY removes the display so the tool must draw without X, the user-data
        // variable points preset lookups at the scratch "user" folder, and timeout 120 bounds a
        // run that hangs. Output goes to files beside the work folder, so they never count as
        // files the tool wrote.
        const auto command = "cd " + quoted (work ({}).getFullPathName()) + " && env -u DISPLAY NIMBRA_FLURR_USER_DATA="
                             + quoted (scratch.path().getChildFile ("user").getFullPathName()) + " timeout 120 "
                             + quoted (NIMBRA_FLURR_SHOT_PATH) + " " + arguments + " >" + quoted (out.getFullPathName()) + " 2>"
                             + quoted (err.getFullPathName());
        const int status = std::system (command.toRawUTF8());
        return { WIFEXITED (status) ? WEXITSTATUS (status) : -1, out.loadFileAsString(), err.loadFileAsString() };
    }

    ScratchFolder scratch;
};
} // namespace

// Runs once with a factory preset's name and once with "user/" plus the name of the preset file
// written below.
TEST_F (FlurrShot, PaintsAPageAtAScaleWithAPreset)
{
    scratch.write ("user/Presets/Dark Pad.flurrpreset", R"({"name": "Dark Pad", "category": "Pad", "params": {"cutoff": 300}})");
    for (const auto* preset : { "'Honey Lead'", "'user/Dark Pad'" })
    {
        SCOPED_TRACE (preset);
        // Deleting first makes the checks see this run's picture, not the one the previous
        // iteration left.
        work ("filter.png").deleteFile();
        const auto result = run (juce::String ("--page filter --scale 2 --preset ") + preset + " -o filter.png");
        ASSERT_EQ (result.exitStatus, 0) << result.err;
        // At scale 2 the report is 1800 x 1120, so the page is 900 x 560 at scale 1.
        EXPECT_TRUE (result.out.contains ("filter.png: filter, 1800 x 1120")) << result.out;

        const auto picture = juce::ImageFileFormat::loadFrom (work ("filter.png"));
        ASSERT_TRUE (picture.isValid()) << "a PNG file";
        EXPECT_EQ (picture.getWidth(), 1800);
        EXPECT_EQ (picture.getHeight(), 1120);
        // At least four colours rules out a blank or single-fill picture.
        EXPECT_GE (nimbra::testing::distinctColours (picture), 4u);
    }
    // After both runs only filter.png is left, so the tool removed whatever it used on the way.
    EXPECT_EQ (work ({}).getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file left";
}

// Each bad line is one line on stderr and an exit status, and writes nothing.
TEST_F (FlurrShot, RefusesBadArgumentsClearly)
{
    // One bad command line, the exit status it must give and text stderr must contain. In this
    // table 2 goes with arguments that do not parse, and 1 with ones that parse but cannot be
    // carried out.
    struct Case
    {
        const char* arguments;
        int exitStatus;
        const char* says;
    };
    const Case cases[] = {
        { "--page mixer -o a.png", 2, "--page must be one of osc1, osc2, filter" },
        { "--page 6 -o a.png", 2, "--page must be one of" },
        { "--page -o a.png", 2, "--page must be one of" },
        { "--scale 3 -o a.png", 2, "--scale must be a number from 0.75 to 2, got \"3\"" },
        { "--scale 2x -o a.png", 2, "--scale must be a number" },
        { "--scale nan -o a.png", 2, "--scale must be a number" },
        { "--scale=0.5 -o a.png", 2, "got \"0.5\"" },
        { "--page filter", 2, "no output file" },
        { "-o", 2, "-o needs a value" },
        { "--preset= -o a.png", 2, "--preset needs a value" },
        { "--zoom 2 -o a.png", 2, "unknown option --zoom" },
        { "filter -o a.png", 2, "unexpected argument \"filter\"" },
        { "--preset 'No Such Thing' -o a.png", 1, "unknown preset \"No Such Thing\"" },
        { "-o missing/a.png", 1, "does not exist" },
        { "-o .", 1, "" },
        { "-o /dev/null", 1, "" },
        { "--preset \"$(printf 'Bad\\nName')\" -o a.png", 1, "unknown preset \"Bad\\nName\"" },
        { "--filter pianos -o a.png", 2, "--filter must be all, favourites, user or a category, got \"pianos\"" },
        { "--card edit -o a.png", 2, "--card must be view, saveAs, rename or confirmDelete" },
        { "--search", 2, "--search needs a value" },
        { "--card rename -o a.png", 1, "--card rename needs a user preset" }, // the user folder is empty
    };
    // Every case is checked for the "flurr-shot: " prefix, its text, a single line and an empty
    // work folder. An empty says is contained in any text, so those cases check only the prefix,
    // the line and the folder.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments);
        const auto result = run (c.arguments);
        EXPECT_EQ (result.exitStatus, c.exitStatus) << result.err;
        EXPECT_TRUE (result.err.startsWith ("flurr-shot: ")) << result.err;
        EXPECT_TRUE (result.err.contains (c.says)) << result.err;
        // trimEnd drops the final newline, so any newline still found means a second line. In the
        // $(printf ...) case the shell passes a real newline, and the tool must print it as the
        // two characters \n.
        EXPECT_EQ (result.err.trimEnd().indexOfChar ('\n'), -1) << "one line: " << result.err;
        // The folder must stay empty even for the "-o a.png" cases that fail after parsing.
        EXPECT_EQ (work ({}).getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "nothing written";
    }

    // --help exits 0 and names the six pages and the --browser option.
    const auto help = run ("--help");
    EXPECT_EQ (help.exitStatus, 0);
    EXPECT_TRUE (help.out.contains ("osc1, osc2, filter, envelopes, lfo or effects")) << help.out;
    EXPECT_TRUE (help.out.contains ("--browser")) << help.out;
}

// The browser over the pages, with a search, a filter and each card mode; the
// modes that act on a user preset load the first one listed.
TEST_F (FlurrShot, PaintsTheBrowser)
{
    // A user preset must exist for the rename and confirmDelete cards, which load the first one
    // listed.
    scratch.write ("user/Presets/Dark Pad.flurrpreset", R"({"name": "Dark Pad", "category": "Pad", "params": {"cutoff": 300}})");
    // The default page at the default scale is the reference that each browser picture is compared
    // against.
    ASSERT_EQ (run ("-o page.png").exitStatus, 0);
    const auto page = juce::ImageFileFormat::loadFrom (work ("page.png"));

    const char* views[] = { "--browser", "--search 'warm pad' --filter pad", "--card saveAs --scale 2",
                            "--card rename --filter user", "--card confirmDelete" };
    for (const auto* view : views)
    {
        SCOPED_TRACE (view);
        work ("browser.png").deleteFile();
        const auto result = run (juce::String (view) + " -o browser.png");
        ASSERT_EQ (result.exitStatus, 0) << result.err;
        EXPECT_TRUE (result.out.contains ("browser.png: browser, ")) << result.out;

        const auto picture = juce::ImageFileFormat::loadFrom (work ("browser.png"));
        ASSERT_TRUE (picture.isValid());
        // The saveAs case is drawn at scale 2, so every picture is rescaled to the page's size
        // before comparing.
        const auto scaled = picture.rescaled (page.getWidth(), page.getHeight());
        int differing = 0;
        // Samples every fourth pixel in rows 64 to 432 and columns 16 to 880: 93 x 217 = 20181
        // points. More than 5000 differing, about a quarter, shows the browser drawn over the
        // page.
        for (int y = 64; y < 436; y += 4)
            for (int x = 16; x < 884; x += 4)
                differing += scaled.getPixelAt (x, y) != page.getPixelAt (x, y);
        EXPECT_GT (differing, 5000) << "the browser covers the tiles and the page";
    }
}
