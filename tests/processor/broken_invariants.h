// broken_invariants.h: for the cases that break an invariant on purpose.
#ifndef VRL_TESTS_PROCESSOR_BROKEN_INVARIANTS_H
#define VRL_TESTS_PROCESSOR_BROKEN_INVARIANTS_H

#include "utils/invariant.h"

/// While alive, a broken invariant is reported and the program goes on, whatever the build.
class INVARIANTS_REPORTED {
 public:
  INVARIANTS_REPORTED() : saved_(set_invariants_stop(false)) {}
  INVARIANTS_REPORTED(const INVARIANTS_REPORTED&) = delete;
  INVARIANTS_REPORTED& operator=(const INVARIANTS_REPORTED&) = delete;
  ~INVARIANTS_REPORTED() { set_invariants_stop(saved_); }

 private:
  bool saved_;
};

#endif
