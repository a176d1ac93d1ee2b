// wb_skeleton.cpp: a Varlan text through the workbench's reader of its declarative
// skeleton (types, members, steps, groups, systems), then the linking of the types.
#include <QByteArray>

#include "fuzz_support.h"
#include "kb/vrlkb.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Settings from the private folder: none, messages in French.
  const QByteArray folder = QByteArray::fromStdString(fuzz::PRIVATE_FOLDER::get().path());
  qputenv("XDG_CONFIG_HOME", folder);
  qputenv("XDG_CONFIG_DIRS", folder);
  if (!loadKeywordTables(QStringLiteral(VRL_KEYWORD_DICTIONARY))) {
    std::fprintf(stderr, "cannot load the keyword dictionary %s\n", VRL_KEYWORD_DICTIONARY);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::INPUT_LIMIT) return -1;
  {
    CVrlKB kb;
    kb.readText(fuzz::text_of(data, size), false);
  }
  for (CKeywordTable* table : {&vrlKeywordTable(), &odKeywordTable()}) table->english = false;
  CLogManager::instance()->clear();
  return 0;
}
