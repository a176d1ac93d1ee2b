// reader_tables.h: the tables of the language readers, registered at the start of a program that
// holds them (server/start_up.h).
#pragma once

/// Registers, once, the tables of the layers below (register_order0_tables), then the order-1
/// reader's messages beyond the main table into the main reporter.
void register_reader_tables();
