// vrl0_writers_test.cpp: two pumps instantiated from a knowledge base and a fact base,
// then written as order-0 text (plain, instantiated, objects only: goldens read back by
// the order-0 reader) and as a compiled model, compared with the one the order-0 reader
// saves from the text and saturated by the evaluation model.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/vrl1_rule.h"
#include "model/vrl1_transition.h"
#include "order0/compiled_model.h"
#include "order0/order0_globals.h"
#include "order0/vrl0_model.h"
#include "order0/vrl_model.h"
#include "processor/file_bytes.h"
#include "processor/loaded_model.h"
#include "processor/order0/order0_text_model.h"
#include "processor/readers/order1_test_support.h"
#include "processor/reading_model.h"
#include "processor/report_capture.h"
#include "readers/parse_param.h"
#include "readers/vrl0_parser.h"
#include "readers/vrl1_kb_parser.h"
#include "scratch_dir.h"
#include "utils/binfile.h"

namespace {

constexpr int FRENCH = 1;

std::string preprocessed(const char* file, const std::string& text) {
  return std::string("# 1 \"") + file + "\"\n" + text;
}

class Vrl0Writers : public ::testing::Test {
 protected:
  Vrl0Writers() : output(FRENCH) {
    model.create_root_type("VARLAN");
    {
      VRL1_KB_PARSER parser(model);
      EXPECT_TRUE(parser.parse_file("kb.vl", preprocessed("kb.vl", test_data_text("order0/writers/kb.vl")).c_str()))
          << output.text();
    }
    EXPECT_TRUE(model.verify()) << output.text();
    {
      VRL0_PARSER parser(model);
      EXPECT_TRUE(parser.parse_file("bdf.vl", preprocessed("bdf.vl", test_data_text("order0/writers/bdf.vl")).c_str()))
          << output.text();
    }
    EXPECT_TRUE(model.verify_fact_base()) << output.text();
    model.select_group(-1);
    VRL1_RULE::reset_unique_names();  // Generated rule names count from 1.
    model.instantiation_flags =
        VRL0_MODEL::INSTANTIATED | VRL0_MODEL::INSTANTIATE_RULES | VRL0_MODEL::RESOLVE_CONSTANTS;
    instantiated = model.instantiate();
    EXPECT_TRUE(instantiated) << output.text();
  }

  std::string text(std::uint32_t output_flags) {
    model.output_flags = output_flags;
    std::ostringstream stream;
    model.write_vrl0_text(stream);
    return stream.str();
  }

  /// Writes the compiled model directly to `path`; false when an error was reported.
  bool write_compiled(const std::string& path) {
    const std::uint32_t errors = main_reporter().error_count();
    BINFILE file;
    if (!file.open(path, std::ios::out | std::ios::binary | std::ios::trunc)) return false;
    model.write_compiled_model(file);
    return file.close() != nullptr && main_reporter().error_count() == errors;
  }

  MAIN_REPORTER_CAPTURE output;
  READING_MODEL<VRL0_MODEL> model;
  bool instantiated = false;
};

struct GOLDEN_CASE {
  const char* name;
  std::uint32_t output_flags;
  const char* golden;
};
void PrintTo(const GOLDEN_CASE& c, std::ostream* out) { *out << c.name; }

class Vrl0TextGolden : public Vrl0Writers, public ::testing::WithParamInterface<GOLDEN_CASE> {};

TEST_P(Vrl0TextGolden, MatchesAndReadsBack) {
  ASSERT_TRUE(instantiated);
  const std::string written = text(GetParam().output_flags);
  EXPECT_EQ(written, test_data_text(GetParam().golden));
  ORDER0_TEXT_MODEL reading(written);
  EXPECT_TRUE(reading.read) << written;
  EXPECT_TRUE(reading.laid_out);
}

const GOLDEN_CASE GOLDEN_CASES[] = {
    {"Plain", 0, "order0/writers/tmpvrl0_0.vl"},
    {"Instantiated", 1, "order0/writers/tmpvrl0_1.vl"},
    {"ObjectsOnly", 5, "order0/writers/tmpvrl0_5.vl"},
};

INSTANTIATE_TEST_SUITE_P(OutputFlags, Vrl0TextGolden, ::testing::ValuesIn(GOLDEN_CASES),
                         [](const ::testing::TestParamInfo<GOLDEN_CASE>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

/// An evaluation model loaded from a compiled model file, every rule selected, laid out
/// and completed.
struct LOADED_EVAL_MODEL {
  explicit LOADED_EVAL_MODEL(const std::string& path) {
    started = model.load(path.c_str()) && model.select_submodel({}, true) && model.layout_values() &&
              model.complete(true);
  }
  /// The model as order-0 text, the right-hand sides of equations left out: the direct
  /// writer negates the constant term, the order-0 reader subtracts it from 0.
  std::string printed() const {
    std::ostringstream stream;
    model.print(stream);
    std::istringstream lines(stream.str());
    std::string result, line;
    while (std::getline(lines, line)) {
      if (line.find("FORMULE") != std::string::npos) line = line.substr(0, line.find(" = "));
      result += line + "\n";
    }
    return result;
  }
  double real(ATTR_VALUES& state, const char* object, const char* name) {
    const auto [o, a] = model.find_attribute(object, name);
    EXPECT_NE(a, 0u) << object << ' ' << name;
    return a ? state.attribute_value(*model.objects().attribute(o, a)).real() : -1.0;
  }

  EVAL_MODEL model;
  bool started = false;
};

TEST_F(Vrl0Writers, CompiledModelEqualsTheOneSavedFromTheTextAndSaturates) {
  ASSERT_TRUE(instantiated);
  SCRATCH_DIR dir;
  ASSERT_TRUE(write_compiled(dir.file("direct.rir"))) << output.text();
  write_bytes(dir.file("tmpvrl0.vl"), text(1));
  PARSE_PARAM reading(0);
  ASSERT_TRUE(reading.parse_file(dir.file("tmpvrl0.vl").c_str()));
  ASSERT_TRUE(reading.write_compiled_model(dir.file("read.rir").c_str()));
  // Byte for byte, only what holds no name and no expression number can be equal: the
  // group sets. The simulation's sections are a single 0 when written directly, absent
  // when saved by the reader.
  RIR_HEADER headers[2];
  const std::string files[2] = {dir.file("direct.rir"), dir.file("read.rir")};
  std::string group_sets[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(read_rir_header(files[k].c_str(), headers[k]));
    group_sets[k] = read_bytes(files[k]).substr(headers[k].offset[RS_GROUP_SETS], headers[k].length[RS_GROUP_SETS]);
  }
  EXPECT_EQ(group_sets[0], group_sets[1]);
  EXPECT_EQ(group_sets[0].size(), 4u + 3 * 12);  // {1, 2}, {2, exploitation}, {2, maintenance}.
  EXPECT_EQ(headers[0].length[RS_SIMULATION_DATA], 4u);
  EXPECT_EQ(headers[0].length[RS_SIMULATION_RECORDS], 4u);
  EXPECT_EQ(headers[1].length[RS_SIMULATION_DATA], 0u);
  LOADED_EVAL_MODEL direct(dir.file("direct.rir")), read(dir.file("read.rir"));
  ASSERT_TRUE(direct.started && read.started);
  const std::string printed = direct.printed();
  EXPECT_EQ(printed, read.printed());
  for (const char* part : {"\tetape_par_defaut\n\t__ARBRE__\n\tdemarrage\n", "GROUPE TOUT maintenance",
                           "PROVOQUE fuite(p1)<--VRAI", "\tr3_xx1\n\tETAPE propagation\n"})
    EXPECT_NE(printed.find(part), std::string::npos) << part << "\n" << printed;
  for (LOADED_EVAL_MODEL* loaded : {&direct, &read}) {
    ATTR_VALUES state(loaded->model.values());
    ORDER0_REPORT_CAPTURE capture;
    STABILIZATION_MEMO memo;
    EXPECT_EQ(loaded->model.stabilize(state, memo), 1);
    EXPECT_EQ(loaded->real(state, "p1", "niveau"), 1.0);  // r1 with p1's design flow.
    EXPECT_EQ(loaded->real(state, "p2", "niveau"), 2.0);
    EXPECT_EQ(loaded->real(state, "p1", "x"), 2.5);  // 2x = 1 + 4, solved with p2's.
    EXPECT_EQ(loaded->real(state, "p2", "x"), 3.0);
    EXPECT_TRUE(capture.labels().empty());
  }
}

TEST_F(Vrl0Writers, SelectionAndObjectKindsShapeTheText) {
  ASSERT_TRUE(instantiated);
  // Only the rules without a group selected: no group section.
  model.selected_groups.clear();
  model.selected_groups.add(0);
  const std::string ungrouped = text(1);
  EXPECT_EQ(ungrouped.find("NOMS_DES_GROUPES"), std::string::npos) << ungrouped;
  EXPECT_NE(ungrouped.find("NOMS_DES_SYSTEMES"), std::string::npos) << ungrouped;
  // An object the instantiation made comes after the others, in both forms.
  model.objects.find_by_name(model.names.find("p1"))->kind = VRL0_MODEL::OBJECT_OF_INSTANTIATION;
  const std::string reordered = text(1);
  EXPECT_LT(reordered.find("OBJET p2 EST_UN"), reordered.find("OBJET p1 EST_UN"));
  SCRATCH_DIR dir;
  ASSERT_TRUE(write_compiled(dir.file("direct.rir"))) << output.text();
  COMPILED_MODEL compiled;
  ASSERT_TRUE(compiled.read(dir.file("direct.rir").c_str())) << compiled.refusal();
  ASSERT_EQ(compiled.objects.size(), 2u);
  EXPECT_STREQ(compiled.pool().text_or_empty(compiled.objects[0].name), "p2");
  // The plain form is not reordered.
  const std::string plain = text(0);
  EXPECT_LT(plain.find("OBJET p1 EST_UN"), plain.find("OBJET p2 EST_UN"));
  // A kept instantiation with a flag configuration heads constants as attributes.
  const char* const constant = "\tCONSTANTE\n\t  debit\n";
  const char* const attribute = "\tATTRIBUT\n\t  debit\n";
  VRL0_CONFIGURATION flag;
  flag.name = model.names.intern("secours");
  flag.type = CONFIG_DRAPEAU;
  model.configurations.append(flag);
  EXPECT_NE(text(1).find(constant), std::string::npos);  // Not kept.
  model.instantiation_flags |= VRL0_MODEL::KEEP_INSTANTIATION;
  const std::string flagged = text(1);
  EXPECT_EQ(flagged.find(constant), std::string::npos) << flagged;
  EXPECT_NE(flagged.find(attribute), std::string::npos) << flagged;
  EXPECT_NE(text(5).find(constant), std::string::npos);  // Objects only: no mark.
}

// The stages of a current macro file merged by position among the model's, in both forms;
// a rule without stage goes to the default stage the model lacked.
TEST_F(Vrl0Writers, MacroFileStagesTakeTheirPlaces) {
  ASSERT_TRUE(instantiated);
  model.set_current_macro_file(0);  // A stage order of a macro file, none being current.
  EXPECT_EQ(text(3).rfind("ORDRE_DES_ETAPES_MACRO\n\tetape_par_defaut;\n", 0), 0u);
  model.set_current_macro_file(model.add_macro_file(model.names.intern("macro.vl")));
  for (const auto& [name, number] : {std::pair<const char*, int>{"avant", 1}, {"apres", 9}}) {
    VRL1_NAME_LIST names;
    names.append(model.names.intern(name));
    ASSERT_EQ(model.add_macro_stage(FILE_READ_ELT(), names, number), 0) << output.text();
  }
  model.output_flags = 3;  // The macro-file order is not claimed while a macro file is current.
  std::ostringstream stream;
  model.write_vrl0_text(stream);
  const std::string written = stream.str();
  EXPECT_EQ(written.substr(0, written.find("NOMS_DES_SYSTEMES")),
            "ORDRE_DES_ETAPES\n\tavant;\n\tetape_par_defaut;\n\t__ARBRE__;\n\tdemarrage;\n"
            "\tpropagation, |suite 2| LIBELLE \"propagation\" CONDITION VRAI;\n\tapres;\n");
  SCRATCH_DIR dir;
  ASSERT_TRUE(write_compiled(dir.file("direct.rir"))) << output.text();
  COMPILED_MODEL compiled;
  ASSERT_TRUE(compiled.read(dir.file("direct.rir").c_str())) << compiled.refusal();
  std::vector<std::string> stages;
  for (const RIR_STAGE& stage : compiled.stages) stages.push_back(compiled.pool().text_or_empty(stage.names.at(0)));
  EXPECT_EQ(stages, (std::vector<std::string>{"avant", "etape_par_defaut", "__ARBRE__", "demarrage", "propagation",
                                              "apres"}));
  ASSERT_EQ(compiled.stages.size(), 6u);
  std::vector<std::string> default_rules;
  for (std::uint32_t rule : compiled.stages[1].rules)
    default_rules.push_back(compiled.pool().text_or_empty(compiled.inter_rules.at(rule - 1).name));
  EXPECT_EQ(default_rules, (std::vector<std::string>{"r2", "r2"}));
  EXPECT_NE(compiled.stages[4].condition, 0u);  // propagation keeps its condition.
}

// Failure alternatives are exported after the others, each giving the rule its law.
TEST_F(Vrl0Writers, FailureAlternativesComeLast) {
  ASSERT_TRUE(instantiated);
  VRL1_OBJECT* p1 = model.objects.find_by_name(model.names.find("p1"));
  VRL1_OCCUR_RULE* rule = p1->instantiated_occur_rules.find_by_name(model.names.find("usure"));
  ASSERT_NE(rule, nullptr);
  ASSERT_EQ(rule->transitions.count(), 2u);
  rule->transitions.at(1)->kind = VRL1_TRANSITION::FAILURE;
  SCRATCH_DIR dir;
  ASSERT_TRUE(write_compiled(dir.file("direct.rir"))) << output.text();
  COMPILED_MODEL compiled;
  ASSERT_TRUE(compiled.read(dir.file("direct.rir").c_str())) << compiled.refusal();
  const RIR_OCC_RULE* exported = nullptr;
  for (const RIR_OCC_RULE& candidate : compiled.occ_rules)
    if (std::string(compiled.pool().text_or_empty(candidate.name)) == "usure" &&
        std::string(compiled.pool().text_or_empty(candidate.object)) == "p1")
      exported = &candidate;
  ASSERT_NE(exported, nullptr);
  ASSERT_EQ(exported->alternatives.size(), 2u);
  EXPECT_STREQ(compiled.pool().text_or_empty(exported->alternatives[0].name), "t2");
  EXPECT_STREQ(compiled.pool().text_or_empty(exported->alternatives[1].name), "t1");
  EXPECT_EQ(exported->alternatives[1].kind, VRL1_TRANSITION::FAILURE);
  EXPECT_EQ(exported->law, 1);  // INS.
  EXPECT_EQ(exported->alternatives[0].parameters.size(), 1u);
}

// Keywords and the names of the two built-in rule groups follow the keyword language.
TEST_F(Vrl0Writers, KeywordsFollowTheLanguage) {
  ASSERT_TRUE(instantiated);
  struct CASE {
    int language;
    const char* head;
    const char* without_group;
    const char* all;
  } cases[] = {{FRENCH, "ORDRE_DES_ETAPES\n\tetape_par_defaut;\n", "SANS_NOM", "TOUT"},
               {2, "STEPS_ORDER\n\tdefault_step;\n", "WITHOUT_NAME", "ALL"}};
  const int saved = keyword_catalogue().language;
  for (const CASE& c : cases) {
    keyword_catalogue().language = c.language;
    const std::string written = text(1);
    EXPECT_EQ(written.rfind(c.head, 0), 0u) << written;
    SCRATCH_DIR dir;
    EXPECT_TRUE(write_compiled(dir.file("direct.rir"))) << output.text();
    COMPILED_MODEL compiled;
    ASSERT_TRUE(compiled.read(dir.file("direct.rir").c_str())) << compiled.refusal();
    ASSERT_GE(compiled.groups.size(), 2u);
    EXPECT_STREQ(compiled.pool().text_or_empty(compiled.groups[0].name), c.without_group);
    EXPECT_STREQ(compiled.pool().text_or_empty(compiled.groups[1].name), c.all);
    EXPECT_STREQ(compiled.pool().text_or_empty(compiled.stages.at(0).names.at(0)),
                 c.language == FRENCH ? "etape_par_defaut" : "default_step");
  }
  keyword_catalogue().language = saved;
}

TEST_F(Vrl0Writers, CompiledModelToAStreamNotOpenWritesNothing) {
  ASSERT_TRUE(instantiated);
  BINFILE closed;
  model.write_compiled_model(closed);
  EXPECT_TRUE(closed.write_failed());
}

}  // namespace
