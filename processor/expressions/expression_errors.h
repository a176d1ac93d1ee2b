// expression_errors.h: the exception of the expression layer.
#ifndef VRLP_EXPRESSIONS_EXPRESSION_ERRORS_H
#define VRLP_EXPRESSIONS_EXPRESSION_ERRORS_H

#include <exception>

/// Raised by `object_of` of an interface access that does not hold exactly one object,
/// after `VER_number_of_elements_not_equal` was reported. It abandons the operation in
/// progress; every caller that can meet it (algorithm rules, evaluation, instantiation,
/// actions, request handlers) catches it, counts the error and goes on.
class INTERFACE_OBJECT_COUNT_ERROR : public std::exception {
 public:
  /// The value the exception carries.
  int code() const { return 1; }
  const char* what() const noexcept override { return "interface does not hold exactly one object"; }
};

#endif
