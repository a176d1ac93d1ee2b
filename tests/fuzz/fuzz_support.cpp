// fuzz_support.cpp: the processor's side of the fuzz targets' shared helpers.
#include "fuzz_support.h"

#include <map>

#include "order0/order0_globals.h"

namespace fuzz {

namespace {

std::uint32_t xml_pool_mark = 0;  ///< Length of the XML reader's pool after the start-up.
int main_threshold = 0;           ///< The main reporter's level threshold at start-up.
int order0_threshold = 0;         ///< The order-0 reporter's.

}  // namespace

void init_processor() {
  static bool done = false;
  if (done) return;
  done = true;
  PRIVATE_FOLDER::get();
  init_keyword_key_tables();
  init_connection_rule_words();
  xml_pool_mark = xml_pool().length();
  main_threshold = main_reporter().threshold();
  order0_threshold = order0_reporter().threshold();
}

void reset_processor() {
  for (ERROR_MANAGER* reporter : {&main_reporter(), &order0_reporter()}) {
    reporter->pop_contexts_to(0);
    reporter->set_answer_element(nullptr);
  }
  main_reporter().set_threshold(main_threshold);
  order0_reporter().set_threshold(order0_threshold);
  keyword_catalogue().language = 0;
  main_catalogue().language = 0;
  order0_keyword_catalogue().language = 0;
  order0_catalogue().language = 0;
  scan_set_language(0);
  xml_pool().truncate(xml_pool_mark);
}

bool load_knowledge_base(VRL1_MODEL& model, const std::string& text, const char* name) {
  model.expressions.set_text_reader(&expression_text_reader());
  model.create_root_type("VARLAN");
  bool ok;
  {
    VRL1_KB_PARSER parser(model);
    ok = parser.parse_file(name, ("# 1 \"" + std::string(name) + "\"\n" + text).c_str());
  }
  ok = ok && model.verify();
  main_reporter().pop_contexts_to(0);
  return ok;
}

bool load_fact_base(VRL0_MODEL& model, const std::string& text, const char* name) {
  bool ok;
  {
    VRL0_PARSER parser(model);
    ok = parser.parse_file(name, ("# 1 \"" + std::string(name) + "\"\n" + text).c_str());
  }
  if (!ok) model.mark_fact_base_failure();
  ok = ok && model.verify_fact_base();
  if (!ok) model.mark_fact_base_failure();
  model.reset_instantiation(false);
  main_reporter().pop_contexts_to(0);
  return ok;
}

const std::string& data_text(const std::string& name) {
  static std::map<std::string, std::string> texts;
  std::string& text = texts[name];
  if (text.empty()) {
    text = read_bytes(std::string(VRL_TEST_DATA) + "/" + name);
    if (text.empty()) {
      std::fprintf(stderr, "the fuzz target's base %s/%s cannot be read\n", VRL_TEST_DATA, name.c_str());
      std::abort();
    }
  }
  return text;
}

}  // namespace fuzz
