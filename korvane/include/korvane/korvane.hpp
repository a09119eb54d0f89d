#pragma once

/// Everything a host needs: settings, errors, messages and the intermediate model.
#include "korvane/exception.hpp"
#include "korvane/field.hpp"
#include "korvane/field_values.hpp"
#include "korvane/message_queue.hpp"
#include "korvane/module.hpp"
#include "korvane/quarlin_xml.hpp"
#include "korvane/register_fields.hpp"
#include "korvane/registers.hpp"
#include "korvane/settings.hpp"
#include "korvane/sub_module.hpp"
#include "korvane/sub_system.hpp"
