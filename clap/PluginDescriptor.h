#pragma once

#include "clap/ClapAbi.h"

namespace nimbra::clap
{
// The CLAP version we declare; hosts on any 1.x are accepted.
inline constexpr clap_version_t clapVersion { 1, 2, 7 };

inline constexpr bool isCompatibleHostVersion (const clap_version_t& version) noexcept { return version.major == 1; }

extern const clap_plugin_descriptor_t pluginDescriptor;
} // namespace nimbra::clap
