// order0_tables.h: the tables of the order-0 models and studies, registered at the start of a
// program that holds them (server/start_up.h).
#pragma once

/// Registers, once, the tables of the layers below (register_model_tables), then the messages
/// that the readers of configuration files and fault-tree descriptions report into the main
/// reporter.
void register_order0_tables();
