// order0_text_model.h: an evaluation model built from order-0 text through the compiled model
// that the order-0 reader's harness (vrl0_compile) saves: objects, equations, a working
// expression table and the model's values.
#ifndef VRL_TESTS_PROCESSOR_ORDER0_ORDER0_TEXT_MODEL_H
#define VRL_TESTS_PROCESSOR_ORDER0_ORDER0_TEXT_MODEL_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "order0/compiled_model.h"
#include "order0/eval_expr.h"
#include "order0/eval_system.h"
#include "processor/file_bytes.h"
#include "processor/server/vrlp_run.h"
#include "scratch_dir.h"

/// Order-0 text read (folded when asked), checked, saved, read back and laid out for evaluation.
class ORDER0_TEXT_MODEL {
 public:
  explicit ORDER0_TEXT_MODEL(const std::string& text, int folding = 0) {
    {
      const SCRATCH_DIR dir("vrl_order0_text");
      write_bytes(dir.file("test.vl"), text);
      std::vector<std::string> args{"test.vl", "test.rir"};
      if (folding == 0) args.insert(args.begin(), "-nofold");
      const VRLP_RUN run = run_built_program("vrl0_compile", dir.path(), args);
      reports = run.err;
      read = run.exit_code == 0 && compiled.read(dir.file("test.rir").c_str());
      if (run.exit_code > 1) ADD_FAILURE() << "vrl0_compile: " << run.err;
    }
    if (!read) return;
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
  const char* name(std::uint32_t handle) const { return compiled.pool().text_or_empty(handle); }

  COMPILED_MODEL compiled;
  EVAL_OBJECTS objects;
  EVAL_EQUATIONS equations;
  EVAL_EXPR_TAB table{&compiled.pool(), &objects};
  ATTR_VALUES values;
  std::string reports;     ///< What the order-0 reporter printed while reading (French).
  bool read = false;       ///< The text read, checked, saved and read back without error.
  bool laid_out = false;   ///< The values are laid out.
};

#endif
