// loaded_model.h: a knowledge base read from Varlan text by the knowledge-base reader and
// verified, with the steps a request takes to evaluate an expression for one object.
#ifndef VRL_TESTS_PROCESSOR_LOADED_MODEL_H
#define VRL_TESTS_PROCESSOR_LOADED_MODEL_H

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "expressions/expression_printing.h"
#include "expressions/keyword_tables.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "model/vrl1_model.h"
#include "model/vrl1_object.h"
#include "model/vrl1_variable.h"
#include "readers/scanner.h"
#include "readers/vrl1_kb_parser.h"
#include "reading_model.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"

/// The text of file `name` of the test data folder.
inline std::string test_data_text(const std::string& name) {
  std::ifstream in(std::string(VRL_TEST_DATA) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// A model read from `text` (the language found from its keywords) and verified; its
/// system objects are verified with it. `before_verify`, when given, completes the model
/// read (as a description read beside the text does) before it is verified.
class LOADED_MODEL {
 public:
  explicit LOADED_MODEL(const std::string& text, const std::function<void(VRL1_MODEL&)>& before_verify = nullptr) {
    init_keyword_key_tables();
    const int keywords = keyword_catalogue().language;
    keyword_catalogue().language = 0;
    scan_set_language(0);
    model.create_root_type("VARLAN");
    VRL1_KB_PARSER parser(model);
    read = parser.parse_file("kb.vl", ("# 1 \"kb.vl\"\n" + text).c_str());
    if (read && before_verify) before_verify(model);
    verified = read && model.verify();
    language = keyword_catalogue().language;
    keyword_catalogue().language = keywords;
  }

  VRL1_OBJECT* object(const char* name) const { return model.objects.find_by_name(model.names.find(name)); }

  /// Instantiates every variable of `object` whose value is set, as the order-0 side does
  /// before it computes values, so that constants have their current value.
  void instantiate_values(VRL1_OBJECT& object) {
    VRL0_INST_ENVIRONNEMENT env(model, false);
    env.bind_object(object.type, object.name);
    env.set_current_object(&object);
    for (unsigned int k = 1; k <= object.variables.count(); ++k) object.variables.at(k)->instantiate(env);
  }

  /// What a request does with an expression text for `object`: read (mode 1), verified
  /// for the object, instantiated in an evaluating environment bound to it and reduced to
  /// its value. The text of the result (its value, else its residual); "unread",
  /// "unverified" or "no node" when a step gives nothing.
  std::string evaluate(const char* text, VRL1_OBJECT& object) {
    const int keywords = keyword_catalogue().language;
    keyword_catalogue().language = language;  // Read in the model's language.
    NODE_NUMBER node = model.expressions.parse_text(text, model.names, 1);
    keyword_catalogue().language = keywords;
    if (!node) return "unread";
    VRL1_VERIF_ENVIRONNEMENT check(model);
    check.bind_object(object.type, object.name);
    check.set_current_object(&object);
    NODE_NUMBER verified_node = 0;
    if (model.expressions.node(node).verify(check, verified_node) != 0 || !verified_node) return "unverified";
    VRL0_INST_ENVIRONNEMENT env(model, true);
    env.bind_object(object.type, object.name);
    env.set_current_object(&object);
    NODE_NUMBER result = 0;
    model.expressions.node(verified_node).instantiate(env, result);
    if (!result) return "no node";
    reduce_to_value(env, result);
    return expression_text(model.expressions, result, model.names, 1);
  }

  READING_MODEL<VRL1_MODEL> model;
  bool read = false;      ///< The reader accepted the text.
  bool verified = false;  ///< The model verified.
  int language = 0;       ///< Keyword language the reader found (1 French, 2 English).
};

#endif
