#pragma once

#include <sys/resource.h>

namespace quenbarrow::bench
{
/** The process's peak resident memory so far, in KiB. */
inline long peakResidentKiB()
{
    rusage usage{};
    ::getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace quenbarrow::bench
