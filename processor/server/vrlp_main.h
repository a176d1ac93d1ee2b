// vrlp_main.h: the processor's main program, callable from the thin program and from tests.
#pragma once

/// Runs the processor on a command line, in batch mode or as a request server; returns
/// the exit code: 0 success (a server that was stopped included), 1 a wrong command line,
/// the usage text or an option not available, 2 a knowledge base with errors.
int vrlp_main(int argc, char** argv);
