/*
 * Host-side calls on one owned instance: starting audio, reading and writing parameters through
 * the params extension, and saving and loading state through memory streams. Each helper except
 * destroy looks up its extension again and needs the plug-in to offer it.
 */
#include "PluginInstance.h"

#include "HostIo.h"

#include <cmath>

namespace nimbra::clap::testing
{
void PluginInstance::destroy()
{
    // Clearing the pointer makes a second destroy, such as the destructor's after an explicit
    // call, do nothing.
    if (plugin != nullptr)
        plugin->destroy (plugin);
    plugin = nullptr;
}

bool PluginInstance::startAudio (double sampleRate, uint32_t maxFrames) const
{
    // The minimum frame count is 1, and start_processing is called only after activate succeeds.
    return plugin->activate (plugin, sampleRate, 1, maxFrames) && plugin->start_processing (plugin);
}

std::vector<clap_param_info_t> PluginInstance::parameterInfos() const
{
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    std::vector<clap_param_info_t> infos (params->count (plugin));
    // An entry whose get_info fails keeps its place with CLAP_INVALID_ID, so indices still match
    // the plug-in's order.
    for (uint32_t i = 0; i < infos.size(); ++i)
        if (! params->get_info (plugin, i, &infos[i]))
            infos[i].id = CLAP_INVALID_ID;
    return infos;
}

double PluginInstance::value (clap_id id) const
{
    // NaN remains when the plug-in does not write a value.
    double result = NAN;
    extension<clap_plugin_params_t> (CLAP_EXT_PARAMS)->get_value (plugin, id, &result);
    return result;
}

std::vector<double> PluginInstance::values() const
{
    std::vector<double> result;
    for (const auto& info : parameterInfos())
        result.push_back (value (info.id));
    return result;
}

void PluginInstance::setValueByFlush (clap_id id, double newValue) const
{
    InputEvents in;
    in.parameter (0, id, newValue);
    OutputEvents out;
    // The change is at time 0, and anything the plug-in sends back is discarded.
    extension<clap_plugin_params_t> (CLAP_EXT_PARAMS)->flush (plugin, in.get(), out.get());
}

std::vector<uint8_t> PluginInstance::saveState() const
{
    MemoryOutStream out;
    // A failed save returns an empty vector, the same as an empty saved state.
    if (! extension<clap_plugin_state_t> (CLAP_EXT_STATE)->save (plugin, &out.stream))
        return {};
    return out.bytes;
}

bool PluginInstance::loadState (const std::vector<uint8_t>& state, std::size_t chunk) const
{
    MemoryInStream in (state, chunk);
    return extension<clap_plugin_state_t> (CLAP_EXT_STATE)->load (plugin, &in.stream);
}
} // namespace nimbra::clap::testing
