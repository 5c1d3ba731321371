#include "presets/PresetLibrary.h"

namespace nimbra::presets
{
juce::File defaultUserDataFolder()
{
    // Lets tests and tools run without ever touching a real user's presets.
    const auto overridden = juce::SystemStats::getEnvironmentVariable ("NIMBRA_FLURR_USER_DATA", {});
    if (overridden.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (overridden);

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Audio/Presets/Nimbra Audio/Nimbra Flurr");
}
} // namespace nimbra::presets
