#pragma once

#include "tools/shot/ShotArguments.h"

#include <ostream>

namespace nimbra::shot
{
// Does what the arguments ask: pictures the editor into a PNG file. Returns
// the exit status: 0 done, 1 failed, 2 bad command line. Each failure is one
// line on `errors`.
int runShotCommand (const ShotArguments& arguments, std::ostream& output, std::ostream& errors);
} // namespace nimbra::shot
