#pragma once

// Counts heap allocations and lock acquisitions made by the calling thread while
// a probe is alive. The program that links RealtimeProbe.cpp has its C allocator,
// global allocation functions and pthread lock entry points replaced by counting
// forwarders, so it cannot also run under a sanitizer.
namespace nimbra::test
{
class RealtimeProbe
{
public:
    RealtimeProbe();
    ~RealtimeProbe();
    RealtimeProbe (const RealtimeProbe&) = delete;
    RealtimeProbe& operator= (const RealtimeProbe&) = delete;

    long allocations() const;
    long locks() const;
};
} // namespace nimbra::test
