/*
 * Reads the process's user and system CPU times from getrusage and returns their sum in seconds,
 * with each timeval's microseconds scaled by 1e-6.
 */
#include "tools/bench/ProcessCpuTime.h"

#include <sys/resource.h>

namespace nimbra::bench
{
namespace
{
double seconds (const timeval& time)
{
    return static_cast<double> (time.tv_sec) + static_cast<double> (time.tv_usec) * 1.0e-6;
}
} // namespace

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}
} // namespace nimbra::bench
