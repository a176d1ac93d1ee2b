// wb_config.cpp: the workbench's configuration files (VarlanIDEConfig.xml): the machine-wide
// file, then the user's over it, read into the settings; the settings saved into the user's
// file as what differs from the machine-wide ones. The input is the machine-wide file, then
// after a NUL byte the user's file (no user's file without one).
//
// What the save writes must read back: the files read again give the same settings (a line end
// in a text the save wrote becomes a blank, as every attribute writes it; a text only the
// machine-wide file gives is read again as it was); a difference is reported as a fault.
#include <QDir>

#include "fuzz_support.h"
#include "utils/configuration.h"

namespace {

// A text as an attribute keeps it: a line end is written as a blank.
QString as_attribute(QString text) {
  text.replace(u'\r', u' ');
  text.replace(u'\n', u' ');
  return text;
}

// Whether `read` holds the settings `saved` as the save keeps them: every one but the colour
// of XML comments (not stored), every text as read or as an attribute keeps it.
bool same_settings(const CConfiguration& saved, const CConfiguration& read) {
  auto same = [](const QString& a, const QString& b) { return a == b || as_attribute(a) == b; };
  auto same_list = [&](const QStringList& a, const QStringList& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype k = 0; k < a.size(); ++k)
      if (!same(a[k], b[k])) return false;
    return true;
  };
  auto same_code = [&](const CExternalCode& a, const CExternalCode& b) {
    return same(a.name, b.name) && same(a.executable, b.executable) && same(a.arguments, b.arguments);
  };
  auto same_editor = [&](const CEditorSettings& a, const CEditorSettings& b) {
    return a.tabWidth == b.tabWidth && a.fontSize == b.fontSize && same(a.font, b.font) && a.wrap == b.wrap &&
           a.centerOnScroll == b.centerOnScroll;
  };
  if (saved.recentKBs.size() != read.recentKBs.size() || saved.externalCodes.size() != read.externalCodes.size())
    return false;
  for (std::size_t k = 0; k < saved.recentKBs.size(); ++k) {
    const CRecentKB &a = saved.recentKBs[k], &b = read.recentKBs[k];
    if (!same(a.path, b.path) || !same(a.translationFile, b.translationFile) || !same_list(a.factBases, b.factBases))
      return false;
  }
  for (std::size_t k = 0; k < saved.externalCodes.size(); ++k)
    if (!same_code(saved.externalCodes[k], read.externalCodes[k])) return false;
  for (int k = 0; k + 1 < CConfiguration::kColorCount; ++k)
    if (!same(saved.colors[k], read.colors[k])) return false;
  return same(saved.language, read.language) && same(saved.geometry, read.geometry) &&
         same(saved.windowState, read.windowState) && same(saved.lastDirectory, read.lastDirectory) &&
         same_editor(saved.varlanEditor, read.varlanEditor) && same_editor(saved.xmlEditor, read.xmlEditor) &&
         same_code(saved.imageEditor, read.imageEditor) && same_code(saved.symbolEditor, read.symbolEditor) &&
         same(saved.symbolExportArguments, read.symbolExportArguments) && saved.dockOptions == read.dockOptions &&
         saved.treeShape == read.treeShape && saved.tabbedDocuments == read.tabbedDocuments &&
         saved.extendedCompletion == read.extendedCompletion &&
         saved.caseInsensitiveCompletion == read.caseInsensitiveCompletion && saved.allXml == read.allXml;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init_workbench(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::INPUT_LIMIT) return -1;
  const fuzz::PRIVATE_FOLDER& folder = fuzz::PRIVATE_FOLDER::get();
  const QString user = QString::fromStdString(folder.file("user"));
  const QStringList system{QString::fromStdString(folder.file("system"))};
  const std::string input = fuzz::text_of(data, size);
  const std::size_t nul = input.find('\0');
  // The user's folder exists: the files of the folders of the former name are not read.
  QDir().mkpath(system[0] + "/CorvaneTools");
  QDir().mkpath(user + "/CorvaneTools");
  write_bytes(folder.file("system/CorvaneTools/VarlanIDEConfig.xml"), input.substr(0, nul));
  if (nul != std::string::npos)
    write_bytes(folder.file("user/CorvaneTools/VarlanIDEConfig.xml"), input.substr(nul + 1));
  {
    CConfigurationStore store(user, system);
    store.load();
    if (store.save()) {
      CConfigurationStore again(user, system);
      again.load();
      if (!same_settings(store.current(), again.current())) {
        std::fprintf(stderr, "the settings saved do not read back the same:\n%s\n",
                     read_bytes(folder.file("user/CorvaneTools/VarlanIDEConfig.xml")).c_str());
        std::abort();
      }
    }
  }
  folder.clean();
  fuzz::reset_workbench();
  return 0;
}
