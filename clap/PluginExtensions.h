#pragma once

namespace nimbra::clap
{
// The extension tables every instance offers, by CLAP extension id; null for
// anything we do not implement.
const void* pluginExtension (const char* id) noexcept;
} // namespace nimbra::clap
