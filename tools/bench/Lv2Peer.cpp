#include "tools/bench/Lv2Peer.h"

#include <cstdlib>

namespace nimbra::bench
{
juce::String installHint (const juce::String& uri)
{
    const auto lower = uri.toLowerCase();
    if (lower.contains ("synthv1"))
        return "install it with: sudo apt install synthv1-lv2";
    if (lower.contains ("zynaddsubfx"))
        return "install it with: sudo apt install zynaddsubfx-lv2";
    return {};
}

std::unique_ptr<juce::AudioPluginInstance> loadLv2Peer (const juce::String& uri, double sampleRate, int blockSize,
                                                        juce::String& error)
{
    // Qt-based plug-ins need a platform even when no window is shown.
    setenv ("QT_QPA_PLATFORM", "offscreen", 0);

    juce::LV2PluginFormat format;
    if (const auto extra = juce::SystemStats::getEnvironmentVariable ("LV2_PATH", {}); extra.isNotEmpty())
        format.searchPathsForPlugins (juce::FileSearchPath (extra.replaceCharacter (':', ';')), true, false);

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, uri);
    if (found.isEmpty())
    {
        error = "no LV2 plug-in with the URI " + uri + " was found";
        if (const auto hint = installHint (uri); hint.isNotEmpty())
            error << "; " << hint;
        return nullptr;
    }

    auto instance = format.createInstanceFromDescription (*found.getFirst(), sampleRate, blockSize, error);
    if (instance == nullptr && error.isEmpty())
        error = "the LV2 plug-in " + uri + " could not be instantiated";
    return instance;
}
} // namespace nimbra::bench
