#pragma once

namespace korvane::cli {

/// Tells the C library's allocator to keep freed memory for the process instead of handing it
/// back to the system: the command lives for one run, and memory it frees (the read SVD text,
/// the SVD model) is soon needed again, where each fresh page costs a fault. Called by main()
/// only, before the run.
void KeepFreedMemoryForTheRun();

}  // namespace korvane::cli
