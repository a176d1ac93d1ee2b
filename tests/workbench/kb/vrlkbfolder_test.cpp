// Tests of the knowledge-base folder: loading a French folder with its .vl, .bdc and icon
// folder (a .bmp, .ico and .sym files), saving it elsewhere in each mode, the icon folder
// choice, and saves that fail without touching the old files.
//
// Fixture: tests/data/workbench/kb/folder_fr. Circuit.vl (Latin-1) and the files of Circuit/
// are written by hand (the images are tiny valid bitmaps and icons; every image and symbol
// holds CR LF, LF, CR, Ctrl-Z and NUL bytes, so any text-mode translation shows). Circuit.bdc
// is what a save writes, its modification date set to 2024-03-02; regenerate it with
//   VRL_UPDATE_GOLDEN=1 build/bin/vide_vrlkbfolder_test --gtest_filter='*RoundTrip*'
#include "kb/bytesfile.h"
#include "kb/vrlkb.h"

#include "kbtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <string>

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
  ASSERT_TRUE(loaded.load(temp.path().toLatin1().constData(), kName, nullptr)) << kbtest::logText();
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
    ASSERT_TRUE(loaded.load(dir.path().toLatin1().constData(), kName, nullptr)) << kbtest::logText();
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
  ASSERT_TRUE(kb.load(temp.path().toLatin1().constData(), kName, nullptr)) << kbtest::logText();
  const CGraphVariant& pompe = kb.classes.at("Pompe")->defaultVariant;
  EXPECT_EQ(std::string(pompe.iconData.begin(), pompe.iconData.end()), "BM pompe");
  const CGraphVariant& vanne = kb.classes.at("Vanne")->defaultVariant;
  EXPECT_TRUE(vanne.iconData.empty());
  EXPECT_TRUE(vanne.symbolData.empty());
}

TEST_F(VrlKBFolderTest, LoadWithoutDescription) {
  ASSERT_TRUE(QFile::copy(kFixture + "/Circuit.vl", path("Circuit.vl")));
  copyFolder(kFixture + "/Circuit", path("Circuit"));
  ASSERT_TRUE(kb.load(temp.path().toLatin1().constData(), kName, nullptr)) << kbtest::logText();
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
    EXPECT_FALSE(loaded.load(dir.path().toLatin1().constData(), kName, nullptr)) << c.what;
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

}  // namespace
