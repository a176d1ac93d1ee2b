// algorithme_od.h: DO algorithms, the model transformations run before instantiation:
// rules algorithms and block-building algorithms, with their settings and systems.
#ifndef VRLP_MODEL_ALGORITHME_OD_H
#define VRLP_MODEL_ALGORITHME_OD_H

#include <cstdint>

#include "model/file_read_elt.h"
#include "model/vrl1_algo_rules.h"
#include "model/vrl_hname_tab.h"

class SYMBOL_POOL;
class XML_NODE;
class VRL1_OBJECT;
class VRL1_OBJECT_TAB;
class VRL1_TYPE_TAB;
class VRL1_EXPRESSION_TAB;
class VRL1_VERIF_ENVIRONNEMENT;
class VRL0_INST_ENVIRONNEMENT;

/// A DO algorithm. A rules algorithm runs on every object the rule block its type
/// declares for it; a block-building algorithm (some component or block setting given)
/// groups chains of components in series into blocks of its built type.
class ALGORITHME_OD : public FILE_READ_ELT {
 public:
  ALGORITHME_OD() = default;
  explicit ALGORITHME_OD(std::uint32_t name_handle) : name(name_handle) {}

  /// Checks the settings against the model's types and interfaces; the error count.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Runs the algorithm once over the model's objects: 0 on success, else an error count
  /// or the failing result of a rule.
  int execute(VRL0_INST_ENVIRONNEMENT& env);
  /// Reads an ALGORITHME_OD element, its rule blocks going to the types of `types`;
  /// true when nothing was reported.
  bool read_xml(const XML_NODE& element, SYMBOL_POOL& pool, VRL1_TYPE_TAB& types, VRL1_EXPRESSION_TAB& expressions);
  /// Adds the ALGORITHME_OD element under `list`, with the rule blocks the types of
  /// `types` declare for it.
  void write_xml(XML_NODE& list, const SYMBOL_POOL& pool, const VRL1_TYPE_TAB& types,
                 const VRL1_EXPRESSION_TAB& expressions) const;

  /// Whether one of the component, block or naming settings is given.
  bool builds_blocks() const;
  /// The equation system named `system`, null when none.
  VRL1_EQUATION_SYSTEM* find_system(std::uint32_t system) { return find_equation_system(systems, system); }
  /// The built type (first TYPE_OD name), 0 when none.
  std::uint32_t built_type() const { return types.count() ? *types.at(1) : 0; }

  std::uint32_t loop = 0;                 ///< BOUCLE: name of the loop algorithm.
  std::uint32_t name = 0;                 ///< NOM_ALGO, the table key.
  std::uint32_t component_type = 0;       ///< TYPE_COMPOSANT.
  std::uint32_t block_components = 0;     ///< BO_INTERFACE_COMP.
  std::uint32_t block_upstream = 0;       ///< BO_INTERFACE_AMONT.
  std::uint32_t block_downstream = 0;     ///< BO_INTERFACE_AVAL.
  std::uint32_t component_upstream = 0;   ///< COMP_INTERFACE_AMONT.
  std::uint32_t component_downstream = 0; ///< COMP_INTERFACE_AVAL.
  std::uint32_t component_block = 0;      ///< COMP_INTERFACE_BO.
  std::uint32_t naming_type = 0;          ///< TYPE_NOMMAGE.
  std::uint32_t naming_interface = 0;     ///< INTERFACE_NOMMAGE.
  std::int32_t trace_level = 0;           ///< 0 no trace.
  VRL1_EQUATION_SYSTEM_LIST systems{10};  ///< One per NOM_SYSTEME.
  BLOCTAB<std::uint32_t> built_objects{10};  ///< Names of the objects the last run built.
  VRL_HNAME_TAB types;                    ///< TYPE_OD names; the first is the built type.

 private:
  /// Runs each object's start rules (then exit rules), in table order, while all succeed;
  /// the objects the rules created become built objects.
  int run_rules(VRL0_INST_ENVIRONNEMENT& env);
};

/// DO algorithms keyed by name (5 buckets).
class ALGORITHME_OD_TAB : public HTABLE<ALGORITHME_OD> {
 public:
  ALGORITHME_OD_TAB() : HTABLE<ALGORITHME_OD>(5, 10, &same_name, &name_hash) {}
  ALGORITHME_OD* find_name(std::uint32_t name) const {
    ALGORITHME_OD key;
    key.name = name;
    return find(key);
  }
  ALGORITHME_OD* find_by_name(std::uint32_t name) const { return find_name(name); }

 private:
  static std::uint32_t name_hash(const ALGORITHME_OD* algorithm) { return algorithm->name; }
  static bool same_name(const ALGORITHME_OD* algorithm, const ALGORITHME_OD* key) {
    return algorithm->name == key->name;
  }
};

/// Whether the text of `name` starts with "BO_" or "OD_", as DO algorithms name objects.
bool is_od_generated_name(const SYMBOL_POOL& pool, std::uint32_t name);
/// "BO_" + the text of `name`, with "_" appended until no object has that name; interned.
std::uint32_t make_block_name(SYMBOL_POOL& pool, const VRL1_OBJECT_TAB& objects, std::uint32_t name);
/// With `suffix`: "OD_" + suffix interned, 0 when an object has that name. Without:
/// "OD_" + the next value of a process-wide counter that names no object.
std::uint32_t make_od_object_name(const VRL1_OBJECT_TAB& objects, SYMBOL_POOL& pool, const char* suffix);
/// Sets the counter of generated "OD_" names back to 0, as each run of the algorithms does.
void reset_od_object_counter();

#endif
