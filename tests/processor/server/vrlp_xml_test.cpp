// vrlp_xml_test.cpp: vrlp reads the XML description beside a knowledge base and writes
// the knowledge base as XML ("-wx"), as its class hierarchy ("-wh") and as the skeleton of
// a description ("-ws"), in French and English; what it writes as XML reads back and
// writes the same bytes again; descriptions with faults give their messages, hostile ones
// a message and never a crash.
//
// Fixtures and goldens are in tests/data/bdc/: NAME.vl with its description NAME.bdc;
// NAME_wx.out, NAME_wh.out and NAME_ws.out hold what "vrlp -we3 -wx NAME.vl" (-wh, -ws)
// wrote, the creation date of the skeleton replaced by @DATE@; NAME.err and NAME_en.err
// what "vrlp NAME.vl" and "vrlp -lang en NAME.vl" wrote on the standard error stream.
// All were checked by hand. To regenerate one:
//   cd tests/data/bdc && ../../../build/bin/vrlp -we3 -wx NAME.vl > NAME_wx.out
//   cd tests/data/bdc && ../../../build/bin/vrlp NAME.vl 2> NAME.err
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vrlp_run.h"

namespace {

const std::string DATA = VRL_TEST_DATA;
const std::string BDC = DATA + "/bdc";

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

// `text` with `from` replaced by `to` everywhere.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

struct FORM_CASE {
  const char* name;    ///< Test name.
  const char* letter;  ///< The "-w" option.
  const char* kb;      ///< Knowledge base in tests/data/bdc/.
  const char* golden;  ///< Expected standard output.
};

class VrlpWritesXml : public ::testing::TestWithParam<FORM_CASE> {};

TEST_P(VrlpWritesXml, TheFormOnTheStandardOutput) {
  const FORM_CASE& c = GetParam();
  const std::string before = today();
  VRLP_RUN run = run_vrlp(BDC, {"-we3", c.letter, c.kb});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  // The skeleton carries the day it was made.
  const std::string golden = read_whole(BDC + "/" + c.golden);
  const std::string after = today();
  EXPECT_TRUE(run.out == replaced(golden, "@DATE@", before) || run.out == replaced(golden, "@DATE@", after))
      << run.out;
}

const FORM_CASE FORM_CASES[] = {
    {"FrenchXml", "-wx", "graphisme.vl", "graphisme_wx.out"},
    {"FrenchTree", "-wh", "graphisme.vl", "graphisme_wh.out"},
    {"FrenchSkeleton", "-ws", "graphisme.vl", "graphisme_ws.out"},
    {"EnglishXml", "-wx", "graphics.vl", "graphics_wx.out"},
    {"EnglishTree", "-wh", "graphics.vl", "graphics_wh.out"},
    {"EnglishSkeleton", "-ws", "graphics.vl", "graphics_ws.out"},
};
INSTANTIATE_TEST_SUITE_P(Forms, VrlpWritesXml, ::testing::ValuesIn(FORM_CASES),
                         [](const ::testing::TestParamInfo<FORM_CASE>& info) { return info.param.name; });

TEST(VrlpWritesForms, FormsFollowOneAnotherInTheirOrder) {
  // XML and hierarchy without the text; the skeleton alone; all of them into one file.
  VRLP_RUN both = run_vrlp(BDC, {"-we3", "-wxh", "graphisme.vl"});
  EXPECT_EQ(both.out, read_whole(BDC + "/graphisme_wx.out") + read_whole(BDC + "/graphisme_wh.out"));
  SCRATCH_DIR scratch("vrlp_xml");
  const std::string out = scratch.file("all.txt");
  VRLP_RUN all = run_vrlp(BDC, {"-we3", "-wxhisF", out, "graphisme.vl"});
  EXPECT_EQ(all.exit_code, 0);
  EXPECT_EQ(all.out, "");
  VRLP_RUN text = run_vrlp(BDC, {"-we3", "-wi", "graphisme.vl"});
  const std::string written = read_whole(out);
  const std::string head = read_whole(BDC + "/graphisme_wx.out") + read_whole(BDC + "/graphisme_wh.out") + text.out;
  ASSERT_GT(written.size(), head.size());
  EXPECT_EQ(written.substr(0, head.size()), head);
  EXPECT_EQ(written.find("<?xml", head.size()), head.size());
}

struct ROUND_TRIP_CASE {
  const char* name;    ///< Test name.
  const char* source;  ///< Knowledge base, relative to tests/data.
  const char* description;  ///< Its description, relative to tests/data, or empty.
};

class VrlpXmlRoundTrip : public ::testing::TestWithParam<ROUND_TRIP_CASE> {};

// The XML written, read back as the description beside the same text, writes the same bytes.
TEST_P(VrlpXmlRoundTrip, WriteReadWriteIsStable) {
  const ROUND_TRIP_CASE& c = GetParam();
  SCRATCH_DIR first("vrlp_xml");
  write_whole(first.file("kb.vl"), read_whole(DATA + "/" + c.source));
  if (*c.description) write_whole(first.file("kb.bdc"), read_whole(DATA + "/" + c.description));
  VRLP_RUN written = run_vrlp(first.path(), {"-we3", "-wx", "kb.vl"});
  ASSERT_EQ(written.exit_code, 0) << written.err;
  SCRATCH_DIR second("vrlp_xml");
  write_whole(second.file("kb.vl"), read_whole(DATA + "/" + c.source));
  write_whole(second.file("kb.xml"), written.out);
  VRLP_RUN again = run_vrlp(second.path(), {"-we3", "-wx", "kb.vl"});
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(again.out, written.out);
}

const ROUND_TRIP_CASE ROUND_TRIP_CASES[] = {
    {"FrenchDescribed", "bdc/graphisme.vl", "bdc/graphisme.bdc"},
    {"EnglishDescribed", "bdc/graphics.vl", "bdc/graphics.bdc"},
    {"FrenchSample", "../../resources/samples/fr/centrale.vl", ""},
    {"EnglishSample", "../../resources/samples/en/power_supply.vl", ""},
    {"WorkbenchDescription", "bdc/Circuit.vl", "workbench/kb/folder_fr/Circuit.bdc"},
};
INSTANTIATE_TEST_SUITE_P(Xml, VrlpXmlRoundTrip, ::testing::ValuesIn(ROUND_TRIP_CASES),
                         [](const ::testing::TestParamInfo<ROUND_TRIP_CASE>& info) { return info.param.name; });

TEST(VrlpReadsDescriptions, TheWorkbenchDescriptionIsReadWithoutError) {
  SCRATCH_DIR scratch("vrlp_xml");
  write_whole(scratch.file("Circuit.vl"), read_whole(BDC + "/Circuit.vl"));
  write_whole(scratch.file("Circuit.bdc"), read_whole(DATA + "/workbench/kb/folder_fr/Circuit.bdc"));
  VRLP_RUN run = run_vrlp(scratch.path(), {"Circuit.vl"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "\tInfo    : La BDC a ete chargee et verifiee avec succes : 'Circuit.vl'\n");
}

// The workbench writes the empty name of a knowledge base, filter, layer, equation or rule as
// an empty child (tests/data/workbench/kb/nameless holds what it saves): vrlp reads it as a
// description without those children, with the same messages, the same XML written and the
// same instantiation, in which the algorithm's nameless rules and equations run.
TEST(VrlpReadsDescriptions, AnEmptyNameChildIsNoName) {
  const std::string fixture = DATA + "/workbench/kb/nameless/";
  const std::string written = read_whole(fixture + "Anonyme.bdc");
  // Without the children, on the same lines.
  std::string without = written;
  for (const char* empty : {"<NOM/>", "<NOM_FILTRE/>", "<NOM_EQUATION/>", "<NOM_REGLE/>"})
    without = replaced(without, empty, "");
  ASSERT_NE(without, written);
  std::vector<std::string> outputs[2];
  for (int form = 0; form < 2; ++form) {
    SCRATCH_DIR scratch("vrlp_xml");
    write_whole(scratch.file("Anonyme.vl"), read_whole(fixture + "Anonyme.vl"));
    write_whole(scratch.file("Anonyme.bdc"), form == 0 ? written : without);
    const VRLP_RUN xml = run_vrlp(scratch.path(), {"-we3", "-wx", "Anonyme.vl"});
    EXPECT_EQ(xml.exit_code, 0) << xml.err;
    const VRLP_RUN instantiated = run_vrlp(scratch.path(), {"Anonyme.vl", "-WI", "Inst.vl"});
    EXPECT_EQ(instantiated.exit_code, 0) << instantiated.err;
    outputs[form] = {xml.out, xml.err, instantiated.out, instantiated.err, read_whole(scratch.file("Inst.vl"))};
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_NE(outputs[0][3].find("Station de 2 pompes"), std::string::npos) << outputs[0][3];
  EXPECT_NE(outputs[0][3].find("x =  2.0, y =  1.0"), std::string::npos) << outputs[0][3];
}

TEST(VrlpReadsDescriptions, TheXmlFileIsTakenWhenThereIsNoBdc) {
  SCRATCH_DIR scratch("vrlp_xml");
  write_whole(scratch.file("kb.vl"), read_whole(BDC + "/balises.vl"));
  write_whole(scratch.file("kb.xml"), read_whole(BDC + "/balises.bdc"));
  VRLP_RUN run = run_vrlp(scratch.path(), {"-we3", "kb.vl"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("Le tag 'BASE' n'est pas autoris"), std::string::npos) << run.err;
  // With a .bdc beside it, the .xml is not read.
  write_whole(scratch.file("kb.bdc"), "<BDC/>");
  run = run_vrlp(scratch.path(), {"-we3", "kb.vl"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

struct MESSAGE_CASE {
  const char* name;  ///< Test name.
  const char* kb;    ///< Knowledge base in tests/data/bdc/, its description beside it.
  bool english;      ///< Run with "-lang en".
  const char* golden;
};

class VrlpDescriptionMessages : public ::testing::TestWithParam<MESSAGE_CASE> {};

TEST_P(VrlpDescriptionMessages, WholeStandardErrorAndExitCode) {
  const MESSAGE_CASE& c = GetParam();
  std::vector<std::string> args;
  if (c.english) args = {"-lang", "en"};
  args.push_back(c.kb);
  VRLP_RUN run = run_vrlp(BDC, args);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, read_whole(BDC + "/" + c.golden));
}

const MESSAGE_CASE MESSAGE_CASES[] = {
    {"FillingRules", "regles.vl", false, "regles.err"},
    {"FillingRulesEnglish", "regles.vl", true, "regles_en.err"},
    {"AutomaticInheritance", "heritage_auto.vl", false, "heritage_auto.err"},
    {"AutomaticInheritanceEnglish", "heritage_auto.vl", true, "heritage_auto_en.err"},
    {"DuplicateLayer", "calques.vl", false, "calques.err"},
    {"DuplicateLayerEnglish", "calques.vl", true, "calques_en.err"},
    {"UndeclaredNames", "coherence.vl", false, "coherence.err"},
    {"UndeclaredNamesEnglish", "coherence.vl", true, "coherence_en.err"},
    {"UnknownRoot", "balises.vl", false, "balises.err"},
    {"UnknownRootEnglish", "balises.vl", true, "balises_en.err"},
    {"UnknownType", "types.vl", false, "types.err"},
    {"UnknownTypeEnglish", "types.vl", true, "types_en.err"},
    {"EnglishTagsVariants", "variants.vl", false, "variants.err"},
    {"EnglishTagsVariantsEnglish", "variants.vl", true, "variants_en.err"},
    {"Algorithms", "algorithmes.vl", false, "algorithmes.err"},
    {"AlgorithmsEnglish", "algorithmes.vl", true, "algorithmes_en.err"},
};
INSTANTIATE_TEST_SUITE_P(Bdc, VrlpDescriptionMessages, ::testing::ValuesIn(MESSAGE_CASES),
                         [](const ::testing::TestParamInfo<MESSAGE_CASE>& info) { return info.param.name; });

struct HOSTILE_CASE {
  const char* name;       ///< Test name.
  std::string (*bytes)(); ///< Makes the description (when run: not in every process of the program).
  int exit_code;          ///< 2 when refused.
  const char* message;    ///< Part of the standard error.
};

class VrlpHostileDescription : public ::testing::TestWithParam<HOSTILE_CASE> {};

TEST_P(VrlpHostileDescription, AMessageNeverACrash) {
  const HOSTILE_CASE& c = GetParam();
  SCRATCH_DIR scratch("vrlp_xml");
  write_whole(scratch.file("kb.vl"), "TYPE Pompe ;\n");
  write_whole(scratch.file("kb.bdc"), c.bytes());
  VRLP_RUN run = run_vrlp(scratch.path(), {"kb.vl"});
  EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

std::string repeated(const std::string& piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t k = 0; k < count; ++k) text += piece;
  return text;
}

const HOSTILE_CASE HOSTILE_CASES[] = {
    {"NestedHundredThousandDeep", [] { return "<BDC>" + repeated("<a>", 100000) + repeated("</a>", 100000) + "</BDC>"; }, 2,
     "L'élément <a> est imbriqué sur plus de 1000 niveaux."},
    {"TwentyMegabytes",
     [] {
       return "<BDC><AUTEUR>" + std::string(20u << 20, 'x') + "</AUTEUR>" +
              repeated("<VISUALISATION>v</VISUALISATION>", 2) + "</BDC>";
     },
     0, "Ce nom 'v' a deja ete cite dans l'enumeration."},
    {"InvalidUtf8InATag", [] { return std::string("<BDC><VISUAL\xff" "ISATION>b</VISUAL\xff" "ISATION></BDC>"); }, 2, "Erreur a la lecture de la BDC"},
    {"InvalidUtf8InAText", [] { return std::string("<BDC><VISUALISATION>a\xc3\x28\xff\xfe</VISUALISATION></BDC>"); }, 0,
     "chargee et verifiee avec succes"},
    {"EntityDeclarations",
     [] {
       return std::string(
           "<!DOCTYPE BDC [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
           "<BDC><VISUALISATION>&b;&b;&amp;</VISUALISATION></BDC>");
     },
     0, "chargee et verifiee avec succes"},
    {"NotXml", [] { return std::string("TYPE Pompe ;"); }, 2, "Erreur a la lecture de la BDC"},
    {"Empty", [] { return std::string(); }, 2, "Erreur a la lecture de la BDC"},
};
INSTANTIATE_TEST_SUITE_P(Bdc, VrlpHostileDescription, ::testing::ValuesIn(HOSTILE_CASES),
                         [](const ::testing::TestParamInfo<HOSTILE_CASE>& info) { return info.param.name; });

}  // namespace
