// stabilization.h: what the stabilizations of an evaluation model keep from one to the next
// besides the states' memos: marks by value, position and rule, and a queue of positions.
#ifndef VRLP_ORDER0_STABILIZATION_H
#define VRLP_ORDER0_STABILIZATION_H

#include <cstdint>
#include <vector>

/// The scratch of the stabilizations. A mark holds the stamp of the stabilization (values) or
/// of the turn (positions, rules) that set it; stamps only grow, and the marks are cleared
/// when one would wrap.
struct STABILIZATION_SCRATCH {
  std::vector<std::uint32_t> tracked;    ///< Per value slot: tracked by the stabilization.
  std::uint32_t stabilization = 0;
  /// Per stage number: the tracked slots the stage reads or writes, once each.
  std::vector<std::vector<std::uint32_t>> stage_tracked;
  std::vector<std::uint32_t> queued;     ///< Per position: queued in the turn.
  std::vector<std::uint32_t> forced;     ///< Per position: applied in the turn whatever it reads.
  std::vector<std::uint32_t> evaluated;  ///< Per interaction rule: condition met in the turn.
  std::vector<std::uint32_t> differing;  ///< Per interaction rule: condition unlike the previous stabilization's.
  std::uint32_t turn = 0;
  std::vector<std::uint32_t> pending;    ///< Positions to consider, a heap by position.
};

#endif
