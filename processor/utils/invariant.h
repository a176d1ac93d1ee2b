// invariant.h: invariants the code relies on, checked where they are stated. A broken one
// stops a debug build or a simulation-check build at once; a release build reports it with
// the internal-check line and carries on as the caller decides.
#ifndef VRLP_UTILS_INVARIANT_H
#define VRLP_UTILS_INVARIANT_H

#if !defined(NDEBUG) || defined(VRL_SIMULATION_CHECK)
#define VRL_INVARIANTS_STOP true
#else
#define VRL_INVARIANTS_STOP false
#endif

/// Reports the broken invariant `name` (`internal_check`'s line), then stops the process
/// when `stop`.
void invariant_broken(const char* source, unsigned line, const char* name, bool stop);

/// Whether `condition` holds; when it does not, `invariant_broken` with this build's stop.
#define VRL_INVARIANT(condition, source, name) \
  ((condition) ? true : (invariant_broken(source, __LINE__, name, VRL_INVARIANTS_STOP), false))

#endif
