// do_model.h: a knowledge base read from Varlan text with DO algorithms read from their
// XML form beside it, verified, and the runs of its algorithms and actions.
#ifndef VRL_TESTS_PROCESSOR_DO_MODEL_H
#define VRL_TESTS_PROCESSOR_DO_MODEL_H

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "loaded_model.h"
#include "model/algorithme_od.h"
#include "report_capture.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

using LINES = std::vector<std::string>;

constexpr int FRENCH = 1;
constexpr int ENGLISH = 2;

/// Reads the algorithms of an algorithm list held as XML text into `model`.
inline void read_algorithms(VRL1_MODEL& model, const std::string& xml) {
  XML_PARSER parser(&main_reporter());
  std::istringstream in(xml);
  if (!parser.parse_stream(in, true) || !parser.root()) return;
  const XML_NODE& list = *parser.root();
  for (unsigned int k = 1; k <= list.child_count(); ++k) {
    ALGORITHME_OD algorithm;
    if (algorithm.read_xml(*list.child_at(k), model.names, model.types, model.expressions))
      model.add_algorithm(algorithm);
  }
}

/// The knowledge base of one language with its algorithms, loaded and verified.
struct DO_MODEL {
  DO_MODEL(int language_code, const std::string& text, const std::string& xml) : language(language_code) {
    REPORT_CAPTURE capture(language);
    kb = std::make_unique<LOADED_MODEL>(text, [&](VRL1_MODEL& model) { read_algorithms(model, xml); });
    load = capture.labels();
  }
  /// The station knowledge base of the tests' data, in `language`, with `xml` as its
  /// algorithms (empty: the fixture's own).
  static std::unique_ptr<DO_MODEL> fixture(int language, const std::string& xml = "") {
    return std::make_unique<DO_MODEL>(
        language, test_data_text(language == FRENCH ? "algorithms/algorithmes.vl" : "algorithms/algorithms.vl"),
        xml.empty() ? test_data_text(language == FRENCH ? "algorithms/algorithmes.xml" : "algorithms/algorithms.xml")
                    : xml);
  }

  VRL1_MODEL& model() { return kb->model; }
  ALGORITHME_OD* algorithm(const char* name) { return model().algorithms.find_name(model().names.find(name)); }
  /// Computes the objects' values as the order-0 side does before it runs algorithms.
  void compute_values() {
    if (values_computed) return;
    values_computed = true;
    for (unsigned int k = 1; k <= model().objects.count(); ++k) kb->instantiate_values(*model().objects.at(k));
    reset_od_object_counter();
  }
  /// Runs algorithm `name` in an evaluating environment, the values computed first; its
  /// result, the reports in `run`.
  int execute(const char* name) {
    REPORT_CAPTURE capture(language);
    compute_values();
    VRL0_INST_ENVIRONNEMENT env(model(), true);
    ALGORITHME_OD* found = algorithm(name);
    const int result = found ? found->execute(env) : 99;
    run = capture.labels();
    return result;
  }
  /// Runs the action `text` (read as a THEN part in the model's language) as algorithm
  /// `algorithm` runs it on object `object`: verified, then executed in an evaluating
  /// environment. Its result (98 when it does not read, 99 when it does not verify); the
  /// reports in `run`.
  int act(const char* text, const char* object = "S", const char* algorithm_name = "regles") {
    REPORT_CAPTURE capture(language);
    compute_values();
    VRL1_MODEL& m = model();
    VRL1_OBJECT* holder = kb->object(object);
    const int keywords = keyword_catalogue().language;
    keyword_catalogue().language = kb->language;
    const NODE_NUMBER read = m.expressions.parse_text(text, m.names, 4);
    keyword_catalogue().language = keywords;
    int result = 98;
    if (read && holder) {
      VRL1_VERIF_ENVIRONNEMENT check(m);
      check.set_current_algorithm(m.names.find(algorithm_name));
      check.bind_object(holder->type, holder->name);
      check.set_current_object(holder);
      NODE_NUMBER verified = 0;
      result = 99;
      if (m.expressions.node(read).verify(check, verified) == 0 && verified) {
        VRL0_INST_ENVIRONNEMENT env(m, true);
        env.set_current_algorithm(m.names.find(algorithm_name));
        env.bind_object(holder->type, holder->name);
        env.set_current_object(holder);
        result = m.expressions.node(verified).execute(env);
      }
    }
    run = capture.labels();
    return result;
  }
  /// "o.i = a b c": the objects connected through interface `interface` of `object`.
  std::string connections(const char* object, const char* interface) const {
    const VRL1_OBJECT* holder = kb->object(object);
    std::string result = std::string(object) + "." + interface + " =";
    const VRL0_INTERFACE* found = holder ? holder->interfaces.find_by_name(kb->model.names.find(interface)) : nullptr;
    if (!holder) return result + " (no object)";
    for (unsigned int k = 1; found && k <= found->objects.count(); ++k)
      result += std::string(" ") + kb->model.names.text_or_empty(*found->objects.at(k));
    return result;
  }
  /// The model's object names in table order.
  std::string objects() const {
    std::string result;
    const VRL1_OBJECT_TAB& table = kb->model.objects;
    for (unsigned int k = 1; k <= table.count(); ++k)
      result += (k > 1 ? " " : "") + std::string(kb->model.names.text_or_empty(table.at(k)->name));
    return result;
  }
  std::string built(const char* name) {
    std::string result;
    const ALGORITHME_OD* found = algorithm(name);
    for (unsigned int k = 1; found && k <= found->built_objects.count(); ++k)
      result += (k > 1 ? " " : "") + std::string(model().names.text_or_empty(*found->built_objects.at(k)));
    return result;
  }

  int language;
  std::unique_ptr<LOADED_MODEL> kb;
  LINES load;  ///< Reports while reading and verifying.
  LINES run;   ///< Reports of the last run.
  bool values_computed = false;
};

#endif
