// element_fixture.h: a model to build knowledge-base elements in, with helpers for
// names, constant and access nodes, and the reports they cause.
#ifndef VRL_TESTS_PROCESSOR_MODEL_ELEMENT_FIXTURE_H
#define VRL_TESTS_PROCESSOR_MODEL_ELEMENT_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "expressions/binding_context.h"
#include "expressions/keyword_tables.h"
#include "expressions/operators.h"
#include "model/vrl1_model.h"
#include "report_capture.h"

using LINES = std::vector<std::string>;

/// Languages of the keyword and message catalogues.
constexpr int FRENCH = 1;
constexpr int ENGLISH = 2;

class ElementTest : public testing::Test {
 public:
  void SetUp() override {
    init_keyword_key_tables();
    binding_context().clear();
  }

  std::uint32_t name(const char* text) { return model.names.intern(text); }
  VRL1_NAME_LIST names(std::initializer_list<const char*> texts) {
    VRL1_NAME_LIST list{4};
    for (const char* text : texts) list.append(name(text));
    return list;
  }
  FILE_READ_ELT at(int line) {
    FILE_READ_ELT position;
    position.file = name("kb.vl");
    position.line = line;
    return position;
  }
  std::uint32_t real(double value) {
    NODE_NUMBER number = 0;
    return model.expressions.set_real_value(number, value);
  }
  std::uint32_t integer(int value) {
    NODE_NUMBER number = 0;
    return model.expressions.set_integer_value(number, value);
  }
  /// Access to variable `variable` of the current object.
  std::uint32_t access(const char* variable) { return model.expressions.variable_access_index(name(variable), 0); }
  std::uint32_t assign(const char* variable, std::uint32_t value) {
    return OP_ASSIGNATION.make_node(model.expressions, access(variable), value);
  }
  std::string text(std::uint32_t handle) { return model.names.text_or_empty(handle); }

  VRL1_MODEL model;
};

/// How many of `lines` equal `line`.
inline long occurrences(const LINES& lines, const std::string& line) {
  return std::count(lines.begin(), lines.end(), line);
}

#endif
