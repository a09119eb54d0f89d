/*
 * Hands messages on to korvane::SendMessage, either with the queue and mutex a caller passes or
 * with the object's own pair, and words the text for a failed architecture load.
 */
#include "svd/top_architecture.hpp"

namespace tessaly {

TopArchitecture::TopArchitecture(const korvane::QuarlinXMLCompilationSettings& settings)
    : m_settings(settings) {}

void TopArchitecture::SendMessage(const std::string& message, korvane::MessageQueue* queue,
                                  std::mutex* mutex) {
    korvane::SendMessage(message, queue, mutex);
}

void TopArchitecture::SendMessage(const std::string& message) const {
    korvane::SendMessage(message, messageQueueInternal, messageQueueMutexInternal);
}

std::string LoadExceptionMessage(const std::string& text) {
    return "Load architecture exception: " + text + " ";
}

}  // namespace tessaly
