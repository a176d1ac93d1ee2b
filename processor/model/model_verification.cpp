// model_verification.cpp: the verification driver of a knowledge base: coherence
// control, then the passes over types, stages and DO algorithms, then the reliability
// models of macro files and the system objects.
#include "expressions/vrl1_environnement.h"
#include "model/vrl1_model.h"
#include "model/vrl1_object.h"
#include "model/vrl1_stage.h"
#include "model/vrl1_type.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

bool VRL1_MODEL::verify() {
  VRL1_VERIF_ENVIRONNEMENT env(*this);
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
      if (!(this->*pass)(env)) {
        state = STATE_FAILED;
        return false;
      }
    }
  }
  state = STATE_VERIFIED;
  const bool macro_files = check_macro_files(env);
  const bool objects = verify_objects(env, true, false);
  // A failed final phase leaves the model failed, not verified.
  if (!(macro_files && objects)) state = STATE_FAILED;
  return macro_files && objects;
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
  for (unsigned int k = 1; k <= types.count(); ++k)
    if (types.at(k)->state == VRL1_TYPE::INHERITED) errors += types.at(k)->verify_interfaces(env);
  return errors == 0;
}

bool VRL1_MODEL::verify_stages_and_types(VRL1_VERIF_ENVIRONNEMENT& env) {
  int errors = 0;
  for (unsigned int k = 1; k <= stages.count(); ++k) errors += stages.at(k)->control(env);
  for (unsigned int k = 1; k <= types.count(); ++k)
    if (types.at(k)->state == VRL1_TYPE::INTERFACES_OK) errors += types.at(k)->verify(env);
  return errors == 0;
}

bool VRL1_MODEL::verify_algorithms(VRL1_VERIF_ENVIRONNEMENT&) {
  // The types each algorithm builds; the algorithms' own verification comes with their rules.
  for (unsigned int k = 1; k <= algorithms.count(); ++k) {
    const ALGORITHME_OD& algorithm = *algorithms.at(k);
    for (unsigned int t = 1; t <= algorithm.types.count(); ++t) od_built_types.add(*algorithm.types.at(t));
  }
  return true;
}

bool VRL1_MODEL::check_macro_files(VRL1_VERIF_ENVIRONNEMENT&) {
  // Reliability-model types are verified and instantiated with their own type control.
  return true;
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
