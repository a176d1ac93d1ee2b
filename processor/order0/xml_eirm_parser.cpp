// xml_eirm_parser.cpp: fault-tree description files read into tree objects, gate
// variables, gate rules and manual rules.
#include "order0/xml_eirm_parser.h"

#include <cstring>

#include "expressions/expression_printing.h"
#include "expressions/function_names.h"
#include "expressions/keyword_tables.h"
#include "expressions/operators.h"
#include "expressions/order1_mode.h"
#include "model/vrl1_object.h"
#include "model/vrl1_rule.h"
#include "model/vrl1_stage.h"
#include "model/vrl1_variable.h"
#include "order0/vrl0_model.h"
#include "order0/xml_config_parser.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {

// A null text equals no word, so the result of a child lookup can be passed without a check.
bool equals(const char* text, const char* word) { return text && std::strcmp(text, word) == 0; }

// 1 for "VRAI" or "TRUE", 0 for "FAUX" or "FALSE", -1 for any other text.
int truth_of(const char* text) {
  // The comparison is exact, case included, and a missing text gives -1 like any other. Callers
  // must therefore test for 1 or for >= 0, not for non-zero.
  if (equals(text, "VRAI") || equals(text, "TRUE")) return 1;
  if (equals(text, "FAUX") || equals(text, "FALSE")) return 0;
  return -1;
}

// Whether `text` is a decimal number: digits only, at least one.
bool is_decimal(const char* text) {
  // "12" is accepted; "+3", "1.5" and the empty text are not, and write_condition sends what is
  // refused here through checked_expression.
  if (text == nullptr || *text == '\0') return false;
  for (const char* c = text; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

const char* keyword(const char* id) { return keyword_text(SYMBOL_ID(id).id); }

}  // namespace

XML_EIRM_PARSER::XML_EIRM_PARSER(ERROR_MANAGER* reporter, VRL0_MODEL& model)
    : XML_V0MODEL_PARSER(reporter, model), study_(model) {
  register_xml_study_messages(*reporter_);
}

// Null when the model has no object of that name. Callers that use the result unchecked pass a
// name returned by tree_object, which is non-zero only when the object exists.
VRL1_OBJECT* XML_EIRM_PARSER::object(std::uint32_t name) const { return study_.objects.find_by_name(name); }

// A difference, because the reporter may already hold errors from earlier work: with 3 at the
// start and 5 now, this load has made 2.
std::uint32_t XML_EIRM_PARSER::errors_so_far() const { return reporter_->error_count() - start_errors_; }

// `name` must not be null. With a default stage named S, "12" becomes "S12", while "G1" and "9A"
// stay as they are. Variables, conditions and rules must all pass their gate names through here,
// or they would not meet under one name.
std::string XML_EIRM_PARSER::gate_name(const char* name) const {
  // Names that could not begin an identifier (digits but 9, signs, bytes from 0x80 up)
  // take the default stage's name in front of them.
  if (static_cast<signed char>(*name) < '9') return std::string(names_.text_or_empty(default_stage_)) + name;
  return name;
}

bool XML_EIRM_PARSER::quoted_name(const std::string& name, std::string& text) {
  // A legal name holds no bar and no line end: between bars it stays one name.
  if (intern_valid_name(name.c_str(), names_) == 0) return false;
  // From here the name is known to be legal; a refused one has left `text` as it was.
  text += '|';
  text += name;
  text += '|';
  return true;
}

// The check on the piece alone matters: "a) or (b" would look well formed once put in parentheses.
// The piece is appended even when refused, so that the caller's message can show the whole text.
bool XML_EIRM_PARSER::checked_expression(const std::string& piece, std::string& text) {
  // Read on its own, the text is one whole term (comments and markers are refused in
  // expression texts); in parentheses it stays one operand of what surrounds it.
  const bool ok = study_.expressions.parse_text(piece.c_str(), names_, PARSE_EXPRESSION) != 0;
  text += '(';
  text += piece;
  text += ')';
  return ok;
}

// The root must be a TREE. Its object is found or created first, then each GATE gets a variable
// and, if it belongs to this tree, its rules. Results of the steps are dropped on the way: success
// is judged at the end from the reporter's count.
bool XML_EIRM_PARSER::load_file(const char* path) {
  // Must come before the parse and the other steps, since errors_so_far counts from this value.
  start_errors_ = reporter_->error_count();
  const bool parsed = parse_file(path);
  ERROR_CONTEXT context(*reporter_, path_.c_str(), 0, "XML_WHILE_LOADING_EIRM_FILE");
  if (!parsed) return false;
  if (root_ == nullptr || !root_->has_name("TREE")) {
    reporter_->report("XML_node_not_found", "TREE");
    return false;
  }
  const char* class_name = child_value(*root_, "CLASS");
  tree_type_ = class_name ? names_.intern(class_name) : 0;
  const std::uint32_t tree = tree_object(child_value(*root_, "NAME"), tree_type_, root_->line);
  if (tree != 0) {
    // Without a CLASS, the type that tree_object settled on is kept, so that the other trees named
    // by gates are given the same one.
    if (tree_type_ == 0) tree_type_ = object(tree)->type;
    study_.declare_configuration_flags(tree);
    for (unsigned int k = 1; k <= root_->child_count(); ++k) {
      const XML_NODE& gate = *root_->child_at(k);
      if (!gate.has_name("GATE")) continue;
      std::uint32_t holder = tree;
      const char* other_tree = child_value(gate, "TREE");
      // A gate with a TREE child stands for a gate of another tree: it gets a variable in that
      // tree's object and no rule here.
      if (other_tree) holder = tree_object(other_tree, tree_type_, gate.line);
      if (holder == 0) continue;
      create_gate_variable(gate, holder, other_tree == nullptr);
      // After the first error the gates still get their variables, but no rules.
      if (other_tree == nullptr && errors_so_far() == 0) build_rules(gate, tree);
    }
    // FLAG_STAGE may be absent. When present but not found, its error makes the load fail although
    // the gates have been read.
    const XML_NODE* flag_stage = root_->child("FLAG_STAGE");
    if (flag_stage && study_.default_stage(flag_stage->value(true)) == 0)
      reporter_->report("XML_STAGE_NOT_DEFINED_IN_BDC", flag_stage->line, flag_stage->value(true));
  }
  return errors_so_far() == 0;
}

// Finds or creates the object of a tree and returns its name, or 0 once the reason has been
// reported. The object's name is the default stage's followed by the tree's: S and T give ST.
std::uint32_t XML_EIRM_PARSER::tree_object(const char* tree, std::uint32_t type_name, int line) {
  if (tree == nullptr || *tree == '\0') {
    reporter_->report("XML_NO_TREE_NAME_DEFINED", line);
    return 0;
  }
  if (type_name == 0) type_name = study_.root_type;
  if (type_name == 0) {
    reporter_->report("XML_NO_TYPE_DEFINED", line);
    return 0;
  }
  const std::string object_name = std::string(names_.text_or_empty(default_stage_)) + tree;
  const std::uint32_t name = intern_valid_name(object_name.c_str(), names_);
  if (name == 0) return 0;
  // An object already there is shared, so several gates can name the same tree. One of another
  // type is not touched and leads to the error at the end.
  if (const VRL1_OBJECT* found = object(name)) {
    if (found->type == type_name) return name;
  } else {
    FILE_READ_ELT where;
    where.file = source_text_;
    where.line = line;
    if (study_.add_object(VRL1_OBJECT(where, name, type_name, false)) == 0) {
      // The object is looked up again because the one passed to add_object was a temporary; the
      // kind and the type's contents must go to the one the model holds.
      VRL1_OBJECT& added = *object(name);
      added.kind = VRL0_MODEL::OBJECT_OF_INSTANTIATION;
      added.inherit_type_contents(study_.types, names_, study_.domains);
      return name;
    }
  }
  reporter_->report("XML_NOT_ABLE_TO_CREATE_TREE_OBJECT", line, object_name.c_str(), names_.text_or_empty(type_name));
  return 0;
}

// A gate of the loaded tree becomes an effect variable, to be set by its rule; a gate of another
// tree becomes a failure variable, with a default value when its TYPE is a truth value. Returns
// the number of errors.
int XML_EIRM_PARSER::create_gate_variable(const XML_NODE& gate, std::uint32_t holder, bool own_tree) {
  const char* page = child_value(gate, "PAGE");
  if (page && !equals(page, "STANDARD") && !equals(page, "EI") && !equals(page, "RM"))
    return reporter_->report("XML_UNKNOWN_PAGE_TYPE", gate.line, page);
  if (equals(page, "RM") && gate.child("ASSIGN") == nullptr)
    return reporter_->report("XML_RM_PAGE_WITHOUT_ASSIGN", gate.line);
  const char* name = child_value(gate, "NAME");
  if (name == nullptr || *name == '\0') return reporter_->report("XML_NO_GATE_NAME", gate.line);
  const std::uint32_t handle = intern_valid_name(gate_name(name).c_str(), names_);
  // Returns 1 without a message, as the check of the name has made its own.
  if (handle == 0) return 1;

  FILE_READ_ELT where;
  where.file = source_text_;
  where.line = gate.line;
  // -1 for a gate type such as "OU" as well as for a missing TYPE.
  const int truth = truth_of(child_value(gate, "TYPE"));
  VRL1_VARIABLE variable(where, handle, own_tree ? VRL1_VARIABLE::EFFECT : VRL1_VARIABLE::FAILURE);
  int errors = variable.set_domain(D_BOOLEAN, names_);
  if (own_tree) {
    variable.set_reinit(true);
  } else if (truth >= 0) {
    errors += variable.set_default_value(where, OP_BOOLEAN_ACCESS.make_bool_node(study_.expressions, truth == 1),
                                         names_);
  }
  const char* label = child_value(gate, "LABEL");
  // A STANDARD page wins over the other case. With the label "Pump", such a gate gets "PAGEPump",
  // and one of another tree with no truth value and no page gets "EXTRPump". With neither prefix
  // nor label, the variable's label is not set.
  std::string text = equals(page, "STANDARD") ? "PAGE" : !own_tree && truth < 0 ? "EXTR" : "";
  if (label) text += label;
  if (!text.empty()) variable.label = names_.intern(text.c_str());
  return errors + object(holder)->add_variable(variable, names_);
}

// Turns the daughters into expression text for build_rules to parse. An "OU" gate with daughters A
// and B, B negated, gives |A|, the or keyword, then the not keyword and (|B|). A "K_SUR_N" gate
// puts K in front and the daughters in a list. Reading goes on after a bad daughter so that the
// others are checked too.
bool XML_EIRM_PARSER::write_condition(const XML_NODE& gate, std::string& text) {
  // Kept as symbols and not as text pointers: reports made below may move the pool, and K's text
  // is fetched again when needed.
  type_ = gate.child_value_symbol("TYPE");
  k_ = gate.child_value_symbol("K");
  const char* type = xml_symbol_text(type_);
  const bool or_gate = equals(type, "OU");
  const bool and_gate = equals(type, "ET");
  const bool k_gate = equals(type, "K_SUR_N");
  if (!or_gate && !and_gate && !k_gate) {
    reporter_->report("XML_UNKNOWN_GATE_TYPE", gate.line, type);
    return false;
  }
  bool ok = true;
  const XML_NODE* daughters = gate.child("DAUGHTERS");
  unsigned int written = 0;
  for (unsigned int k = 1; daughters && k <= daughters->child_count(); ++k) {
    const XML_NODE& daughter = *daughters->child_at(k);
    const bool is_gate = daughter.has_name("GATE");
    const bool is_test = daughter.has_name("TEST");
    if (!is_gate && !is_test && !daughter.has_name("FLAG")) {
      reporter_->report("XML_TAG_NOT_ALLOWED", daughter.line, daughter.name());
      ok = false;
      continue;
    }
    // Counts the daughters written, not the position in the list, so that a refused tag leaves no
    // stray separator.
    if (written++ > 0) {
      text += k_gate ? std::string(", ") : std::string(" ") + keyword(or_gate ? "INST_op_or_keyword" : "INST_op_and_keyword") + " ";
    } else if (k_gate) {
      const char* k_text = xml_symbol_text(k_);
      text += std::string(keyword("INST_op_at_least_keyword")) + " ";
      if (is_decimal(k_text)) {
        text += k_text;
      } else {
        // The call stands before `ok` in the condition so that it is made, and its text written,
        // even after an earlier error. The same order is kept below.
        ok = checked_expression(k_text, text) && ok;
      }
      text += std::string(" ") + keyword("INST_op_within_keyword") + "(";
    }
    const int negated = truth_of(child_value(daughter, "NEGATED"));
    if (negated == 1) text += std::string(keyword("INST_op_not_keyword")) + "(";
    const char* name = child_value(daughter, "NAME");
    if (is_gate) {
      ok = quoted_name(gate_name(name ? name : ""), text) && ok;
      // A daughter in another tree is written as name(object), with the object name that
      // tree_object builds.
      if (const char* tree = child_value(daughter, "TREE")) {
        text += '(';
        ok = quoted_name(std::string(names_.text_or_empty(default_stage_)) + tree, text) && ok;
        text += ')';
      }
    } else if (is_test) {
      const char* expression = child_value(daughter, "EXPR");
      std::string piece;
      bool named = true;
      // A full EXPR is taken as it is. Otherwise the test is assembled: variable v, object o,
      // operator = and value 3 give |v|(|o|)=3.
      if (expression && *expression) {
        piece = expression;
      } else {
        const char* variable = child_value(daughter, "VARIABLE");
        const char* holder = child_value(daughter, "OBJECT");
        if (variable) named = quoted_name(variable, piece);
        if (holder) {
          piece += '(';
          named = quoted_name(holder, piece) && named;
          piece += ')';
        }
        piece += daughter.child_text("OPERATOR");
        piece += daughter.child_text("VALUE");
      }
      // With a refused name the piece is incomplete, and parsing it would add a second error for
      // the same cause. It is still written, for the message.
      if (named) {
        ok = checked_expression(piece, text) && ok;
      } else {
        text += '(' + piece + ')';
        ok = false;
      }
    } else {
      // A flag's name is taken as given, without the default stage in front.
      ok = quoted_name(name ? name : "", text) && ok;
    }
    if (negated == 1) text += ')';
  }
  if (k_gate) text += ')';
  return ok;
}

// Writes |variable|(|object|) <-- value. A boolean value is written with the keyword table's own
// word, whatever spelling the file used; any other must parse as an expression, which is tried
// only when both names are legal.
bool XML_EIRM_PARSER::write_manual_action(const XML_NODE& assign, std::string& text) {
  const char* expression = child_value(assign, "EXPR");
  bool ok = quoted_name(assign.child_text("VARIABLE"), text);
  text += '(';
  ok = quoted_name(assign.child_text("OBJECT"), text) && ok;
  text += ") <-- ";
  const int truth = boolean_from_keyword(expression ? expression : "");
  if (truth >= 0) {
    text += boolean_keyword(static_cast<unsigned char>(truth), 0);
  } else if (ok) {
    ok = checked_expression(expression ? expression : "", text);
  } else {
    text += std::string("(") + (expression ? expression : "") + ")";
  }
  return ok;
}

// Makes the rule that sets the gate to true under its condition and, with an ASSIGN child, a
// manual rule beside it. Nothing is added to the tree until both are complete.
int XML_EIRM_PARSER::build_rules(const XML_NODE& gate, std::uint32_t tree) {
  const std::uint32_t before = reporter_->error_count();
  const char* type = child_value(gate, "TYPE");
  const char* stage = child_value(gate, "STAGE");
  if (type == nullptr) return reporter_->report("XML_GATE_HAS_NO_TYPE", gate.line);
  const std::uint32_t stage_name = stage ? names_.intern(stage) : 0;
  if (stage && find_stage(study_.stages, stage_name) == nullptr)
    return reporter_->report("XML_STAGE_NOT_DEFINED_IN_BDC", gate.line, stage);

  // NAME is not checked here: create_gate_variable has refused a gate without one, and load_file
  // builds rules only while there is no error.
  const std::string name = gate_name(child_value(gate, "NAME"));
  const std::uint32_t handle = names_.intern(name.c_str());
  FILE_READ_ELT where;
  where.file = source_text_;
  where.line = gate.line;
  VRL1_INTER_RULE rule(where, handle);
  VRL1_EXPRESSION_TAB& table = study_.expressions;
  if (gate.child("DAUGHTERS")) {
    std::string text;
    const bool written = write_condition(gate, text);
    // The whole text is parsed once its pieces have passed; after a failure in writing, the parse
    // is skipped and the condition stays 0.
    const NODE_NUMBER condition = written ? table.parse_text(text.c_str(), names_, PARSE_EXPRESSION) : 0;
    if (condition != 0)
      rule.set_condition(condition, names_);
    else
      reporter_->report("XML_UNABLE_TO_GENERATE_CONDITION", gate.line, text.c_str());
  } else if (truth_of(type) >= 0) {
    // A gate with no DAUGHTERS and the type "VRAI" gets the constant true as its condition. When
    // DAUGHTERS is there, this branch is not reached.
    rule.set_condition(OP_BOOLEAN_ACCESS.make_bool_node(table, truth_of(type) == 1), names_);
  } else {
    reporter_->report("XML_GATE_WITHOUT_DAUGHTERS", gate.line, name.c_str());
  }
  if (reporter_->error_count() != before) return static_cast<int>(reporter_->error_count() - before);

  if (stage) rule.add_stage(stage_name, names_);
  // The 0 means that no object is named: the target is the gate's bare name, in a rule that goes
  // into the gate's own tree.
  const NODE_NUMBER target = OP_UNRESOLVED_ANY.make_node(table, handle, 0);
  const NODE_NUMBER action =
      target ? OP_ASSIGNATION.make_node(table, target, OP_BOOLEAN_ACCESS.make_bool_node(table, true)) : 0;
  if (action == 0) return reporter_->report("XML_UNABLE_TO_GENERATE_ACTION", gate.line, name.c_str());
  rule.set_then(action, names_);

  if (const XML_NODE* assign = gate.child("ASSIGN")) {
    // The manual rule takes the gate's name, so the gate's rule is given another to keep the two
    // apart.
    rule.make_unique_name(names_);
    VRL1_INTER_RULE manual(where, handle);
    study_.set_configuration_condition(manual, handle);
    if (stage) manual.add_stage(stage_name, names_);
    std::string text;
    const bool written = write_manual_action(*assign, text);
    // Parsed as an action, not as an expression, since the text holds an assignment.
    const NODE_NUMBER conclusion = written ? table.parse_text(text.c_str(), names_, PARSE_ACTION) : 0;
    if (conclusion == 0)
      return reporter_->report("XML_UNABLE_TO_GENERATE_MANUAL_RULE_ACTION", gate.line, name.c_str(), text.c_str());
    manual.set_then(conclusion, names_);
    object(tree)->add_inter_rule(manual, names_);
  }
  // Comes after the manual rule's error return, so a gate whose ASSIGN fails gets neither rule.
  object(tree)->add_inter_rule(rule, names_);
  return static_cast<int>(reporter_->error_count() - before);
}

bool load_eirm_file(VRL0_MODEL& model, const char* path) {
  if (path == nullptr || *path == '\0') return true;
  XML_EIRM_PARSER reader(&main_reporter(), model);
  return reader.load_file(path);
}
