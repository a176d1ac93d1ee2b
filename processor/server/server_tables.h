// server_tables.h: the tables of the request server, registered at the start of a program that
// holds it (server/start_up.h).
#pragma once

/// Registers, once, the tables of the layers below (register_reader_tables), then the server's
/// messages (server_messages.def): the XML_ rows into the main reporter, the MH_ display texts
/// into its catalogue.
void register_server_tables();
