// kb_writing.cpp: writing the loaded knowledge base.
#include "server/kb_writing.h"

#include <fstream>
#include <iostream>

#include "model/vrl1_model.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"

void api_write_knowledge_base(VRL1_MODEL& model, const char* path, int text_form) {
  std::ofstream file;
  if (path) {
    file.open(path, std::ios::binary | std::ios::trunc);
    if (!file) {
      main_reporter().report("ALL_error_in_create_file", path);
      return;
    }
  }
  std::ostream& out = path ? static_cast<std::ostream&>(file) : std::cout;
  model.write_text(out, text_form != 0);
  out.flush();
  if (!path) return;
  file.close();
  if (!file) {
    main_reporter().report("ALL_error_in_create_file", path);
    return;
  }
  main_reporter().report("XML_BDC_generated");
}
