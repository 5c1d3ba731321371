#pragma once

#include <juce_core/juce_core.h>

// A fresh, empty folder for one test, removed with everything in it afterwards.
// Tests that write presets use it as the user data folder, never a real one.
class ScratchFolder
{
public:
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("nimbra-test-" + juce::Uuid().toString()))
    {
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    const juce::File& path() const { return folder; }

    // Writes a file, creating its folders first.
    juce::File write (const juce::String& relativePath, const juce::String& text) const
    {
        const auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    // Every file below the folder, as sorted relative paths.
    juce::StringArray listing() const
    {
        juce::StringArray paths;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
            paths.add (file.getRelativePathFrom (folder));
        paths.sort (false);
        return paths;
    }

private:
    juce::File folder;
};
