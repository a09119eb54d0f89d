#include "models_at_exit.hpp"

#include <atomic>
#include <mutex>

namespace korvane::cli {
namespace {

std::atomic<bool> processEndsAfterRun{false};
std::mutex keptMutex;
// Reachable to the end, so a leak checker does not count the kept models as lost.
std::vector<std::vector<QuarlinXML>>* kept = nullptr;

}  // namespace

void ModelsAtExit::ProcessEndsAfterRun() { processEndsAfterRun = true; }

void ModelsAtExit::Keep(std::vector<QuarlinXML>& models) {
    if (!processEndsAfterRun) return;
    std::lock_guard<std::mutex> lock(keptMutex);
    if (kept == nullptr) kept = new std::vector<std::vector<QuarlinXML>>();
    kept->push_back(std::move(models));
    models.clear();
}

}  // namespace korvane::cli
