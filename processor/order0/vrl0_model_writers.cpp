// vrl0_model_writers.cpp: an instantiated model written out as order-0 text and as a
// compiled model.
#include <ostream>
#include <vector>

#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "expressions/vrl1_environnement.h"
#include "model/text_forms.h"
#include "order0/compiled_model_builder.h"
#include "order0/vrl0_model.h"
#include "utils/binfile.h"
#include "utils/symbol_pool.h"

std::uint32_t order0_default_stage_number = 0;

namespace {

/// Keyword ids of the writers, interned once.
std::uint32_t keyword_id(int which) {
  static const SYMBOL_ID ids[] = {
      SYMBOL_ID("INST_order_stage_keyword"),     SYMBOL_ID("INST_order_stage_keyword_macro"),
      SYMBOL_ID("INST_default_stage_keyword"),   SYMBOL_ID("INST_group_all_keyword"),
      SYMBOL_ID("INST_group_without_name_keyword"),
  };
  return ids[which];
}
enum { ORDER_STAGE, ORDER_STAGE_MACRO, DEFAULT_STAGE, GROUP_WITHOUT_GROUP, GROUP_OF_ALL };

const char* keyword(int which) { return keyword_text(keyword_id(which)); }

/// One place of the merged stage order: a stage of the current macro file, the default
/// stage the model lacks, or a stage of the model.
struct STAGE_PLACE {
  const VRL1_STAGE* stage = nullptr;  ///< Null for the default stage.
  bool of_model = false;
};

/// The stages in the order both writers give them: before model stage n, the macro-file
/// stages not yet placed whose position is at most n; before the first model stage the
/// default stage when no model stage carries `default_name`; the macro-file stages left
/// at the end.
std::vector<STAGE_PLACE> merged_stages(const VRL0_MODEL& model, const VRL1_MACRO_FILE* macro,
                                       std::uint32_t default_name) {
  std::vector<STAGE_PLACE> places;
  const unsigned int macro_count = macro ? macro->stages.count() : 0;
  std::vector<bool> placed(macro_count + 1, false);
  bool default_present = default_name != 0 && find_stage(model.stages, default_name) != nullptr;
  for (unsigned int n = 1; n <= model.stages.count(); ++n) {
    for (unsigned int k = 1; k <= macro_count; ++k)
      if (!placed[k] && macro->stages.at(k)->number <= static_cast<std::int32_t>(n)) {
        places.push_back({macro->stages.at(k), false});
        placed[k] = true;
      }
    if (n == 1 && !default_present) places.push_back({nullptr, false});
    places.push_back({model.stages.at(n), true});
  }
  for (unsigned int k = 1; k <= macro_count; ++k)
    if (!placed[k]) places.push_back({macro->stages.at(k), false});
  return places;
}

/// The objects in writing order: those the instantiation did not make, then those it made.
std::vector<VRL1_OBJECT*> objects_in_order(VRL0_MODEL& model) {
  std::vector<VRL1_OBJECT*> ordered;
  for (int pass = 0; pass < 2; ++pass)
    for (unsigned int k = 1; k <= model.objects.count(); ++k) {
      VRL1_OBJECT* object = model.objects.at(k);
      if ((object->kind == VRL0_MODEL::OBJECT_OF_INSTANTIATION) == (pass == 1)) ordered.push_back(object);
    }
  return ordered;
}

}  // namespace

void VRL0_MODEL::write_vrl0_text(std::ostream& stream) {
  // Reals are written so that they read back to the same value.
  EXACT_REAL_PRINTING exact;
  if ((output_flags & OUTPUT_INSTANTIATED) == 0) {
    for (unsigned int k = 1; k <= objects.count(); ++k)
      objects.at(k)->write_text(stream, domains, names, expressions, nullptr, false, true);
    return;
  }
  const bool objects_only = (output_flags & OUTPUT_OBJECTS_ONLY) != 0;
  VRL1_MACRO_FILE* macro = current_macro_file();
  bool flag_mark = false;
  if (!objects_only) {
    if (instantiation_flags & KEEP_INSTANTIATION)
      for (unsigned int k = 1; k <= configurations.count() && !flag_mark; ++k)
        flag_mark = configurations.at(k)->type == CONFIG_DRAPEAU;
    const bool macro_order = (output_flags & OUTPUT_MACRO_STAGE_ORDER) && macro == nullptr;
    stream << keyword(macro_order ? ORDER_STAGE_MACRO : ORDER_STAGE) << '\n';
    for (const STAGE_PLACE& place : merged_stages(*this, macro, names.find(keyword(DEFAULT_STAGE)))) {
      if (place.stage)
        place.stage->write_text(stream, names, expressions, false);
      else
        stream << '\t' << keyword(DEFAULT_STAGE) << ";\n";
    }
  }
  write_name_declarations(stream, systems, "INST_system_name_keyword", names);
  bool named_group = false;
  for (unsigned int k = 1; k <= selected_groups.count() && !named_group; ++k)
    named_group = *selected_groups.at(k) != 0;
  if (!objects_only && named_group)
    write_name_declarations(stream, groups, "INST_groups_name_keyword", names,
                            [this](std::uint32_t name) { return selected_groups.contains(name); });
  // A failure's model is written as its rules; one found nowhere, as the macro call.
  const VRL1_APPLIED_FIAB_MODELS applied = applied_fiab_models();
  const VRL1_APPLIED_FIAB_MODELS* models = objects_only ? nullptr : &applied;
  const std::vector<VRL1_OBJECT*> ordered = objects_in_order(*this);
  // A failure's model writes its rules over the failure's access node.
  if (models)
    for (VRL1_OBJECT* object : ordered)
      for (unsigned int k = 1; k <= object->variables.count(); ++k) {
        const VRL1_VARIABLE& variable = *object->variables.at(k);
        if (variable.kind == VRL1_VARIABLE::FAILURE && variable.order0_fiab_data())
          expressions.variable_access_index(variable.name, 0);
      }
  for (VRL1_OBJECT* object : ordered) {
    object->write_text(stream, domains, names, expressions, models, flag_mark, objects_only);
    stream << '\n';
  }
}

void VRL0_MODEL::write_compiled_model(BINFILE& file) {
  VRL0_INST_ENVIRONNEMENT env(*this, false);
  COMPILED_MODEL_BUILDER builder(names);
  env.compiled_model = &builder;
  builder.init_groups(names.intern(keyword(GROUP_OF_ALL), 0), names.intern(keyword(GROUP_WITHOUT_GROUP), 0));
  const std::vector<VRL1_OBJECT*> ordered = objects_in_order(*this);
  for (VRL1_OBJECT* object : ordered) object->instantiate_to_order0(env, true);

  const std::uint32_t default_name = names.intern(keyword(DEFAULT_STAGE), 0);
  order0_default_stage_number = 0;
  for (const STAGE_PLACE& place : merged_stages(*this, current_macro_file(), default_name)) {
    if (place.stage == nullptr) {
      VRL1_STAGE stage;
      stage.names.append(default_name);
      stage.export_to_order0(env);
      order0_default_stage_number = static_cast<std::uint32_t>(builder.stages.size());
      continue;
    }
    place.stage->export_to_order0(env);
    if (place.of_model && place.stage->first_name() == default_name)
      order0_default_stage_number = static_cast<std::uint32_t>(builder.stages.size());
  }
  for (unsigned int k = 1; k <= systems.count(); ++k) builder.add_system(systems.at(k)->name, systems.at(k)->label);
  for (unsigned int k = 1; k <= groups.count(); ++k) builder.add_group(groups.at(k)->name, groups.at(k)->label);

  for (VRL1_OBJECT* object : ordered) object->instantiate_to_order0(env, false);
  builder.write(file);
}
