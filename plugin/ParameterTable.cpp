#include "plugin/ParameterTable.h"

#include <algorithm>

namespace nimbra
{
const ParameterRow* findParameter (std::string_view id) noexcept
{
    const auto found = std::find_if (parameterTable.begin(), parameterTable.end(),
                                     [id] (const ParameterRow& row) { return row.id == id; });
    return found != parameterTable.end() ? &*found : nullptr;
}

float defaultValue (const ParameterRow& row) noexcept
{
    // Engine units differ from parameter units (seconds against milliseconds),
    // so the converted value is held inside the range the host sees.
    return std::clamp (row.field.load (dsp::EngineSettings {}), row.min, row.max);
}
} // namespace nimbra
