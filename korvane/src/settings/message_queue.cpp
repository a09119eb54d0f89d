#include "korvane/message_queue.hpp"

namespace korvane {

void SendMessage(const std::string& message, MessageQueue* messageQueue,
                 std::mutex* messageQueueMutex) {
    if (messageQueue == nullptr || messageQueueMutex == nullptr) {
        return;
    }
    // Hold the lock for the append alone so the host's reader never waits on our work.
    std::lock_guard<std::mutex> lock(*messageQueueMutex);
    messageQueue->push_back(message);
}

}  // namespace korvane
