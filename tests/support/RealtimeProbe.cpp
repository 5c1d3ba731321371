// Counting forwarders for the C allocator, the global allocation functions and the
// pthread lock entry points; each counts only on a thread whose probe is alive.
#include "tests/support/RealtimeProbe.h"

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

// The C library's own allocator entry points; the counting replacements below call these rather
// than malloc and friends, which would call straight back into themselves.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

namespace
{
// Set only by a probe's constructor and cleared by its destructor; being thread_local, a probe on
// one thread never counts calls made on another.
thread_local bool probing = false;
// Zeroed when a probe starts and then read back through allocations() and locks(); each thread has
// its own pair.
thread_local long allocationsSeen = 0;
thread_local long locksSeen = 0;

// A zero size becomes 1, so new of 0 bytes calls malloc(1) and still returns a distinct pointer.
// Alignments up to max_align_t go to malloc and larger ones to aligned_alloc. Both are the
// counting replacements below, so each throwing new counts exactly once.
void* allocateOrThrow (std::size_t size, std::size_t alignment = 0)
{
    size = std::max<std::size_t> (size, 1);
    void* p = alignment <= alignof (std::max_align_t) ? std::malloc (size) : std::aligned_alloc (alignment, size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

// Counts one lock, then forwards to the C library's function of that name. `real`
// is each entry point's own zero-initialised slot, filled on first use.
template <typename Object>
int countLock (const char* name, void*& real, Object* object)
{
    // RTLD_NEXT finds the next definition after this one, the C library's, on first use; the slot
    // is a function-local static shared by every thread.
    if (real == nullptr)
        real = dlsym (RTLD_NEXT, name);
    // Counts calls, not successes: a trylock that fails still adds one.
    locksSeen += probing ? 1 : 0;
    return reinterpret_cast<int (*) (Object*)> (real) (object);
}
} // namespace

// Every form of new gets its memory from malloc or aligned_alloc, so C++ allocations are counted
// by the C replacements. The nothrow forms return null where the others throw.
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, static_cast<std::size_t> (a)); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, static_cast<std::size_t> (a)); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (std::max<std::size_t> (size, 1)); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (std::max<std::size_t> (size, 1)); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return std::aligned_alloc (static_cast<std::size_t> (a), std::max<std::size_t> (size, 1)); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return std::aligned_alloc (static_cast<std::size_t> (a), std::max<std::size_t> (size, 1)); }
// Every delete hands the pointer to std::free, which pairs with the malloc or aligned_alloc behind
// each new above.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }

extern "C"
{
// Each replacement adds one only while this thread is probing, then forwards unchanged to the C
// library.
void* malloc (std::size_t size) noexcept
{
    allocationsSeen += probing ? 1 : 0;
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    allocationsSeen += probing ? 1 : 0;
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size) noexcept
{
    allocationsSeen += probing ? 1 : 0;
    return __libc_realloc (p, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    allocationsSeen += probing ? 1 : 0;
    // aligned_alloc is forwarded to __libc_memalign with the same alignment and size.
    return __libc_memalign (alignment, size);
}

// Freeing is not counted, so allocations() reports only acquisitions of memory.
void free (void* p) noexcept { __libc_free (p); }

// Only these four entry points count as lock acquisitions; each keeps its own static slot for the
// looked-up function.
int pthread_mutex_lock (pthread_mutex_t* m) { static void* real; return countLock ("pthread_mutex_lock", real, m); }
int pthread_mutex_trylock (pthread_mutex_t* m) { static void* real; return countLock ("pthread_mutex_trylock", real, m); }
int pthread_rwlock_rdlock (pthread_rwlock_t* l) { static void* real; return countLock ("pthread_rwlock_rdlock", real, l); }
int pthread_rwlock_wrlock (pthread_rwlock_t* l) { static void* real; return countLock ("pthread_rwlock_wrlock", real, l); }
}

namespace nimbra::test
{
// Counters are reset before probing is switched on, so the counts cover only this probe's lifetime
// on this thread.
RealtimeProbe::RealtimeProbe()
{
    allocationsSeen = 0;
    locksSeen = 0;
    probing = true;
}

RealtimeProbe::~RealtimeProbe() { probing = false; }
// Reads the calling thread's counter, so it shows the creating thread's counts only when called
// from that thread.
long RealtimeProbe::allocations() const { return allocationsSeen; }
long RealtimeProbe::locks() const { return locksSeen; }
} // namespace nimbra::test
