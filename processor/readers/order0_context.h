// order0_context.h: error contexts of the order-0 reader on the order-0 reporter.
#ifndef VRLP_READERS_ORDER0_CONTEXT_H
#define VRLP_READERS_ORDER0_CONTEXT_H

#include "utils/error_manager.h"
#include "utils/process_globals.h"

/// Pushes a context without a file name (it takes the file and line of the enclosing
/// context when there is one, else `line`) and pops the order-0 reporter back to its depth
/// when it ends.
class ORDER0_CONTEXT {
 public:
  template <class... A>
  ORDER0_CONTEXT(int line, const char* id, A... args) : depth_(order0_reporter().context_depth()) {
    order0_reporter().push_context(nullptr, line, id, args...);
  }
  template <class... A>
  explicit ORDER0_CONTEXT(const char* id, A... args) : ORDER0_CONTEXT(0, id, args...) {}
  ORDER0_CONTEXT(const ORDER0_CONTEXT&) = delete;
  ORDER0_CONTEXT& operator=(const ORDER0_CONTEXT&) = delete;
  ~ORDER0_CONTEXT() { order0_reporter().pop_contexts_to(depth_); }

 private:
  int depth_;  ///< Depth of the reporter's context stack before the push.
};

#endif
