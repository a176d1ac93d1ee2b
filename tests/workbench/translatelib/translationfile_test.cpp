// Tests of the translations file: the written layout (golden file), round trips of texts
// with accents and markup characters, reading both layouts and their mixtures, and the
// failures that leave the tables as they were.
//
// Golden file: tests/data/workbench/translatelib/translations.xml is written by hand; a
// change of the writer shows as a difference in WrittenLayoutIsTheGoldenFile.
#include "translatelib/translationfile.h"
#include "utils/sysutils.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "utils/logmanager.h"

namespace {

// VRL_TEST_DATA must be a string literal, since the compiler joins it to the text after it. The
// closing slash lets a file name be appended directly.
const std::string kData = VRL_TEST_DATA "/workbench/translatelib/";

// A file that cannot be opened gives an empty string, just as an empty file does, so the tests
// assert that the write succeeded before they compare. Without the Text flag, line ends are
// compared byte for byte.
std::string readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

/// The tables of the golden file: Latin-1 texts with an accent, markup characters, quotes.
CTranslationTables goldenTables() {
  CTranslationTables tables;
  tables.varlan = {{"'arret'", "'stopped'"}, {"Pompe", "Pump"}, {"\"Hors service\"", "\"Out of order\""},
                   {"regime", "mode"}};
  // Each accented letter is one byte: \xE0 is à and \xEA is ê. A hex escape takes in every hex
  // digit that follows it, so the next character must not be one; here a space and a t end it.
  tables.xml = {{"Pompe \xE0 l'arr\xEAt", "Stopped pump"}, {"Sel & <poivre>", "Salt & <pepper>"}};
  return tables;
}

class TranslationFileTest : public ::testing::Test {
 protected:
  // The folder is static so that it lasts until the process ends. The parameterized suite derived
  // from this class runs this function again and gets the same folder.
  static void SetUpTestSuite() {
    // The reader's messages follow a configuration of the test's own, never the user's.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(config.path()));
  }
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The log belongs to the whole process. Without this, messages of an earlier test would break
    // the check that a good file logs nothing.
    CLogManager::instance()->clear();
  }
  /// Writes `text` as a file of the folder and answers its path.
  QString file(const std::string& text, const char* name = "file.xml") const {
    const QString path = dir_.filePath(QString::fromLatin1(name));
    QFile out(path);
    // ADD_FAILURE marks the test as failed and still lets the path be returned. An ASSERT macro
    // does not compile in a function that returns a value.
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), qint64(text.size())) != qint64(text.size()))
      ADD_FAILURE() << "cannot write " << path.toStdString();
    // `out` closes as the function returns, so the bytes are written out before the caller opens
    // the path.
    return path;
  }

  // GoogleTest builds a new fixture object for each test, so no test finds files left by another.
  QTemporaryDir dir_;
};

TEST_F(TranslationFileTest, WrittenLayoutIsTheGoldenFile) {
  const QString path = dir_.filePath(QStringLiteral("out.xml"));
  ASSERT_TRUE(writeTranslationFile(path, goldenTables()));
  EXPECT_EQ(readBytes(path), readBytes(QString::fromStdString(kData + "translations.xml")));
}

TEST_F(TranslationFileTest, RoundTripGivesTheSameTables) {
  CTranslationTables tables = goldenTables();
  // Adds a key with all five characters that XML reserves, quotes of both kinds among them, and a
  // value with two Latin-1 accents.
  tables.varlan["\"a\" & 'b' <c>"] = "d\xE9j\xE0";
  const QString path = dir_.filePath(QStringLiteral("out.xml"));
  ASSERT_TRUE(writeTranslationFile(path, tables));
  // Starts empty, so whatever the comparison finds in it came from the file.
  CTranslationTables read;
  ASSERT_TRUE(readTranslationFile(path, read)) << CLogManager::instance()->text().toStdString();
  EXPECT_EQ(read.varlan, tables.varlan);
  EXPECT_EQ(read.xml, tables.xml);
}

// A section without entries is still written, as a self-closing element.
TEST_F(TranslationFileTest, EmptyTablesWriteBothSections) {
  const QString path = dir_.filePath(QStringLiteral("out.xml"));
  ASSERT_TRUE(writeTranslationFile(path, CTranslationTables()));
  EXPECT_EQ(readBytes(path),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TRANSLATIONS>\n\t<VRL_TRANS/>\n\t<XML_TRANS/>\n</TRANSLATIONS>\n");
}

TEST_F(TranslationFileTest, UnwritableFileFailsWithItsCause) {
  QString error;
  // The writer does not create the folder "missing", so opening the file fails with ENOENT and
  // `error` must hold the system's text for it.
  EXPECT_FALSE(writeTranslationFile(dir_.filePath(QStringLiteral("missing/out.xml")), goldenTables(), &error));
  EXPECT_TRUE(error.contains(systemErrorText(ENOENT))) << error.toStdString();
}

/// A file, and the tables it reads as (or a failure, with a text the log holds).
struct SReadCase {
  // Also becomes the last part of the test's name, so it must be unique and made of letters and
  // digits.
  const char* name;
  const char* text;
  bool ok;
  // Both expected tables are compared only when `ok` is true; a failed read is checked against the
  // tables as they were before.
  CTranslationTable varlan;
  CTranslationTable xml;
  // For a failing case, a part of the log is enough. Cases that succeed leave it empty, and the
  // test then requires an empty log.
  const char* logged;
};

// GoogleTest prints the parameter with this operator when a case fails; without it the output
// would be the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const SReadCase& c) { return out << c.name; }

// Only the parameter interface is added, because the fixture already derives from ::testing::Test
// and TestWithParam would bring in a second copy of it.
class TranslationFileReadTest : public TranslationFileTest, public ::testing::WithParamInterface<SReadCase> {};

// The tables hold Latin-1 whatever the file's encoding: the UTF-8 pair \xC3\xA0 must read as the
// single byte \xE0. Repeated sections add to one table, so in FirstOfARepeatedSourceStays "etat"
// keeps "state" against "status" and "condition", while "debit" from the second section is added.
// A single unknown element makes the whole read fail, even with valid entries around it.
const SReadCase kReadCases[] = {
    {"EmptySections", "<TRANSLATIONS><VRL_TRANS/><XML_TRANS/></TRANSLATIONS>", true, {}, {}, ""},
    {"CurrentLayout",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TRANSLATIONS><VRL_TRANS><TRANS LG1=\"Pompe\" LG2=\"Pump\"/></VRL_TRANS>"
     "<XML_TRANS><TRANS LG1=\"Pompe \xC3\xA0 eau\" LG2=\"Water pump\"/></XML_TRANS></TRANSLATIONS>",
     true, {{"Pompe", "Pump"}}, {{"Pompe \xE0 eau", "Water pump"}}, ""},
    {"OlderLayout",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><TRADUCTIONS><TRADUCTIONS_VARLAN>"
     "<TRADUCTION FRANCAIS=\"etat\" ANGLAIS=\"state\"/></TRADUCTIONS_VARLAN><TRADUCTIONS_VALEURS_XML>"
     "<TRADUCTION FRANCAIS=\"Vanne \xE9tanche\" ANGLAIS=\"Tight valve\"/></TRADUCTIONS_VALEURS_XML></TRADUCTIONS>",
     true, {{"etat", "state"}}, {{"Vanne \xE9tanche", "Tight valve"}}, ""},
    {"OlderEntriesInCurrentSections",
     "<TRANSLATIONS><VRL_TRANS><TRADUCTION FRANCAIS=\"etat\" ANGLAIS=\"state\"/></VRL_TRANS>"
     "<XML_TRANS><TRADUCTION FRANCAIS=\"Vanne\" ANGLAIS=\"Valve\"/></XML_TRANS></TRANSLATIONS>",
     true, {{"etat", "state"}}, {{"Vanne", "Valve"}}, ""},
    {"MissingTranslationIsEmpty",
     "<TRANSLATIONS><VRL_TRANS><TRANS LG1=\"etat\"/></VRL_TRANS><XML_TRANS/></TRANSLATIONS>", true,
     {{"etat", ""}}, {}, ""},
    {"MissingSourceIsLeftOut",
     "<TRANSLATIONS><VRL_TRANS><TRANS LG2=\"state\"/><TRANS LG1=\"\" LG2=\"x\"/></VRL_TRANS></TRANSLATIONS>", true,
     {}, {}, ""},
    {"FirstOfARepeatedSourceStays",
     "<ROOT><VRL_TRANS><TRANS LG1=\"etat\" LG2=\"state\"/><TRANS LG1=\"etat\" LG2=\"status\"/></VRL_TRANS>"
     "<VRL_TRANS><TRANS LG1=\"etat\" LG2=\"condition\"/><TRANS LG1=\"debit\" LG2=\"flow\"/></VRL_TRANS>"
     "</ROOT>",
     true, {{"debit", "flow"}, {"etat", "state"}}, {}, ""},
    {"CommentsAreSkipped",
     "<TRANSLATIONS><!-- mots --><VRL_TRANS><!-- un --><TRANS LG1=\"a\" LG2=\"b\"/></VRL_TRANS></TRANSLATIONS>",
     true, {{"a", "b"}}, {}, ""},
    {"UnknownSectionBetweenValidOnes",
     "<TRANSLATIONS><VRL_TRANS><TRANS LG1=\"a\" LG2=\"b\"/></VRL_TRANS><AUTRE/><BIS/>"
     "<XML_TRANS><TRANS LG1=\"c\" LG2=\"d\"/></XML_TRANS></TRANSLATIONS>",
     false, {}, {}, "Balise inconnue : BIS"},
    {"UnknownEntry",
     "<TRANSLATIONS><VRL_TRANS><TRANS LG1=\"a\" LG2=\"b\"/><MOT LG1=\"c\" LG2=\"d\"/></VRL_TRANS></TRANSLATIONS>",
     false, {}, {}, "Balise inconnue : MOT"},
    {"MalformedDocument", "<TRANSLATIONS><VRL_TRANS></TRANSLATIONS>", false, {}, {}, "VRL_TRANS"},
};

TEST_P(TranslationFileReadTest, Reads) {
  const SReadCase& c = GetParam();
  CTranslationTables tables;
  // Filled beforehand to tell the two outcomes apart: a successful read must replace these
  // entries, not add to them, and a failed one must leave them.
  tables.varlan = {{"avant", "before"}};
  tables.xml = {{"ancien", "old"}};
  const CTranslationTables before = tables;
  EXPECT_EQ(readTranslationFile(file(c.text), tables), c.ok);
  const std::string log = CLogManager::instance()->text().toStdString();
  if (c.ok) {
    EXPECT_EQ(tables.varlan, c.varlan);
    EXPECT_EQ(tables.xml, c.xml);
    EXPECT_EQ(log, "");
  } else {
    EXPECT_EQ(tables, before);
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, TranslationFileReadTest, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<SReadCase>& info) { return std::string(info.param.name); });

// The reader goes on after the first unknown element: A stands before a valid section and B after
// it, and both must be in the log.
TEST_F(TranslationFileTest, EveryUnknownSectionIsReported) {
  CTranslationTables tables;
  EXPECT_FALSE(readTranslationFile(file("<T><A/><VRL_TRANS/><B/></T>"), tables));
  const QString log = CLogManager::instance()->text();
  EXPECT_TRUE(log.contains(QStringLiteral("Balise inconnue : A"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Balise inconnue : B"))) << log.toStdString();
}

TEST_F(TranslationFileTest, MissingFileFails) {
  CTranslationTables tables;
  tables.varlan = {{"a", "b"}};
  EXPECT_FALSE(readTranslationFile(dir_.filePath(QStringLiteral("none.xml")), tables));
  EXPECT_EQ(tables.varlan.size(), 1u);
}

}  // namespace
