#pragma once

#include <mutex>
#include <vector>

#include "korvane/message_queue.hpp"
#include "korvane/module.hpp"

namespace korvane::model {

/// Leaves out every field that lies beyond the bits of its register, in every slice of every
/// module, each with a warning that names the peripheral, the register and the field: the
/// debugger cannot show such a field, and writing it would hide the fault.
void LeaveOutFieldsBeyondRegisters(std::vector<Module>& modules, MessageQueue* queue,
                                   std::mutex* mutex);

}  // namespace korvane::model
