// model_verification.cpp: the verification driver of a knowledge base: coherence
// control, then the passes over types, stages and DO algorithms, then the reliability
// models of macro files and the system objects.
#include "expressions/vrl1_environnement.h"
#include "model/inherited_verification.h"
#include "model/vrl1_model.h"
#include "model/vrl1_object.h"
#include "model/vrl1_stage.h"
#include "model/vrl1_type.h"
#include "model/vrl_typobj.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

bool VRL1_MODEL::verify() {
  VRL1_VERIF_ENVIRONNEMENT env(*this);
  // Inherited rules are verified once where the result holds for the inheriting types;
  // the sharing lasts for this run only.
  VRL1_INHERITED_VERIFICATION sharing;
  struct SHARING_SCOPE {
    VRL1_TYPE_TAB& types;
    ~SHARING_SCOPE() { types.set_inherited_verification(nullptr); }
  } scope{types};
  if (share_inherited_verification) types.set_inherited_verification(&sharing);
  // Verification adds about as many nodes as reading made: the index grows for them at
  // once, into no more slots than they need. The plan lasts for this run only.
  struct GROWTH_PLAN {
    VRL1_EXPRESSION_TAB& expressions;
    ~GROWTH_PLAN() { expressions.plan_growth(0); }
  } plan{expressions};
  expressions.plan_growth(expressions.count() < (1u << 30) ? 2 * expressions.count() : 0);
  if (state != STATE_VERIFIED) {
    // Each pass handles the elements in the states it names; a pass run again only
    // handles those not done yet.
    bool (VRL1_MODEL::*const passes[])(VRL1_VERIF_ENVIRONNEMENT&) = {
        &VRL1_MODEL::coherence_control,      &VRL1_MODEL::resolve_type_inheritance,
        &VRL1_MODEL::verify_type_interfaces, &VRL1_MODEL::verify_stages_and_types,
        &VRL1_MODEL::verify_algorithms,
    };
    for (auto pass : passes) {
      if (state == STATE_VERIFIED) break;
      const bool passed = (this->*pass)(env);
      shared_rule_verifications = sharing.shared();
      shared_variables = sharing.shared_variables();
      taken_variable_verifications = sharing.taken_variables();
      if (!passed) {
        state = STATE_FAILED;
        return false;
      }
    }
  }
  state = STATE_VERIFIED;
  const bool macro_files = check_macro_files(env);
  const bool objects = verify_objects(env, true, false);
  // A failed final phase leaves the model failed, not verified.
  if (!(macro_files && objects)) {
    state = STATE_FAILED;
    return false;
  }
  // The knowledge base's system objects as declared, before any fact base overloads them.
  if (!system_objects_kept_) {
    for (unsigned int k = 1; k <= this->objects.count(); ++k)
      if (this->objects.at(k)->kind == VRL1_OBJECT::SYSTEM) declared_system_objects_.insert(*this->objects.at(k));
    system_objects_kept_ = true;
  }
  return true;
}

bool VRL1_MODEL::coherence_control(VRL1_VERIF_ENVIRONNEMENT&) {
  ERROR_MANAGER& reporter = main_reporter();
  ERROR_CONTEXT context(reporter, names.text_or_empty(file), line, "VER_in_coherence_control");
  int errors = 0;
  if (types.count() == 0) errors += reporter.report("VER_no_type_defined") ? 1 : 0;
  for (unsigned int k = 1; k <= systems.count(); ++k)
    if (!systems.at(k)->used)
      errors += reporter.report("VER_system_not_used_in_model", names.text_or_empty(systems.at(k)->name)) ? 1 : 0;
  for (unsigned int k = 1; k <= groups.count(); ++k)
    if (!groups.at(k)->used)
      errors += reporter.report("VER_group_not_used_in_model", names.text_or_empty(groups.at(k)->name)) ? 1 : 0;
  for (unsigned int k = 1; k <= stages.count(); ++k) {
    const VRL1_STAGE& stage = *stages.at(k);
    if (stage.used || stage.is_default) continue;
    errors += reporter.report("VER_stage_not_used_in_model", names.text_or_empty(stage.first_name())) ? 1 : 0;
  }
  for (unsigned int k = 1; k <= layers.count(); ++k) errors += layers.at(k)->verify(types, names);
  for (unsigned int k = 1; k <= filters.count(); ++k) errors += filters.at(k)->verify(types, names);
  for (unsigned int k = 1; k <= processing_models.count(); ++k)
    errors += processing_models.at(k)->verify(groups, display_modes, names);
  return errors == 0;
}

bool VRL1_MODEL::resolve_type_inheritance(VRL1_VERIF_ENVIRONNEMENT& env) {
  int errors = 0;
  for (unsigned int k = 1; k <= types.count(); ++k)
    if (types.at(k)->state == VRL1_TYPE::READ) errors += types.at(k)->resolve_inheritance(types, names);
  for (unsigned int k = 1; k <= types.count(); ++k)
    if (types.at(k)->state == VRL1_TYPE::RESOLVED) errors += types.at(k)->inherit_contents(types, names, domains);
  if (errors) return false;
  return inherit_objects(env);
}

bool VRL1_MODEL::inherit_objects(VRL1_VERIF_ENVIRONNEMENT&) {
  int errors = 0;
  for (unsigned int k = 1; k <= objects.count(); ++k)
    if (objects.at(k)->state == VRL1_OBJECT::READ)
      errors += objects.at(k)->inherit_type_contents(types, names, domains);
  return errors == 0;
}

bool VRL1_MODEL::verify_type_interfaces(VRL1_VERIF_ENVIRONNEMENT& env) {
  int errors = 0;
  // Declarations shared between types stay shared where their verifications agree.
  VRL1_VERIFIED_INTERFACES completed;
  VRL1_VERIFIED_INTERFACES* sharing = share_inherited_verification ? &completed : nullptr;
  for (unsigned int k = 1; k <= types.count(); ++k)
    if (types.at(k)->state == VRL1_TYPE::INHERITED) errors += types.at(k)->verify_interfaces(env, sharing);
  return errors == 0;
}

bool VRL1_MODEL::verify_stages_and_types(VRL1_VERIF_ENVIRONNEMENT& env) {
  int errors = 0;
  for (unsigned int k = 1; k <= stages.count(); ++k) errors += stages.at(k)->control(env);
  for (unsigned int k = 1; k <= types.count(); ++k)
    if (types.at(k)->state == VRL1_TYPE::INTERFACES_OK) errors += types.at(k)->verify(env);
  return errors == 0;
}

bool VRL1_MODEL::verify_algorithms(VRL1_VERIF_ENVIRONNEMENT& env) {
  int errors = 0;
  for (unsigned int k = 1; k <= algorithms.count(); ++k) {
    ALGORITHME_OD& algorithm = *algorithms.at(k);
    for (unsigned int t = 1; t <= algorithm.types.count(); ++t) od_built_types.add(*algorithm.types.at(t));
    errors += algorithm.verify(env);
  }
  return errors == 0;
}

namespace {
// Type control of the reliability-model types of one macro file, groups not counted as used.
int verify_models(VRL1_MACRO_FILE& file, VRL1_VERIF_ENVIRONNEMENT& env) {
  if (file.fiab_models.count() == 0) return 0;
  const std::uint8_t groups_used = env.groups_used;
  env.groups_used = 0;
  int errors = 0;
  for (unsigned int k = 1; k <= file.fiab_models.count(); ++k) errors += file.fiab_models.at(k)->verify(env);
  env.groups_used = groups_used;
  return errors;
}
int instantiate_models(VRL1_MACRO_FILE& file, VRL0_INST_ENVIRONNEMENT& env) {
  int errors = 0;
  for (unsigned int k = 1; k <= file.fiab_models.count(); ++k) errors += file.fiab_models.at(k)->instantiate(env);
  return errors;
}
}  // namespace

bool VRL1_MODEL::check_macro_files(VRL1_VERIF_ENVIRONNEMENT& env) {
  VRL0_INST_ENVIRONNEMENT instantiation(*this, false);
  int errors = 0;
  for (unsigned int k = 1; k <= macro_files.count(); ++k) {
    const int found = verify_models(*macro_files.at(k), env);
    if (found) {
      // A macro file whose reliability models fail their control is dropped; the last
      // record moves into its place and is checked next.
      remove_macro_file(k);
      set_current_macro_file(0);
      errors += found;
      --k;
    } else {
      errors += instantiate_models(*macro_files.at(k), instantiation);
    }
  }
  return errors == 0;
}

bool VRL1_MODEL::verify_objects(VRL1_VERIF_ENVIRONNEMENT& env, bool only_system, bool only_unverified) {
  int errors = 0;
  for (unsigned int k = 1; k <= objects.count(); ++k) {
    VRL1_OBJECT& object = *objects.at(k);
    if (only_system && object.kind != VRL1_OBJECT::SYSTEM) continue;
    if (only_unverified && object.state >= VRL1_OBJECT::CONTROLLED) continue;
    errors += object.verify(env);
  }
  return errors == 0;
}
