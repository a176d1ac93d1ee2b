// largepages.h: the workbench's heap on huge pages.
#pragma once

/// Lets the heap take huge pages: its main part grows in large steps, each advised for huge
/// pages before it is used, and the blocks too large for it (each mapped on its own) are advised
/// too. A text of some megabytes fills hundreds of megabytes of heap (its document, its
/// knowledge base, its classes), whose first touch then costs a page fault every 2 MB rather
/// than every 4 KB. Call once, first thing in `main`: the allocator's settings are changed as
/// the program starts, in the process itself (the environment, which the programs it starts
/// inherit, stays as the user set it).
///
/// Does nothing when the system never gives huge pages, when the user set the allocator's
/// settings (GLIBC_TUNABLES with glibc.malloc settings of these, MALLOC_TOP_PAD_ and the like),
/// or in a build whose allocator is not the system's (sanitizers).
void useLargePages();

/// Whether `useLargePages` took effect.
bool largePagesUsed();
