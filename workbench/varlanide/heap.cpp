// heap.cpp: the settings of the workbench programs' allocator, jemalloc, which it reads from this
// symbol as the program starts. Its memory is advised for transparent huge pages: the hundreds
// of megabytes a large knowledge base fills (its text document, model and classes) then take a
// page fault every 2 MiB rather than every 4 KiB; so does the allocator's own record of them,
// which every free reads. The user's MALLOC_CONF still overrides them.
extern "C" {
const char* malloc_conf = "thp:always,metadata_thp:always";
}
