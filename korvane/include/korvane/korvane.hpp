#pragma once

/// Everything a host needs: settings, errors, messages and the intermediate model.
///
/// What may run in parallel: different QuarlinXML models (and tessaly converters) on different
/// threads, sharing one QuarlinXMLCompilationSettings that nobody changes meanwhile; the host
/// reading the message queue under its mutex while they run. One object is never used by two
/// threads at once. Neither library starts a thread or needs a set-up call.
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
#include "korvane/version.hpp"
