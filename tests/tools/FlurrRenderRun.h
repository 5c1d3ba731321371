#pragma once

// Runs the real flurr-render as a user would, in a scratch folder with its own
// user data folder.
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <sys/wait.h>

struct RunResult
{
    int exitStatus; // 124 when it was stopped
    juce::String out;
    juce::String err;
};

inline juce::String shellQuoted (const juce::String& text)
{
    return "'" + text.replace ("'", "'\\''") + "'";
}

class FlurrRender : public ::testing::Test
{
protected:
    ScratchFolder scratch;

    FlurrRender()
    {
        scratch.path().getChildFile ("work").createDirectory();
    }

    juce::File work (const juce::String& name) const { return scratch.path().getChildFile ("work").getChildFile (name); }

    // Arguments are shell words, run with the scratch "work" folder as working
    // directory after the shell commands of `setup` (limits, say). A run that
    // hangs is stopped after five minutes, or as `stopWith` (options of
    // timeout(1)) says.
    RunResult run (const juce::String& arguments, const juce::String& stopWith = "300", const juce::String& setup = {}) const
    {
        const auto out = scratch.path().getChildFile ("stdout.txt");
        const auto err = scratch.path().getChildFile ("stderr.txt");
        const auto command = "cd " + shellQuoted (work ({}).getFullPathName()) + " && " + setup + " NIMBRA_FLURR_USER_DATA="
                             + shellQuoted (scratch.path().getChildFile ("user").getFullPathName()) + " timeout " + stopWith + " "
                             + shellQuoted (NIMBRA_FLURR_RENDER_PATH) + " " + arguments + " >"
                             + shellQuoted (out.getFullPathName()) + " 2>" + shellQuoted (err.getFullPathName());
        const int status = std::system (command.toRawUTF8());
        return { WIFEXITED (status) ? WEXITSTATUS (status) : -1, out.loadFileAsString(), err.loadFileAsString() };
    }

    // A refusal: the exit status, and one line on stderr saying why.
    static void expectRefusal (const RunResult& result, int exitStatus, const char* errorContains, const char* name)
    {
        EXPECT_EQ (result.exitStatus, exitStatus) << name << ": " << result.err;
        EXPECT_TRUE (result.err.startsWith ("flurr-render: ")) << name << ": " << result.err;
        EXPECT_TRUE (result.err.contains (errorContains)) << name << ": " << result.err;
        EXPECT_EQ (result.err.trimEnd().indexOfChar ('\n'), -1) << name << ": one line";
    }

    // Every name in the work folder, hidden ones, links, FIFOs and folders too, sorted.
    juce::StringArray workListing() const
    {
        juce::StringArray names;
        if (auto* folder = ::opendir (work ({}).getFullPathName().toRawUTF8()))
        {
            while (const auto* entry = ::readdir (folder))
                if (juce::String name (juce::CharPointer_UTF8 (entry->d_name)); name != "." && name != "..")
                    names.add (name);
            ::closedir (folder);
        }
        names.sort (false);
        return names;
    }
};
