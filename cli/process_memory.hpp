#pragma once

namespace korvane::cli {

/// Sets the C library's allocator up for one short run: freed memory is kept for the process
/// instead of being handed back to the system, since what the run frees (the read SVD text, the
/// SVD model) is soon needed again; and the heap grows once by a reserve instead of step by step.
/// Called by main() only, before the run, so hosts and tests that call run() keep their own
/// settings.
void KeepFreedMemoryForTheRun();

/// Grows the calling thread's own heap once by a reserve, for a thread that runs whole builds;
/// nothing unless KeepFreedMemoryForTheRun ran.
void ReserveThreadHeap();

}  // namespace korvane::cli
