#pragma once

namespace nimbra::bench
{
// CPU seconds used so far by the whole process, user and system, every thread
// included: a peer plug-in's helper threads count against it as they should.
double processCpuSeconds();
} // namespace nimbra::bench
