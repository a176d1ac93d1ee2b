// xml_config_parser.cpp: XML configuration files read into the model of a study.
#include "order0/xml_config_parser.h"

#include <string>

#include "expressions/function_names.h"
#include "expressions/keyword_tables.h"
#include "expressions/operators.h"
#include "expressions/order1_mode.h"
#include "model/vrl1_object.h"
#include "model/vrl1_variable.h"
#include "order0/configuration_tags.h"
#include "order0/vrl0_configuration.h"
#include "order0/vrl0_model.h"
#include "utils/error_manager.h"
#include "utils/message_rows.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {

// Each entry of the .def file becomes a row through XML_MSG, which turns the entry's name into the
// row's first text, so the spelling in the .def file is the one to use in a report. The row of
// nulls closes the table and must stay last.
const ERROR_ROW XML_STUDY_MESSAGES[] = {
#define XML_MSG(id, level, fr, en) {#id, level, fr, en},
#include "order0/xml_study_messages.def"
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace

void register_xml_study_messages(ERROR_MANAGER& reporter) { reporter.add_messages(XML_STUDY_MESSAGES); }

// Configuration files.

XML_CONFIG_PARSER::XML_CONFIG_PARSER(ERROR_MANAGER* reporter, VRL0_MODEL& model)
    : XML_V0MODEL_PARSER(reporter, model), study_(model) {
  register_xml_study_messages(*reporter_);
}

// parse_file builds the element tree, then the CONFIGURATION children go one by one through
// read_configuration. Those added before a refused one stay in the model, as nothing here takes
// them out again. A root with no CONFIGURATION child is a success.
bool XML_CONFIG_PARSER::load_file(const char* path) {
  bool ok = parse_file(path);
  // Made after parse_file has run, so this context covers the reading of the configurations and
  // not the parse itself.
  ERROR_CONTEXT context(*reporter_, path_.c_str(), 0, "XML_WHILE_LOADING_CONFIG_FILE");
  if (ok && root_) {
    for (unsigned int k = 1; k <= root_->child_count() && ok; ++k) {
      const XML_NODE& element = *root_->child_at(k);
      // Children of the root with another tag are passed over without a message.
      if (element.has_name("CONFIGURATION")) ok = read_configuration(element);
    }
  }
  return ok;
}

// The name and the type are required and end the element at once when missing or wrong. After
// them, errors are added up and reading goes on, so that one run reports what is wrong in several
// children.
bool XML_CONFIG_PARSER::read_configuration(const XML_NODE& element) {
  const char* name = child_value(element, "NAME");
  const char* label = child_value(element, "LABEL");
  const char* type = child_value(element, "TYPE");
  // The context is opened before the name is checked, hence the empty text in place of a null
  // name.
  ERROR_CONTEXT context(*reporter_, path_.c_str(), element.line, "ALL_in_the_configuration", name ? name : "");
  // Each of these ends the element; an illegal name has been reported by its check.
  if (name == nullptr) {
    reporter_->report("XML_NO_CONFIG_NAME_DEFINED", element.line);
    return false;
  }
  const std::uint32_t name_handle = intern_valid_name(name, names_);
  if (name_handle == 0) return false;
  if (type == nullptr) {
    reporter_->report("XML_NO_CONFIG_TYPE_DEFINED", element.line);
    return false;
  }
  const int type_code = configuration_type_from_code(type);
  if (type_code == 0) {
    reporter_->report("XML_NO_GOOD_CONFIG_TYPE", element.line, type);
    return false;
  }

  // Filled as a local object: the model sees it at the add_configuration call, once the children
  // have been read.
  VRL0_CONFIGURATION configuration(position_of(element), name_handle);
  configuration.type = static_cast<std::uint8_t>(type_code);
  int errors = 0;
  if (label && *label) errors += configuration.set_description(names_.intern(label), names_);
  for (unsigned int k = 1; k <= element.child_count(); ++k) {
    const XML_NODE& child = *element.child_at(k);
    switch (configuration_tag(child)) {
      case CONFIGURATION_TAG::AFFECTATION:
        errors += read_assignment(child, configuration);
        break;
      case CONFIGURATION_TAG::MANUAL_RULE:
        errors += configuration.add_manual_rule(names_.intern(child.value(true)), names_);
        break;
      case CONFIGURATION_TAG::AFFECT_FIAB:
        errors += read_override(child, configuration);
        break;
      case CONFIGURATION_TAG::NAME:
      case CONFIGURATION_TAG::TYPE:
      case CONFIGURATION_TAG::LABEL:
        break;  // Taken above.
      case CONFIGURATION_TAG::UNKNOWN:
        // An unknown tag counts as an error, but the children after it are still read.
        errors += reporter_->report("XML_TAG_NOT_ALLOWED", child.line, child.name());
        break;
    }
  }
  // Done even when a child was refused, so that errors found while adding are counted too; the
  // result is then false all the same.
  errors += study_.add_configuration(configuration);
  return errors == 0;
}

// The value is read first, as a boolean keyword and failing that as an expression. A missing
// OBJECT or VARIABLE is not refused here: it goes into the assignment as the name 0.
int XML_CONFIG_PARSER::read_assignment(const XML_NODE& element, VRL0_CONFIGURATION& configuration) {
  // A copy: a report of the parser adds to the XML pool, which may move the node's text.
  const char* found = child_value(element, "VALUE");
  const std::string text = found ? found : "";
  NODE_NUMBER value = 0;
  if (found) {
    // A negative result means that the text is no boolean keyword; 0 and 1 are false and true.
    // Testing for non-zero instead would send the false keyword to the expression parser.
    const int truth = boolean_from_keyword(text.c_str());
    value = truth >= 0 ? OP_BOOLEAN_ACCESS.make_bool_node(model_.expressions, truth == 1)
                       : model_.expressions.parse_text(text.c_str(), names_, PARSE_EXPRESSION);
  }
  // Reached both when VALUE is absent, with an empty text in the message, and when its text does
  // not parse.
  if (value == 0) return reporter_->report("XML_CONFIG_AFFECT_VALUE_NOT_OK", element.line, text.c_str());
  const char* object = child_value(element, "OBJECT");
  const char* variable = child_value(element, "VARIABLE");
  configuration.add_assignment(position_of(element), object ? names_.intern(object) : 0,
                               variable ? names_.intern(variable) : 0, value);
  return 0;
}

// The object and the failure must both be named before anything is built. The children then fill a
// local override, their errors are summed, and the override is added to the configuration whatever
// the sum.
int XML_CONFIG_PARSER::read_override(const XML_NODE& element, VRL0_CONFIGURATION& configuration) {
  const char* object = child_value(element, "OBJECT");
  const char* failure = child_value(element, "FAILURE");
  if (object == nullptr) return reporter_->report("XML_NO_OBJECT_IN_CONFIG_FIAB", element.line);
  if (failure == nullptr) return reporter_->report("XML_NO_FAILURE_IN_CONFIG_FIAB", element.line);
  VRL0_CONFIG_FIAB override(position_of(element));
  override.set_names(names_.intern(object), names_.intern(failure));
  int errors = 0;
  // Children that match no branch, OBJECT and FAILURE among them, pass without a message, and so
  // does an empty REPLACE_FAILURE.
  for (unsigned int k = 1; k <= element.child_count(); ++k) {
    const XML_NODE& child = *element.child_at(k);
    if (child.has_name("DEFAULT_MODEL")) {
      const int code = failure_mode_from_code(child.value(true));
      errors += code ? override.set_default_model(code, false)
                     : reporter_->report("XML_UNKNOWN_FIAB_MODEL_USED", child.line, child.value(true));
    } else if (child.has_name("FIAB_MODELS")) {
      errors += read_fiab_models(child, override);
    } else if (child.has_name("REPLACE_FAILURE") && *child.value(true)) {
      // The parameter is a std::string reference, so the call makes a copy of the value that lives
      // until the call returns, whatever happens to the pool meanwhile.
      errors += read_replaced_failure(child, child.value(true), override);
    }
  }
  return errors + configuration.add_config_fiab(override, names_);
}

// Two levels of tags carry the meaning: a child's tag is the code of a model, and the tags below
// it are the names of that model's parameters.
int XML_CONFIG_PARSER::read_fiab_models(const XML_NODE& element, VRL0_CONFIG_FIAB& override) {
  int errors = 0;
  for (unsigned int k = 1; k <= element.child_count(); ++k) {
    const XML_NODE& model = *element.child_at(k);
    const int code = failure_mode_from_code(model.name());
    if (code == 0) {
      errors += reporter_->report("XML_UNKNOWN_FIAB_MODEL_USED", model.line, model.name());
      // The parameters of an unknown model are skipped with it, as there is no entry to receive
      // them.
      continue;
    }
    VRL_FIAB_MODEL_ENTRY* entry = override.model_entry(position_of(model), code);
    for (unsigned int j = 1; j <= model.child_count(); ++j) {
      const XML_NODE& parameter = *model.child_at(j);
      const int parameter_code = law_parameter_from_name(parameter.name());
      const std::string text = parameter.value(true);  // A copy, as in read_assignment.
      // The name is checked before the text, so an unknown parameter is an error even when empty.
      // A known parameter with an empty text is left unset, without error.
      if (parameter_code == 0) {
        errors += reporter_->report("XML_UNKNOWN_FIAB_PARAM_USED", parameter.line, parameter.name());
      } else if (!text.empty()) {
        const NODE_NUMBER value = model_.expressions.parse_text(text.c_str(), names_, PARSE_EXPRESSION);
        errors += value ? entry->set_parameter(parameter_code, value, false)
                        : reporter_->report("XML_CONFIG_FIAB_PARAM_NOT_OK", parameter.line, parameter.name(),
                                            text.c_str());
      }
    }
  }
  return errors;
}

// The text is parsed into a node, which is replaced when it names a failure the model does not
// hold. With a default stage named S, failure F of object T then becomes failure F of object ST.
int XML_CONFIG_PARSER::read_replaced_failure(const XML_NODE& element, const std::string& text,
                                             VRL0_CONFIG_FIAB& override) {
  VRL1_EXPRESSION_TAB& table = model_.expressions;
  NODE_NUMBER value = table.parse_text(text.c_str(), names_, PARSE_EXPRESSION);
  if (value == 0) return reporter_->report("XML_CONFIG_REPLACE_FAILURE_NOT_OK", element.line, text.c_str());
  // A failure of a named object that the model does not hold (the object, or its failure
  // of that name) is the failure of a fault-tree object: its name takes the default stage.
  const VRL1_EXPRESSION& node = table.node(value);
  // Just one shape is rewritten: a name followed by a plain object name with nothing nested in it.
  // Other expressions are kept as parsed. is_valid comes first because the next line reads that
  // node.
  if (node.op == OPI_UNRESOLVED_ANY && table.is_valid(node.second)) {
    const VRL1_EXPRESSION& object = table.node(node.second);
    if (object.op == OPI_UNRESOLVED_NOT_VARIABLE && object.first != 0 && object.second == 0) {
      const VRL1_OBJECT* found = model_.find_object(object.first);
      if (found == nullptr || found->variables.find_by_name(node.first) == nullptr) {
        const std::string tree_name = std::string(names_.text_or_empty(default_stage_)) +
                                      names_.text_or_empty(object.first);
        // Copied before the make_node calls, which add to the table that `node` refers into.
        const std::uint32_t failure = node.first;
        const NODE_NUMBER tree_object =
            OP_UNRESOLVED_NOT_VARIABLE.make_node(table, names_.intern(tree_name.c_str()), 0);
        value = OP_UNRESOLVED_ANY.make_node(table, failure, tree_object);
      }
    }
  }
  return override.set_replace_failure(value, false);
}

// Loading services.

bool load_xml_configurations(VRL0_MODEL& model, const char* path) {
  // With no path there is nothing to load, which is a success, and no parser is made.
  if (path == nullptr || *path == '\0') return true;
  XML_CONFIG_PARSER reader(&main_reporter(), model);
  return reader.load_file(path);
}
