#include "process_memory.hpp"

#include <malloc.h>

#include <atomic>
#include <cstdlib>

namespace korvane::cli {

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Set by KeepFreedMemoryForTheRun: only then does a freed reserve stay with its thread.
std::atomic<bool> gKeepsFreedMemory{false};

}  // namespace

void KeepFreedMemoryForTheRun() {
    // Blocks below 64 MiB come from the heap, so a freed file text is reused rather than
    // unmapped; the heap's top is given back only past 128 MiB free.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(64 * kMiB));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(128 * kMiB));

    // The heap grows once by a reserve rather than by a system call every 128 KiB; its pages
    // are only taken when touched. They stay small pages: where the system lends its memory
    // lazily (a virtual machine that hands back the guest's free memory), a fresh huge page
    // costs milliseconds, which made a build after a pause up to half again as long, for a
    // gain of a tenth when builds follow each other at once.
    constexpr std::size_t kReserve = 64 * kMiB;
    mallopt(M_TOP_PAD, static_cast<int>(kReserve));
    // volatile: the compiler would drop an allocation that is freed unused.
    void* volatile grow = std::malloc(256 * 1024);
    std::free(grow);
    mallopt(M_TOP_PAD, static_cast<int>(128 * 1024));
    gKeepsFreedMemory = true;
}

void ReserveThreadHeap() {
    if (!gKeepsFreedMemory) return;
    // Another thread's allocations come from an arena of its own, which grows a few pages at a
    // time, each step an mprotect under the lock that every page fault of the other threads takes
    // too. Growing it once by a reserve, kept since freed memory is, takes that out of the jobs.
    // Below the 64 MiB that bounds one arena's heap; small pages, as for the main heap.
    constexpr std::size_t kReserve = 56 * kMiB;
    void* volatile block = std::malloc(kReserve);
    std::free(block);
}

}  // namespace korvane::cli
