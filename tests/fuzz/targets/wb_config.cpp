// wb_config.cpp: the workbench's configuration files (VarlanIDEConfig.xml): the machine-wide
// file, then the user's over it, read into the settings; the settings saved into the user's
// file as what differs from the machine-wide ones. The input is the machine-wide file, then
// after a NUL byte the user's file (no user's file without one).
//
// What the save writes must read back: the files read again give the same settings; a
// difference is reported as a fault.
#include <QDir>

#include "fuzz_support.h"
#include "utils/configuration.h"

namespace {

// The settings a save keeps (every one but the colour of XML comments, which is not stored).
bool same_settings(const CConfiguration& a, const CConfiguration& b) {
  auto same_editor = [](const CEditorSettings& x, const CEditorSettings& y) {
    return x.tabWidth == y.tabWidth && x.fontSize == y.fontSize && x.font == y.font && x.wrap == y.wrap &&
           x.centerOnScroll == y.centerOnScroll;
  };
  if (a.recentKBs.size() != b.recentKBs.size()) return false;
  for (std::size_t k = 0; k < a.recentKBs.size(); ++k) {
    const CRecentKB &x = a.recentKBs[k], &y = b.recentKBs[k];
    if (x.path != y.path || x.translationFile != y.translationFile || x.factBases != y.factBases) return false;
  }
  for (int k = 0; k + 1 < CConfiguration::kColorCount; ++k)
    if (a.colors[k] != b.colors[k]) return false;
  return a.externalCodes == b.externalCodes && a.language == b.language && a.geometry == b.geometry &&
         a.windowState == b.windowState && a.lastDirectory == b.lastDirectory &&
         same_editor(a.varlanEditor, b.varlanEditor) && same_editor(a.xmlEditor, b.xmlEditor) &&
         a.imageEditor == b.imageEditor && a.symbolEditor == b.symbolEditor &&
         a.symbolExportArguments == b.symbolExportArguments && a.dockOptions == b.dockOptions &&
         a.treeShape == b.treeShape && a.tabbedDocuments == b.tabbedDocuments &&
         a.extendedCompletion == b.extendedCompletion && a.caseInsensitiveCompletion == b.caseInsensitiveCompletion &&
         a.allXml == b.allXml;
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
