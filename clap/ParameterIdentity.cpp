/*
 * Finds the module name a parameter is grouped under from its ID text. It tries the prefix table
 * first, then the exact-ID table, and returns an empty view when neither matches.
 */
#include "clap/ParameterIdentity.h"

#include <array>
#include <utility>

namespace nimbra::clap
{
std::string_view parameterModule (std::string_view idText) noexcept
{
    using Group = std::pair<std::string_view, std::string_view>;

    // Prefixed families first, then the few IDs that carry no prefix.
    static constexpr std::array<Group, 8> byPrefix { {
        { "o1_", "Osc 1" },
        { "o2_", "Osc 2" },
        { "aenv_", "Amp Envelope" },
        { "fenv_", "Filter Envelope" },
        { "lfo_", "LFO" },
        { "ch_", "Effects/Chorus" },
        { "dl_", "Effects/Delay" },
        { "rv_", "Effects/Reverb" },
    } };
    static constexpr std::array<Group, 14> byId { {
        { "sub", "Mixer" },
        { "noise", "Mixer" },
        { "f_type", "Filter" },
        { "cutoff", "Filter" },
        { "res", "Filter" },
        { "drive", "Filter" },
        { "keytrk", "Filter" },
        { "f_env", "Filter" },
        { "vel_cut", "Filter" },
        { "vel_amp", "Amp Envelope" },
        { "mode", "Voice" },
        { "glide", "Voice" },
        { "bend", "Voice" },
        { "master", "Output" },
    } };

    // substr clamps to the text's length, so an ID shorter than a prefix compares unequal instead
    // of failing. For example, "o1" tested against "o1_" yields the view "o1", which does not
    // match.
    for (const auto& [prefix, module] : byPrefix)
        if (idText.substr (0, prefix.size()) == prefix)
            return module;
    for (const auto& [id, module] : byId)
        if (idText == id)
            return module;
    return {};
}
} // namespace nimbra::clap
