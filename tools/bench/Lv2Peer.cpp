/*
 * Finds an LV2 plug-in by URI and wraps it in an Lv2PeerProcessor. It builds a lilv world whose
 * search path is $LV2_PATH, then the home and system bundle folders, and loads every bundle. It
 * then looks the URI up and gives the world to the processor along with the plug-in found in it.
 */
#include "tools/bench/Lv2Peer.h"

#include <cstdlib>

namespace nimbra::bench
{
std::unique_ptr<Lv2PeerProcessor> loadLv2Peer (const juce::String& uri, double sampleRate, int blockSize,
                                               juce::String& error)
{
    // Qt-based plug-ins need a platform even when no window is shown.
    setenv ("QT_QPA_PLATFORM", "offscreen", 0);

    LilvWorldPtr world { lilv_world_new() };
    juce::StringArray folders;
    folders.addTokens (juce::SystemStats::getEnvironmentVariable ("LV2_PATH", {}), ":", {});
    folders.add (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".lv2").getFullPathName());
    folders.addArray ({ "/usr/local/lib/lv2", "/usr/lib/lv2" });
    // Drops empty entries, such as those from an unset or colon-ended $LV2_PATH, so the joined
    // path has no blank element.
    folders.removeEmptyStrings();
    // The first bundle that declares a URI wins, so $LV2_PATH comes first.
    if (auto* path = lilv_new_string (world.get(), folders.joinIntoString (":").toRawUTF8()))
    {
        lilv_world_set_option (world.get(), LILV_OPTION_LV2_PATH, path);
        lilv_node_free (path);
    }
    lilv_world_load_all (world.get());

    auto* uriNode = lilv_new_uri (world.get(), uri.toRawUTF8());
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), uriNode);
    lilv_node_free (uriNode);
    if (plugin == nullptr)
    {
        error = "no LV2 plug-in with the URI " + uri + " was found";
        return nullptr;
    }

    // The world moves into the processor because the LilvPlugin reference points into it and must
    // live as long as the peer.
    auto peer = Lv2PeerProcessor::create (std::move (world), *plugin, sampleRate, blockSize, error);
    // No inputs and two outputs, matching the stereo output bus.
    if (peer != nullptr)
        peer->setPlayConfigDetails (0, 2, sampleRate, blockSize);
    return peer;
}
} // namespace nimbra::bench
