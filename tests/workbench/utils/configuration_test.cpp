// Tests of the workbench configuration: defaults, merging the machine-wide and the user's
// files, what saving writes, the recent lists and the message language.
#include "utils/configuration.h"
#include "utils/logmanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A missing file reads as no bytes, so comparing it with a non-empty expected text fails as it
// should.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, because QFile does not. The ASSERT leaves only this helper:
// the calling test is marked as failed but runs on.
void writeAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Keeps the order of the list, which the tests of the recent bases depend on.
QStringList paths(const std::vector<CRecentKB>& list) {
  QStringList out;
  for (const CRecentKB& kb : list) out << kb.path;
  return out;
}

/// A user folder and one system folder under a temporary directory.
class ConfigTest : public ::testing::Test {
 protected:
  // The error counts start from zero here because the log is shared by the process. The locale is
  // set before a test builds a store, since the default language is taken from it.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    CLogManager::instance()->clear();
    // An English desktop, whatever the machine's.
    qputenv("LC_ALL", "C.UTF-8");
  }
  // These functions only compose names. Nothing exists under them until writeAll or a save creates
  // it, so a test that writes no files starts from the defaults.
  QString userBase() const { return dir.path() + "/user"; }
  QString systemBase() const { return dir.path() + "/etc"; }
  QString userFile() const { return userBase() + "/CorvaneTools/VarlanIDEConfig.xml"; }
  QString machineFile() const { return systemBase() + "/CorvaneTools/VarlanIDEConfig.xml"; }
  // Each call builds a separate store that reads the files as they are at that moment. Files must
  // therefore be written before the call, and a second store shows what the first one saved.
  CConfigurationStore store() const { return CConfigurationStore(userBase(), {systemBase()}); }

  QTemporaryDir dir;
};

TEST_F(ConfigTest, DefaultsWithoutFiles) {
  CConfigurationStore s = store();
  const CConfiguration& c = s.current();
  EXPECT_EQ(c.colors[2], "#0000ff");
  EXPECT_EQ(c.colors[7], "#00ff00");
  EXPECT_EQ(c.varlanEditor.tabWidth, 4);
  EXPECT_EQ(c.xmlEditor.tabWidth, 4);
  EXPECT_EQ(c.varlanEditor.fontSize, 8);
  EXPECT_EQ(c.xmlEditor.fontSize, 8);
  EXPECT_EQ(c.varlanEditor.wrap, 4);
  EXPECT_EQ(c.dockOptions, 2);
  EXPECT_EQ(c.language, "en");  // the desktop's, English in the fixture
  EXPECT_TRUE(c.recentKBs.empty());
  EXPECT_EQ(CLogManager::instance()->errorCount(), 0);
  // Nothing differs from the defaults: saving writes no file, but makes the private folder.
  EXPECT_TRUE(s.save());
  EXPECT_FALSE(QFileInfo::exists(userFile()));
  // Qt's permission flags use one hex digit each for owner, user, group and others. The mask drops
  // the owner digit, and 0x0700 means that the user may read, write and enter while group and
  // others may do nothing.
  EXPECT_EQ(QFileInfo(userBase() + "/CorvaneTools").permissions() & 0x0777, 0x0700);
}

TEST_F(ConfigTest, UserFileOverMachineFile) {
  writeAll(machineFile(),
           "<VVRL_CONFIG LANG=\"FR\" DOCK=\"5\">\n"
           "\t<KB_FILE NAME=\"/kb/A\"><FB_FILE NAME=\"/kb/A1\"/></KB_FILE>\n"
           "\t<EXT_CODE NAME=\"x\" EXE=\"/bin/x\" ARGS=\"-a %1\"/>\n"
           "\t<VL_EDIT TAB_WIDTH=\"6\" CL_KW=\"#111111\"/>\n"
           "</VVRL_CONFIG>\n");
  // The entry without a NAME is skipped and the unknown OTHER element does not keep the file from
  // being applied. TAB_MDI is a flag, so 7 reads as true.
  writeAll(userFile(),
           "<VVRL_CONFIG TAB_MDI=\"7\">\n"
           "\t<KB_FILE NAME=\"/kb/B\" TR_FILE=\"/tr/B.xml\"/>\n"
           "\t<KB_FILE TR_FILE=\"no name: skipped\"/>\n"
           "\t<EXT_CODE NAME=\"y\"/>\n"
           "\t<VL_EDIT FONT_SIZE=\"12\"/>\n"
           "\t<XML_EDIT CL_XVAL=\"#222222\" C_SCROLL=\"1\"/>\n"
           "\t<OTHER/>\n"
           "</VVRL_CONFIG>\n");
  CConfigurationStore s = store();
  const CConfiguration& c = s.current();
  EXPECT_EQ(c.language, "fr");  // lower-cased on reading
  EXPECT_EQ(c.dockOptions, 5);
  EXPECT_TRUE(c.tabbedDocuments);
  // The files are merged attribute by attribute, not element by element: the width 6 comes from
  // the machine's VL_EDIT and the font size 12 from the user's.
  EXPECT_EQ(c.varlanEditor.tabWidth, 6);
  EXPECT_EQ(c.varlanEditor.fontSize, 12);
  // Both editors share one array of colours: CL_KW of VL_EDIT lands in index 2 and CL_XVAL of
  // XML_EDIT in index 6.
  EXPECT_EQ(c.colors[2], "#111111");
  EXPECT_EQ(c.colors[6], "#222222");
  EXPECT_TRUE(c.xmlEditor.centerOnScroll);
  EXPECT_EQ(paths(c.recentKBs), QStringList({"/kb/A", "/kb/B"}));  // user's after machine's
  EXPECT_EQ(c.recentKBs[0].factBases, QStringList({"/kb/A1"}));
  EXPECT_EQ(c.recentKBs[1].translationFile, "/tr/B.xml");
  ASSERT_EQ(c.externalCodes.size(), 2u);
  EXPECT_EQ(c.externalCodes[0], (CExternalCode{"x", "/bin/x", "-a %1"}));
  EXPECT_EQ(c.externalCodes[1], (CExternalCode{"y", "", ""}));

  // Saving writes only what differs from the machine-wide settings: no LANG, no DOCK.
  ASSERT_TRUE(s.save());
  // Lists are compared entry by entry: /kb/A and "x" equal the machine's entries and are left out.
  // TAB_MDI came in as 7 and goes out as 1, since only the flag is kept. The attributes that "y"
  // lacked are written as empty texts.
  EXPECT_EQ(readAll(userFile()),
            "<VVRL_CONFIG TAB_MDI=\"1\">\n"
            "\t<KB_FILE NAME=\"/kb/B\" TR_FILE=\"/tr/B.xml\"/>\n"
            "\t<EXT_CODE NAME=\"y\" EXE=\"\" ARGS=\"\"/>\n"
            "\t<VL_EDIT FONT_SIZE=\"12\"/>\n"
            "\t<XML_EDIT C_SCROLL=\"1\" CL_XVAL=\"#222222\"/>\n"
            "</VVRL_CONFIG>\n");
}

TEST_F(ConfigTest, OnlyTabWidthWritesThreeLines) {
  CConfigurationStore s = store();
  // With no machine file, saving compares against the defaults, and only the width differs: 8
  // instead of 4.
  s.current().varlanEditor.tabWidth = 8;
  ASSERT_TRUE(s.save());
  EXPECT_EQ(readAll(userFile()), "<VVRL_CONFIG>\n\t<VL_EDIT TAB_WIDTH=\"8\"/>\n</VVRL_CONFIG>\n");
}

TEST_F(ConfigTest, BackToMachineValuesDeletesUserFile) {
  writeAll(machineFile(), "<VVRL_CONFIG LANG=\"fr\"/>\n");
  writeAll(userFile(), "<VVRL_CONFIG LANG=\"en\" GEOM=\"01ab\"/>\n");
  CConfigurationStore s = store();
  EXPECT_EQ(s.current().language, "en");
  // machine() gives the settings without the user's changes, so after these two lines nothing is
  // left to write.
  s.current().language = s.machine().language;
  s.current().geometry = s.machine().geometry;
  ASSERT_TRUE(s.save());
  // The old file has to go: if it stayed, its "en" would override the machine's "fr" at the next
  // load.
  EXPECT_FALSE(QFileInfo::exists(userFile()));
}

TEST_F(ConfigTest, SaveLoadCyclesKeepMachineEntriesSingle) {
  writeAll(machineFile(),
           "<VVRL_CONFIG>\n"
           "\t<KB_FILE NAME=\"/kb/A\"/>\n"
           "\t<EXT_CODE NAME=\"x\" EXE=\"/bin/x\" ARGS=\"\"/>\n"
           "</VVRL_CONFIG>\n");
  // Each round loads what the round before saved. Only the first one edits; the others would show
  // entries piling up if the machine's were added again at each load.
  for (int cycle = 0; cycle < 3; ++cycle) {
    CConfigurationStore s = store();
    if (cycle == 0) {
      s.current().addRecentKB("/kb/B");
      // The translation file and the fact base go to the base at the front of the list, the last
      // one added. The order of the calls thus ties /tr/B.xml to /kb/B and /fb/A1 to /kb/A.
      s.current().setRecentTranslationFile("/tr/B.xml");
      s.current().addRecentKB("/kb/A");
      s.current().addRecentFactBase("/fb/A1");  // the machine's entry, changed by the user
    }
    ASSERT_TRUE(s.save());
  }
  CConfigurationStore s = store();
  const CConfiguration& c = s.current();
  EXPECT_EQ(paths(c.recentKBs), QStringList({"/kb/A", "/kb/B"}));
  EXPECT_EQ(c.recentKBs[0].factBases, QStringList({"/fb/A1"}));
  EXPECT_EQ(c.recentKBs[1].translationFile, "/tr/B.xml");
  EXPECT_EQ(c.externalCodes.size(), 1u);
}

TEST_F(ConfigTest, RecentListsKeepTenAndPathsKeepTheirCase) {
  CConfiguration c;
  // Backslashes become slashes and "Pompes\.." cancels out, which leaves C:/Etudes/Vannes/Vanne.
  // The next two calls show that doubled separators shrink to one.
  c.addRecentKB("C:\\Etudes\\Pompes\\..\\Vannes\\Vanne");
  c.addRecentFactBase("D:\\Faits\\\\Essai");
  c.setRecentTranslationFile("/Tr//Fr.xml");
  ASSERT_EQ(c.recentKBs.size(), 1u);
  EXPECT_EQ(c.recentKBs[0].path, "C:/Etudes/Vannes/Vanne");
  EXPECT_EQ(c.recentKBs[0].factBases, QStringList({"D:/Faits/Essai"}));
  EXPECT_EQ(c.recentKBs[0].translationFile, "/Tr/Fr.xml");
  c.addRecentKB("c:/etudes/vannes/vanne");  // another file on Linux
  EXPECT_EQ(c.recentKBs.size(), 2u);

  // Two bases are listed already, so eleven more make thirteen. The three oldest drop out, the two
  // earlier ones and K0, which leaves K10 down to K1.
  for (int i = 0; i < 11; ++i) c.addRecentKB(QString("/kb/K%1").arg(i));
  ASSERT_EQ(c.recentKBs.size(), 10u);
  EXPECT_EQ(c.recentKBs.front().path, "/kb/K10");
  EXPECT_EQ(c.recentKBs.back().path, "/kb/K1");

  // Opening a listed base again moves it up with its fact bases.
  c.addRecentFactBase("/fb/F");
  // K5 moves to the front, then K10 moves ahead of it, so K9 comes third. Neither is listed twice.
  c.addRecentKB("/kb/K5");
  c.addRecentKB("/kb/K10");
  EXPECT_EQ(paths(c.recentKBs).mid(0, 3), QStringList({"/kb/K10", "/kb/K5", "/kb/K9"}));
  EXPECT_EQ(c.recentKBs[0].factBases, QStringList({"/fb/F"}));

  // The indexes run from 0 to 10 and then 0 again. After the first eleven, F10 to F1 remain; the
  // last call puts F0 back in front and pushes F1 out.
  for (int i = 0; i < 12; ++i) c.addRecentFactBase(QString("/fb/F%1").arg(i % 11));
  EXPECT_EQ(c.recentKBs[0].factBases.size(), 10);
  EXPECT_EQ(c.recentKBs[0].factBases.front(), "/fb/F0");
}

TEST_F(ConfigTest, MalformedMachineFileReportedOnce) {
  // VL_EDIT is never closed, so the error comes after LANG and TAB_WIDTH have been met. Neither
  // may take effect: a file is applied whole or not at all.
  writeAll(machineFile(), "<VVRL_CONFIG LANG=\"fr\">\n\t<VL_EDIT TAB_WIDTH=\"6\">\n</VVRL_CONFIG>\n");
  writeAll(userFile(), "<VVRL_CONFIG DOCK=\"3\"/>\n");
  CConfigurationStore s = store();
  const CConfiguration& c = s.current();
  EXPECT_EQ(c.language, "en");  // not applied: the desktop's stays
  EXPECT_EQ(c.varlanEditor.tabWidth, 4);
  EXPECT_EQ(c.dockOptions, 3);  // the user's file still is
  EXPECT_EQ(CLogManager::instance()->errorCount(), 1);
  // The log is not cleared in between, so a count still at 1 shows that loading the same bad file
  // again adds no second message.
  s.load();
  EXPECT_EQ(CLogManager::instance()->errorCount(), 1);
}

TEST_F(ConfigTest, FailedSaveIsLogged) {
  // A plain file now has the name of the user folder, so the configuration folder cannot be
  // created below it.
  writeAll(userBase(), "a file where the folder should be");
  CConfigurationStore s = store();
  s.current().treeShape = 2;
  EXPECT_FALSE(s.save());
  // The count also covers building the store: loading under the blocked path logs nothing, and the
  // failed save logs one error.
  EXPECT_EQ(CLogManager::instance()->errorCount(), 1);
  EXPECT_TRUE(CLogManager::instance()->text().contains("VarlanIDEConfig.xml"));
}

TEST_F(ConfigTest, FormerFolderReadWhenUserFolderMissing) {
  writeAll(systemBase() + "/Pellux Ostrel TOOLS/VarlanIDEConfig.xml", "<VVRL_CONFIG DOCK=\"9\"/>\n");
  writeAll(userBase() + "/Pellux Ostrel TOOLS/VarlanIDEConfig.xml", "<VVRL_CONFIG FC_TREE=\"1\"/>\n");
  writeAll(machineFile(), "<VVRL_CONFIG DOCK=\"7\"/>\n");
  CConfigurationStore s = store();
  // The user's new folder does not exist, so the older folders are read on both sides: the
  // machine's DOCK is the 9 found there, not the 7 in machineFile().
  EXPECT_EQ(s.current().dockOptions, 9);
  EXPECT_EQ(s.current().treeShape, 1);
  ASSERT_TRUE(s.save());  // into the new folder, against the machine values read
  // DOCK is absent because 9 equals the machine value that was read; only the user's own FC_TREE
  // is carried over.
  EXPECT_EQ(readAll(userFile()), "<VVRL_CONFIG FC_TREE=\"1\"/>\n");
}

TEST_F(ConfigTest, LatinOneTextsRoundTrip) {
  CConfigurationStore s = store();
  s.current().lastDirectory = QString::fromUtf8("/données/Étude \"A\"");
  ASSERT_TRUE(s.save());
  // The file holds one byte per accented letter. The literal is split after \xe9 because the next
  // letter, e, is a hex digit and would be taken into the escape.
  EXPECT_EQ(readAll(userFile()), "<VVRL_CONFIG LAST_DIR=\"/donn\xe9" "es/\xc9tude &quot;A&quot;\"/>\n");
  CConfigurationStore again = store();
  EXPECT_EQ(again.current().lastDirectory, QString::fromUtf8("/données/Étude \"A\""));
}

TEST(ExternalCode, ArgumentsSplitWithoutShell) {
  // The line is split first and %1 replaced afterwards, so a file name with spaces stays one
  // argument, even inside --in=. Quotes group words and are removed; the semicolon and $(id) are
  // passed on as plain text.
  const CExternalCode code{"c", "/opt/c", "-i %1 \"out dir/x\" --in=%1 ; $(id)"};
  EXPECT_EQ(code.argumentList("/tmp/a b;rm x"),
            QStringList({"-i", "/tmp/a b;rm x", "out dir/x", "--in=/tmp/a b;rm x", ";", "$(id)"}));
}

TEST(ExternalCode, NumberedFilesReplacedOnce) {
  struct Case {
    const char* arguments;
    QStringList files;
    QStringList expected;
  };
  // Only one digit after the percent sign counts: %10 is %1 followed by a 0 and gives "a0". A
  // doubled or lone percent sign stays as it is.
  const Case cases[] = {
      {"%1 -exp %2", {"/t/a b.sym", "/t/c.bmp"}, {"/t/a b.sym", "-exp", "/t/c.bmp"}},
      {"--in=%2,%1 %3", {"x", "y"}, {"--in=y,x", "%3"}},          // no third file: kept
      {"%1", {"/t/%2%1"}, {"/t/%2%1"}},                          // a replacement is not read again
      {"%10 %% %", {"a"}, {"a0", "%%", "%"}},
  };
  for (const Case& c : cases) EXPECT_EQ(CExternalCode::argumentList(c.arguments, c.files), c.expected) << c.arguments;
}

TEST_F(ConfigTest, OutsideEditorsRoundTrip) {
  CConfigurationStore s = store();
  EXPECT_EQ(s.current().imageEditor, (CExternalCode{"", "", "%1"}));
  EXPECT_EQ(s.current().symbolEditor, (CExternalCode{"", "", "%1"}));
  EXPECT_EQ(s.current().symbolExportArguments, "%1 -exp %2");
  s.current().imageEditor = {"", "/opt/paint", "--edit %1"};
  // Only the export arguments of the symbol editor change, yet its element is written with EXE and
  // ARGS too, although both still have their default values.
  s.current().symbolExportArguments = "%1 --export %2";
  ASSERT_TRUE(s.save());
  EXPECT_EQ(readAll(userFile()).toStdString(),
            "<VVRL_CONFIG>\n"
            "\t<IMAGE_EDITOR EXE=\"/opt/paint\" ARGS=\"--edit %1\"/>\n"
            "\t<SYMBOL_EDITOR EXE=\"\" ARGS=\"%1\" EXP_ARGS=\"%1 --export %2\"/>\n"
            "</VVRL_CONFIG>\n");
  CConfigurationStore again = store();
  EXPECT_EQ(again.current().imageEditor, (CExternalCode{"", "/opt/paint", "--edit %1"}));
  EXPECT_EQ(again.current().symbolEditor, (CExternalCode{"", "", "%1"}));
  EXPECT_EQ(again.current().symbolExportArguments, "%1 --export %2");
}

/// The process's own configuration reads folders given by the environment, set before any
/// test can load it.
class ProcessEnvironment : public ::testing::Environment {
 public:
  // GoogleTest calls this before the first test. The file is written and the variables are set
  // ahead of the application object, so whatever loads the configuration later finds this folder.
  void SetUp() override {
    dir = new QTemporaryDir;
    writeAll(dir->path() + "/home/CorvaneTools/VarlanIDEConfig.xml", "<VVRL_CONFIG LANG=\"EN\"/>\n");
    setenv("XDG_CONFIG_HOME", (dir->path() + "/home").toLocal8Bit().constData(), 1);
    // This folder is never created, so no machine-wide file of the computer can affect the result.
    setenv("XDG_CONFIG_DIRS", (dir->path() + "/etc").toLocal8Bit().constData(), 1);
    // QCoreApplication keeps references to argc and argv, which must stay valid as long as it
    // lives; hence the static storage.
    static int argc = 1;
    static char name[] = "configuration_test";
    static char* argv[] = {name, nullptr};
    app = new QCoreApplication(argc, argv);
  }
  void TearDown() override {
    // The application goes first, while the folder its configuration points to still exists.
    delete app;
    delete dir;
  }
  static inline QTemporaryDir* dir = nullptr;
  static inline QCoreApplication* app = nullptr;
};
// The initializer registers the environment before main starts, and the variable exists only to
// make that call happen. GoogleTest owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const processEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProcessEnvironment);

using ProcessConfigTest = ::testing::Test;

TEST_F(ProcessConfigTest, MessageTextAndInterfaceLanguage) {
  EXPECT_EQ(configurationStore().userFile(), ProcessEnvironment::dir->path() + "/home/CorvaneTools/VarlanIDEConfig.xml");
  EXPECT_EQ(interfaceLanguage(), "en");  // "EN" in the file
  EXPECT_EQ(messageText("Erreur", "Error"), "Error");
  // messageText follows the stored language at each call, without setInterfaceLanguage in between;
  // an empty language gives the English text.
  configuration().language = "fr";
  EXPECT_EQ(messageText("Erreur", "Error"), "Erreur");
  configuration().language = "";
  EXPECT_EQ(messageText("Erreur", "Error"), "Error");

  // The translators come from the .qm files beside the program.
  EXPECT_TRUE(setInterfaceLanguage("FR", ProcessEnvironment::app));
  EXPECT_EQ(interfaceLanguage(), "fr");
  EXPECT_EQ(QCoreApplication::translate("CMainWindow", "Attention"), "Attention");
  // The result tells whether the language changed: French is already in force, so this is false,
  // while going back to English gives true.
  EXPECT_FALSE(setInterfaceLanguage("fr", ProcessEnvironment::app));
  EXPECT_TRUE(setInterfaceLanguage("en", ProcessEnvironment::app));
  // The texts in the source are French, so "Attention" comes back unchanged in French and only
  // English turns it into another word.
  EXPECT_EQ(QCoreApplication::translate("CMainWindow", "Attention"), "Warning");
  // Changing the stored value alone leaves the translators as they are; the call with an empty
  // name puts it into force.
  configuration().language = "fr";
  EXPECT_TRUE(setInterfaceLanguage(QString(), ProcessEnvironment::app));  // re-applies the stored language
  EXPECT_EQ(QCoreApplication::translate("CMainWindow", "Attention"), "Attention");
  EXPECT_EQ(applicationName(), "VarlanIDE");
}

}  // namespace
