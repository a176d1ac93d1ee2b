// simulation_check.h: the simulation's check. It watches every interactive sequence through
// the simulation's watcher (order0/vrl_state.h): each step is also made on a twin sequence
// whose states compute every step the whole way (every stage saturated from nothing kept,
// every occurrence record computed again, the candidates gathered rule after rule) and sum
// INTEGRALE, TEMPS_DE_SEJOUR and DEJA_REALISE over the states themselves; then the two
// current states, the results and the reports are compared. Test programs turn it on; in the
// check build (VRL_SIMULATION_CHECK) the processor's test programs and vrlp_checked start
// with it on.
#ifndef VRL_TESTS_PROCESSOR_ORDER0_SIMULATION_CHECK_H
#define VRL_TESTS_PROCESSOR_ORDER0_SIMULATION_CHECK_H

#include <cstdint>
#include <string>

/// The check's switch and what it found. Its first use sets the check as the sequences'
/// watcher; steps are checked while `enabled`, from a sequence's initialisation on.
struct SIMULATION_CHECK {
  bool enabled = false;
  bool abort_on_difference = true;  ///< A difference is printed, then the program aborts.
  std::uint64_t steps = 0;          ///< Steps checked.
  std::uint64_t differences = 0;    ///< Steps whose states differed.
  std::string first_difference;     ///< What differed first.
};
SIMULATION_CHECK& simulation_check();

#endif
