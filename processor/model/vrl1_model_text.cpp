// vrl1_model_text.cpp: the whole knowledge base written back as Varlan text that the
// knowledge-base reader accepts, keywords in the keyword catalogue's language.
#include <ostream>

#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "model/text_forms.h"
#include "model/vrl1_model.h"
#include "utils/process_globals.h"

void VRL1_MODEL::write_text(std::ostream& stream, bool inherited) {
  // Reals are written so that they read back to the same value.
  EXACT_REAL_PRINTING exact;
  if (kb_description)
    stream << keyword_text(SYMBOL_ID("INST_kb_description_keyword")) << ' '
           << string_literal(names.text_or_empty(kb_description)) << ";\n";

  // The stages as declared, in their order: the default stage the model makes for itself is
  // none of them (reading the text makes it again), and a base that declares none has no
  // stage order.
  default_stage(nullptr);
  bool stage_order = false;
  for (unsigned int k = 1; k <= stages.count(); ++k) {
    const VRL1_STAGE& stage = *stages.at(k);
    if (stage.is_default) continue;
    if (!stage_order) stream << keyword_text(SYMBOL_ID("INST_order_stage_keyword")) << '\n';
    stage_order = true;
    stage.write_text(stream, names, expressions, true);
  }

  write_name_declarations(stream, systems, "INST_system_name_keyword", names);
  write_name_declarations(stream, groups, "INST_groups_name_keyword", names);

  // The knowledge base's own reliability models, as they were read.
  if (const unsigned int own = find_macro_file(macro_files, 0)) {
    const VRL1_FIAB_MODEL_MODEL_TAB& models = macro_files.at(own)->models_as_read;
    for (unsigned int k = 1; k <= models.count(); ++k)
      models.at(k)->write_paragraph_text(stream, domains, names, expressions);
  }

  const VRL1_TYPE_TAB empty;
  const VRL1_TYPE_TAB& shown = inherited ? types : empty;
  for (unsigned int k = 1; k <= types.count(); ++k) {
    const VRL1_TYPE& type = *types.at(k);
    if (type.name == root_type) continue;
    type.write_text(stream, shown, domains, names, expressions);
  }

  const VRL1_OBJECT_TAB& declared = declared_system_objects();
  for (unsigned int k = 1; k <= declared.count(); ++k) {
    const VRL1_OBJECT& object = *declared.at(k);
    if (object.kind != VRL1_OBJECT::SYSTEM) continue;
    stream << keyword_text(SYMBOL_ID("INST_sys_object_keyword")) << ' ' << quoted_name(names, object.name) << ' '
           << keyword_text(SYMBOL_ID("INST_op_is_a_keyword")) << ' ' << quoted_name(names, object.type) << " ;\n";
    // What the object itself gives (description, connections, values) is kept.
    object.write_contents_text(stream, domains, names, expressions, nullptr, false, true);
  }
}
