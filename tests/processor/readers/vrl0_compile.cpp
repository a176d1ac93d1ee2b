// vrl0_compile.cpp: test harness of the order-0 reader. Reads an order-0 text, checks it,
// saves the compiled model and lets the order-0 reporter print on the standard error stream;
// with -dump, reads the saved model back and lists it on the standard output.
//
//   vrl0_compile [-lang fr|en] [-nofold] [-dump] text.vl model.rir
// Exit code: 0 saved, 1 refused (reported), 2 bad command line or a saved model that does
// not read back.
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "order0/compiled_model.h"
#include "order0/order0_globals.h"
#include "readers/parse_param.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"

namespace {

// Lists a model table by table, one block of lines per entry. Text handles go through name(),
// expression numbers through expression(), while the members of a rule, action or set list are
// printed as plain numbers by list(). The model is held by reference, so it must outlive the DUMP;
// main prints from a temporary built on the spot.
class DUMP {
 public:
  explicit DUMP(const COMPILED_MODEL& model) : model_(model) {}

  void print(std::ostream& out) const {
    for (std::size_t o = 0; o < model_.objects.size(); ++o) {
      const RIR_OBJECT& object = model_.objects[o];
      // The vector is indexed from 0 but the listing counts from 1, so objects[0] prints as
      // "object 1".
      out << "object " << o + 1 << ' ' << name(object.name) << " type " << name(object.second_id);
      // Handle 0 means no description, and the quotes are then left out instead of printed empty.
      // Labels, values and conditions below follow the same rule with 0.
      if (object.description != 0) out << " \"" << name(object.description) << '"';
      out << '\n';
      for (std::size_t a = 0; a < object.attributes.size(); ++a) {
        const RIR_ATTRIBUTE& attribute = object.attributes[a];
        out << "  attribute " << a + 1 << ' ' << name(attribute.name) << " kind " << attribute.kind() << " domain "
            << attribute.domain() << (attribute.reinitialised() ? " reinitialised" : "")
            << (attribute.variable() ? " variable" : "") << (attribute.is_mutable() ? " mutable" : "");
        if (attribute.label != 0) out << " label \"" << name(attribute.label) << '"';
        for (std::uint32_t symbol : attribute.symbols) out << " '" << name(symbol) << '\'';
        if (attribute.value != 0) out << " = " << expression(attribute.value);
        out << '\n';
      }
      for (const RIR_INTERFACE& interface : object.interfaces) out << "  interface " << name(interface.name) << list(interface.objects) << '\n';
    }
    for (const RIR_NAMED_LIST& type : model_.named_lists) {
      out << "type " << name(type.id);
      for (std::uint32_t parent : type.values) out << ' ' << name(parent);
      out << '\n';
    }
    for (std::size_t s = 0; s < model_.stages.size(); ++s) {
      const RIR_STAGE& stage = model_.stages[s];
      out << "stage " << s + 1;
      for (std::uint32_t stage_name : stage.names) out << ' ' << name(stage_name);
      // A limit of 0 is not printed, so a stage line without "number" tells that the field is 0.
      if (stage.turn_limit != 0) out << " number " << stage.turn_limit;
      if (stage.condition != 0) out << " if " << expression(stage.condition);
      out << " rules" << list(stage.rules) << '\n';
    }
    for (const RIR_SYSTEM& system : model_.systems) out << "system " << name(system.name) << " equations" << list(system.equations) << '\n';
    for (const RIR_EQUATION& equation : model_.equations) {
      out << "equation " << name(equation.name) << " of " << name(equation.object) << " kind " << equation.kind;
      if (equation.condition != 0) out << " if " << expression(equation.condition);
      // Terms follow each other without a plus sign: coefficients 1 and 2 on a(x) and b(y), with
      // no constant, print as " [1] * a(x) [2] * b(y) = 0".
      for (const RIR_TERM& term : equation.terms)
        out << " [" << expression(term.coefficient) << "] * " << attribute(term.object, term.attribute);
      // Constant number 0 refers to no expression, so a literal 0 is written to keep a right-hand
      // side on the line.
      out << " = " << (equation.constant != 0 ? expression(equation.constant) : "0") << '\n';
    }
    for (const RIR_INTER_RULE& rule : model_.inter_rules) {
      out << "interaction " << name(rule.name) << " of " << name(rule.object) << " set " << rule.group_set;
      if (rule.condition != 0) out << " if " << expression(rule.condition);
      out << " then" << list(rule.then_actions) << " else" << list(rule.else_actions) << '\n';
    }
    for (const RIR_OCC_RULE& rule : model_.occ_rules) {
      out << "occurrence " << name(rule.name) << " of " << name(rule.object) << " set " << rule.group_set << " law "
          << rule.law;
      if (rule.condition != 0) out << " if " << expression(rule.condition);
      out << '\n';
      for (const RIR_ALTERNATIVE& alternative : rule.alternatives) {
        out << "  transition " << name(alternative.name) << " kind " << alternative.kind << " (";
        for (std::size_t p = 0; p < alternative.parameters.size(); ++p)
          out << (p ? " ; " : "") << expression(alternative.parameters[p]);
        out << ") actions" << list(alternative.actions) << '\n';
      }
    }
    const DYNTAB<VRL_ACTION>& actions = model_.expressions.actions();
    // Unlike the vectors above, this table is read from 1 up to and including count(); starting at
    // 0 or stopping before count() would list the wrong entries.
    for (std::uint32_t k = 1; k <= actions.count(); ++k) {
      const VRL_ACTION& action = actions.at(k);
      out << "action " << k << ' ';
      // The nature decides how the other fields are read. With 1, object and attribute name the
      // target and value is an expression number; otherwise object is a name handle and value is
      // printed as it stands.
      if (action.nature == 1)
        out << attribute(static_cast<std::uint32_t>(action.object), static_cast<std::uint32_t>(action.attribute))
            << " <-- " << expression(static_cast<std::uint32_t>(action.value)) << '\n';
      else
        out << "solve " << name(static_cast<std::uint32_t>(action.object)) << " system " << action.value << '\n';
    }
    for (std::size_t g = 0; g < model_.groups.size(); ++g)
      out << "group " << g + 1 << ' ' << name(model_.groups[g].name) << " sets" << list(model_.groups[g].sets) << '\n';
    for (std::size_t s = 0; s < model_.group_sets.size(); ++s) out << "group set " << s + 1 << list(model_.group_sets[s]) << '\n';
  }

 private:
  std::string name(std::uint32_t handle) const { return model_.pool().text_or_empty(handle); }
  std::string expression(std::uint32_t number) const { return model_.expressions.text(number); }
  std::string attribute(std::uint32_t object, std::uint32_t attribute) const {
    // The pair comes back with the name printed in parentheses first, so the order is swapped here
    // to give the form debit(p1).
    auto names = model_.expressions.attribute_names(object, attribute);
    return name(names.second) + "(" + name(names.first) + ")";
  }
  // Puts a space before each number, so callers append the result straight after a word: {3, 5}
  // gives " 3 5". An empty list gives " -", which keeps "then" and "else" from running together
  // with nothing between them.
  static std::string list(const RIR_LIST& values) {
    std::ostringstream out;
    for (std::uint32_t value : values) out << ' ' << value;
    return values.empty() ? " -" : out.str();
  }

  const COMPILED_MODEL& model_;
};

// Returns the exit code itself, so that main can leave with "return usage()".
int usage() {
  std::cerr << "usage: vrl0_compile [-lang fr|en] [-nofold] [-dump] text.vl model.rir\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int folding = 1;
  bool dump = false;
  // Stays 0 when -lang is absent, and that 0 is what both catalogues then receive.
  int language = 0;
  int k = 1;
  // Options end at the first argument that does not start with '-'. One placed after the text name
  // is therefore counted as a file name and makes the count check below fail.
  for (; k < argc && argv[k][0] == '-'; ++k) {
    if (std::strcmp(argv[k], "-nofold") == 0) {
      folding = 0;
    } else if (std::strcmp(argv[k], "-dump") == 0) {
      dump = true;
    } else if (std::strcmp(argv[k], "-lang") == 0 && k + 1 < argc) {
      // The increment consumes the language word. Anything other than "en" selects 1, and a -lang
      // that ends the command line fails the bound test and leads to the usage text.
      language = std::strcmp(argv[++k], "en") == 0 ? 2 : 1;
    } else {
      return usage();
    }
  }
  if (argc - k != 2) return usage();
  // As the processor does before compiling: the order-0 catalogues take the language.
  order0_keyword_catalogue().language = language;
  order0_catalogue().language = language;
  // The names as the processor's texts, as vrlp takes its command line.
  std::string text, compiled;
  if (!text_of_system_name(argv[k], text) || !text_of_system_name(argv[k + 1], compiled)) return usage();
  PARSE_PARAM reading(folding);
  // The || stops at the first failure, so nothing is written for a text that was refused.
  if (!reading.parse_file(text.c_str()) || !reading.write_compiled_model(compiled.c_str())) return 1;
  if (dump) {
    // The listing comes from a new model filled from the file just written, not from the reader's
    // memory, so -dump also exercises the saved form.
    COMPILED_MODEL model;
    if (!model.read(compiled.c_str())) {
      std::cerr << "the saved model does not read back: " << model.refusal() << '\n';
      return 2;
    }
    DUMP(model).print(std::cout);
  }
  return 0;
}
