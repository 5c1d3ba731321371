/*
 * Owns one plug-in pointer and destroys it along with the object. extension turns get_extension's
 * untyped result into the type the caller names.
 */
#pragma once

#include "clap/ClapExtensions.h"

#include <cstdint>
#include <vector>

namespace nimbra::clap::testing
{
// Owns one created plug-in instance and destroys it at the end, like a host.
class PluginInstance
{
public:
    // Takes ownership; null is allowed, since destroy skips it.
    explicit PluginInstance (const clap_plugin_t* created) noexcept : plugin (created) {}
    ~PluginInstance() { destroy(); }
    // Copies are deleted so only one object destroys the instance.
    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;

    const clap_plugin_t* get() const noexcept { return plugin; }
    const clap_plugin_t* operator->() const noexcept { return plugin; }
    void destroy();

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        // Null when the plug-in does not offer id; the caller must name the type that matches that
        // id.
        return static_cast<const Extension*> (plugin->get_extension (plugin, id));
    }

    // activate and start_processing.
    bool startAudio (double sampleRate = 48000.0, uint32_t maxFrames = 512) const;

    std::vector<clap_param_info_t> parameterInfos() const;
    double value (clap_id id) const;
    std::vector<double> values() const; // in host order
    void setValueByFlush (clap_id id, double value) const;

    std::vector<uint8_t> saveState() const;
    bool loadState (const std::vector<uint8_t>& state, std::size_t chunk = SIZE_MAX) const;

private:
    const clap_plugin_t* plugin;
};
} // namespace nimbra::clap::testing
