// Tests of the knowledge-base folder: loading a French folder with its .vl, .bdc and icon
// folder (a .bmp, .ico and .sym files), saving it elsewhere in each mode, the icon folder
// choice, and saves that fail without touching the old files.
//
// Fixture: tests/data/workbench/kb/folder_fr. Circuit.vl (Latin-1) and the files of Circuit/
// are written by hand (the images are tiny valid bitmaps and icons; every image and symbol
// holds CR LF, LF, CR, Ctrl-Z and NUL bytes, so any text-mode translation shows). Circuit.bdc
// is what a save writes, its modification date set to 2024-03-02; regenerate it with
//   VRL_UPDATE_GOLDEN=1 build/bin/vide_vrlkbfolder_test --gtest_filter='*RoundTrip*'
#include "kb/algo.h"
#include "kb/bytesfile.h"
#include "kb/filter.h"
#include "kb/layer.h"
#include "kb/savetranslation.h"
#include "kb/vrlkb.h"
#include "kb/wordparser.h"

#include "kbtest.h"
#include "utils/xmlparser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/resource.h>
#endif

#include <ctime>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

namespace {

const QString kFixture = VRL_TEST_DATA "/workbench/kb/folder_fr";
const char* const kName = "Circuit";

std::string readFile(const QString& path) { return kbtest::readFile(path.toStdString()); }

void writeFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes.data(), qint64(bytes.size()));
}

/// The files of a folder (not recursive) with their bytes.
std::map<std::string, std::string> folderFiles(const QString& folder) {
  std::map<std::string, std::string> files;
  for (const QString& name : QDir(folder).entryList(QDir::Files))
    files[name.toStdString()] = readFile(folder + "/" + name);
  return files;
}

/// Copies the files of `from` into `to`, creating `to`.
void copyFolder(const QString& from, const QString& to) {
  ASSERT_TRUE(QDir().mkpath(to));
  for (const QString& name : QDir(from).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name)) << name.toStdString();
}

/// The text with the modification date of the description set to `date`.
std::string withModificationDate(const std::string& text, const char* date) {
  static const QRegularExpression re("<DATE_MODIFICATION>[^<]*<");
  return QString::fromStdString(text).replace(re, QString("<DATE_MODIFICATION>%1<").arg(date)).toStdString();
}

/// Validates a file against a shipped schema with xmllint; the tool's messages on failure.
bool validates(const QString& file, const char* schema, std::string* messages) {
  QProcess xmllint;
  xmllint.start("xmllint", {"--noout", "--schema", QString(VRL_BIN_DIR "/") + schema, file});
  if (!xmllint.waitForFinished(60000)) return false;
  *messages = xmllint.readAllStandardError().toStdString();
  return xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0;
}

class VrlKBFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kbtest::init(kbtest::kShippedDictionary);
    ASSERT_TRUE(temp.isValid());
  }

  /// Loads the fixture folder (or `folder`) into `kb`, reading the .vl as the main window does.
  void loadFixture(const QString& folder = kFixture) {
    vlText = readFile(folder + "/" + kName + ".vl");
    ASSERT_TRUE(kb.load(folder.toLatin1().constData(), kName, vlText.c_str())) << kbtest::logText();
  }

  /// Points the knowledge base at `folder` (by default the temporary one) for the next save.
  void moveTo(const QString& folder) { kb.texts[CVrlKB::TEXT_DIRECTORY] = folder.toLatin1().toStdString(); }

  QString path(const QString& file) const { return temp.path() + "/" + file; }

  QTemporaryDir temp;
  CVrlKB kb;
  std::string vlText;  ///< The .vl bytes as loaded.
};

TEST_F(VrlKBFolderTest, RoundTripKeepsTextDescriptionAndIcons) {
  loadFixture();
  EXPECT_EQ(kb.name, "Circuit");
  EXPECT_FALSE(kb.oldIconsFolder);
  EXPECT_EQ(kb.xmlEncoding, 2);
  EXPECT_EQ(kb.iconsDirectory(), kFixture.toStdString() + "/Circuit");
  ASSERT_EQ(kb.xmlClasses.size(), 3u);
  const CVrlClass* vanne = kb.classes.at("Vanne").get();
  EXPECT_EQ(vanne->defaultVariant.iconData.front(), 'B');
  EXPECT_FALSE(vanne->defaultVariant.symbolData.empty());
  ASSERT_EQ(vanne->variants.size(), 1u);
  EXPECT_FALSE(vanne->variants[0]->symbolData.empty());
  EXPECT_EQ(kb.classes.at("Pompe")->defaultVariant.iconData.front(), '\0');
  EXPECT_FALSE(kb.layers.at(0)->imageData.empty());
  EXPECT_EQ(std::string(kb.qzmImage.begin(), kb.qzmImage.end()), readFile(kFixture + "/Circuit/QZM.ico"));
  EXPECT_EQ(std::string(kb.qzmSymbol.begin(), kb.qzmSymbol.end()), readFile(kFixture + "/Circuit/QZM.sym"));

  moveTo(temp.path());
  ASSERT_TRUE(kb.save(vlText.c_str(), true, 1)) << kbtest::logText();
  EXPECT_EQ(kbtest::logText(), "");

  const std::string saved = readFile(path("Circuit.bdc"));
  if (qEnvironmentVariableIsSet("VRL_UPDATE_GOLDEN"))
    writeFile(kFixture + "/Circuit.bdc", withModificationDate(saved, "2024-03-02"));
  EXPECT_EQ(readFile(path("Circuit.vl")), vlText);
  const std::string fixture = readFile(kFixture + "/Circuit.bdc");
  EXPECT_EQ(withModificationDate(saved, "D"), withModificationDate(fixture, "D"));
  // The creation date is kept, the modification date is today's.
  EXPECT_NE(saved.find("<DATE_CREATION>2024-03-01<"), std::string::npos) << saved;
  std::string messages;
  EXPECT_TRUE(validates(path("Circuit.bdc"), "bdcfr.xsd", &messages)) << messages;
  EXPECT_EQ(folderFiles(path("Circuit")), folderFiles(kFixture + "/Circuit"));
}

// The names of a knowledge base, its filters and layers, and of the equations and rules of its
// algorithms with their descriptions.
std::vector<std::string> elementNames(const CVrlKB& kb) {
  std::vector<std::string> names{kb.name};
  for (const auto& filter : kb.filters) names.push_back(filter->name);
  for (const auto& layer : kb.layers) names.push_back(layer->name);
  for (const auto& algo : kb.algorithms)
    for (const auto& block : algo->typeRules) {
      for (const auto& equation : block->equations) names.push_back(equation.name + "/" + equation.description);
      for (const auto* rules : {&block->startRules, &block->inputRules, &block->outputRules})
        for (const auto& rule : *rules) names.push_back(rule.name + "/" + rule.description);
    }
  return names;
}

// Elements read with an empty name child keep their empty names through a save: the name
// children are written back empty, not left out (which would read back as the element's tag).
// Fixture: tests/data/workbench/kb/nameless, whose Anonyme.bdc is what a save writes, its
// modification date set to 2024-05-02 (vrlp reads it in vrlp_xml_test.cpp and in the chain
// corpus); regenerate it with
//   VRL_UPDATE_GOLDEN=1 build/bin/vide_kb_tests --gtest_filter='*EmptyNames*'
TEST_F(VrlKBFolderTest, EmptyNamesStayEmptyThroughASave) {
  const QString fixture = VRL_TEST_DATA "/workbench/kb/nameless";
  const std::vector<std::string> expected{"", "", "stations", "", "/", "/La difference", "/", "/", "/Le bilan"};
  const std::string text = readFile(fixture + "/Anonyme.vl");
  ASSERT_TRUE(kb.load(fixture.toLatin1().constData(), "Anonyme", text)) << kbtest::logText();
  EXPECT_EQ(kbtest::logText(), "");
  EXPECT_EQ(elementNames(kb), expected);

  moveTo(temp.path());
  ASSERT_TRUE(kb.save(text.c_str(), true, 1)) << kbtest::logText();
  const std::string saved = readFile(path("Anonyme.bdc"));
  if (qEnvironmentVariableIsSet("VRL_UPDATE_GOLDEN"))
    writeFile(fixture + "/Anonyme.bdc", withModificationDate(saved, "2024-05-02"));
  EXPECT_EQ(withModificationDate(saved, "D"), withModificationDate(readFile(fixture + "/Anonyme.bdc"), "D"));
  std::string messages;
  EXPECT_TRUE(validates(path("Anonyme.bdc"), "bdcfr.xsd", &messages)) << messages;

  CVrlKB back;
  ASSERT_TRUE(back.load(temp.path().toLatin1().constData(), "Anonyme", text)) << kbtest::logText();
  EXPECT_EQ(elementNames(back), expected);
}

TEST_F(VrlKBFolderTest, ModeZeroWritesNoMarkDeclarationOrImages) {
  loadFixture();
  kb.textEncoding = 3;
  kb.xmlEncoding = 3;
  moveTo(temp.path());
  ASSERT_TRUE(kb.save(vlText.c_str(), true, 0)) << kbtest::logText();
  EXPECT_EQ(readFile(path("Circuit.vl")), vlText);
  const std::string bdc = readFile(path("Circuit.bdc"));
  EXPECT_EQ(bdc.rfind("<BDC ", 0), 0u) << bdc;
  EXPECT_EQ(bdc.find("<?xml"), std::string::npos);
  EXPECT_FALSE(QFileInfo::exists(path("Circuit")));
}

TEST_F(VrlKBFolderTest, ByteOrderMarkOnlyForUtf8WithMarkInAFullSave) {
  const struct {
    int encoding, mode;
    bool mark;
  } cases[] = {{3, 1, true}, {3, -1, true}, {3, 0, false}, {2, 1, false}, {1, 1, false}};
  loadFixture();
  moveTo(temp.path());
  for (const auto& c : cases) {
    kb.textEncoding = c.encoding;
    kb.xmlEncoding = c.encoding;
    ASSERT_TRUE(kb.save(vlText.c_str(), true, c.mode)) << kbtest::logText();
    const std::string mark = c.mark ? "\xEF\xBB\xBF" : "";
    EXPECT_EQ(readFile(path("Circuit.vl")), mark + vlText) << c.encoding << " " << c.mode;
    EXPECT_EQ(readFile(path("Circuit.bdc")).rfind(mark + "<", 0), 0u) << c.encoding << " " << c.mode;
  }
  // A folder saved with the marks loads again from its files.
  kb.textEncoding = kb.xmlEncoding = 3;
  ASSERT_TRUE(kb.save(vlText.c_str(), true, 1)) << kbtest::logText();
  CVrlKB loaded;
  ASSERT_TRUE(loaded.load(temp.path().toLatin1().constData(), kName)) << kbtest::logText();
  EXPECT_EQ(loaded.declaredClasses().size(), 4u);
  EXPECT_EQ(loaded.xmlEncoding, 3);
  EXPECT_EQ(loaded.xmlClasses.size(), 3u);
}

TEST_F(VrlKBFolderTest, NegativeModeKeepsExistingImages) {
  loadFixture();
  moveTo(temp.path());
  ASSERT_TRUE(QDir().mkpath(path("Circuit")));
  const std::string old = "BM old bitmap\r\n";
  for (int mode : {-1, 1}) {
    writeFile(path("Circuit/vanne.bmp"), old);
    QFile::remove(path("Circuit/pompe.ico"));
    ASSERT_TRUE(kb.save(vlText.c_str(), true, mode)) << kbtest::logText();
    const std::string bitmap = readFile(path("Circuit/vanne.bmp"));
    if (mode < 0)
      EXPECT_EQ(bitmap, old);
    else
      EXPECT_EQ(bitmap, readFile(kFixture + "/Circuit/vanne.bmp"));
    // A missing file is written in both modes.
    EXPECT_EQ(readFile(path("Circuit/pompe.ico")), readFile(kFixture + "/Circuit/pompe.ico")) << mode;
  }
}

TEST_F(VrlKBFolderTest, FailedSaveIsReportedAndKeepsOldFiles) {
  loadFixture();
  const struct {
    const char* what;
    const char* blocked;  ///< Made a directory inside the target folder.
    const char* folder;   ///< Target folder below the temporary one.
    bool textKept;        ///< The old .vl and .bdc stay.
    const char* message;
  } cases[] = {
      {"description blocked", "Circuit.bdc", "", true, "Error writing "},
      {"text blocked", "Circuit.vl", "", true, "Error writing "},
      {"missing parent", nullptr, "no/such/folder", false, "Error writing "},
  };
  for (const auto& c : cases) {
    kbtest::init(kbtest::kShippedDictionary);
    QTemporaryDir dir;
    const QString target = dir.path() + (*c.folder ? QString("/") + c.folder : QString());
    if (c.textKept) {
      writeFile(target + "/Circuit.vl", "old text");
      writeFile(target + "/Circuit.bdc", "old description");
      QFile::remove(target + "/" + c.blocked);
      ASSERT_TRUE(QDir().mkpath(target + "/" + c.blocked));
    }
    moveTo(target);
    EXPECT_FALSE(kb.save(vlText.c_str(), true, 1)) << c.what;
    EXPECT_NE(kbtest::logText().find(c.message), std::string::npos) << c.what << ": " << kbtest::logText();
    if (c.textKept) {
      const std::string other = std::string(c.blocked) == "Circuit.vl" ? "Circuit.bdc" : "Circuit.vl";
      EXPECT_EQ(readFile(target + "/" + QString::fromLatin1(other)),
                other == "Circuit.vl" ? "old text" : "old description")
          << c.what;
    }
    EXPECT_EQ(QDir(target).entryList({"*.vl*", "*.bdc*"}, QDir::Files).size(), c.textKept ? 1 : 0) << c.what;
    EXPECT_FALSE(QFileInfo::exists(target + "/Circuit")) << c.what;
  }
}

#ifdef Q_OS_UNIX
TEST_F(VrlKBFolderTest, DescriptionFailingOnTheDiskKeepsBothOldFiles) {
  // Files may grow to 1 KiB: the new text fits, the new description (some 1.5 KiB, held in
  // the write buffer until it goes out) does not.
  loadFixture();
  QTemporaryDir dir;
  writeFile(dir.path() + "/Circuit.vl", "old text");
  writeFile(dir.path() + "/Circuit.bdc", "old description");
  moveTo(dir.path());
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit limited = before;
  limited.rlim_cur = 1024;
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const bool saved = kb.save(vlText.c_str(), true, 1);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldHandler);
  ASSERT_LT(vlText.size(), 1024u);
  EXPECT_FALSE(saved);
  EXPECT_NE(kbtest::logText().find("Error writing " + (dir.path() + "/Circuit.bdc").toStdString()), std::string::npos)
      << kbtest::logText();
  EXPECT_EQ(readFile(dir.path() + "/Circuit.vl"), "old text");
  EXPECT_EQ(readFile(dir.path() + "/Circuit.bdc"), "old description");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}
#endif

TEST_F(VrlKBFolderTest, IconFolderBlockedOrNameOutsideIsReported) {
  loadFixture();
  moveTo(temp.path());
  writeFile(path("Circuit"), "a file where the icon folder goes");
  EXPECT_FALSE(kb.save(vlText.c_str(), true, 1));
  EXPECT_NE(kbtest::logText().find("Cannot create the folder " + path("Circuit").toStdString()), std::string::npos)
      << kbtest::logText();
  EXPECT_EQ(readFile(path("Circuit.vl")), vlText);

  // A file name that leaves the icon folder is refused; the other files are written.
  kbtest::init(kbtest::kShippedDictionary);
  QFile::remove(path("Circuit"));
  kb.classes.at("Pompe")->defaultVariant.iconFile = "../pompe";
  EXPECT_FALSE(kb.save(vlText.c_str(), true, 1));
  EXPECT_NE(kbtest::logText().find("File name '../pompe.ico' refused"), std::string::npos) << kbtest::logText();
  EXPECT_FALSE(QFileInfo::exists(path("pompe.ico")));
  EXPECT_TRUE(QFileInfo::exists(path("Circuit/vanne.bmp")));
}

TEST_F(VrlKBFolderTest, UnnamedKnowledgeBaseStillSavesItsDescription) {
  loadFixture();
  kb.name.clear();
  moveTo(temp.path());
  ASSERT_TRUE(kb.save(vlText.c_str(), true, 1)) << kbtest::logText();
  const std::string bdc = readFile(path("Circuit.bdc"));
  EXPECT_EQ(bdc.find("<NOM>Circuit</NOM>"), std::string::npos);
  EXPECT_NE(bdc.find("<NOM>Vanne</NOM>"), std::string::npos);
  std::string messages;
  EXPECT_TRUE(validates(path("Circuit.bdc"), "bdcfr.xsd", &messages)) << messages;
  EXPECT_TRUE(QFileInfo::exists(path("Circuit/QZM.ico")));
}

TEST_F(VrlKBFolderTest, IconFolderChoice) {
  const struct {
    bool named, old;      ///< Folders present: D/Circuit, D/icons (each a copy of the icons).
    bool expectOld;       ///< `oldIconsFolder` after loading.
    const char* qzmFrom;  ///< Folder whose QZM icon is loaded; null for none.
  } cases[] = {
      {true, false, false, "Circuit"},
      {false, true, true, "icons"},
      {true, true, false, "Circuit"},
      {false, false, false, nullptr},
  };
  for (const auto& c : cases) {
    kbtest::init(kbtest::kShippedDictionary);
    QTemporaryDir dir;
    for (const char* file : {"Circuit.vl", "Circuit.bdc"})
      ASSERT_TRUE(QFile::copy(kFixture + "/" + file, dir.path() + "/" + file)) << file;
    if (c.named) copyFolder(kFixture + "/Circuit", dir.path() + "/Circuit");
    if (c.old) {
      copyFolder(kFixture + "/Circuit", dir.path() + "/icons");
      writeFile(dir.path() + "/icons/QZM.ico", "icons folder");
    }
    CVrlKB loaded;
    ASSERT_TRUE(loaded.load(dir.path().toLatin1().constData(), kName)) << kbtest::logText();
    EXPECT_EQ(loaded.oldIconsFolder, c.expectOld) << c.named << c.old;
    const std::string qzm(loaded.qzmImage.begin(), loaded.qzmImage.end());
    EXPECT_EQ(qzm, c.qzmFrom ? readFile(dir.path() + "/" + c.qzmFrom + "/QZM.ico") : "") << c.named << c.old;
    EXPECT_EQ(loaded.classes.at("Vanne")->defaultVariant.iconData.empty(), c.qzmFrom == nullptr);
  }
}

TEST_F(VrlKBFolderTest, BitmapBeforeIconAndMissingImages) {
  copyFolder(kFixture, temp.path());
  copyFolder(kFixture + "/Circuit", path("Circuit"));
  writeFile(path("Circuit/pompe.bmp"), "BM pompe");
  QFile::remove(path("Circuit/vanne.bmp"));
  QFile::remove(path("Circuit/vanne.sym"));
  ASSERT_TRUE(kb.load(temp.path().toLatin1().constData(), kName)) << kbtest::logText();
  const CGraphVariant& pompe = kb.classes.at("Pompe")->defaultVariant;
  EXPECT_EQ(std::string(pompe.iconData.begin(), pompe.iconData.end()), "BM pompe");
  const CGraphVariant& vanne = kb.classes.at("Vanne")->defaultVariant;
  EXPECT_TRUE(vanne.iconData.empty());
  EXPECT_TRUE(vanne.symbolData.empty());
}

TEST_F(VrlKBFolderTest, LoadWithoutDescription) {
  ASSERT_TRUE(QFile::copy(kFixture + "/Circuit.vl", path("Circuit.vl")));
  copyFolder(kFixture + "/Circuit", path("Circuit"));
  ASSERT_TRUE(kb.load(temp.path().toLatin1().constData(), kName)) << kbtest::logText();
  EXPECT_EQ(kb.xmlEncoding, 0);
  EXPECT_TRUE(kb.xmlClasses.empty());
  EXPECT_EQ(kb.declaredClasses().size(), 4u);
  EXPECT_FALSE(kb.qzmImage.empty());
}

TEST_F(VrlKBFolderTest, LoadFailuresAreReported) {
  const struct {
    const char* what;
    const char* vl;   ///< Null: no .vl file.
    const char* bdc;  ///< Null: no .bdc file.
    const char* message;
  } cases[] = {
      {"no text", nullptr, nullptr, "Error precompiling "},
      {"broken description", "TYPE Vanne ;\n", "<BDC><NOM>x</BDC>", "Error reading "},
      {"text not precompiled", "#error stop\n", nullptr, "Error precompiling "},
  };
  for (const auto& c : cases) {
    kbtest::init(kbtest::kShippedDictionary);
    QTemporaryDir dir;
    if (c.vl) writeFile(dir.path() + "/Circuit.vl", c.vl);
    if (c.bdc) writeFile(dir.path() + "/Circuit.bdc", c.bdc);
    CVrlKB loaded;
    EXPECT_FALSE(loaded.load(dir.path().toLatin1().constData(), kName)) << c.what;
    const std::string expected = c.message + dir.path().toStdString() + "/Circuit." + (c.bdc ? "bdc" : "vl");
    EXPECT_NE(kbtest::logText().find(expected), std::string::npos) << c.what << ": " << kbtest::logText();
  }
}

TEST_F(VrlKBFolderTest, BytesFiles) {
  const std::vector<char> bytes = {'\r', '\n', '\x1a', '\0', 'x'};
  ASSERT_TRUE(writeBytesFile(path("f.bin"), bytes, false));
  std::vector<char> read = {'?'};
  ASSERT_TRUE(readBytesFile(path("f.bin"), read));
  EXPECT_EQ(read, bytes);
  // A missing file leaves the vector as it was.
  EXPECT_FALSE(readBytesFile(path("missing.bin"), read));
  EXPECT_EQ(read, bytes);
  // Keeping an existing file writes nothing; a missing one is written.
  EXPECT_TRUE(writeBytesFile(path("f.bin"), {'y'}, true));
  EXPECT_EQ(readFile(path("f.bin")), std::string(bytes.begin(), bytes.end()));
  EXPECT_TRUE(writeBytesFile(path("g.bin"), {'y'}, true));
  EXPECT_EQ(readFile(path("g.bin")), "y");
}

// Folders that a load and a save used to spoil: each is loaded, saved, loaded again from what
// was saved and saved again. Both saves are equal, every image is written back, each .bdc is
// valid against its schema, and what each case is about is kept.
//
// Fixtures: tests/data/workbench/kb/keep/<case>/<name>.vl, .bdc and icon folder, written by hand.
struct KeepCase {
  const char* folder;    ///< Below keep/; also the case's name.
  const char* name;      ///< Of the .vl and .bdc files.
  bool translated;       ///< The first save is a translated copy in English (types renamed).
  bool loads;            ///< What the first load answers.
  std::vector<std::string> logged;  ///< Lines the first load logs.
  std::vector<std::string> kept;    ///< Pieces of the saved description.
  std::vector<std::string> textKept;  ///< Pieces of the saved text.
};

const KeepCase kKeepCases[] = {
    {"translated", "Reseau", true, true,
     {"Reseau.vl(7) pour \xc3\xa9\n", "End of file in a comment opened in ", "Reseau.vl(18)\n"},
     {"<NAME>Valve</NAME>\n\t\t<ABBREVIATION>V</ABBREVIATION>\n\t\t<DESCRIPTION>Vanne d&apos;isolement</DESCRIPTION>",
      "<NAME>Pipe</NAME>\n\t\t<ABBREVIATION>T</ABBREVIATION>\n\t\t<DESCRIPTION>Tuyauterie</DESCRIPTION>"},
     {"CLASS Valve EXTENDS Pump ;", "CLASS Pipe ;\n  INTERFACE upstream ;\n  INTERFACE downstream ;",
      "IF d\xe9" "bit > 0 MAY_OCCUR", "(* la suite n'est pas ferm\xe9" "e\nTYPE Oubli ;\n"}},
    {"undeclared", "Secours", true, true,
     {"Line 16: the type Secours is not declared by the text, its description is kept\n"},
     {"<NAME>Secours</NAME>", "<ABBREVIATION>S</ABBREVIATION>", "<DESCRIPTION>Groupe de secours</DESCRIPTION>",
      "<FILE>secours</FILE>"},
     {"#ifdef AVEC_SECOURS\nCLASS Secours EXTENDS Unit ;"}},
    {"loop", "Boucle", false, false,
     {"Inheritance loop: class 'Amont' is a child and parent of class 'Aval'", "Error reading "},
     {"<NOM>Boucle</NOM>", "<AUTEUR>M. Martin</AUTEUR>", "<ABREVIATION>AM</ABREVIATION>",
      "Base dont l&apos;h\xc3\xa9ritage boucle"},
     {}},
    {"images", "Icones", false, true, {}, {"<FICHIER>moteur_arret</FICHIER>"}, {}},
    {"comments", "Notes", false, true, {},
     {"\t<!-- La base des capteurs -->\n\t<NOM>Notes</NOM>",
      "\t\t<!-- Capteur sans description -->\n\t\t<NOM>Capteur</NOM>\n\t\t<ABREVIATION>C</ABREVIATION>",
      "<NOM>Relais</NOM>\n\t\t<!-- Relais : sa description suit -->\n\t\t<DESCRIPTION>Relais de protection"},
     {}},
    {"utf8", "Unicode", false, true, {},
     {"Turbines \xe2\x80\x94 co\xc3\xbbt en \xe2\x82\xac, rendement \xe2\x89\xa5 40 %",
      "Turbine \xc3\xa0 vapeur \xe2\x80\x94 \xe2\x80\x9cgrand mod\xc3\xa8le\xe2\x80\x9d \xf0\x9d\x9c\x8b",
      "<ABREVIATION>\xce\xa4</ABREVIATION>"},
     {}},
    {"foreign", "Autre", false, true, {},
     {"<DESCRIPTION>Niveau &lt;bas&gt; &amp; &lt;haut&gt;</DESCRIPTION>",
      "<DESCRIPTION>Seuil &lt; 3 m\xc2\xb3 \xe2\x80\x94 cuve \xe2\x80\x9ctampon\xe2\x80\x9d</DESCRIPTION>",
      "<ABREVIATION>Cu&lt;v&gt;e</ABREVIATION>"},
     {}},
};

/// The translation of the fixtures' words into English.
const std::map<std::string, std::string> kEnglishWords = {
    {"Pompe", "Pump"}, {"Vanne", "Valve"},   {"Tuyau", "Pipe"},     {"amont", "upstream"},
    {"aval", "downstream"}, {"Groupe", "Unit"}, {"Secours", "Secours"}};

class KeepTest : public VrlKBFolderTest, public ::testing::WithParamInterface<KeepCase> {
 protected:
  /// Saves `kb` into `folder`: as it is, or translated into English as the translation dialog
  /// does it (the text rebuilt through a word parser, the description through the save hooks).
  void saveInto(CVrlKB& loaded, const QString& folder, const std::string& text, bool translated) {
    ASSERT_TRUE(QDir().mkpath(folder));
    loaded.texts[CVrlKB::TEXT_DIRECTORY] = folder.toStdString();
    if (!translated) {
      ASSERT_TRUE(loaded.save(text.c_str(), true, 1)) << kbtest::logText();
      return;
    }
    CWordParser words;
    std::set<std::string> texts;
    loaded.collectTranslatableTexts(&words, texts);
    words.parseText(text.c_str(), true);
    words.wordTable = kEnglishWords;
    kbtest::setVarlanEnglish(true);
    kbtest::setXmlEnglish(true);
    const std::string english = *words.translateText(nullptr);
    setSaveTranslation(&words, {});
    const bool saved = loaded.save(english.c_str(), true, 1);
    clearSaveTranslation();
    ASSERT_TRUE(saved) << kbtest::logText();
  }
};

TEST_P(KeepTest, LoadSaveLoadSaveKeepsAll) {
  const KeepCase& c = GetParam();
  const QString fixture = VRL_TEST_DATA "/workbench/kb/keep/" + QString(c.folder);
  const std::string original = readFile(fixture + "/" + c.name + ".vl");

  CVrlKB first;
  EXPECT_EQ(first.load(fixture.toStdString().c_str(), c.name), c.loads) << kbtest::logText();
  const std::string firstLog = kbtest::logText();
  for (const std::string& line : c.logged) EXPECT_NE(firstLog.find(line), std::string::npos) << line << "\n" << firstLog;
  if (c.logged.empty()) {
    EXPECT_EQ(firstLog, "");
  }
  saveInto(first, path("a"), original, c.translated);

  const QString a = path("a/") + c.name, b = path("b/") + c.name;
  const std::string savedText = readFile(a + ".vl");
  const std::string savedDescription = readFile(a + ".bdc");
  for (const std::string& piece : c.kept) EXPECT_NE(savedDescription.find(piece), std::string::npos) << piece << "\n" << savedDescription;
  for (const std::string& piece : c.textKept) EXPECT_NE(savedText.find(piece), std::string::npos) << piece << "\n" << savedText;
  // Nothing of the text is lost: a translated copy has as many lines.
  EXPECT_EQ(std::count(savedText.begin(), savedText.end(), '\n'), std::count(original.begin(), original.end(), '\n'));
  std::string messages;
  const bool english = savedDescription.find("bdceng.xsd") != std::string::npos;
  EXPECT_TRUE(validates(a + ".bdc", english ? "bdceng.xsd" : "bdcfr.xsd", &messages)) << messages;
  EXPECT_EQ(folderFiles(a), folderFiles(fixture + "/" + c.name)) << "every image is written back";

  kbtest::init(kbtest::kShippedDictionary);
  CVrlKB second;
  EXPECT_EQ(second.load(path("a").toStdString().c_str(), c.name), c.loads) << kbtest::logText();
  saveInto(second, path("b"), savedText, false);
  EXPECT_EQ(readFile(b + ".vl"), savedText);
  EXPECT_EQ(readFile(b + ".bdc"), savedDescription);
  EXPECT_EQ(folderFiles(b), folderFiles(a));
}

INSTANTIATE_TEST_SUITE_P(Folders, KeepTest, ::testing::ValuesIn(kKeepCases),
                         [](const auto& info) { return std::string(info.param.folder); });

// A description file in ISO-8859-1 cannot hold the characters beyond Latin-1: they are written as
// character references, each element named in a warning, and read back whole.
TEST_F(VrlKBFolderTest, Latin1DescriptionFileWarnsAndKeepsEveryCharacter) {
  const QString fixture = VRL_TEST_DATA "/workbench/kb/keep/utf8";
  ASSERT_TRUE(kb.load(fixture.toStdString().c_str(), "Unicode")) << kbtest::logText();
  const std::string description = kb.classes.at("Turbine")->description;
  kb.xmlEncoding = 1;
  moveTo(temp.path());
  ASSERT_TRUE(kb.save(readFile(fixture + "/Unicode.vl").c_str(), true, 1)) << kbtest::logText();
  EXPECT_EQ(kbtest::logText(),
            "Line 4: the character '\u2014' of the element DESCRIPTION does not exist in ISO-8859-1, it is written "
            "&#8212;\n"
            "Line 9: the character '\u03a4' of the element TYPE/ABREVIATION does not exist in ISO-8859-1, it is "
            "written &#932;\n"
            "Line 10: the character '\u2014' of the element TYPE/DESCRIPTION does not exist in ISO-8859-1, it is "
            "written &#8212;\n");
  const std::string saved = readFile(path("Unicode.bdc"));
  EXPECT_NE(saved.find("<DESCRIPTION>Turbine \xe0 vapeur &#8212; &#8220;grand mod\xe8le&#8221; &#120587;</DESCRIPTION>"),
            std::string::npos)
      << saved;
  std::string messages;
  EXPECT_TRUE(validates(path("Unicode.bdc"), "bdcfr.xsd", &messages)) << messages;
  kbtest::init(kbtest::kShippedDictionary);
  CVrlKB loaded;
  ASSERT_TRUE(loaded.load(temp.path().toStdString().c_str(), "Unicode")) << kbtest::logText();
  EXPECT_EQ(loaded.classes.at("Turbine")->description, description);
  EXPECT_EQ(fromLatin1(description).toStdString(),
            "Turbine \xc3\xa0 vapeur \xe2\x80\x94 \xe2\x80\x9cgrand mod\xc3\xa8le\xe2\x80\x9d \xf0\x9d\x9c\x8b");
}

// A character XML cannot hold is refused with a message naming the element; the old files stay.
TEST_F(VrlKBFolderTest, ControlCharacterInADescriptionIsRefused) {
  loadFixture();
  moveTo(temp.path());
  writeFile(path("Circuit.bdc"), "old description");
  kb.classes.at("Vanne")->description = "vanne\x07";
  EXPECT_FALSE(kb.save(vlText.c_str(), true, 1));
  EXPECT_NE(kbtest::logText().find(": the element TYPE/DESCRIPTION holds the character U+0007, which an XML file "
                                   "cannot hold: nothing is written\n"),
            std::string::npos)
      << kbtest::logText();
  EXPECT_EQ(readFile(path("Circuit.bdc")), "old description");
}

// Opening a base of types with a graphic kind and their description (the text read, then the
// description) costs what the number of types says: four times the types, about four times the
// time. (When each type placed renumbered those behind it, past 10000 types, and each described
// type was looked for along the list, it took thirty times.)
TEST_F(VrlKBFolderTest, OpeningGraphicTypesGrowsAsTheirNumber) {
  const int sizes[] = {10000, 40000};
  std::string texts[2], descriptions[2];
  for (int i = 0; i < 2; ++i) {
    for (int n = 0; n < sizes[i]; ++n)
      texts[i] += "TYPE C_" + std::to_string(n) + " GR_NOEUD ;\n  ATTRIBUT\n    debit DOMAINE REEL PAR_DEFAUT 0.0 ;\n";
    CVrlKB written;
    ASSERT_TRUE(written.readText(texts[i], false)) << kbtest::logText();
    written.name = "Base";
    std::ostringstream out;
    ASSERT_TRUE(written.writeXml(out, false)) << kbtest::logText();
    descriptions[i] = out.str();
  }
  double best[2] = {0, 0};
  for (int run = 0; run < 3; ++run) {
    for (int i = 0; i < 2; ++i) {
      const std::clock_t start = std::clock();
      {
        CVrlKB opened;
        ASSERT_TRUE(opened.readText(texts[i], false)) << kbtest::logText();
        CXMLParser parser;
        std::istringstream description(descriptions[i]);
        ASSERT_TRUE(parser.parse(description, "Base.bdc") && opened.readXml(parser.root())) << kbtest::logText();
        ASSERT_EQ(opened.xmlClasses.size(), size_t(sizes[i]));
      }
      const double t = double(std::clock() - start) / CLOCKS_PER_SEC;
      if (run == 0 || t < best[i]) best[i] = t;
    }
  }
  EXPECT_LT(best[1], 10 * best[0]) << sizes[0] << " types: " << best[0] << " s, " << sizes[1] << " types: " << best[1]
                                   << " s";
}

}  // namespace
