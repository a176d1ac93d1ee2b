// system_utils.h: paths, environment, temporary files, versions, programs, memory pages.
// Paths given and returned are the processor's texts (Latin-1): each call spells them for the
// system (file_names.h).
#ifndef VRLP_UTILS_SYSTEM_UTILS_H
#define VRLP_UTILS_SYSTEM_UTILS_H

#include <string>
#include <sys/types.h>

/// Size of the fixed path buffers some callers still use.
constexpr std::size_t PATH_BUFFER_SIZE = 260;

/// Sets `name` to `value` in the process environment; with `overwrite`
/// false an existing variable is kept and the result is 0. Otherwise the
/// result of the system call (0 on success).
int set_env_var(const char* name, const char* value, bool overwrite);

/// Whether the process environment holds `name`, whatever the case of its letters.
bool environment_has(const char* name);

/// Replaces every '/' of `path` by '\\' in place; returns `path`.
char* to_backslashes(char* path);

/// The current directory, "/" when the system cannot give it.
std::string current_directory();
/// The absolute form of `path`, which may not exist: "." and ".." folded as they read, links
/// not followed.
std::string absolute_path(const char* path);

/// Stores in `dest` the absolute form of `path` with symbolic links, "." and
/// ".." resolved where the path exists (case and '/' kept, never cut);
/// returns dest's text, or null for a null or empty path.
const char* canonical_path(std::string& dest, const char* path);

/// 0 when `path` names nothing or neither a file nor a directory; a regular
/// file: 1, +1 when its owner may read it, +1 when its owner may write it;
/// a directory: -2, -1 when its owner may write it, +1 when its owner may
/// not read it.
int file_kind(const char* path);

/// The system's text for error `code` (0: the current errno), or null when
/// the system has none; valid until the next call.
const char* system_error_text(int code = 0);

/// True for the failures of a system call that may pass if the call is made again later: an
/// input-output error, no descriptor, memory or buffer left, a call interrupted or refused for
/// now, a remote file gone stale.
bool error_may_pass(int code);

/// Full path of the running program file (cached).
const char* program_file_path();
/// Directory of the running program file, ending with '/' (cached).
const char* program_directory();
/// $TMPDIR when set and not empty, else the system's temporary directory,
/// ending with '/' (cached).
const char* temp_directory();

/// Creates a new empty file named `prefix` plus a unique suffix in the
/// temporary directory; returns its full name (overwritten by the next
/// call), or null on failure.
const char* create_temp_file(const char* prefix);

/// Stores an existing path as it is (the system has no short form) in
/// `dest`; returns its length, 0 when the path does not exist.
std::size_t short_path(const char* long_path, std::string& dest);

/// Copies `source` into `dest` of PATH_BUFFER_SIZE bytes; returns `dest`,
/// or null (dest untouched) when it does not fit.
char* copy_path(char* dest, const char* source);

/// The program's version as "%d.%d.%d.%d" from the build's version numbers.
const char* program_version();

/// Full path of the executable file `name`: the name itself when it starts
/// with '.' or '/', else the program directory followed by the name; then
/// each non-empty PATH entry (':'-separated, in order) followed by '/' and
/// the name. Only executable regular files count and the current directory
/// is never searched. Empty when nothing is found.
std::string find_program(const char* name);

/// Suspends the calling thread for `ms` milliseconds.
void sleep_ms(unsigned ms);

/// Makes the pages under the `bytes` bytes at `start` resident in one request, rather than
/// one fault each when first written; contents unchanged. Does nothing where the system cannot.
void populate_pages(void* start, std::size_t bytes);
/// After pages were refused: calls the program's new-handler as a failed `operator new` does,
/// so that it makes room (the caller then asks again) or throws std::bad_alloc; std::bad_alloc
/// when the program has none.
void after_pages_refused();
/// `bytes` zeroed bytes of pages of their own from the system, for a large array that goes back
/// to it whole (`unmap_pages`) rather than staying with the allocator; std::bad_alloc when the
/// system has none (after the new-handler, as `after_pages_refused`).
void* map_pages(std::size_t bytes);
/// Returns the `bytes` bytes at `start`, from `map_pages`, to the system.
void unmap_pages(void* start, std::size_t bytes);
/// The size from which an array that grows by being replaced takes pages of its own
/// (`map_pages`): the arrays it outgrows then go back to the system, rather than staying
/// resident among the allocator's pages where little else of their size comes to reuse them.
constexpr std::size_t MAPPED_ARRAY_BYTES = 8 * 1024;
/// Resizes the `bytes` bytes at `start`, from `map_pages`, to `new_bytes`, moving their pages
/// rather than copying them when they cannot grow in place; the first min(bytes, new_bytes)
/// bytes are kept and any further ones are zero. Returns the new start; std::bad_alloc when
/// the system refuses (the old pages then stay).
void* remap_pages(void* start, std::size_t bytes, std::size_t new_bytes);

/// Maps `bytes` bytes of zeroed pages exactly at `start` (a page boundary) where nothing is
/// mapped: readable and writable when `usable` (their memory is taken as they are written, and
/// counted against the system's commit limit only then where the system allows it), else
/// reserved, without access, as `reserve_pages` does. False, nothing mapped and nothing else
/// changed, when anything lies there (errno EEXIST) or the system refuses (its error in errno:
/// the address-space limit, the commit limit).
bool map_pages_at(void* start, std::size_t bytes, bool usable = true);
/// A range of address space of `bytes` bytes, placed by the system, with no memory behind it and
/// no access: nothing is counted against the system's commit limit until `commit_pages` makes
/// parts of it usable, and nothing else is ever placed in it. Where the process's address space
/// is limited (RLIMIT_AS), which the range would count against, only `least` bytes are asked for;
/// where the system refuses the range, a smaller one, halving down to `least` bytes. `bytes` is
/// set to the size taken; std::bad_alloc when even that is refused.
void* reserve_pages(std::size_t& bytes, std::size_t least);
/// Makes the pages under the `bytes` bytes at `start`, inside a reserved range, readable and
/// writable (zero where they were never written, or given back since); false when the system
/// refuses them.
bool commit_pages(void* start, std::size_t bytes);
/// Gives the pages under the `bytes` bytes at `start`, inside a reserved range and from a page
/// boundary, back to the system: their memory is freed and they are reserved again, without
/// access.
void decommit_pages(void* start, std::size_t bytes);
/// Frees the pages under the `bytes` bytes at `start`, from a page boundary, and takes their
/// access, keeping them mapped (and the page tables that reach them, which the system makes anew
/// only slowly): for pages made usable again soon. What they count against the commit limit
/// stays counted.
void park_pages(void* start, std::size_t bytes);
/// The system's page size.
std::size_t page_size();

/// Waits until child process `pid` has ended, at most `ms` milliseconds
/// (-1: no limit), without reaping it; true unless the wait timed out.
bool wait_for_object(pid_t pid, int ms);

#endif
