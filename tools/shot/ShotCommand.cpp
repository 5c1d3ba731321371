/*
 * Runs flurr-shot: reports a bad command line or prints help, checks the output target and loads
 * the requested preset into a fresh processor. It paints the editor, with the browser arranged
 * when asked, writes the PNG through a replacement file and prints one summary line. Each failure
 * is one prefixed line on the error stream plus an exit status, and nothing after it is done.
 */
#include "tools/shot/ShotCommand.h"

#include "plugin/NimbraFlurrProcessor.h"
#include "tools/render/OneLineText.h"
#include "tools/render/PresetSelection.h"
#include "tools/render/ReplacementFile.h"
#include "tools/shot/EditorPages.h"
#include "tools/shot/EditorPicture.h"

namespace nimbra::shot
{
namespace
{
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

void reportError (std::ostream& errors, const juce::String& message)
{
    errors << "flurr-shot: " << render::oneLine (message) << std::endl;
}

// The PNG appears at `target` only once complete; a failure leaves whatever
// was there before.
juce::Result writePng (const juce::Image& picture, const juce::File& target)
{
    render::ReplacementFile file (target);
    if (file.status().failed())
        return file.status();
    {
        // The stream lives in its own block so that it is destroyed, closing the temporary file,
        // before commit moves that file into place.
        juce::FileOutputStream stream (file.temporary());
        juce::PNGImageFormat png;
        // The comma expression flushes first, so a failure writing the buffered tail shows in the
        // status.
        if (! stream.openedOk() || ! png.writeImageToStream (picture, stream) || (stream.flush(), stream.getStatus().failed()))
            return juce::Result::fail ("cannot write " + target.getFullPathName() + ": " + stream.getStatus().getErrorMessage());
    }
    return file.commit();
}
} // namespace

int runShotCommand (const ShotArguments& arguments, std::ostream& output, std::ostream& errors)
{
    // A usage error is checked before --help; parseShotArguments never sets both.
    if (arguments.error.isNotEmpty())
    {
        reportError (errors, arguments.error);
        return exitUsage;
    }
    if (arguments.help)
    {
        output << shotUsage() << std::flush;
        return 0;
    }

    // A relative --output names a file in the current working directory.
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (arguments.output);
    // Refused before any work, so a bad target costs nothing.
    if (auto usable = render::checkOutputTarget (target); usable.failed())
    {
        reportError (errors, usable.getErrorMessage());
        return exitFailed;
    }

    NimbraFlurrProcessor processor;
    if (arguments.preset.isNotEmpty())
    {
        const auto* preset = render::findPresetByNameOrKey (processor.library, arguments.preset);
        if (preset == nullptr)
        {
            reportError (errors, "unknown preset \"" + arguments.preset + "\" (flurr-render --list-presets lists them)");
            return exitFailed;
        }
        processor.currentPreset.applyPreset (*preset);
    }

    std::function<juce::String (EditorContent&)> arrange;
    if (arguments.browser.open)
        arrange = [&view = arguments.browser] (EditorContent& content) { return arrangeBrowser (content, view); };
    juce::String problem;
    const auto picture = pictureOfEditor (processor, arguments.page, arguments.scale, arrange, &problem);
    if (! picture.isValid())
    {
        // pictureOfEditor sets no problem when the processor made no editor.
        reportError (errors, problem.isNotEmpty() ? problem : juce::String ("the plug-in made no editor to picture"));
        return exitFailed;
    }
    if (auto written = writePng (picture, target); written.failed())
    {
        reportError (errors, written.getErrorMessage());
        return exitFailed;
    }
    const auto shown = arguments.browser.open ? "browser" : pageNames[static_cast<std::size_t> (arguments.page)];
    output << render::oneLine (target.getFullPathName()) << ": " << shown << ", "
           << picture.getWidth() << " x " << picture.getHeight() << std::endl;
    return 0;
}
} // namespace nimbra::shot
