// vrl1_graphic.h: the graphic description of types read from the XML knowledge base:
// connection points with the connections they accept and their filling rules, graphic
// variants, and the words of the filling rules.
#ifndef VRLP_MODEL_VRL1_GRAPHIC_H
#define VRLP_MODEL_VRL1_GRAPHIC_H

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "model/file_read_elt.h"
#include "utils/bloctab.h"
#include "utils/dyntab.h"

class SYMBOL_POOL;
class VRL1_EXPRESSION_TAB;
class VRL1_TYPE;
class VRL1_TYPE_TAB;
class VRL1_VERIF_ENVIRONNEMENT;
class XML_NODE;

/// Filling-rule codes 1-8 (0 none).
constexpr int CONNECTION_RULE_LAST = 8;

/// Fills the table of filling-rule and instance words; later calls change nothing.
void init_connection_rule_words();
/// The code whose fixed word or keyword text in the current language is `tag`,
/// searched from 8 down to 1; 0 when none.
int connection_rule_code(const char* tag);
/// The keyword text of `code` in the current language; "INCONNU" / "UNKNOWN" outside 1-8.
const char* connection_rule_keyword(int code);

/// Kinds of connection points.
constexpr int CNX_POINT_OTHER = 0;
constexpr int CNX_POINT_START = 1;  ///< Start point of a link.
constexpr int CNX_POINT_END = 2;    ///< End point of a link.
constexpr int CNX_POINT_NODE = 3;   ///< Connection point of a node.

class VRL1_CNX_POINT;

/// A connection a point accepts: from the points named `name` (any when 0) of type
/// `type`, with the interfaces each filling rule fills.
struct VRL1_ACCEPTED_CNX : FILE_READ_ELT {
  /// Reads the element; false when a report made inside returned 1.
  bool read_xml(const XML_NODE& element, SYMBOL_POOL& pool);
  /// Checks the accepted type, the filling rules the point's kind allows, then the
  /// filling against the accepted type and its descendants. The error count.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env, const VRL1_CNX_POINT& point) const;

  std::uint32_t name = 0;  ///< Accepted point's name, 0 any.
  std::uint32_t type = 0;  ///< Accepted type's name.
  BLOCTAB<std::uint32_t> rules[CONNECTION_RULE_LAST + 1];  ///< Interfaces by code; 0 unused.

 private:
  int verify_filling(VRL1_VERIF_ENVIRONNEMENT& env, const VRL1_CNX_POINT& point, const VRL1_TYPE& candidate) const;
  int verify_rules(VRL1_VERIF_ENVIRONNEMENT& env, const VRL1_CNX_POINT& point, const VRL1_TYPE& candidate) const;
};

/// A connection point of a type.
class VRL1_CNX_POINT : public FILE_READ_ELT {
 public:
  /// Reads the element; `autoh` refuses an explicit inheritance. True without error.
  bool read_xml(const XML_NODE& element, SYMBOL_POOL& pool, bool autoh);
  /// Takes kind and accepted connections of the point it inherits from; the error count.
  int inherit(const VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool);
  /// Verifies every accepted connection; the error count.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env) const;

  std::int32_t errors = 0;         ///< Errors counted on the point.
  std::uint32_t owner = 0;         ///< Type holding the point.
  std::uint32_t inherited_from = 0;  ///< HERITE_DU_TYPE, 0 none.
  std::uint32_t name = 0;          ///< NOM, or the start or end word, 0 for a nameless node point.
  BLOCTAB<VRL1_ACCEPTED_CNX> accepted{10};  ///< Accepted connections.
  std::int32_t kind = CNX_POINT_OTHER;       ///< CNX_POINT_*.
};

/// A graphic variant of a type: a picture chosen by a condition and a display mode.
class VRL1_GR_VARIANT : public FILE_READ_ELT {
 public:
  /// Reads the element, parsing its condition and parameters into `table`; `autoh`
  /// refuses an explicit inheritance. True without error.
  bool read_xml(const XML_NODE& element, VRL1_EXPRESSION_TAB& table, SYMBOL_POOL& pool, bool autoh);
  /// Takes condition and display mode of the variant it inherits from; the error count.
  int inherit(const VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool);
  /// Checks the display mode, the condition (boolean) and the parameters; the error count.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env);

  std::uint32_t name = 0;            ///< NOM.
  std::int32_t errors = 0;           ///< Errors counted on the variant.
  std::uint32_t owner = 0;           ///< Type holding the variant.
  std::uint32_t inherited_from = 0;  ///< HERITE_DU_TYPE, 0 none.
  std::uint32_t condition = 0;       ///< CONDITION, an expression number, 0 none.
  std::uint32_t display_mode = 0;    ///< VISUALISATION name, 0 none.
  DYNTAB<std::uint32_t> parameters;  ///< PARAMETRES expression numbers.
};

/// The first point (variant) named `name` of `list`, null when none.
const VRL1_CNX_POINT* find_cnx_point(const BLOCTAB<VRL1_CNX_POINT>& list, std::uint32_t name);
const VRL1_GR_VARIANT* find_gr_variant(const BLOCTAB<VRL1_GR_VARIANT>& list, std::uint32_t name);

/// Tag tests of the XML knowledge base: the fixed tag, or the text of `keyword` in the
/// keyword catalogue's current language.
bool xml_tag_is(const XML_NODE& node, const char* fixed, const char* keyword);
/// First child of `node` that passes `xml_tag_is`, null when none.
const XML_NODE* xml_child(const XML_NODE& node, const char* fixed, const char* keyword);
/// Positions of the records of a block list by name, for readers that add many records
/// and look for a first one of the same name; the first of a name wins.
template <class RECORD>
class NAME_POSITIONS {
 public:
  explicit NAME_POSITIONS(const BLOCTAB<RECORD>& list) : list_(list) {
    for (unsigned int k = list.count(); k >= 1; --k) positions_[list.at(k)->name] = k;
  }
  /// The first record named `name`, null when none.
  const RECORD* find(std::uint32_t name) const {
    auto found = positions_.find(name);
    return found == positions_.end() ? nullptr : list_.at(found->second);
  }
  /// Notes the record just appended to the list.
  void appended() { positions_.emplace(list_.at(list_.count())->name, list_.count()); }

 private:
  const BLOCTAB<RECORD>& list_;
  std::unordered_map<std::uint32_t, unsigned int> positions_;  ///< Looked up, never iterated.
};

/// Appends `value`, interned in `pool`, to `list` unless `seen` (the names of `list`)
/// holds it, which is reported with SCAN_name_used_twice_warning. False when the report
/// returned 1.
bool add_name_once(BLOCTAB<std::uint32_t>& list, std::unordered_set<std::uint32_t>& seen, const char* value,
                   SYMBOL_POOL& pool);

#endif
