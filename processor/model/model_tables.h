// model_tables.h: the tables of the knowledge-base model and its expressions, registered at the
// start of a program that holds them (server/start_up.h).
#pragma once

/// Registers, once, the messages that the model's XML readers report into the main reporter, and
/// fills the keyword ids of the enumerated values and the connection-rule words.
void register_model_tables();
