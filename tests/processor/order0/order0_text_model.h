// order0_text_model.h: an evaluation model built from order-0 text through the order-0
// reader: objects, equations, a working expression table and the model's values.
#ifndef VRL_TESTS_PROCESSOR_ORDER0_ORDER0_TEXT_MODEL_H
#define VRL_TESTS_PROCESSOR_ORDER0_ORDER0_TEXT_MODEL_H

#include <cstdio>
#include <cstring>
#include <string>

#include "order0/compiled_model.h"
#include "order0/eval_expr.h"
#include "order0/eval_system.h"
#include "order0/order0_globals.h"
#include "readers/parse_param.h"
#include "utils/error_manager.h"

/// Order-0 text read (folded when asked), checked and laid out for evaluation.
class ORDER0_TEXT_MODEL {
 public:
  explicit ORDER0_TEXT_MODEL(std::string text, int folding = 0)
      : reading(folding), compiled(&reading.names) {
    const std::uint32_t errors = order0_reporter().error_count();
    if (std::FILE* file = fmemopen(text.data(), text.size(), "r")) {
      reading.parse_stream(file, "test.vl");
      std::fclose(file);
    }
    read = order0_reporter().error_count() == errors && reading.check_model();
    if (!read) return;
    reading.fill_compiled_model(compiled);
    objects.load(compiled);
    equations.load(compiled);
    for (std::uint32_t k = 1; k <= compiled.expressions.count(); ++k) table.add(compiled.expressions.node(k));
    laid_out = values.layout(&table, &objects, &equations);
  }

  /// (object number, attribute number) of attribute `attribute` of object `object`; (0, 0)
  /// when there is none.
  ATTRIBUTE_KEY key(const char* object, const char* attribute) const {
    for (std::uint32_t o = 1; o <= objects.count(); ++o) {
      const EVAL_OBJECT& record = *objects.object(o);
      if (std::strcmp(name(record.name), object) != 0) continue;
      for (std::uint32_t a = 1; a <= record.attributes.size(); ++a)
        if (std::strcmp(name(record.attributes[a - 1].name), attribute) == 0) return {o, a};
    }
    return {0, 0};
  }
  EVAL_ATTRIBUTE& attribute(const char* object, const char* name) {
    const ATTRIBUTE_KEY k = key(object, name);
    return *objects.attribute(k.first, k.second);
  }
  /// The value of an attribute in `state` (the model's values by default).
  VRL_OPERAND value(const char* object, const char* name, ATTR_VALUES* state = nullptr) {
    return (state != nullptr ? *state : values).attribute_value(attribute(object, name));
  }
  const char* name(std::uint32_t handle) const { return reading.names.text_or_empty(handle); }

  PARSE_PARAM reading;
  COMPILED_MODEL compiled;
  EVAL_OBJECTS objects;
  EVAL_EQUATIONS equations;
  EVAL_EXPR_TAB table{&reading.names, &objects};
  ATTR_VALUES values;
  bool read = false;       ///< The text read and checked without error.
  bool laid_out = false;   ///< The values are laid out.
};

#endif
