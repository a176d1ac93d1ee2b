// start_up.h: the start of every program of the processor: vrlp, the test programs and the
// fuzz targets set the process up the same way before their work.
#pragma once

/// Sets the process up as vrlp runs, then runs `work(argc, argv)` on a thread of its own and
/// returns what it returns. Before the work: a write past the file-size limit fails with its
/// error instead of ending the process; a failed write on the standard output is said with its
/// cause; the heap's range is reserved; the main reporter gets its layout (a tab before warnings
/// and information, one blank of indent per context); `tables` registers the tables of the
/// program's layers, each taken from its layer: the registration of the highest layer, which
/// registers those below it first (vrlp: register_server_tables; none: the foundation's own
/// alone). The work's stack holds ten thousand levels of the deepest walk over an expression
/// (only the pages used are committed; under an address-space limit, which counts it whole, it
/// takes an eighth of the limit, 32 MiB at least); where no such thread can be made, the work
/// runs on the calling thread. The calling thread only waits, with the asynchronous signals left
/// to the work's thread.
int run_processor_program(int argc, char** argv, void (*tables)(), int (*work)(int argc, char** argv));
