// xml_eirm_parser.h: fault-tree description files: a tree of gates over the objects of a
// study, read into a tree object with one boolean variable and one rule per gate, and
// manual rules for the gates of "RM" pages.
#ifndef VRLP_ORDER0_XML_EIRM_PARSER_H
#define VRLP_ORDER0_XML_EIRM_PARSER_H

#include <cstdint>
#include <string>

#include "model/xml_model_parser.h"

class VRL0_MODEL;
class VRL1_OBJECT;

/// Reads a fault-tree description (root TREE) into the model. The tree object is named by
/// the default stage followed by the tree's name; a gate name whose first byte, as a
/// signed character, is below "9" takes the default stage's name in front of it. Every
/// name read from the file is checked as a name before it enters a condition or an
/// action; each expression text is read on its own first and enters in parentheses, so
/// that no text of the file changes the structure around it.
class XML_EIRM_PARSER : public XML_V0MODEL_PARSER {
 public:
  XML_EIRM_PARSER(ERROR_MANAGER* reporter, VRL0_MODEL& model);

  /// True when the file was read and converted without error.
  bool load_file(const char* path);

  /// The condition text of `gate` into `text`, keywords in the keyword catalogue's
  /// language; false after a refused type, daughter, name or expression (reported), the
  /// text then holding what was written.
  bool write_condition(const XML_NODE& gate, std::string& text);

 private:
  /// The name of the object of tree `tree` of class `type_name` (0: the knowledge base's
  /// root type), made when missing; 0 after a report.
  std::uint32_t tree_object(const char* tree, std::uint32_t type_name, int line);
  /// `name` with the default stage's name in front of it when the naming asks for it.
  std::string gate_name(const char* name) const;
  /// `name` between bars after its check as a name; false after the check's report.
  bool quoted_name(const std::string& name, std::string& text);
  /// `text` checked as an expression on its own and appended in parentheses; false after
  /// the parse's report.
  bool checked_expression(const std::string& piece, std::string& text);
  /// The variable of `gate` in the object `holder`; the errors.
  int create_gate_variable(const XML_NODE& gate, std::uint32_t holder, bool own_tree);
  /// The rule of `gate` (and its manual rule) in the tree object `tree`; the errors.
  int build_rules(const XML_NODE& gate, std::uint32_t tree);
  /// The action text of the manual rule of `assign` into `text`; false after a report.
  bool write_manual_action(const XML_NODE& assign, std::string& text);
  /// The object named `name`, null when none.
  VRL1_OBJECT* object(std::uint32_t name) const;
  /// Errors reported since the reader started the file.
  std::uint32_t errors_so_far() const;

  VRL0_MODEL& study_;              ///< The model, with its configurations.
  std::uint32_t k_ = 0;            ///< XML-pool handle of the K of the gate converted.
  std::uint32_t type_ = 0;         ///< XML-pool handle of the TYPE of the gate converted.
  std::uint32_t tree_type_ = 0;    ///< Class of the file's tree object.
  std::uint32_t start_errors_ = 0; ///< The reporter's error count when the file started.
};

/// Loads the fault-tree description `path` into `model` (nothing for an empty or null
/// path); true on success.
bool load_eirm_file(VRL0_MODEL& model, const char* path);

#endif
