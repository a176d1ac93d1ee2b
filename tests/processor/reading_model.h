// reading_model.h: a model whose expression table reads texts with the order-1 grammar, as
// the server gives its model the readers' expression-text reader.
#ifndef VRL_TESTS_PROCESSOR_READING_MODEL_H
#define VRL_TESTS_PROCESSOR_READING_MODEL_H

#include "readers/expression_text.h"

/// `MODEL` (VRL1_MODEL or VRL0_MODEL) given the expression-text reader at construction.
template <class MODEL>
class READING_MODEL : public MODEL {
 public:
  READING_MODEL() { this->expressions.set_text_reader(&expression_text_reader()); }
};

#endif
