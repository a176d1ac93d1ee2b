// order0_context.h: error contexts of the order-0 reader on the order-0 reporter.
#ifndef VRLP_READERS_ORDER0_CONTEXT_H
#define VRLP_READERS_ORDER0_CONTEXT_H

#include "order0/order0_globals.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"

/// Pushes an error context on the order-0 reporter and pops the reporter back to its depth
/// when it ends. Without a file name the context takes the file and line of the enclosing
/// context when there is one; `alone` is the file name used when there is none.
class ORDER0_CONTEXT {
 public:
  template <class... A>
  ORDER0_CONTEXT(const char* alone, int line, const char* id, A... args) : depth_(order0_reporter().context_depth()) {
    order0_reporter().push_context(depth_ == 0 ? alone : nullptr, line, id, args...);
  }
  /// A context inside another one (file and line of the enclosing context).
  template <class... A>
  explicit ORDER0_CONTEXT(const char* id, A... args) : ORDER0_CONTEXT(nullptr, 0, id, args...) {}
  ORDER0_CONTEXT(const ORDER0_CONTEXT&) = delete;
  ORDER0_CONTEXT& operator=(const ORDER0_CONTEXT&) = delete;
  ~ORDER0_CONTEXT() { order0_reporter().pop_contexts_to(depth_); }

 private:
  int depth_;  ///< Depth of the reporter's context stack before the push.
};

#endif
