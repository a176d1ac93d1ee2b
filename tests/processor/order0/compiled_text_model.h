// compiled_text_model.h: an evaluation model loaded from the compiled model that the order-0
// reader's harness (vrl0_compile) writes for an order-0 text.
#ifndef VRL_TESTS_PROCESSOR_ORDER0_COMPILED_TEXT_MODEL_H
#define VRL_TESTS_PROCESSOR_ORDER0_COMPILED_TEXT_MODEL_H

#include <gtest/gtest.h>

#include <string>

#include "processor/file_bytes.h"
#include "order0/vrl_model.h"
#include "scratch_dir.h"
#include "processor/server/vrlp_run.h"
#include "utils/symbol_pool.h"

/// The text compiled in a scratch folder and loaded; `loaded` says whether both went well.
class COMPILED_TEXT_MODEL {
 public:
  // Writes the text, runs the compiler in the scratch folder and loads its result only if it exits
  // with 0. A failed run is reported with its error output, but construction still finishes, so a
  // test checks loaded before it goes on.
  explicit COMPILED_TEXT_MODEL(const std::string& text) {
    write_bytes(dir.file("text.vl"), text);
    const VRLP_RUN run = run_built_program("vrl0_compile", dir.path(), {"text.vl", "model.rir"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    loaded = run.exit_code == 0 && model.load(dir.file("model.rir").c_str());
  }

  /// Selects the groups named (every rule when none), lays out and completes.
  bool start(const std::vector<std::string>& groups = {}, bool link = false, bool compute = true) {
    // The order matters: the link flag is set before the submodel is selected, the values are laid
    // out for that selection, and only then is the model completed. The first step that fails ends
    // the start with false.
    model.set_link_flag(link);
    if (!model.select_submodel(handles(groups), true) || !model.layout_values()) return false;
    return model.complete(compute);
  }
  std::vector<std::uint32_t> handles(const std::vector<std::string>& names) const {
    std::vector<std::uint32_t> result;
    for (const std::string& name : names) result.push_back(model.pool().find(name.c_str()));
    return result;
  }
  EVAL_ATTRIBUTE& attribute(const char* object, const char* name) {
    const auto [o, a] = model.find_attribute(object, name);
    // Attribute number 0 means that the pair was not found; the message gives both names.
    EXPECT_NE(a, 0u) << object << ' ' << name;
    return *model.objects().attribute(o, a);
  }
  VRL_OPERAND value(ATTR_VALUES& state, const char* object, const char* name) {
    return state.attribute_value(attribute(object, name));
  }
  std::int32_t integer(ATTR_VALUES& state, const char* object, const char* name) {
    return value(state, object, name).integer();
  }
  double real(ATTR_VALUES& state, const char* object, const char* name) { return value(state, object, name).real(); }
  // Compares the text of each rule name and returns a reference into the model's own list, so
  // changes reach the model. Without a match it records a failure and returns the first rule,
  // which requires a model with at least one.
  EVAL_INTERACTION_RULE& interaction_rule(const char* name) {
    for (EVAL_INTERACTION_RULE& rule : model.interaction_rules())
      if (std::string(model.pool().text_or_empty(rule.name)) == name) return rule;
    ADD_FAILURE() << "no rule " << name;
    return model.interaction_rules().front();
  }
  // Searches as interaction_rule does, over the occurrence rules, and also needs at least one of
  // them.
  EVAL_OCCURRENCE_RULE& occurrence_rule(const char* name) {
    for (EVAL_OCCURRENCE_RULE& rule : model.occurrence_rules())
      if (std::string(model.pool().text_or_empty(rule.name)) == name) return rule;
    ADD_FAILURE() << "no rule " << name;
    return model.occurrence_rules().front();
  }

  SCRATCH_DIR dir;
  EVAL_MODEL model;
  bool loaded = false;
};

#endif
