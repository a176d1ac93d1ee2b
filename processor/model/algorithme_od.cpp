// algorithme_od.cpp: DO algorithms: their XML form, the checks of their settings, the
// run of a rules algorithm over the objects and the block-building pass, with the names
// they give objects.
#include "model/algorithme_od.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "expressions/expression_printing.h"
#include "expressions/vrl1_environnement.h"
#include "model/vrl1_model.h"
#include "model/vrl1_object.h"
#include "model/vrl1_type.h"
#include "model/vrl_inter.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {

/// Last value given to a generated "OD_" name.
std::uint32_t od_counter = 0;

const char* text(const SYMBOL_POOL& pool, std::uint32_t name) { return pool.text_or_empty(name); }

// The checks in this file ignore this result and count errors by comparing the reporter's
// error_count() before and after.
int report(const char* id) { return main_reporter().report(id) ? 1 : 0; }
int report(const char* id, const char* argument) { return main_reporter().report(id, argument) ? 1 : 0; }

/// Whether `node` is tagged `fixed` or the current-language text of keyword `id`.
bool tag_is(const XML_NODE& node, const char* fixed, const char* id) {
  // Both spellings are accepted, so an element written with the fixed tags by write_xml reads back
  // whatever the current language is.
  const char* name = node.name();
  return std::strcmp(name, fixed) == 0 || std::strcmp(name, keyword_text(SYMBOL_ID(id).id)) == 0;
}

/// The name settings of an algorithm with their fixed tags and keyword ids, in the order
/// they are written.
struct NAME_SETTING {
  // A pointer to member lets one table drive the test in builds_blocks, the reading and the
  // writing; a new name setting needs just a row here.
  std::uint32_t ALGORITHME_OD::*field;
  const char* tag;
  const char* keyword;
};
constexpr NAME_SETTING NAME_SETTINGS[] = {
    {&ALGORITHME_OD::component_type, "TYPE_COMPOSANT", "VRL1_comp_class_keyword"},
    {&ALGORITHME_OD::block_components, "BO_INTERFACE_COMP", "VRL1_ob_int_comp_keyword"},
    {&ALGORITHME_OD::block_downstream, "BO_INTERFACE_AVAL", "VRL1_ob_int_down_keyword"},
    {&ALGORITHME_OD::block_upstream, "BO_INTERFACE_AMONT", "VRL1_ob_int_up_keyword"},
    {&ALGORITHME_OD::component_downstream, "COMP_INTERFACE_AVAL", "VRL1_comp_int_down_keyword"},
    {&ALGORITHME_OD::component_upstream, "COMP_INTERFACE_AMONT", "VRL1_comp_int_up_keyword"},
    {&ALGORITHME_OD::component_block, "COMP_INTERFACE_BO", "VRL1_comp_int_ob_keyword"},
    {&ALGORITHME_OD::naming_type, "TYPE_NOMMAGE", "VRL1_naming_class_keyword"},
    {&ALGORITHME_OD::naming_interface, "INTERFACE_NOMMAGE", "VRL1_naming_int_keyword"},
};

/// One block-building pass: the block each component was put in, by name.
class BLOCK_BUILDER {
 public:
  // Holds references only, so the algorithm and environment must outlive it. Each pass starts with
  // an empty component map, because execute makes a new builder per run.
  BLOCK_BUILDER(ALGORITHME_OD& algorithm, VRL0_INST_ENVIRONNEMENT& env)
      : algorithm_(algorithm), env_(env), model_(env.model()) {}

  int run();

 private:
  VRL1_OBJECT* object(std::uint32_t name) const { return model_.find_object(name); }
  // Answers 0 for a component not yet in a block, so callers can use the result directly as a
  // condition.
  std::uint32_t block_of(std::uint32_t component) const {
    auto found = blocks_.find(component);
    return found == blocks_.end() ? 0 : found->second;
  }
  bool is_of_type(const VRL1_OBJECT& o, std::uint32_t type) const { return o.is_of_type(model_.types, type); }
  int build(std::uint32_t component, std::uint32_t given_name);
  void follow(std::uint32_t start, std::uint32_t block, bool downstream);
  void rename_block(std::uint32_t block, std::uint32_t new_name);
  // An interface setting left at 0 makes this a no-op, as does a holder that no longer exists, so
  // optional links need no test at the call.
  void connect(std::uint32_t holder, std::uint32_t interface, std::uint32_t connected) {
    VRL1_OBJECT* o = interface ? object(holder) : nullptr;
    if (o) o->connect(env_, interface, connected);
  }

  ALGORITHME_OD& algorithm_;
  VRL0_INST_ENVIRONNEMENT& env_;
  VRL1_MODEL& model_;
  std::map<std::uint32_t, std::uint32_t> blocks_;  ///< Component name -> block name.
};

// Walks a snapshot of the object names, because build adds blocks to the table while the loop
// runs; blocks made in this pass are therefore not visited. Returns the sum of the errors of the
// blocks built.
int BLOCK_BUILDER::run() {
  std::vector<std::uint32_t> names;
  for (unsigned int k = 1; k <= model_.objects.count(); ++k) names.push_back(model_.objects.at(k)->name);
  int result = 0;
  for (std::uint32_t name : names) {
    const VRL1_OBJECT* p = object(name);
    if (!p) continue;
    // A naming object gives its own name to the block of the component it points at. If C1 was met
    // first and its chain took in C2, the block is BO_C1; a later naming object P1 pointing at C2
    // renames it BO_P1. If C2 has no block yet, one is built from it under that name. When several
    // naming objects point into one chain, the last one met decides the name.
    if (algorithm_.naming_type && is_of_type(*p, algorithm_.naming_type)) {
      const VRL0_INTERFACE* naming = p->interfaces.find_by_name(algorithm_.naming_interface);
      // Without exactly one named object there is no single component to name, so the naming
      // object is passed over without an error.
      if (!naming || naming->objects.count() != 1) continue;
      const std::uint32_t named = *naming->objects.at(1);
      const VRL1_OBJECT* q = object(named);
      if (!q || !is_of_type(*q, algorithm_.component_type)) continue;
      if (const std::uint32_t block = block_of(named))
        rename_block(block, make_block_name(model_.names, model_.objects, name));
      else
        result += build(named, name);
    } else if (is_of_type(*p, algorithm_.component_type) && !block_of(name) && p->kind <= 3) {
      // A component no block has taken yet starts one under its own name. The kind test limits
      // only what starts a block here; follow does not look at the kind, so other kinds can still
      // be taken in along a chain.
      result += build(name, name);
    }
  }
  return result;
}

// Makes one block and fills it from `component` outwards. The type's contents are inherited before
// anything is connected, and the check runs while the block has no components yet. Errors are
// returned but do not stop the filling: the block is recorded and the chains are followed all the
// same.
int BLOCK_BUILDER::build(std::uint32_t component, std::uint32_t given_name) {
  const std::uint32_t name = make_block_name(model_.names, model_.objects, given_name);
  model_.add_object(VRL1_OBJECT(name, algorithm_.built_type(), false));
  VRL1_OBJECT* block = object(name);
  if (!block) return 1;
  block->kind = VRL1_OBJECT::OD_BUILT;
  int errors = block->inherit_type_contents(model_.types, model_.names, model_.domains);
  if (errors == 0) {
    VRL1_VERIF_ENVIRONNEMENT check(model_);
    errors = block->verify(check);
  }
  algorithm_.built_objects.append(name);
  // The two walks share their starting component. The first one registers it, and the second
  // passes over it thanks to the `first` exception in follow.
  follow(component, name, true);
  follow(component, name, false);
  return errors;
}

// From `start`, the components in series are put in `block` until the chain ends, forks
// or joins; blocks met at a fork or a junction are linked to `block`.
void BLOCK_BUILDER::follow(std::uint32_t start, std::uint32_t block, bool downstream) {
  // Walking upstream uses the same code with the roles swapped: forward is then the upstream
  // interface and reverse the downstream one, both on the components and on the blocks.
  const std::uint32_t forward = downstream ? algorithm_.component_downstream : algorithm_.component_upstream;
  const std::uint32_t reverse = downstream ? algorithm_.component_upstream : algorithm_.component_downstream;
  const std::uint32_t block_forward = downstream ? algorithm_.block_downstream : algorithm_.block_upstream;
  const std::uint32_t block_backward = downstream ? algorithm_.block_upstream : algorithm_.block_downstream;
  // Records the link on both blocks, so neither has to be visited again: the other block goes into
  // this one's forward interface and this one into the other's backward interface.
  auto link = [&](std::uint32_t other) {
    connect(block, block_forward, other);
    connect(other, block_backward, block);
  };
  std::uint32_t x = start;
  // Every turn after the first either registers a component that had no block or leaves, so the
  // loop ends even on cyclic connections.
  for (bool first = true;; first = false) {
    VRL1_OBJECT* component = object(x);
    if (!component) return;
    if (!block_of(x)) {
      connect(block, algorithm_.block_components, x);
      connect(x, algorithm_.component_block, block);
      blocks_[x] = block;
    } else if (!first) {
      // A component met again closes a ring. With A to B to A, the walk from A takes in A and B,
      // comes back to A, finds it registered and stops.
      return;
    }
    const VRL0_INTERFACE* next = component->interfaces.find_by_name(forward);
    const unsigned int count = next ? next->objects.count() : 0;
    // An absent interface and an empty one both mean the end of the chain.
    if (count == 0) return;
    if (count >= 2) {
      // At a fork only the neighbours already in a block can be linked. Take A feeding B and C,
      // with A handled first: BO_A finds no block on either side and links nothing. When BO_B is
      // built later, its upstream walk reaches A, sees two objects in A's forward interface and
      // makes the link between BO_B and BO_A in both directions.
      for (unsigned int k = 1; k <= count; ++k)
        if (const std::uint32_t other = block_of(*next->objects.at(k))) link(other);
      return;
    }
    const std::uint32_t y = *next->objects.at(1);
    const VRL1_OBJECT* neighbour = object(y);
    const VRL0_INTERFACE* back = neighbour ? neighbour->interfaces.find_by_name(reverse) : nullptr;
    // The neighbour joins the chain only if its reverse interface holds exactly one object.
    // Otherwise it is a junction, or cannot be checked, and belongs to another block, which is
    // linked if it already exists.
    if (!back || back->objects.count() != 1) {
      if (const std::uint32_t other = block_of(y)) link(other);
      return;
    }
    if (y == x) return;
    x = y;
  }
}

// The name is held in three places that must change together: the object table, the component map
// and the list of built objects. An old name left in the map would make later links look for a
// block that is no longer there. `new_name` must be free, which make_block_name sees to.
void BLOCK_BUILDER::rename_block(std::uint32_t block, std::uint32_t new_name) {
  model_.objects.rename_object(block, new_name);
  for (auto& entry : blocks_)
    if (entry.second == block) entry.second = new_name;
  for (unsigned int k = 1; k <= algorithm_.built_objects.count(); ++k)
    if (*algorithm_.built_objects.at(k) == block) *algorithm_.built_objects.at(k) = new_name;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Names.

bool is_od_generated_name(const SYMBOL_POOL& pool, std::uint32_t name) {
  // Only the prefix is read, so an object that was given such a name by hand answers true as well.
  const char* value = pool.text_or_empty(name);
  return std::strncmp(value, "BO_", 3) == 0 || std::strncmp(value, "OD_", 3) == 0;
}

// Appends underscores until no object has the name: for P1 it tries BO_P1, then BO_P1_, then
// BO_P1__. Text that is in the pool without naming an object is still free to use.
std::uint32_t make_block_name(SYMBOL_POOL& pool, const VRL1_OBJECT_TAB& objects, std::uint32_t name) {
  std::string candidate = std::string("BO_") + pool.text_or_empty(name);
  for (;;) {
    // Looking up before interning keeps rejected candidates from being added to the pool.
    const std::uint32_t found = pool.find(candidate.c_str());
    if (!found || !objects.find_by_name(found)) return pool.intern(candidate.c_str());
    candidate += '_';
  }
}

// With a suffix there is one candidate, and 0 means that an object already has it, which the
// caller must handle. Without a suffix the counter supplies names until one is free, so the result
// is never refused.
std::uint32_t make_od_object_name(const VRL1_OBJECT_TAB& objects, SYMBOL_POOL& pool, const char* suffix) {
  if (suffix) {
    const std::uint32_t name = pool.intern((std::string("OD_") + suffix).c_str());
    return objects.find_by_name(name) ? 0 : name;
  }
  for (;;) {
    // The counter moves before use, and numbers found taken are consumed too: from 0, with an
    // object OD_1 present, the result is OD_2 and the counter stays at 2.
    const std::string candidate = "OD_" + std::to_string(++od_counter);
    const std::uint32_t found = pool.find(candidate.c_str());
    if (!found || !objects.find_by_name(found)) return pool.intern(candidate.c_str());
  }
}

// Restarting is harmless to existing objects, since make_od_object_name skips numbers still in
// use.
void reset_od_object_counter() { od_counter = 0; }

// ---------------------------------------------------------------------------------------
// Verification and execution.

bool ALGORITHME_OD::builds_blocks() const {
  // One name setting is enough to make verify apply the block checks. The choice made by execute
  // is narrower: it looks at component_downstream alone.
  if (component_type) return true;
  for (const NAME_SETTING& setting : NAME_SETTINGS)
    if (this->*setting.field) return true;
  return false;
}

// Besides checking, this completes the settings: an omitted component type or naming interface is
// deduced and stored in the algorithm, where the block-building pass reads it. It also empties the
// list of built objects. The result is the number of errors added to the reporter during the call.
int ALGORITHME_OD::verify(VRL1_VERIF_ENVIRONNEMENT& env) {
  const SYMBOL_POOL& pool = env.pool();
  const VRL1_TYPE_TAB& table = env.types();
  ERROR_MANAGER& reporter = main_reporter();
  POSITION_CONTEXT context(pool, *this, "VER_in_verify_OD_algorithme", text(pool, name));
  const std::uint32_t before = reporter.error_count();
  if (!name) report("VER_no_algo_name_defined");
  built_objects.clear();
  const VRL1_TYPE* built = nullptr;
  if (name) {
    bool missing = false;
    // The unsigned index counts down to 1 and the loop stops at 0, so it does not wrap; an empty
    // list is skipped.
    for (unsigned int k = types.count(); k >= 1; --k) {
      if (table.find_by_name(*types.at(k))) continue;
      report("VER_Built_Type_not_exist", text(pool, *types.at(k)));
      missing = true;
    }
    // `built` stays null if even one listed type is missing, which also turns off the block checks
    // below.
    if (!missing && types.count()) built = table.find_by_name(built_type());
    if (builds_blocks() && !built) report("VER_no_built_type");
    if (loop && !env.find_algorithm(loop)) report("VER_loop_algo_not_defined", text(pool, loop));
  }
  // The block checks run only when nothing was reported so far, so one wrong name does not bring a
  // string of follow-on errors.
  if (reporter.error_count() == before && built && builds_blocks()) {
    // The component interface must accept any number of components. Declared bounds 0..-1 and
    // 1..-1 pass, as does a minimum of -1; bounds such as 1..4 are refused.
    const VRL1_INTERFACE* components = built->interfaces.find_by_name(block_components);
    if (!components)
      report("VER_bo_int_comp_not_exist");
    else if (components->card_min != -1 &&
             !((components->card_min == 0 || components->card_min == 1) && components->card_max == -1))
      report("VER_bo_int_comp_cardinal_error");
    struct BLOCK_LINK {
      std::uint32_t interface;
      const char *absent, *kind, *cardinal;
    };
    for (const BLOCK_LINK& link :
         {BLOCK_LINK{block_downstream, "VER_bo_int_down_not_exist", "VER_bo_int_down_kind_error", "VER_bo_int_down_cardinal_error"},
          BLOCK_LINK{block_upstream, "VER_bo_int_up_not_exist", "VER_bo_int_up_kind_error", "VER_bo_int_up_cardinal_error"}}) {
      // A link between blocks is optional: with the setting at 0 there is nothing to check, and
      // connect ignores it during the run.
      if (!link.interface) continue;
      const VRL1_INTERFACE* declaration = built->interfaces.find_by_name(link.interface);
      if (!declaration) {
        report(link.absent);
        continue;
      }
      // The kind must be the built type itself, not a parent or a derived type, because what gets
      // connected here is another block of this algorithm.
      if (declaration->kind != built->name) report(link.kind);
      if (declaration->card_min != -1) report(link.cardinal);
    }
    // The default is deduced before the component checks, which all depend on this type.
    if (!component_type && components) component_type = components->kind;
    const VRL1_TYPE* component = table.find_by_name(component_type);
    if (component && components && !component->is_kind_of(components->kind)) report("VER_bo_int_comp_type_error");
    if (component) {
      struct COMPONENT_LINK {
        std::uint32_t interface;
        const char *absent, *subtype;
      };
      // Unlike the block links above, these two have no skip for an unset name, since the walk
      // along the chains needs both directions.
      for (const COMPONENT_LINK& link :
           {COMPONENT_LINK{component_downstream, "VER_comp_int_down_type_error", "VER_comp_int_down_subtype_error"},
            COMPONENT_LINK{component_upstream, "VER_comp_int_up_type_error", "VER_comp_int_up_subtype_error"}}) {
        const VRL1_INTERFACE* declaration = component->interfaces.find_by_name(link.interface);
        if (!declaration) {
          report(link.absent);
          continue;
        }
        const VRL1_TYPE* kind = table.find_by_name(declaration->kind);
        // follow puts neighbours in a block without looking at their type, so it relies on this
        // rule to meet components only.
        if (!kind || !kind->is_kind_of(component->name)) report(link.subtype);
      }
      if (component_block) {
        const VRL1_INTERFACE* declaration = component->interfaces.find_by_name(component_block);
        if (!declaration) {
          report("VER_comp_int_bo_definition_error");
        } else {
          if (!built->is_kind_of(declaration->kind)) report("VER_comp_int_bo_type_error");
          // A component has no block before the pass and receives one during it, so the minimum
          // may not exceed 0 and the maximum must leave room for one. Bounds 0..1 and 0..-1 pass;
          // 1..1 and 0..0 are refused.
          if (declaration->card_min > 0 || (declaration->card_max != -1 && declaration->card_max < 1))
            report("VER_comp_int_bo_cardinal_error");
        }
      }
    }
    if (naming_type) {
      const VRL1_TYPE* naming = table.find_by_name(naming_type);
      if (!naming) {
        report("VER_naming_type_error");
      } else {
        // With a single interface there is no doubt which one names the component; with several,
        // the setting must be given.
        if (!naming_interface && naming->interfaces.count() == 1) naming_interface = naming->interfaces.at(1)->name;
        if (!naming_interface) {
          report("VER_explicit_naming_int_error");
        } else if (const VRL1_INTERFACE* declaration = naming->interfaces.find_by_name(naming_interface)) {
          // This matches the pass itself, which passes over a naming object that does not hold
          // exactly one object.
          if (declaration->card_min != 1 || declaration->card_max != 1) report("VER_naming_cardinal_error");
          if (component && !component->is_kind_of(declaration->kind)) report("VER_naming_type_comp_error");
        } else {
          report("VER_naming_int_error");
        }
      }
    }
  }
  return static_cast<int>(reporter.error_count() - before);
}

// Runs one of two forms: the block-building pass when a downstream component interface is set, the
// rules otherwise. The environment knows the current algorithm only for the length of the run, and
// built_objects holds the result of the latest run alone.
int ALGORITHME_OD::execute(VRL0_INST_ENVIRONNEMENT& env) {
  env.set_current_algorithm(name);
  built_objects.clear();
  const SYMBOL_POOL& pool = env.pool();
  int result = 0;
  {
    POSITION_CONTEXT context(pool, *this, "OD_in_algo_execution", text(pool, name));
    if (trace_level) main_reporter().report_plain("OD_in_algo_execution", text(pool, name));
    result = component_downstream ? BLOCK_BUILDER(*this, env).run() : run_rules(env);
  }
  env.set_current_algorithm(0);
  return result;
}

int ALGORITHME_OD::run_rules(VRL0_INST_ENVIRONNEMENT& env) {
  VRL1_MODEL& model = env.model();
  // Objects made or removed by the rules never disturb the walk: it goes by name.
  std::vector<std::uint32_t> names;
  for (unsigned int k = 1; k <= model.objects.count(); ++k) names.push_back(model.objects.at(k)->name);
  int result = 0;
  for (std::uint32_t object_name : names) {
    // Any non-zero result ends the walk, including -2, which is turned into 0 at the end.
    if (result != 0) break;
    // Looked up again on each turn, because the rules of an earlier object may have removed this
    // one.
    VRL1_OBJECT* object = model.find_object(object_name);
    if (object && object->kind <= 3) result = object->execute_algorithm_rules(env, true);
  }
  // Gathers the objects that have kind 5 after the walk, lists them as built and changes their
  // kind to OD_BUILT. This is done even when the walk stopped early, so what was already made is
  // still recorded.
  for (unsigned int k = 1; k <= model.objects.count(); ++k) {
    VRL1_OBJECT* object = model.objects.at(k);
    if (object->kind != 5) continue;
    built_objects.append(object->name);
    object->kind = VRL1_OBJECT::OD_BUILT;
  }
  // A result of -2 stops the walk without counting as a failure; other values go to the caller
  // unchanged.
  return result == -2 ? 0 : result;
}

// ---------------------------------------------------------------------------------------
// XML form.

bool ALGORITHME_OD::read_xml(const XML_NODE& element, SYMBOL_POOL& pool, VRL1_TYPE_TAB& type_table,
                             VRL1_EXPRESSION_TAB& expressions) {
  // Reads in two passes over the children, because a rule block is filed under the algorithm's
  // name, and the name may come after the block in the element. The types must already be in
  // `type_table`. Returns true when the reporter's error count has not moved.
  ERROR_MANAGER& reporter = main_reporter();
  const std::uint32_t before = reporter.error_count();
  const char* source = element.source_file_text();
  file = source && *source ? pool.intern(source) : 0;
  line = element.line;
  // Empty text gives 0, the value that the rest of the code reads as a setting not given.
  auto intern = [&](const char* value) { return *value ? pool.intern(value) : 0u; };
  for (unsigned int k = 1; k <= element.child_count(); ++k) {
    const XML_NODE& child = *element.child_at(k);
    const char* value = child.value(true);
    if (tag_is(child, "NOM_ALGO", "VRL1_algo_name_keyword")) {
      name = intern(value);
    } else if (tag_is(child, "BOUCLE", "VRL1_loop_keyword")) {
      loop = intern(value);
    } else if (tag_is(child, "TYPE_OD", "VRL1_do_class_keyword")) {
      if (*value) types.add(pool.intern(value));
    } else if (tag_is(child, "TRACE_LEVEL", "VRL1_trace_level_keyword")) {
      // Text that does not start with a number gives 0, which leaves the trace off.
      trace_level = static_cast<std::int32_t>(std::strtol(value, nullptr, 10));
    } else if (tag_is(child, "NOM_SYSTEME", "VRL1_system_name_keyword")) {
      if (!*value) continue;
      const std::uint32_t system = pool.intern(value);
      // The first declaration of a system is kept; a repeat is reported at its own position and
      // dropped.
      if (find_system(system)) {
        reporter.report_at(child.source_file_text(), child.line, "SCAN_name_used_twice_warning", value);
        continue;
      }
      VRL1_EQUATION_SYSTEM declared;
      declared.name = system;
      declared.file = file;
      declared.line = child.line;
      systems.append(declared);
    } else {
      // A tag that matches no row is passed over here, which is how rule blocks get through to the
      // second pass. If a setting is repeated, the last value stays.
      for (const NAME_SETTING& setting : NAME_SETTINGS)
        if (tag_is(child, setting.tag, setting.keyword)) this->*setting.field = intern(value);
    }
  }
  // Rule blocks once the settings are known; each goes to the type it names.
  for (unsigned int k = 1; k <= element.child_count(); ++k) {
    const XML_NODE& child = *element.child_at(k);
    if (!tag_is(child, "REGLES_TYPE", "VRL1_class_rules_keyword")) continue;
    ERROR_CONTEXT in_algorithm(reporter, element.source_file_text(), element.line, "ALL_in_the_algo", text(pool, name));
    const XML_NODE* type_child = nullptr;
    for (unsigned int j = 1; j <= child.child_count() && !type_child; ++j)
      if (tag_is(*child.child_at(j), "NOM_TYPE", "VRL1_class_name_keyword")) type_child = child.child_at(j);
    // Without a type name child, messages point at the rule block itself.
    const XML_NODE& position = type_child ? *type_child : child;
    const char* type_name = type_child ? type_child->value(true) : "";
    ERROR_CONTEXT in_type(reporter, position.source_file_text(), position.line, "ALL_in_the_type", type_name);
    // Uses find instead of intern, so a mistyped type name is not added to the pool.
    VRL1_TYPE* type = *type_name ? type_table.find_by_name(pool.find(type_name)) : nullptr;
    if (!type) {
      reporter.report("VER_type_not_defined", type_name);
      continue;
    }
    VRL1_ALGO_RULE_BLOCK block;
    // The block carries the algorithm's name because that is the key by which write_xml, and the
    // duplicate test below, find it within the type.
    block.name = name;
    block.owner = type->name;
    // A block that fails to read is left out as a whole, and the remaining blocks are still tried.
    if (block.read_xml(child, pool, expressions) != 0) continue;
    // A type holds one block per algorithm: the first is kept and later ones are reported.
    if (type->algo_rule_blocks().find_block(name))
      reporter.report("SCAN_algo_rules_defined_twice", text(pool, name));
    else
      type->edit_algo_rule_blocks().append(block);
  }
  return reporter.error_count() == before;
}

void ALGORITHME_OD::write_xml(XML_NODE& list, const SYMBOL_POOL& pool, const VRL1_TYPE_TAB& type_table,
                              const VRL1_EXPRESSION_TAB& expressions) const {
  // Settings are written under their fixed tags, which read_xml accepts in every language. Those
  // at 0 are omitted, and reading leaves them untouched.
  XML_NODE* element = list.add_child("ALGORITHME_OD");
  if (name) element->add_child("NOM_ALGO", text(pool, name));
  if (loop) element->add_child("BOUCLE", text(pool, loop));
  for (unsigned int k = 1; k <= types.count(); ++k) element->add_child("TYPE_OD", text(pool, *types.at(k)));
  for (const NAME_SETTING& setting : NAME_SETTINGS)
    if (this->*setting.field) element->add_child(setting.tag, text(pool, this->*setting.field));
  // The systems are written too: equations that name them would not verify read back.
  for (unsigned int k = 1; k <= systems.count(); ++k) element->add_child("NOM_SYSTEME", text(pool, systems.at(k)->name));
  // With a component type set, the element is complete here and no rule blocks are written.
  if (component_type) return;
  for (unsigned int k = 1; k <= type_table.count(); ++k) {
    const VRL1_TYPE& type = *type_table.at(k);
    const VRL1_ALGO_RULE_BLOCK* block = type.algo_rule_blocks().find_block(name);
    // Only a block of origin 0 is written out, under the type that holds it.
    if (!block || block->origin != 0) continue;
    XML_NODE* rules = element->add_child("REGLES_TYPE");
    // read_xml finds the owning type again through this child, so a rule block written without it
    // would be rejected.
    rules->add_child("NOM_TYPE", text(pool, type.name));
    block->write_xml(*rules, pool, expressions);
  }
}
