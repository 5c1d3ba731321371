#pragma once

#include <cstdlib>
#include <string>

namespace nimbra::test
{
inline constexpr const char* lv2PluginUri = "https://nimbra-audio.com/plugins/nimbra-flurr";

// The bundle under test: the built one, or another copy (an installed one)
// named by NIMBRA_LV2_BUNDLE.
inline std::string lv2BundleUnderTest()
{
    if (const char* chosen = std::getenv ("NIMBRA_LV2_BUNDLE"); chosen != nullptr && *chosen != '\0')
        return chosen;
    return NIMBRA_LV2_BUNDLE;
}

inline std::string lv2ParameterUri (const std::string& id)
{
    return std::string (lv2PluginUri) + ":" + id;
}
} // namespace nimbra::test
