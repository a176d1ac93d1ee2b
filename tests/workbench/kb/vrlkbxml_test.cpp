// Tests of the .bdc description file at document level: round trips of whole description
// files in French and English, the language switch, the written order, the lines taken
// after a write, and validation of what is written against the shipped schemas (xmllint).
//
// Golden files: tests/data/workbench/kb/kb_fr.bdc is written by hand; kb_en.bdc is kb_fr.bdc
// written with English tags, and resources/bdceng.xsd is resources/bdcfr.xsd with its
// element and attribute names translated. Regenerate both with
//   VRL_UPDATE_GOLDEN=1 build/bin/vide_vrlkbxml_test --gtest_filter='*Golden*'
#include "kb/vrlkb.h"
#include "kb/wordparser.h"

#include "kbtest.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>

#include <memory>
#include <string>
#include <vector>

namespace {

// The value ends in a slash, so fixture names are appended directly, as in kDir + "kb_fr.bdc".
const std::string kDir = VRL_TEST_DATA "/workbench/kb/";
const std::string kResources = VRL_TEST_DATA "/../../resources/";

std::string today() { return QDate::currentDate().toString(u"yyyy-MM-dd").toStdString(); }

/// The text with the modification date (either language) set to `date`.
std::string withModificationDate(std::string text, const std::string& date) {
  // The match runs from the opening tag to the "<" that starts the closing tag, so the text
  // between them may be any length or empty.
  static const QRegularExpression re("<(DATE_MODIFICATION|MODIFICATION_DATE)>[^<]*<");
  QString q = QString::fromStdString(text);
  // Two placeholders work together here: arg() fills %1 with the date first, then replace() fills
  // \1 with the tag name that matched. <DATE_MODIFICATION>2024-03-02< thus keeps its French tag
  // and only the date changes.
  q.replace(re, QString("<\\1>%1<").arg(QString::fromStdString(date)));
  return q.toStdString();
}

/// The text with every element named `from` renamed `to`.
std::string renameElement(const std::string& text, const std::string& from, const std::string& to) {
  QString q = QString::fromStdString(text);
  // The brackets belong to the searched text, so renaming NOM would leave NOM_FILTRE alone. An
  // opening tag with attributes does not match either, since ">" has to follow the name directly.
  q.replace(QString::fromStdString("<" + from + ">"), QString::fromStdString("<" + to + ">"));
  q.replace(QString::fromStdString("</" + from + ">"), QString::fromStdString("</" + to + ">"));
  return q.toStdString();
}

/// Validates `text` against a shipped schema with xmllint; the tool's messages on failure.
bool validates(const std::string& schema, const std::string& text, std::string* messages = nullptr) {
  // The directory and the file in it are removed when this object goes out of scope, so it has to
  // outlive the xmllint run.
  QTemporaryDir dir;
  const QString file = dir.filePath("BdC.bdc");
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before xmllint opens it. Binary mode keeps the line ends as they are in the text.
  std::ofstream(file.toStdString(), std::ios::binary) << text;
  QProcess xmllint;
  xmllint.start("xmllint", {"--noout", "--schema", QString(VRL_BIN_DIR "/") + schema.c_str(), file});
  // This is also false when xmllint cannot be started, not only after the 60 seconds. The explicit
  // failure matters for the tests that expect a rejection: without it, a missing tool would look
  // like a refused document and they would pass.
  if (!xmllint.waitForFinished(60000)) {
    ADD_FAILURE() << "xmllint did not run";
    return false;
  }
  // The string is only assigned here, so after an early return it still holds what the caller had
  // in it.
  if (messages) *messages = xmllint.readAllStandardError().toStdString();
  // A crash of the tool counts as not valid, whatever its exit code says.
  return xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0;
}

// The language of the tags is state shared by all knowledge bases: reading a document or calling
// setXmlEnglish changes it for whatever is written next. TearDown puts French back, so a test that
// ends in English does not change the outcome of the following one.
class VrlKBXmlTest : public ::testing::Test {
 protected:
  void SetUp() override { kbtest::init(kbtest::kShippedDictionary); }
  void TearDown() override { kbtest::setXmlEnglish(false); }

  /// Declares the types of the description fixtures, as a text import would.
  void declareTypes(CVrlKB& kb, const std::vector<std::string>& types) {
    kb.beginTextImport();
    int line = 1;
    for (const std::string& t : types) kb.findOrCreateClass(t.c_str(), "BdC.vl", line += 10);
    // A failed ASSERT leaves only this helper, which is why it returns void. The calling test is
    // marked as failed but goes on.
    ASSERT_TRUE(kb.linkInheritance());
  }

  /// Reads a description document into `kb`.
  bool read(CVrlKB& kb, const std::string& xml) {
    CXMLParser parser;
    CXMLNode* root = kbtest::parse(parser, xml);
    // A document that gives no root makes the read fail without readXml being called.
    return root && kb.readXml(root);
  }

  // A failed write is recorded with EXPECT, so the caller still gets the text produced up to then
  // and can show it.
  std::string write(CVrlKB& kb, bool bare = false) {
    std::ostringstream out;
    EXPECT_TRUE(kb.writeXml(out, bare));
    return out.str();
  }

  /// A knowledge base read from a fixture, with the fixtures' types declared.
  std::unique_ptr<CVrlKB> readFixture(const std::string& file) {
    auto kb = std::make_unique<CVrlKB>();
    // The declaration order is the reverse of the order in which the fixture describes the types.
    // FrenchFixtureReadAndWrittenBack can therefore tell that xmlClasses follows the description
    // and not the text.
    declareTypes(*kb, {"Tuyau", "Vanne"});
    // The result is never null: a failed read is reported together with the log, and the caller
    // receives the knowledge base as far as it was filled.
    EXPECT_TRUE(read(*kb, kbtest::readFile(kDir + file))) << kbtest::logText();
    return kb;
  }
};

TEST_F(VrlKBXmlTest, FrenchFixtureReadAndWrittenBack) {
  const std::string fixture = kbtest::readFile(kDir + "kb_fr.bdc");
  std::string messages;
  // The handwritten fixture is checked first, so that a schema error in it is not mistaken for a
  // fault of the reader or writer further down.
  ASSERT_TRUE(validates("bdcfr.xsd", fixture, &messages)) << messages;
  auto kb = readFixture("kb_fr.bdc");
  EXPECT_FALSE(xmlTagTable().english);
  EXPECT_EQ(kb->name, "Circuit");
  EXPECT_FALSE(kb->autoH);
  EXPECT_EQ(kb->xmlEncoding, 2);
  EXPECT_EQ(kb->texts[CVrlKB::TEXT_AUTHOR], "J. Dupont");
  EXPECT_EQ(kb->texts[CVrlKB::TEXT_CREATION_DATE], "2024-03-01");
  EXPECT_EQ(kb->texts[CVrlKB::TEXT_STEP_RM], "defaillances");
  EXPECT_EQ(kb->texts[CVrlKB::TEXT_STEP_EI], "initialisation");
  EXPECT_EQ(kb->precompConstants.size(), 3u);
  EXPECT_EQ(kb->namingRuleGroups.size(), 1u);
  EXPECT_EQ(kb->procModels.size(), 5u);
  EXPECT_EQ(kb->filters.size(), 3u);
  EXPECT_EQ(kb->layers.size(), 2u);
  EXPECT_EQ(kb->visualisations.size(), 2u);
  EXPECT_EQ(kb->paletteFamilies.size(), 2u);
  EXPECT_EQ(kb->algorithms.size(), 2u);
  // ASSERT and not EXPECT, because the next two lines index the vector.
  ASSERT_EQ(kb->xmlClasses.size(), 2u);
  EXPECT_EQ(kb->xmlClasses[0]->name, "Vanne");
  EXPECT_EQ(kb->xmlClasses[1]->name, "Tuyau");

  const std::string written = write(*kb);
  // Writing stamps the current day as the modification date. Everything else has to come back byte
  // for byte, including tabs, comments and the order of the elements.
  EXPECT_EQ(written, withModificationDate(fixture, today()));
  EXPECT_TRUE(validates("bdcfr.xsd", written, &messages)) << messages;
}

TEST_F(VrlKBXmlTest, GoldenEnglishFixtureIsTheFrenchOneInEnglish) {
  auto kb = readFixture("kb_fr.bdc");
  // The switch has to follow the read, since reading a French document sets the tables back to
  // French.
  kbtest::setXmlEnglish(true);
  const std::string english = write(*kb);
  // In update mode the file is stored with a fixed modification date, so regenerating it on
  // another day gives no difference. The comparison below then reads the file just written.
  if (std::getenv("VRL_UPDATE_GOLDEN"))
    std::ofstream(kDir + "kb_en.bdc", std::ios::binary) << withModificationDate(english, "2024-03-02");
  const std::string fixture = kbtest::readFile(kDir + "kb_en.bdc");
  EXPECT_EQ(english, withModificationDate(fixture, today()));
  EXPECT_NE(english.find("<KB xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                         "xsi:noNamespaceSchemaLocation=\"bdceng.xsd\">"),
            std::string::npos);
  std::string messages;
  EXPECT_TRUE(validates("bdceng.xsd", english, &messages)) << messages;
  // The opposite check shows that the schemas really tell the two languages apart and that
  // validation does not simply accept everything.
  EXPECT_FALSE(validates("bdcfr.xsd", english));
}

TEST_F(VrlKBXmlTest, EnglishFixtureSwitchesTheTables) {
  // The French document is read first on purpose: the tables must then change to English because
  // of the second read alone.
  auto french = readFixture("kb_fr.bdc");
  auto kb = readFixture("kb_en.bdc");
  EXPECT_TRUE(xmlTagTable().english);
  EXPECT_TRUE(xmlValueTable().english);
  // The same description whatever the language of its tags.
  EXPECT_EQ(kb->name, french->name);
  EXPECT_EQ(kb->texts, french->texts);
  EXPECT_EQ(kb->filters[0]->elementTypes, french->filters[0]->elementTypes);
  EXPECT_EQ(kb->filters[0]->treeElementNegation, -1);
  EXPECT_EQ(kb->procModels.at(0)[0]->gateSimplification, french->procModels.at(0)[0]->gateSimplification);
  EXPECT_EQ(kb->procModels.at(4)[0]->codes, french->procModels.at(4)[0]->codes);
  EXPECT_EQ(kb->classes.at("Vanne")->graphicInstance, 1);
  EXPECT_EQ(kb->classes.at("Vanne")->reportExclusion, 1);
  EXPECT_EQ(kb->classes.at("Tuyau")->cnxPoints.size(), 2u);
  EXPECT_EQ(kb->algorithms[0]->typeRules.size(), 3u);

  // No call to setXmlEnglish is needed: the tables are still English from reading kb_en.bdc, so
  // the text is written in the language it was read in.
  const std::string written = write(*kb);
  EXPECT_EQ(written, withModificationDate(kbtest::readFile(kDir + "kb_en.bdc"), today()));
  // The next document read decides the language again.
  readFixture("kb_fr.bdc");
  // The knowledge base from that read is already destroyed. The language remains because it sits
  // in the shared tables and not in the object.
  EXPECT_FALSE(xmlTagTable().english);
  EXPECT_FALSE(xmlValueTable().english);
}

TEST_F(VrlKBXmlTest, ProcessingModelsWrittenInKindOrder) {
  CVrlKB kb;
  // The models are added with kinds 4, 2, 2 and 0, so the expected order cannot come from
  // insertion. Within one kind insertion order does count: inst1 must stay in front of inst2.
  kb.procModels[4].push_back(std::make_unique<CProcModel>("externe", 4));
  kb.procModels[2].push_back(std::make_unique<CProcModel>("inst1", 2));
  kb.procModels[2].push_back(std::make_unique<CProcModel>("inst2", 2));
  kb.procModels[0].push_back(std::make_unique<CProcModel>("arbre", 0));
  const std::string text = write(kb);
  const std::vector<std::string> order{"<MODELE_GENERATION_ADD>", "<NOM>inst1</NOM>",
                                       "<NOM>inst2</NOM>", "<MODELE_TRAITEMENT_EXTERNE>"};
  size_t at = 0;
  for (const std::string& tag : order) {
    // Each search starts at the previous hit, so a tag that exists but stands too early in the
    // text is not found and the test fails.
    const size_t found = text.find(tag, at);
    ASSERT_NE(found, std::string::npos) << tag << "\n" << text;
    at = found;
  }
  // Behind the knowledge base's empty NOM and its two dates.
  EXPECT_EQ(kb.procModels.at(0)[0]->line, 6);
}

// A misspelt element, a tag of the other language or a child out of the written order.
struct BadCase {
  // Used as the suffix of the test name, so it must be unique and may hold only letters, digits
  // and underscores.
  const char* label;
  // Either a bare element name, renamed throughout the document, or a piece of text containing
  // "<", of which only the first occurrence is replaced.
  const char* from;
  const char* to;
};

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in that base a second time.
class MisspeltElementTest : public VrlKBXmlTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(MisspeltElementTest, Rejected) {
  const std::string fixture = kbtest::readFile(kDir + "kb_fr.bdc");
  const BadCase& c = GetParam();
  std::string bad = fixture;
  // "CALQUE" takes the renaming branch, "<X>-100</X>" the literal one. The literal form allows a
  // case to change a value, or one single element among many of the same name.
  if (std::string(c.from).find('<') != std::string::npos) {
    const size_t at = bad.find(c.from);
    ASSERT_NE(at, std::string::npos);
    bad.replace(at, std::string(c.from).size(), c.to);
  } else {
    bad = renameElement(fixture, c.from, c.to);
  }
  // Stops a case whose name no longer occurs in the fixture: the unchanged document would be valid
  // and the failure below would be misleading.
  ASSERT_NE(bad, fixture);
  EXPECT_FALSE(validates("bdcfr.xsd", bad));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MisspeltElementTest,
    ::testing::Values(BadCase{"abbreviation", "ABREVIATION", "ABREVATION"},
                      BadCase{"layer", "CALQUE", "CALQE"},
                      BadCase{"integer_value", "VAL_ENT", "VAL_INT"},
                      BadCase{"accepted_connection", "CONNEXION_ACCEPTEE", "CONNECTION_ACCEPTEE"},
                      BadCase{"rule_name", "NOM_REGLE", "NOM_REGEL"},
                      BadCase{"creation_date", "DATE_CREATION", "DATE_CREATON"},
                      BadCase{"blink_period", "PERIODE_CLIGN", "PERIODE_CLING"},
                      BadCase{"english_tag", "<NOM>Circuit</NOM>", "<NAME>Circuit</NAME>"},
                      BadCase{"not_a_number", "<X>-100</X>", "<X>gauche</X>"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(VrlKBXmlTest, AuthorMovedAfterTheDatesIsRejected) {
  std::string text = kbtest::readFile(kDir + "kb_fr.bdc");
  // The tab and the line end are part of the string, so the whole line moves and no blank line is
  // left. The content stays complete and only the order of the elements is wrong.
  const std::string author = "\t<AUTEUR>J. Dupont</AUTEUR>\n";
  text.erase(text.find(author), author.size());
  text.insert(text.find("\t<CARACT_HYPOTHESE>"), author);
  EXPECT_FALSE(validates("bdcfr.xsd", text));
}

// Knowledge bases whose writing takes the less common paths of the element writers.
struct WriteCase {
  const char* label;
  // A plain function pointer, so only lambdas without captures can be used in the table.
  void (*build)(CVrlKB& kb);
  const char* frenchFragment;  ///< A piece of the French document that shows the path taken.
};

// The type must have been declared before: at() throws for an unknown name. In the cases below,
// kind -1 gives a type written with LIEN and kind 1 one written with NOEUD.
void addType(CVrlKB& kb, const char* name, int kind) {
  CVrlClass* cls = kb.classes.at(name).get();
  cls->kind = kind;
  kb.updateXmlClassOrder(cls);
}

// Each entry is built afresh for French and for English, on a new knowledge base. The fragment is
// only looked for in the French text.
const WriteCase kWriteCases[] = {
    {"empty", [](CVrlKB&) {}, "<DATE_CREATION>"},
    {"type_heads",
     [](CVrlKB& kb) {
       // The test expects HERITE_DU_TYPE in the text exactly when autoH is off. This case
       // therefore also needs elements with inheritedFrom set, which Vanne gets below.
       kb.autoH = false;
       // A single comment in front of the name: both stay in front.
       addType(kb, "Tuyau", -1);
       CVrlClass* t = kb.classes.at("Tuyau").get();
       t->xmlComments["NOM"] = {"<!--seul-->"};
       t->abbreviation = "T";
       // The expected fragment shows the value 1 as RAPPORT="PROFIL" on the element of debit.
       t->characteristicReports["debit"] = 1;
       // ARRIVEE is added before DEPART, while the expected fragment opens LIEN with POINT_DEPART:
       // the order inside LIEN is not the order of insertion.
       t->cnxPoints.push_back(std::make_unique<CCnxPoint>("ARRIVEE"));
       t->cnxPoints.push_back(std::make_unique<CCnxPoint>("DEPART"));
       // Name and description only: the description follows the name.
       addType(kb, "Vanne", 1);
       CVrlClass* v = kb.classes.at("Vanne").get();
       v->description = "vanne";
       v->inPalette = true;
       auto inherited = std::make_unique<CGraphVariant>("herite");
       inherited->inheritedFrom = "Organe";
       v->variants.push_back(std::move(inherited));
       auto point = std::make_unique<CCnxPoint>("p");
       point->inheritedFrom = "Organe";
       v->cnxPoints.push_back(std::move(point));
       // Comments in front of the name and the description: nothing moves.
       addType(kb, "Pompe", 1);
       CVrlClass* p = kb.classes.at("Pompe").get();
       p->xmlComments["NOM"] = {"<!--a-->"};
       p->xmlComments["DESCRIPTION"] = {"<!--b-->"};
       p->description = "pompe";
       p->defaultVariant.iconFile = "pompe";
       p->helpTexts["fiche"] = "pompe.html";
     },
     "<!--seul-->\n\t\t<NOM>Tuyau</NOM>\n\t\t<INFO_CARACTERISTIQUE NOM=\"debit\" RAPPORT=\"PROFIL\"/>\n"
     "\t\t<ABREVIATION>T</ABREVIATION>\n\t\t<LIEN>\n\t\t\t<POINT_DEPART/>"},
    {"external_models",
     [](CVrlKB& kb) {
       auto led = std::make_unique<CProcModel>("commente", 4);
       // CLASSEMENT is written in front of NOM, and the fragment expects the comment of NOM to go
       // ahead of both. The three VRAI values in it are the defaults of a new model.
       led->xmlComments["NOM"] = {"<!--devant-->"};
       kb.procModels[4].push_back(std::move(led));
       auto unnamed = std::make_unique<CProcModel>("", 4);
       unnamed->description = "sans nom";
       // The empty first code checks that a gap in the list still gives a valid document.
       unnamed->codes = {"", "code"};
       kb.procModels[4].push_back(std::move(unnamed));
       auto plain = std::make_unique<CProcModel>("sans classement", 4);
       plain->classifyBdc = plain->classifyStudy = plain->classifyModel = false;
       kb.procModels[4].push_back(std::move(plain));
       // Kinds 0 to 3 get one model each, so together with kind 4 above every kind is written in
       // this case.
       for (int kind = 0; kind < 4; ++kind) kb.procModels[kind].push_back(std::make_unique<CProcModel>("m", kind));
     },
     "<!--devant-->\n\t\t<CLASSEMENT BDC=\"VRAI\" Etude=\"VRAI\" Modele=\"VRAI\"/>\n\t\t<NOM>commente</NOM>"},
    {"automatic_inheritance",
     [](CVrlKB& kb) {
       addType(kb, "Vanne", 1);
       auto inherited = std::make_unique<CGraphVariant>("herite");
       // Unlike in type_heads, autoH keeps its default here, and the same kind of inherited
       // variant must not bring HERITE_DU_TYPE into the text.
       inherited->inheritedFrom = "Organe";
       kb.classes.at("Vanne")->variants.push_back(std::move(inherited));
       kb.namingRuleGroups.push_back(std::make_unique<CNRG>("G"));
       // From here on the elements are left as constructed, without names or contents, to check
       // that the writers still satisfy the schema.
       kb.filters.push_back(std::make_unique<CFilter>());
       kb.layers.push_back(std::make_unique<CLayer>());
       kb.algorithms.push_back(std::make_unique<CAlgo>());
       kb.algorithms.back()->typeRules.push_back(std::make_unique<CAlgo::CAlgoTypeRules>());
       kb.algorithms.back()->typeRules.back()->equations.emplace_back();
       kb.algorithms.back()->typeRules.back()->startRules.emplace_back();
       kb.precompConstants.push_back(std::make_unique<CCstPrec>(""));
     },
     "<INSTANCE_GRAPHIQUE>OBLIGATOIRE</INSTANCE_GRAPHIQUE>\n\t\t</NOEUD>"},
};

// Combining the four cases with both languages gives eight tests, named for example empty_fr and
// empty_en.
class WrittenDocumentTest : public VrlKBXmlTest,
                            public ::testing::WithParamInterface<std::tuple<WriteCase, bool>> {};

TEST_P(WrittenDocumentTest, ValidatesAgainstTheSchemaOfItsLanguage) {
  const auto& [c, english] = GetParam();
  CVrlKB kb;
  // All types the cases use are declared before build runs, because addType looks them up and does
  // not create them.
  declareTypes(kb, {"Pompe", "Tuyau", "Vanne"});
  c.build(kb);
  kbtest::setXmlEnglish(english);
  const std::string text = write(kb);
  std::string messages;
  EXPECT_TRUE(validates(english ? "bdceng.xsd" : "bdcfr.xsd", text, &messages)) << messages << text;
  // Comparing two truth values checks both directions: the French schema is named in a French
  // document and absent from an English one.
  EXPECT_EQ(text.find("xsi:noNamespaceSchemaLocation=\"bdcfr.xsd\"") != std::string::npos, !english);
  if (!english) {
    EXPECT_NE(text.find(c.frenchFragment), std::string::npos) << text;
  }
  EXPECT_EQ(text.find("AUTOH=") != std::string::npos, kb.autoH);
  EXPECT_EQ(text.find(english ? "INHERITS_FROM_CLASS" : "HERITE_DU_TYPE") != std::string::npos, !kb.autoH);
  // Without a creation date, both dates are today's.
  EXPECT_NE(text.find(">" + today() + "</" + (english ? "CREATION_DATE" : "DATE_CREATION")), std::string::npos);
  // A bare write has no XML declaration.
  const std::string bare = write(kb, true);
  // rfind with position 0 can only match at the very start, so this tests for a prefix without
  // searching the whole text.
  EXPECT_EQ(bare.rfind(english ? "<KB " : "<BDC ", 0), 0u) << bare.substr(0, 60);
  EXPECT_TRUE(validates(english ? "bdceng.xsd" : "bdcfr.xsd", bare, &messages)) << messages;
}

INSTANTIATE_TEST_SUITE_P(Cases, WrittenDocumentTest,
                         ::testing::Combine(::testing::ValuesIn(kWriteCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).label) +
                                  (std::get<1>(info.param) ? "_en" : "_fr");
                         });

// A type described twice is listed once, the second description read; a type the text does not
// declare is kept with its description; a type without a name is dropped. The log says each.
TEST_F(VrlKBXmlTest, TypeDescribedTwiceUndeclaredOrUnnamed) {
  CVrlKB kb;
  declareTypes(kb, {"Vanne", "Tuyau"});
  ASSERT_TRUE(read(kb, "<BDC>\n"
                       "\t<TYPE><NOM>Vanne</NOM><ABREVIATION>V1</ABREVIATION><NOEUD/></TYPE>\n"
                       "\t<TYPE><NOM>Tuyau</NOM><LIEN/></TYPE>\n"
                       "\t<TYPE><NOM>Vanne</NOM><ABREVIATION>V2</ABREVIATION><NOEUD/></TYPE>\n"
                       "\t<TYPE><NOM>Inconnu</NOM><ABREVIATION>I</ABREVIATION><NOEUD/></TYPE>\n"
                       "\t<TYPE><ABREVIATION>sans nom</ABREVIATION><NOEUD/></TYPE>\n"
                       "</BDC>\n"));
  // Five TYPE elements leave three types: the two Vanne become one and the unnamed one is dropped.
  ASSERT_EQ(kb.xmlClasses.size(), 3u);
  EXPECT_EQ(kb.xmlClasses[0]->name, "Vanne");
  // Vanne keeps the place of its first description but has the content of the second.
  EXPECT_EQ(kb.xmlClasses[0]->abbreviation, "V2");
  EXPECT_EQ(kb.xmlClasses[1]->xmlOrder, 1);
  const CVrlClass* unknown = kb.xmlClasses[2];
  EXPECT_EQ(unknown->name, "Inconnu");
  EXPECT_EQ(unknown->abbreviation, "I");
  EXPECT_EQ(unknown->textLine, CVrlKB::kUndeclaredLine);
  // The type is present in classes, which the size of 3 below confirms, but declaredClass leaves
  // it out as long as its line is kUndeclaredLine.
  EXPECT_EQ(kb.declaredClass("Inconnu"), nullptr);
  EXPECT_EQ(kb.classes.size(), 3u);
  // The root has no AUTOH attribute, and reading it turns autoH off.
  EXPECT_TRUE(kb.autoH == false);
  EXPECT_EQ(kbtest::logText(),
            "Line 4: the type Vanne is described twice, the first description is not written back\n"
            "Line 5: the type Inconnu is not declared by the text, its description is kept\n"
            "Line 6: a type without a name is not written back\n");
  // The three messages are notices and do not add to the error count.
  EXPECT_EQ(CLogManager::instance()->errorCount(), 0);
  // Written back, and kept through the next text import that still does not declare it.
  EXPECT_NE(write(kb).find("<NOM>Inconnu</NOM>"), std::string::npos);
  ASSERT_TRUE(kb.readText("TYPE Vanne ; TYPE Tuyau ;", false));
  EXPECT_EQ(kb.classes.at("Inconnu")->textLine, CVrlKB::kUndeclaredLine);
  EXPECT_NE(write(kb).find("<ABREVIATION>I</ABREVIATION>"), std::string::npos);
  // Declared at last, it takes its line.
  ASSERT_TRUE(kb.readText("TYPE Vanne ; TYPE Tuyau ;\nTYPE Inconnu ;", false));
  EXPECT_EQ(kb.declaredClass("Inconnu")->abbreviation, "I");
}

// What a save would not write back is reported when the description is read.
TEST_F(VrlKBXmlTest, WhatIsNotWrittenBackIsReported) {
  CVrlKB kb;
  declareTypes(kb, {"Vanne"});
  ASSERT_TRUE(read(kb, "<?xml version=\"1.0\"?>\n<!-- avant -->\n<BDC>\n"
                       "\t<!-- nom -->\n\t<NOM>b</NOM>\n"
                       "\t<EXTRA>x</EXTRA>\n"
                       "\t<LISTE_GRN>\n\t\t<AUTRE/>\n\t</LISTE_GRN>\n"
                       "\t<TYPE>\n\t\t<NOM>Vanne</NOM>\n\t\t<!-- abreviation -->\n\t\t<ABREVIATION>V</ABREVIATION>\n"
                       "\t\t<NOEUD/>\n\t\t<!-- fin -->\n\t</TYPE>\n"
                       "</BDC>\n<!-- apres -->\n"));
  // A comment inside a type is reported with the line of the TYPE element, 10, and not with its
  // own line, which would be 12 or 15. The comment in front of NOM is missing from the log because
  // it is kept.
  EXPECT_EQ(kbtest::logText(),
            "2 comment(s) outside the root element are not written back\n"
            "Line 6: the element <EXTRA> is not part of a description, it is not written back\n"
            "Line 8: the element <AUTRE> is not part of a description, it is not written back\n"
            "Line 10: a comment in front of <ABREVIATION> in <TYPE> is not written back\n"
            "Line 10: a comment in front of </TYPE> in <TYPE> is not written back\n");
  EXPECT_EQ(CLogManager::instance()->errorCount(), 0);
  EXPECT_NE(write(kb).find("<!-- nom -->\n\t<NOM>b</NOM>"), std::string::npos);
}

TEST_F(VrlKBXmlTest, CommentsInListsAreNotElements) {
  CVrlKB kb;
  // Each list starts with a comment node. A reader that took every child for an element would
  // count one entry too many.
  ASSERT_TRUE(read(kb, "<BDC AUTOH=\"VRAI\">\n"
                       "\t<LISTE_FILTRES_BDC><!--rien--><FILTRE><NOM_FILTRE>f</NOM_FILTRE></FILTRE></LISTE_FILTRES_BDC>\n"
                       "\t<LISTE_ALGO><!--rien--><ALGORITHME_OD><NOM_ALGO>a</NOM_ALGO></ALGORITHME_OD></LISTE_ALGO>\n"
                       "\t<LISTE_GRN><!--rien--><GRN NOM=\"g\"/><AUTRE/></LISTE_GRN>\n"
                       "</BDC>\n"));
  EXPECT_TRUE(kb.autoH);
  ASSERT_EQ(kb.filters.size(), 1u);
  EXPECT_EQ(kb.filters[0]->name, "f");
  ASSERT_EQ(kb.algorithms.size(), 1u);
  EXPECT_EQ(kb.algorithms[0]->name, "a");
  // Only g counts: neither the comment in front of it nor the foreign element AUTRE behind it
  // becomes a group.
  EXPECT_EQ(kb.namingRuleGroups.size(), 1u);
}

TEST_F(VrlKBXmlTest, ElementsTakeTheirWrittenLines) {
  auto kb = readFixture("kb_fr.bdc");
  const std::string text = write(*kb);
  auto lineOf = [&](const std::string& needle) {
    const size_t at = text.find(needle);
    return at == std::string::npos ? -1 : int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n')) + 1;
  };
  EXPECT_EQ(kb->line, 2);
  // The filter takes the line of its opening tag, which is one above its NOM_FILTRE. The same
  // offset applies to the algorithm and the start rule below.
  EXPECT_EQ(kb->filters[1]->line, lineOf("<NOM_FILTRE>Pages") - 1);
  EXPECT_EQ(kb->classes.at("Tuyau")->line, lineOf("<TYPE RAPPORT=\"VRAI\">"));
  EXPECT_EQ(kb->classes.at("Vanne")->variants[0]->line, lineOf("<VARIANTE_GRAPHIQUE>"));
  EXPECT_EQ(kb->algorithms[1]->line, lineOf("<NOM_ALGO>Nommage") - 1);
  EXPECT_EQ(kb->algorithms[0]->typeRules[0]->startRules[1].line, lineOf("<!--Fermeture") - 1);
  EXPECT_EQ(kb->procModels.at(1)[0]->line, lineOf("<MODELE_SIMULATION>"));
  // No pointer into the parsed document may remain after reading and writing, since the parser
  // used by read() is already gone.
  EXPECT_EQ(kb->xmlNode, nullptr);
  EXPECT_EQ(kb->classes.at("Vanne")->xmlNode, nullptr);
  EXPECT_EQ(kb->classes.at("Vanne")->cnxPoints[0]->xmlNode, nullptr);
}

TEST_F(VrlKBXmlTest, TranslatableTextsOfAWholeDescription) {
  auto kb = readFixture("kb_fr.bdc");
  CWordParser words;
  std::set<std::string> texts;
  // One call fills two results: the set receives whole texts to translate, while the word parser
  // gathers the words of scanned expressions such as conditions.
  kb->collectTranslatableTexts(&words, texts);
  for (const char* t : {"Circuit", "Rapport annuel", "DETAIL", "Standard", "Simulation", "codeA",
                        "Vannes ouvertes", "Maintenance", "plan_eau", "Organes",
                        "Conduite entre deux organes", "BlocsObstruction"})
    EXPECT_EQ(texts.count(t), 1u) << t;
  EXPECT_EQ(texts.count(""), 0u);
  EXPECT_EQ(texts.count("J. Dupont"), 0u);  // the author is not translated
  EXPECT_EQ(words.words.count("ferme"), 1u);  // a variant's condition is scanned
}

TEST_F(VrlKBXmlTest, GoldenEnglishSchemaIsTheFrenchOneTranslated) {
  const QString french = QString::fromStdString(kbtest::readFile(kResources + "bdcfr.xsd"));
  // xmlTag translates into the current language, so without this switch the expected schema would
  // not be in English.
  kbtest::setXmlEnglish(true);
  // Only the second group is replaced. Names in other attributes or other schema elements stay as
  // they are, as does an element whose name is not its first attribute.
  static const QRegularExpression name("(<xs:(?:element|attribute) name=\")([^\"]*)(\")");
  QString english;
  qsizetype at = 0;
  for (auto it = name.globalMatch(french); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // Copies the text between the previous name and this one, then adds the translated name.
    // DATE_CREATION becomes CREATION_DATE and the quotes around it are kept.
    english += french.mid(at, m.capturedStart(2) - at);
    english += xmlTag(m.captured(2).toLatin1().constData());
    at = m.capturedEnd(2);
  }
  // Adds what follows the last name. Without any match, this would be the entire French schema.
  english += french.mid(at);
  const std::string expected = english.toStdString();
  if (std::getenv("VRL_UPDATE_GOLDEN"))
    std::ofstream(kResources + "bdceng.xsd", std::ios::binary) << expected;
  EXPECT_EQ(kbtest::readFile(kResources + "bdceng.xsd"), expected);
  // The copies beside the programs are the ones validates() uses, so they must equal the
  // resources. An update above writes to the resources only; if that changes the schema, these
  // copies have to be renewed before this line holds.
  EXPECT_EQ(kbtest::readFile(VRL_BIN_DIR "/bdceng.xsd"), expected);
  EXPECT_EQ(kbtest::readFile(VRL_BIN_DIR "/bdcfr.xsd"), french.toStdString());
}

}  // namespace
