// invariant.h: invariants the code relies on, checked where they are stated. A broken one
// is an internal check (`internal_check`): it stops a debug build, and any program that asks
// (the check build's programs), at once; otherwise it is printed, reported once into the
// request's answer, and the caller carries on as it decides.
#ifndef VRLP_UTILS_INVARIANT_H
#define VRLP_UTILS_INVARIANT_H

#include "utils/address_checks.h"
#include "utils/error_manager.h"

/// Whether a broken invariant stops the process: from the start in a debug build (without
/// NDEBUG), else once `set_invariants_stop(true)`.
bool invariants_stop();
/// Sets whether a broken invariant stops the process; the previous setting.
bool set_invariants_stop(bool stop);

/// Whether the invariants of the hottest reads are checked too: in a debug build and where
/// addresses are checked (the check build); a release build makes those reads unchecked.
#ifdef NDEBUG
inline constexpr bool HOT_INVARIANTS = ADDRESS_CHECKS;
#else
inline constexpr bool HOT_INVARIANTS = true;
#endif

/// Whether `condition` holds; when it does not, the internal check `name` of `source`.
#define VRL_INVARIANT(condition, source, name) \
  ((condition) ? true : (internal_check(source, __LINE__, name), false))

#endif
