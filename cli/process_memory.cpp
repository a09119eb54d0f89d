#include "process_memory.hpp"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace korvane::cli {

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Set by KeepFreedMemoryForTheRun: only then does a freed reserve stay with its thread.
std::atomic<bool> gKeepsFreedMemory{false};

// Asks for huge pages on the whole pages of [begin, end); advice only: where huge pages are off
// the memory keeps its small pages.
void AdviseHugePages(std::uintptr_t begin, std::uintptr_t end) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = end / page * page;
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

void KeepFreedMemoryForTheRun() {
    // Blocks below 64 MiB come from the heap, so a freed file text is reused rather than
    // unmapped; the heap's top is given back only past 128 MiB free.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(64 * kMiB));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(128 * kMiB));

    // A build touches tens of megabytes of fresh heap, one fault per 4 KiB page. The heap grows
    // once by a reserve that is asked to be backed by huge pages where the system allows it
    // (pages are still only taken when touched); past the reserve it grows as usual.
    constexpr std::size_t kReserve = 64 * kMiB;
    mallopt(M_TOP_PAD, static_cast<int>(kReserve));
    const auto begin = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // volatile: the compiler would drop an allocation that is freed unused.
    void* volatile grow = std::malloc(256 * 1024);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::free(grow);
    mallopt(M_TOP_PAD, static_cast<int>(128 * 1024));
    AdviseHugePages(begin, end);
    gKeepsFreedMemory = true;
}

void ReserveThreadHeap() {
    if (!gKeepsFreedMemory) return;
    // Another thread's allocations come from an arena of its own, which grows a few pages at a
    // time, each step an mprotect under the lock that every page fault of the other threads takes
    // too; and its fresh pages fault one by one. Growing it once by a reserve, kept since freed
    // memory is, takes both out of the jobs. Below the 64 MiB that bounds one arena's heap.
    constexpr std::size_t kReserve = 56 * kMiB;
    void* volatile block = std::malloc(kReserve);
    if (block == nullptr) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    AdviseHugePages(begin, begin + kReserve);
    std::free(block);
}

}  // namespace korvane::cli
