// A save that dies half-way must leave the file it was replacing as it was. The
// failure is real, not simulated inside our code: a file size limit for the
// process (RLIMIT_FSIZE) makes the kernel stop the write part-way, as a full disk
// does. A short write is the dangerous case, because it reports no error.

#include "presets/AtomicFileWrite.h"
#include "presets/PresetLibrary.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace
{
using nimbra::presets::Preset;
using nimbra::presets::PresetLibrary;

// Limits every file this process writes to `bytes` while it lives. The signal the
// kernel sends on the limit is ignored, so the write just comes back short.
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        applied = setrlimit (RLIMIT_FSIZE, &limited) == 0;
    }

    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    FileSizeLimit (const FileSizeLimit&) = delete;
    FileSizeLimit& operator= (const FileSizeLimit&) = delete;

    bool applied = false;

private:
    rlimit previous {};
    void (*previousHandler) (int) = SIG_DFL;
};

juce::String textOfSize (int bytes, char fill)
{
    return juce::String::repeatedString (juce::String::charToString (fill), bytes);
}

struct Case
{
    const char* name;
    int newBytes;   // length of the replacing text
    rlim_t limit;   // bytes the kernel lets any file reach
};

// Short and long texts take different paths through the stream's buffer.
const Case cases[] = {
    { "buffered text cut half-way", 4000, 2000 },
    { "large text cut half-way", 200000, 100000 },
    { "nothing written at all", 4000, 0 },
};

TEST (InterruptedSave, TheFileBeingReplacedStaysWhole)
{
    for (const auto& c : cases)
    {
        ScratchFolder scratch;
        const auto oldText = textOfSize (500, 'o');
        const auto target = scratch.write ("target.json", oldText);

        bool saved = true;
        {
            const FileSizeLimit limit (c.limit);
            ASSERT_TRUE (limit.applied) << c.name;
            saved = nimbra::presets::replaceFileAtomically (target, textOfSize (c.newBytes, 'n'));
        }

        EXPECT_FALSE (saved) << c.name;
        EXPECT_EQ (target.loadFileAsString(), oldText) << c.name;
        EXPECT_EQ (scratch.listing(), juce::StringArray { "target.json" }) << c.name << ": a temporary file stayed";
    }
}

TEST (InterruptedSave, ALibraryKeepsItsPresetFavouritesAndLists)
{
    ScratchFolder userData;
    PresetLibrary library (userData.path());
    Preset preset;
    preset.name = "Keeper";
    preset.params = { { "cutoff", 300.0f } };
    ASSERT_TRUE (library.saveUserPreset (preset));
    ASSERT_TRUE (library.setFavourite ("user/Keeper", true));
    const auto presetText = library.userPresetFile ("Keeper").loadFileAsString();
    const auto favouritesText = library.favouritesFile().loadFileAsString();

    // The replacement is longer than the limit; the files before it are shorter.
    preset.description = textOfSize (8000, 'd');
    {
        const FileSizeLimit limit (static_cast<rlim_t> (presetText.length() + favouritesText.length()));
        ASSERT_TRUE (limit.applied);
        EXPECT_FALSE (library.saveUserPreset (preset));
        EXPECT_FALSE (library.setFavourite ("factory/" + textOfSize (8000, 'k'), true));
    }

    EXPECT_EQ (library.userPresetFile ("Keeper").loadFileAsString(), presetText);
    EXPECT_EQ (library.favouritesFile().loadFileAsString(), favouritesText);
    ASSERT_EQ (library.userPresets.size(), 1u);
    EXPECT_EQ (library.userPresets.front().description, "");
    EXPECT_EQ (library.favourites, std::set<juce::String> { "user/Keeper" });
    EXPECT_EQ (userData.listing(), (juce::StringArray { "Presets/Keeper.flurrpreset", "favourites.json" }));
}
} // namespace

namespace
{
// The temporary file must fit wherever the target fits, however long the
// target's name, or long names could never be saved.
TEST (InterruptedSave, TargetsWithNamesUpToTheFileSystemLimitAreWritten)
{
    for (const int length : { 200, 243, 255 })
    {
        ScratchFolder scratch;
        ASSERT_TRUE (scratch.path().createDirectory().wasOk());
        const auto target = scratch.path().getChildFile (textOfSize (length, 'n'));
        const auto written = nimbra::presets::replaceFileAtomically (target, "text");
        EXPECT_TRUE (written.wasOk()) << length << ": " << written.getErrorMessage();
        EXPECT_EQ (target.loadFileAsString(), "text") << length;
        EXPECT_EQ (scratch.listing().size(), 1) << length;
    }
}
} // namespace
