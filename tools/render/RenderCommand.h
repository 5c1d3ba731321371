#pragma once

#include "tools/render/RenderArguments.h"

#include <ostream>

namespace nimbra::render
{
// Does what the arguments ask: lists presets or renders one file or every
// preset. Returns the exit status: 0 done, 1 failed, 2 bad command line. Each
// failure is one line on `errors`.
int runRenderCommand (const RenderArguments& arguments, std::ostream& output, std::ostream& errors);
} // namespace nimbra::render
