// flurr-render given what no one should give it: devices, FIFOs, folders and
// huge files as inputs, damaged state blocks, MIDI whose timing cannot be
// played or that lasts longer than a WAV file holds, and outputs that are not
// files. Each gets one line saying why and a non-zero exit, leaves what was
// there untouched and nothing behind, and never hangs.
#include "FlurrRenderRun.h"
#include "MidiFileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << file.getFullPathName();
}

void makeFifo (const juce::File& file)
{
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0) << file.getFullPathName();
}

void makeLink (const juce::File& link, const char* leadsTo)
{
    ASSERT_EQ (::symlink (leadsTo, link.getFullPathName().toRawUTF8()), 0) << link.getFullPathName();
}

// A sparse file: large, but costs no disk.
void makeLarge (const juce::File& file, off_t bytes)
{
    ASSERT_TRUE (file.create().wasOk());
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), bytes), 0);
}

void writeMidi (const juce::File& file, const juce::MidiMessageSequence& tempo, int timeFormat = 480)
{
    writeBytes (file, midiFileBytes ({ tempo, noteBetween (0, 480) }, timeFormat));
}

juce::MidiMessageSequence tempoTrack (const juce::MidiMessage& tempo)
{
    juce::MidiMessageSequence track;
    track.addEvent (atTick (tempo, 0));
    return track;
}

// A state block as a host stores it, around the given XML.
juce::MemoryBlock stateBlock (const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356); // "VC2!"
    out.writeInt (static_cast<int> (xml.getNumBytesAsUTF8()) + 1);
    out.writeString (xml);
    return block;
}

struct HostileCase
{
    const char* name;
    void (*prepare) (const juce::File& work);
    const char* arguments;
    int exitStatus;
    const char* errorContains;
};

class FlurrRenderHostile : public FlurrRender, public ::testing::WithParamInterface<HostileCase>
{
};

TEST_P (FlurrRenderHostile, RefusedWithAReasonAndNothingChanged)
{
    const auto& row = GetParam();
    work ("out.wav").replaceWithText ("an earlier render");
    row.prepare (work ({}));
    const auto before = workListing();

    const auto result = run (row.arguments);
    expectRefusal (result, row.exitStatus, row.errorContains, row.name);

    EXPECT_EQ (work ("out.wav").loadFileAsString(), "an earlier render") << row.name;
    EXPECT_EQ (workListing(), before) << row.name << ": nothing added, nothing removed";
    struct stat null {};
    EXPECT_TRUE (::stat ("/dev/null", &null) == 0 && S_ISCHR (null.st_mode)) << row.name << ": /dev/null is still a device";
}

const auto fromCorpus = [] (const juce::File& work)
{
    const auto corpus = juce::File (NIMBRA_TOOLS_TEST_DIR).getSiblingFile ("fuzz").getChildFile ("corpus/fuzz_clap_state");
    ASSERT_TRUE (corpus.getChildFile ("regression-broken-utf8").copyFileTo (work.getChildFile ("broken.state")));
};

INSTANTIATE_TEST_SUITE_P (
    Table, FlurrRenderHostile,
    ::testing::Values (
        // --state: only a regular file of sane size, and only a block the plug-in accepts.
        HostileCase { "stateDevice", [] (const juce::File&) {}, "--demo --state /dev/zero -o out.wav", 1, "is a device" },
        HostileCase { "stateFifo", [] (const juce::File& w) { makeFifo (w.getChildFile ("state.fifo")); },
                      "--demo --state state.fifo -o out.wav", 1, "is a FIFO" },
        HostileCase { "stateFolder", [] (const juce::File& w) { w.getChildFile ("state.d").createDirectory(); },
                      "--demo --state state.d -o out.wav", 1, "is a folder" },
        HostileCase { "stateHuge", [] (const juce::File& w) { makeLarge (w.getChildFile ("big.state"), 2 << 20); },
                      "--demo --state big.state -o out.wav", 1, "is larger than 1048576 bytes" },
        HostileCase { "stateBrokenUtf8", fromCorpus, "--demo --state broken.state -o out.wav", 1, "the plug-in refused it" },
        HostileCase { "stateEmpty", [] (const juce::File& w) { w.getChildFile ("empty.state").create(); },
                      "--demo --state empty.state -o out.wav", 1, "the plug-in refused it" },
        HostileCase { "stateInstructionInAttribute",
                      [] (const juce::File& w)
                      { writeBytes (w.getChildFile ("pi.state"), stateBlock ("<?xml version=\"1.0\"?><NimbraFlurr a=\"<?x?>\"/>")); },
                      "--demo --state pi.state -o out.wav", 1, "the plug-in refused it" },
        // MIDI: only a regular file of sane size.
        HostileCase { "midiDevice", [] (const juce::File&) {}, "/dev/zero -o out.wav", 1, "is a device" },
        HostileCase { "midiFifo", [] (const juce::File& w) { makeFifo (w.getChildFile ("song.mid")); }, "song.mid -o out.wav", 1,
                      "is a FIFO" },
        HostileCase { "midiFolder", [] (const juce::File& w) { w.getChildFile ("song.mid").createDirectory(); },
                      "song.mid -o out.wav", 1, "is a folder" },
        HostileCase { "midiHuge", [] (const juce::File& w) { makeLarge (w.getChildFile ("song.mid"), 9 << 20); },
                      "song.mid -o out.wav", 1, "is larger than 8388608 bytes" },
        // MIDI timing that cannot be played.
        HostileCase { "divisionZero", [] (const juce::File& w) { writeMidi (w.getChildFile ("song.mid"), {}, 0); },
                      "song.mid -o out.wav", 1, "division of 0 ticks" },
        HostileCase { "tempoZero",
                      [] (const juce::File& w) { writeMidi (w.getChildFile ("song.mid"), tempoTrack (juce::MidiMessage::tempoMetaEvent (0))); },
                      "song.mid -o out.wav", 1, "tempo of 0 at tick 0" },
        HostileCase { "tempoTooShort",
                      [] (const juce::File& w)
                      {
                          const juce::uint8 shortTempo[] = { 0xff, 0x51, 0x01, 0x07 };
                          writeMidi (w.getChildFile ("song.mid"), tempoTrack (juce::MidiMessage (shortTempo, 4)));
                      },
                      "song.mid -o out.wav", 1, "tempo event at tick 0 is malformed" },
        HostileCase { "smpteRate", [] (const juce::File& w) { writeMidi (w.getChildFile ("song.mid"), {}, (-23 * 256) | 40); },
                      "song.mid -o out.wav", 1, "SMPTE timing of 23 frames" },
        HostileCase { "smpteNoTicks", [] (const juce::File& w) { writeMidi (w.getChildFile ("song.mid"), {}, -25 * 256); },
                      "song.mid -o out.wav", 1, "0 ticks per frame" },
        // Longer than one WAV file holds (4 GiB of data): refused before rendering.
        HostileCase { "tenHourNote",
                      [] (const juce::File& w) { writeBytes (w.getChildFile ("song.mid"), midiFileBytes ({ noteBetween (0, 480 * 2 * 36000) })); },
                      "song.mid -o out.wav", 1, "cannot render 10:00:01: a WAV file of 32-bit samples at 48000 Hz holds at most 3:06:24" },
        HostileCase { "allPresetsTenHours",
                      [] (const juce::File& w) { writeBytes (w.getChildFile ("song.mid"), midiFileBytes ({ noteBetween (0, 480 * 2 * 36000) })); },
                      "--all-presets all song.mid --tail", 1, "cannot render 10:00:01: a WAV file" },
        HostileCase { "longestTicks",
                      [] (const juce::File& w)
                      { writeBytes (w.getChildFile ("song.mid"), midiFileBytes ({ noteBetween (0, 0x0fffffff) }, 1)); },
                      "song.mid --figures out.json --bits 16", 1, "holds at most 6:12:49" },
        // Outputs are regular files or nothing yet, never devices, FIFOs or folders.
        // Through a link, so a broken build run as root replaces the link, not /dev/null itself.
        HostileCase { "outputDevice", [] (const juce::File& w) { makeLink (w.getChildFile ("null.wav"), "/dev/null"); },
                      "--demo -o null.wav", 1, "null.wav: it is a device" },
        HostileCase { "outputFifo", [] (const juce::File& w) { makeFifo (w.getChildFile ("pipe.wav")); }, "--demo -o pipe.wav", 1,
                      "is a FIFO" },
        HostileCase { "figuresFifo", [] (const juce::File& w) { makeFifo (w.getChildFile ("pipe.json")); },
                      "--demo --figures pipe.json", 1, "is a FIFO" },
        HostileCase { "outputFolder", [] (const juce::File& w) { w.getChildFile ("render.wav").createDirectory(); },
                      "--demo -o render.wav", 1, "is a folder" },
        HostileCase { "allPresetsIntoAFifo", [] (const juce::File& w) { makeFifo (w.getChildFile ("all")); },
                      "--all-presets all", 1, "cannot create folder" },
        HostileCase { "outputLinkToNowhere", [] (const juce::File& w) { makeLink (w.getChildFile ("link.wav"), "gone/x.wav"); },
                      "--demo -o link.wav", 1, "a link that leads nowhere" },
        HostileCase { "outputNameTooLong", [] (const juce::File&) {}, "--demo -o $(printf 'x%.0s' $(seq 300)).wav", 1,
                      "File name too long" },
        HostileCase { "outputUnderAFile", [] (const juce::File&) {}, "--demo -o out.wav/take.wav", 1, "Not a directory" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (FlurrRender, OutputThroughALinkReplacesTheFileItLeadsTo)
{
    const auto real = work ("takes/real.wav");
    real.getParentDirectory().createDirectory();
    real.replaceWithText ("an earlier render");
    makeLink (work ("link.wav"), "takes/real.wav");

    const auto result = run ("--category-phrase --preset Kalimba -o link.wav");
    ASSERT_EQ (result.exitStatus, 0) << result.err;
    EXPECT_TRUE (work ("link.wav").isSymbolicLink());
    EXPECT_TRUE (real.loadFileAsString().startsWith ("RIFF"));
    EXPECT_EQ (workListing(), juce::StringArray ({ "link.wav", "takes" }));
    EXPECT_EQ (real.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

// User presets are hand-editable files: their names may hold anything.
void writeUserPreset (const ScratchFolder& scratch, const juce::String& file, const juce::String& name)
{
    auto preset = std::make_unique<juce::DynamicObject>();
    preset->setProperty ("name", name);
    preset->setProperty ("category", "Pad");
    scratch.write ("user/Presets/" + file + ".flurrpreset", juce::JSON::toString (juce::var (preset.release())));
}

TEST_F (FlurrRender, ListingKeepsEachPresetOnOneLine)
{
    writeUserPreset (scratch, "two-lines", "Two\nLines");
    writeUserPreset (scratch, "tabbed", "Tab\tand\x1b" "escape");

    const auto result = run ("--list-presets");
    ASSERT_EQ (result.exitStatus, 0) << result.err;
    const auto lines = juce::StringArray::fromLines (result.out.trimEnd());
    for (const auto& line : lines)
        EXPECT_EQ (line.indexOfChar ('\t'), line.lastIndexOfChar ('\t')) << "one tab, between key and category: " << line;
    // The preset model already turns control characters into spaces; the
    // listing's own escaping (OneLineText) is the second line of defence.
    EXPECT_TRUE (lines.contains ("user/Two Lines\tPad")) << result.out;
    EXPECT_TRUE (lines.contains ("user/Tab and escape\tPad")) << result.out;
}

// A preset whose file cannot be written is skipped and said; the rest are
// rendered, and the exit status says that something was skipped.
TEST_F (FlurrRender, AllPresetsSkipsWhatItCannotWriteAndGoesOn)
{
    writeUserPreset (scratch, "blocked", "Blocked");
    writeBytes (work ("tick.mid"), midiFileBytes ({ noteBetween (0, 1) }));
    const auto folder = work ("all");
    folder.createDirectory();
    makeFifo (folder.getChildFile ("Pad - Vizi Classic.wav"));
    folder.getChildFile ("Pad - Blocked (user).wav").createDirectory();

    const auto result = run ("--all-presets all tick.mid --sample-rate 8000");
    EXPECT_EQ (result.exitStatus, 1);
    const auto errors = juce::StringArray::fromLines (result.err.trimEnd());
    ASSERT_EQ (errors.size(), 3) << result.err;
    EXPECT_TRUE (errors[0].startsWith ("flurr-render: skipped factory/Vizi Classic: cannot write ")) << errors[0];
    EXPECT_TRUE (errors[0].endsWith ("it is a FIFO, not a file")) << errors[0];
    EXPECT_TRUE (errors[1].startsWith ("flurr-render: skipped user/Blocked: cannot write ")) << errors[1];
    EXPECT_TRUE (errors[1].endsWith ("it is a folder")) << errors[1];

    const auto written = folder.findChildFiles (juce::File::findFiles, false, "*.wav");
    const int presets = static_cast<int> (juce::StringArray::fromLines (run ("--list-presets").out.trimEnd()).size());
    EXPECT_EQ (errors[2], "flurr-render: 2 of " + juce::String (presets) + " presets skipped");
    EXPECT_EQ (written.size(), presets - 1) << "all but the two; the FIFO and the folder stay as they were";
    struct stat fifo {};
    EXPECT_TRUE (::stat (folder.getChildFile ("Pad - Vizi Classic.wav").getFullPathName().toRawUTF8(), &fifo) == 0
                 && S_ISFIFO (fifo.st_mode));
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.part").size(), 0);
}

// An hour's render stopped after a few seconds (as Ctrl-C or a shutdown would)
// removes its unfinished file.
TEST_F (FlurrRender, InterruptedRenderLeavesNothingBehind)
{
    writeBytes (work ("hour.mid"), midiFileBytes ({ noteBetween (0, 480 * 2 * 3600) }));
    const auto before = workListing();

    const auto result = run ("hour.mid -o hour.wav", "-s TERM 5");
    EXPECT_EQ (result.exitStatus, 124) << "stopped, not finished: " << result.err;
    EXPECT_EQ (workListing(), before);
}

// A write that fails half-way (here a file size limit, as a full disk would)
// is said, and neither the old file nor the unfinished one is harmed or left.
TEST_F (FlurrRender, FailedWriteKeepsTheOldFileAndLeavesNothing)
{
    work ("out.wav").replaceWithText ("an earlier render");
    const auto before = workListing();

    // About 4 MB to write, 256 kB allowed; ignoring SIGXFSZ turns the limit into write errors.
    const auto result = run ("--demo -o out.wav", "300", "trap '' XFSZ; ulimit -f 256;");
    expectRefusal (result, 1, "write error", "fileSizeLimit");
    EXPECT_EQ (work ("out.wav").loadFileAsString(), "an earlier render");
    EXPECT_EQ (workListing(), before);
}
} // namespace
