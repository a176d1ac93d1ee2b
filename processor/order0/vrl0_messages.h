// vrl0_messages.h: the order-0 engine's message table, registered into the order-0 reporter.
#pragma once

#include "utils/message_rows.h"

/// The rows of vrl0_messages.def, ended by a null id.
extern const ERROR_ROW VRL0_MESSAGE_TABLE[];
/// The rows of vrlseq_messages.def (the simulation's), ended by a null id.
extern const ERROR_ROW VRLSEQ_MESSAGE_TABLE[];
