/*
 * Defines the descriptor the host reads before creating an instance: its id, names, version,
 * description and feature list.
 */
#include "clap/PluginDescriptor.h"

namespace nimbra::clap
{
namespace
{
// The trailing nullptr ends the feature list.
constexpr const char* features[] = { "instrument", "synthesizer", "stereo", nullptr };
} // namespace

const clap_plugin_descriptor_t pluginDescriptor {
    clapVersion,
    "com.nimbra-audio.nimbra-flurr",
    "Nimbra Flurr",
    "Nimbra Audio",
    "", // url
    "", // manual url
    "", // support url
    "0.2.14",
    "Polyphonic virtual-analog synthesizer",
    features,
};
} // namespace nimbra::clap
