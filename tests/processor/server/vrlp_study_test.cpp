// vrlp_study_test.cpp: the built processor running studies from request files, as a reliability
// engineer runs them: transitions named for the simulation, configurations loaded into a state,
// the fact base the DO algorithms modify, the work folder of a failed run, request parameters
// and macro files, exit codes, and the sample studies of both languages with the stand-in
// fault-tree generator.
//
// Fixtures: tests/data/study (station.vl and site.vl in French; plant.vl, its description
// plant.xml and plant_facts.vl in English), and the sample studies in resources/samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "refused_name_trees.h"
#include "scratch_dir.h"
#include "vrlp_run.h"

namespace {

const std::string STUDY = std::string(VRL_TEST_DATA) + "/study";
const std::string SAMPLES = std::string(VRL_TEST_DATA) + "/../../resources/samples";
const std::string STANDIN = std::string(VRL_BIN_DIR) + "/tree_generator_standin";

// Latin-1 bytes as UTF-8.
std::string utf8(const std::string& latin1) {
  std::string text;
  for (const unsigned char c : latin1) {
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

// The texts between `open` and `close` in `text`, in order.
std::vector<std::string> between(const std::string& text, const std::string& open, const std::string& close) {
  std::vector<std::string> found;
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    at += open.size();
    const std::size_t end = text.find(close, at);
    if (end == std::string::npos) break;
    found.push_back(text.substr(at, end - at));
    at = end;
  }
  return found;
}

// One run of a study: its exit code, its answers (one text per ANSWER, in UTF-8) and the
// standard error stream.
struct STUDY_RUN {
  int exit_code = -1;
  std::vector<std::string> answers;
  std::string err;

  // The labels of answer `k` but the warnings, without the blanks the reporter pads them with.
  std::vector<std::string> labels(std::size_t k) const {
    std::vector<std::string> texts;
    if (k >= answers.size()) return {"no answer " + std::to_string(k)};
    for (std::string label : between(answers[k], "<LABEL>", "</LABEL>")) {
      if (label.rfind("Warning", 0) == 0) continue;
      const std::size_t colon = label.find(" : ");
      if (colon != std::string::npos && colon < 9) label = label.substr(0, label.find(' ')) + ": " + label.substr(colon + 3);
      texts.push_back(label);
    }
    return texts;
  }
  // The value answer `k` shows for `variable` of `object` (SHOW_STATE, SHOW_MODIF_VAR).
  std::string value(std::size_t k, const std::string& object, const std::string& variable) const {
    if (k >= answers.size()) return "no answer";
    for (const std::string& block : between(answers[k], "<OBJECT>", "</OBJECT>")) {
      if (block.find("<NAME>" + object + "</NAME>") == std::string::npos) continue;
      for (const std::string& item : between(block, "<VARIABLE>", "</VARIABLE>"))
        if (item.find("<NAME>" + variable + "</NAME>") != std::string::npos)
          return between(item, "<VALUE>", "</VALUE>").at(0);
    }
    return "not shown";
  }
};

// A scratch folder with the study's files, where vrlp answers request files with its own
// temporary folder inside.
class Study : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory(temp()); }

  std::string temp() const { return folder.file("tmp"); }
  // Copies every file of `source` into the folder.
  void copy_all(const std::string& source) {
    for (const auto& entry : std::filesystem::directory_iterator(source))
      if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), folder.file(entry.path().filename().string()));
  }
  void write(const std::string& name, const std::string& text) { write_whole(folder.file(name), text); }
  // Runs `requests` (the children of REQUESTS) with "-lang" `language`.
  STUDY_RUN run(const std::string& requests, const char* language = "fr") {
    write("requests.xml", "<REQUESTS>\n" + requests + "</REQUESTS>\n");
    return run_file("requests.xml", language);
  }
  STUDY_RUN run_file(const std::string& request_file, const char* language) {
    const VRLP_RUN ran = run_vrlp(folder.path(), {"-lang", language, "-oem0", "-answer", "_", "-testxml", request_file},
                                  {{"TMPDIR", temp()}, {"VARLAN_TREE_GENERATOR", STANDIN}});
    STUDY_RUN result;
    result.exit_code = ran.exit_code;
    result.err = utf8(ran.err);
    result.answers = between(utf8(ran.out), "<ANSWER>", "</ANSWER>");
    return result;
  }
  // What vrlp left in its temporary folder.
  std::vector<std::string> left_in_temp() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp()))
      names.push_back(entry.path().lexically_relative(temp()).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  SCRATCH_DIR folder{"vrlp_study"};
};

using LABELS = std::vector<std::string>;

// The French station or the English sample of the power supply in simulation mode.
struct LANGUAGE_CASE {
  const char* name;
  const char* language;
};
void PrintTo(const LANGUAGE_CASE& c, std::ostream* out) { *out << c.name; }
const LANGUAGE_CASE LANGUAGES[] = {{"French", "fr"}, {"English", "en"}};
std::string language_name(const ::testing::TestParamInfo<LANGUAGE_CASE>& info) { return info.param.name; }

class StudyInEitherLanguage : public Study, public ::testing::WithParamInterface<LANGUAGE_CASE> {
 protected:
  bool french() const { return std::string(GetParam().language) == "fr"; }
  // The study loaded and its simulation started: the station, or the power supply with its
  // macro file.
  std::string started() {
    if (french()) {
      copy_all(STUDY);
      return "<LOAD_BDC_VL><FILE_VL>station.vl</FILE_VL></LOAD_BDC_VL>\n<LOAD_BDF_VL FILE=\"site.vl\"/>\n"
             "<START_MODE><MODE>SIMU</MODE></START_MODE>\n";
    }
    copy_all(SAMPLES + "/en");
    copy_all(SAMPLES + "/en/study");
    return "<LOAD_BDC_VL><FILE_VL>power_supply.vl</FILE_VL></LOAD_BDC_VL>\n"
           "<LOAD_BDF_VL FILE=\"power_supply_facts.vl\"/>\n"
           "<START_MODE><MODE>SIMU</MODE><FILE_MACRO>./power_supply_models.vl</FILE_MACRO></START_MODE>\n";
  }
  STUDY_RUN run(const std::string& requests) { return Study::run(requests, GetParam().language); }
};

TEST_P(StudyInEitherLanguage, ATransitionNamedWithoutItsObjectIsRefusedAndNothingFires) {
  const char* transition = french() ? "bascule" : "failure";
  const char* object = french() ? "st" : "charger1";
  const char* variable = french() ? "regime" : "lost";
  const STUDY_RUN study = run(started() + "<FIRE_TRANSITION><TRANSITION>" + transition + "</TRANSITION></FIRE_TRANSITION>\n"
                              "<CHOOSE_TRANSITION><TRANSITION>" + transition + "</TRANSITION></CHOOSE_TRANSITION>\n"
                              "<FIRE_TRANSITION><OBJECT>" + object + "</OBJECT><TRANSITION>nowhere</TRANSITION></FIRE_TRANSITION>\n"
                              "<BACKTRACK/>\n<SHOW_STATE><OBJECT>" + object + "</OBJECT></SHOW_STATE>\n");
  EXPECT_EQ(study.exit_code, 0);
  const LABELS no_object{french() ? "Erreur: Nom d'objet vide" : "Error: The object name is not defined."};
  EXPECT_EQ(study.labels(3), no_object);
  EXPECT_EQ(study.labels(4), no_object);
  EXPECT_EQ(study.labels(5), LABELS{french() ? "Erreur: La transition 'nowhere' choisie n'est pas applicable dans l'état courant"
                                             : "Error: The transition 'nowhere' can't be applied in this state."});
  // Still the initial state, as it was.
  EXPECT_EQ(study.labels(6)[0], french() ? "Erreur: Déjà en début de séquence" : "Error: Already at the beginning of the sequence.");
  EXPECT_EQ(study.value(7, object, variable), french() ? "'normal'" : "FALSE");
}

TEST_P(StudyInEitherLanguage, AConfigurationValueOutsideItsDomainIsRefusedAndTheStateKept) {
  // Refused at the initial state, where no backtrack could undo it; the first assignment of
  // each configuration is a good one, which must not be made either.
  struct BAD {
    const char* object;
    const char* variable;
    const char* value;
  };
  const std::vector<BAD> bad = french() ? std::vector<BAD>{{"st", "regime", "'p1'"},
                                                           {"st", "regime", "'nimporte'"},
                                                           {"p1", "demandee", "oui"},
                                                           {"p1", "debit", "beaucoup"},
                                                           {"st", "nb", "2.5"}}
                                        : std::vector<BAD>{{"battery1", "state", "'charger1'"},
                                                           {"battery1", "state", "'flat'"},
                                                           {"battery1", "connected", "yes"},
                                                           {"charger1", "output_voltage", "high"},
                                                           {"charger1", "output_voltage", "1e999"}};
  // An attribute no rule computes: what a configuration gives it stays.
  const char* good_object = french() ? "p2" : "battery1";
  const char* good_variable = french() ? "demandee" : "state";
  const char* good_value = french() ? "FAUX" : "'discharging'";
  const char* initial_value = french() ? "VRAI" : "'floating'";
  std::string configurations = "<ROOT>\n";
  std::string requests = started();
  for (std::size_t k = 0; k < bad.size(); ++k) {
    configurations += "<CONFIGURATION><NAME>c" + std::to_string(k) + "</NAME>\n<AFFECTATION><OBJECT>" + good_object +
                      "</OBJECT><VARIABLE>" + good_variable + "</VARIABLE><VALUE>" + good_value + "</VALUE></AFFECTATION>\n" +
                      "<AFFECTATION><OBJECT>" + bad[k].object + "</OBJECT><VARIABLE>" + bad[k].variable +
                      "</VARIABLE><VALUE>" + bad[k].value + "</VALUE></AFFECTATION>\n</CONFIGURATION>\n";
    requests += "<LOAD_CONFIG><FILE_CONFIG>configurations.xml</FILE_CONFIG><NAME>c" + std::to_string(k) +
                "</NAME></LOAD_CONFIG>\n";
  }
  configurations += "<CONFIGURATION><NAME>good</NAME>\n<AFFECTATION><OBJECT>" + std::string(good_object) +
                    "</OBJECT><VARIABLE>" + good_variable + "</VARIABLE><VALUE>" + good_value +
                    "</VALUE></AFFECTATION>\n</CONFIGURATION>\n</ROOT>\n";
  write("configurations.xml", configurations);
  requests += std::string("<SHOW_STATE/>\n<LOAD_CONFIG><FILE_CONFIG>configurations.xml</FILE_CONFIG><NAME>good</NAME>") +
              "</LOAD_CONFIG>\n<SHOW_STATE/>\n";
  const STUDY_RUN study = run(requests);
  for (std::size_t k = 0; k < bad.size(); ++k) {
    const int line = 3 + 4 * static_cast<int>(k) + 1;
    const std::string where = std::string(bad[k].variable) + "(" + bad[k].object + ")";
    EXPECT_EQ(study.labels(3 + k),
              LABELS{french() ? "Erreur: Ligne " + std::to_string(line) + " : la valeur " + bad[k].value +
                                    " n'appartient pas au domaine de l'attribut " + where
                              : "Error: Line " + std::to_string(line) + " : the value " + bad[k].value +
                                    " is not in the domain of the attribute " + where + "."});
  }
  const std::size_t shown = 3 + bad.size();
  EXPECT_EQ(study.value(shown, good_object, good_variable), initial_value);
  if (french()) {
    EXPECT_EQ(study.value(shown, "st", "regime"), "'normal'");
  }
  EXPECT_EQ(study.labels(shown + 1), LABELS{french() ? "Info: Action load_config exécutée" : "Info: Action load_config completed"});
  EXPECT_EQ(study.value(shown + 2, good_object, good_variable), good_value);
}

TEST_P(StudyInEitherLanguage, ARuleTurnCountIsAWholeNumber) {
  std::string requests = started();
  requests.erase(requests.rfind("<START_MODE>"));
  const std::string macro = french() ? "" : "<FILE_MACRO>./power_supply_models.vl</FILE_MACRO>";
  for (const char* turns : {"-5", "abc", "1.5", "12"})
    requests += "<START_MODE><MODE>SIMU</MODE>" + macro + "<NB_RULE_TURNS>" + turns +
                "</NB_RULE_TURNS></START_MODE>\n<STATUS/>\n";
  const STUDY_RUN study = run(requests);
  const char* values[] = {"-5", "abc", "1.5"};
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string value = values[k];
    EXPECT_EQ(study.labels(2 + 2 * k),
              (french() ? LABELS{"Erreur: Valeur incorrecte pour le parametre NB_RULE_TURNS : '" + value + "'",
                                 "Erreur: Erreur de lecture de la requete 'START_MODE'"}
                        : LABELS{"Error: Wrong value for the parameter NB_RULE_TURNS : '" + value + "'",
                                 "Error: Error in reading the request 'START_MODE'."}));
    EXPECT_NE(study.answers.at(3 + 2 * k).find("NO_MODE"), std::string::npos) << study.answers.at(3 + 2 * k);
  }
  EXPECT_NE(study.answers.at(9).find("Mode Status : SIMU"), std::string::npos) << study.answers.at(9);
}

TEST_P(StudyInEitherLanguage, AMissingMacroFileIsSaidMissing) {
  std::string requests = started();
  requests.erase(requests.rfind("<START_MODE>"));
  // Whether it would be read into the model (".vl") or included in the text.
  for (const char* name : {"/nowhere/macros.vl", "/nowhere/macros.h"})
    requests += std::string("<START_MODE><MODE>SIMU</MODE><FILE_MACRO>") + name + "</FILE_MACRO></START_MODE>\n";
  const STUDY_RUN study = run(requests);
  for (const char* name : {"/nowhere/macros.vl", "/nowhere/macros.h"}) {
    const std::size_t k = std::string(name).back() == 'l' ? 2 : 3;
    EXPECT_EQ(study.labels(k), (french() ? LABELS{std::string("Erreur: Le fichier '") + name + "' n'existe pas.",
                                                  "Erreur: Erreur a l'instanciation de l'etude",
                                                  "Erreur: Impossible de changer de mode."}
                                         : LABELS{std::string("Error: The file '") + name + "' doesn't exist.",
                                                  "Error: Study instanciation failed", "Error: Mode can't be changed."}));
  }
  EXPECT_EQ(left_in_temp(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Languages, StudyInEitherLanguage, ::testing::ValuesIn(LANGUAGES), language_name);

// A study whose failures apply a reliability model the knowledge base does not define, run
// without a macro file: it is said to need one, the order-0 reader refuses the call, and the
// work folder of the failed run stays with the text the message names.
class FailedRun : public Study, public ::testing::WithParamInterface<LANGUAGE_CASE> {};

TEST_P(FailedRun, KeepsTheWorkFolderTheMessagesName) {
  const bool french = std::string(GetParam().language) == "fr";
  copy_all(SAMPLES + (french ? "/fr" : "/en"));
  copy_all(SAMPLES + (french ? "/fr/etude" : "/en/study"));
  const std::string kb = french ? "centrale.vl" : "power_supply.vl";
  const std::string facts = french ? "centrale_faits.vl" : "power_supply_facts.vl";
  const STUDY_RUN study = run("<LOAD_BDC_VL><FILE_VL>" + kb + "</FILE_VL></LOAD_BDC_VL>\n<LOAD_BDF_VL FILE=\"" +
                                  facts + "\"/>\n<START_MODE><MODE>SIMU</MODE></START_MODE>\n",
                              GetParam().language);
  EXPECT_EQ(study.exit_code, 0);
  const std::string warning = french ? "Warning : La panne hs de l'objet circuit_principal applique le modele "
                                       "fiabiliste MODELE_GLM, que la base de connaissances ne definit pas"
                                     : "Warning : The failure lost of the object control_room applies the reliability "
                                       "model MODEL_GLM, which the knowledge base does not define";
  ASSERT_EQ(study.answers.size(), 3u);
  EXPECT_NE(study.answers[2].find(warning), std::string::npos) << study.answers[2];
  const LABELS said = study.labels(2);
  ASSERT_EQ(said.size(), 4u);
  // The reader's message names the text in the work folder, which the last message names.
  const std::string kept = french ? "Info: Les fichiers de travail de cette execution sont conserves dans le dossier "
                                  : "Info: The work files of this run are kept in the folder ";
  ASSERT_EQ(said[3].rfind(kept, 0), 0u) << said[3];
  const std::string work = said[3].substr(kept.size());
  EXPECT_EQ(said[1].rfind(work + "/tmpvrl0.vl(", 0), 0u) << said[1];
  EXPECT_TRUE(std::filesystem::exists(work + "/tmpvrl0.vl")) << work;
  EXPECT_EQ(std::filesystem::path(work).parent_path(), std::filesystem::path(temp()));
  EXPECT_EQ(left_in_temp().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Languages, FailedRun, ::testing::ValuesIn(LANGUAGES), language_name);

// A generator that leaves no tree, or that fails, keeps its own account, errors.txt, in the work
// folder that the last message names, with what it worked on; the tree of an earlier run stays.
struct GENERATOR_FAILURE_CASE {
  const char* name;
  const char* mode;     ///< STANDIN_MODE.
  const char* said;     ///< The error; "%w" stands for the work folder, "%p" for the generator.
  const char* account;  ///< What errors.txt holds.
};
void PrintTo(const GENERATOR_FAILURE_CASE& c, std::ostream* out) { *out << c.name; }

class GeneratorFailure : public Study, public ::testing::WithParamInterface<GENERATOR_FAILURE_CASE> {};

TEST_P(GeneratorFailure, KeepsItsErrorsFile) {
  const GENERATOR_FAILURE_CASE& c = GetParam();
  copy_all(SAMPLES + "/fr");
  copy_all(SAMPLES + "/fr/etude");
  write("options.xml", std::string("<FILE_TREE_OPTIONS><STANDIN_MODE>") + c.mode + "</STANDIN_MODE></FILE_TREE_OPTIONS>\n");
  write("arbre.txt", "arbre d'une execution precedente");
  const STUDY_RUN study = run(
      "<LOAD_BDC_VL><FILE_VL>centrale.vl</FILE_VL></LOAD_BDC_VL>\n<LOAD_BDF_VL FILE=\"centrale_faits.vl\"/>\n"
      "<RUN_TREATMENT><TREATMENT>GENERER_ARBRE</TREATMENT><FILE>arbre.txt</FILE>"
      "<FILE_TREE_OPTIONS>options.xml</FILE_TREE_OPTIONS><FILE_MACRO>./centrale_modeles.vl</FILE_MACRO></RUN_TREATMENT>\n");
  const LABELS said = study.labels(2);
  ASSERT_EQ(said.size(), 3u);
  const std::string kept = "Info: Les fichiers de travail de cette execution sont conserves dans le dossier ";
  ASSERT_EQ(said[2].rfind(kept, 0), 0u) << said[2];
  const std::string work = said[2].substr(kept.size());
  std::string error = c.said;
  for (const auto& [mark, text] : {std::pair<std::string, std::string>{"%w", work}, {"%p", STANDIN}})
    if (error.find(mark) != std::string::npos) error.replace(error.find(mark), 2, text);
  EXPECT_EQ(said[1], error);
  EXPECT_EQ(std::filesystem::path(work).parent_path(), std::filesystem::path(temp()));
  EXPECT_EQ(read_whole(work + "/errors.txt"), c.account);
  for (const char* worked_on : {"tmpvrl0.rir", "tmpvrlar.xml"})
    EXPECT_TRUE(std::filesystem::exists(work + "/" + worked_on)) << worked_on;
  EXPECT_EQ(read_whole(folder.file("arbre.txt")), "arbre d'une execution precedente");
}

const GENERATOR_FAILURE_CASE GENERATOR_FAILURE_CASES[] = {
    {"NoTree", "empty", "Erreur: Erreur a la generation de l'ADD. cf. le fichier '%w/errors.txt' pour plus d'informations",
     "standin: nothing to draw\n"},
    {"ExitCodeOne", "fail", "Erreur: Le generateur d'arbres de defaillance '%p' s'est termine avec le code 1.",
     "standin: the tree cannot be drawn\n"},
};
INSTANTIATE_TEST_SUITE_P(Modes, GeneratorFailure, ::testing::ValuesIn(GENERATOR_FAILURE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Study, GeneratingTheModifiedFactBaseLeavesTheLoadedOneAsItWas) {
  copy_all(STUDY);
  const STUDY_RUN study = run(
      "<LOAD_BDC_VL><FILE_VL>plant.vl</FILE_VL><FILE/></LOAD_BDC_VL>\n<LOAD_BDF_VL FILE=\"plant_facts.vl\"/>\n"
      "<WRITE_BDF_VL><FILE>before.vl</FILE></WRITE_BDF_VL>\n"
      "<RUN_TREATMENT><TREATMENT>GENERER_BDF</TREATMENT><FILE>modified.vl</FILE></RUN_TREATMENT>\n"
      "<RUN_TREATMENT><TREATMENT>GENERER_BDF</TREATMENT><FILE>modified_again.vl</FILE></RUN_TREATMENT>\n"
      "<LIST_OBJECTS/>\n<WRITE_BDF_VL><FILE>after.vl</FILE></WRITE_BDF_VL>\n",
      "en");
  EXPECT_EQ(study.exit_code, 0);
  // The DO algorithm builds a monitor per tank into the file it writes, the same each time.
  const std::string modified = read_whole(folder.file("modified.vl"));
  EXPECT_NE(modified.find("OD_1"), std::string::npos) << modified;
  EXPECT_EQ(read_whole(folder.file("modified_again.vl")), modified);
  // The loaded fact base knows nothing of them.
  EXPECT_EQ(study.answers.at(5).find("OD_"), std::string::npos) << study.answers.at(5);
  EXPECT_NE(study.answers.at(5).find("<OBJECT>sup</OBJECT>"), std::string::npos) << study.answers.at(5);
  EXPECT_EQ(read_whole(folder.file("after.vl")), read_whole(folder.file("before.vl")));
  EXPECT_EQ(read_whole(folder.file("after.vl")).find("monitors"), std::string::npos);
}

// A fault-tree description whose manual rule or TEST names a refused variable: the request is
// refused with the name said, every earlier answer is kept and the next request is answered.
TEST_F(Study, AFaultTreeDescriptionNamingARefusedVariableIsRefusedAndTheRunGoesOn) {
  copy_all(STUDY + "/refused_names");
  for (const bool test : {false, true}) {
    SCOPED_TRACE(test ? "TEST" : "ASSIGN");
    write("tree.xml", refused_name_tree(test));
    const STUDY_RUN study = run(
        "<LOAD_BDC_VL><FILE_VL>kb.vl</FILE_VL></LOAD_BDC_VL>\n<LOAD_BDF_VL FILE=\"facts.vl\"/>\n"
        "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><FILE>out.vl</FILE><FILE_EIRM>tree.xml</FILE_EIRM>"
        "</RUN_TREATMENT>\n"
        "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><FILE>out.vl</FILE></RUN_TREATMENT>\n");
    EXPECT_EQ(study.exit_code, 0) << study.err;
    ASSERT_EQ(study.answers.size(), 4u);
    EXPECT_EQ(study.labels(0), LABELS{}) << study.answers[0];
    EXPECT_EQ(study.labels(1), LABELS{"Info: L'etude a ete chargee et verifiee avec succes : 'facts.vl'"});
    const LABELS refused = study.labels(2);
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused.front(), "Erreur: La chaine de caracteres &quot;bad|name&quot; n'est pas un identificateur VARLAN");
    EXPECT_EQ(study.answers[3].find("<ERROR>"), std::string::npos) << study.answers[3];
    EXPECT_NE(read_whole(folder.file("out.vl")).find("p1"), std::string::npos);
  }
}

TEST_F(Study, ARequestFileThatCannotBeReadExitsWithTwo) {
  write("broken.xml", "<REQUESTS><STATUS/>");
  write("list.txt", "missing.xml\n");
  struct CASE {
    std::vector<std::string> args;
    int exit_code;
  };
  const CASE cases[] = {
      {{"-testxml", "missing.xml"}, 2},
      {{"-testxml", "broken.xml"}, 2},
      {{"-testsxml", "missing_list.txt"}, 2},
      {{"-testsxml", "list.txt"}, 2},
  };
  for (const CASE& c : cases) {
    std::vector<std::string> args{"-answer", "_"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const VRLP_RUN ran = run_vrlp(folder.path(), args, {{"TMPDIR", temp()}});
    EXPECT_EQ(ran.exit_code, c.exit_code) << c.args[1];
  }
  // Requests that fail are answered: the run itself succeeds.
  write("fails.xml", "<REQUESTS><LOAD_BDC_VL><FILE_VL>missing.vl</FILE_VL></LOAD_BDC_VL></REQUESTS>");
  EXPECT_EQ(run_vrlp(folder.path(), {"-answer", "_", "-testxml", "fails.xml"}, {{"TMPDIR", temp()}}).exit_code, 0);
}

// The sample studies as scripts/setup.sh runs the French one: load, simulate a failure and
// its repair, go back, draw the fault tree through the stand-in generator.
struct SAMPLE_CASE {
  const char* name;
  const char* folder;     ///< Under resources/samples, beside the knowledge base.
  const char* requests;
  const char* language;
  const char* object;
  const char* failure;    ///< The failure variable the transitions change.
  const char* on;         ///< Its true and false words.
  const char* off;
  const char* tree;       ///< The tree the generator writes.
  const char* objects;    ///< What the stand-in counts of the study's objects.
};
void PrintTo(const SAMPLE_CASE& c, std::ostream* out) { *out << c.name; }

class SampleStudy : public Study, public ::testing::WithParamInterface<SAMPLE_CASE> {};

TEST_P(SampleStudy, SimulatesAFailureAndItsRepairThenDrawsTheTree) {
  const SAMPLE_CASE& c = GetParam();
  std::filesystem::copy(SAMPLES + "/" + c.folder, folder.path(), std::filesystem::copy_options::recursive);
  const std::string study_folder = folder.file(std::filesystem::path(c.requests).parent_path().string());
  const VRLP_RUN ran = run_vrlp(study_folder, {"-oem0", "-answer", "_", "-testxml", std::filesystem::path(c.requests).filename().string()},
                                {{"TMPDIR", temp()}, {"VARLAN_TREE_GENERATOR", STANDIN}});
  EXPECT_EQ(ran.exit_code, 0) << ran.err;
  STUDY_RUN study;
  study.answers = between(utf8(ran.out), "<ANSWER>", "</ANSWER>");
  ASSERT_EQ(study.answers.size(), 12u) << ran.out;
  const bool french = std::string(c.language) == "fr";
  for (std::size_t k = 0; k < 12; ++k)
    for (const std::string& label : study.labels(k)) EXPECT_NE(label.rfind("Err", 0), 0u) << k << ": " << label;
  EXPECT_EQ(study.labels(2).back(), french ? "Info: Mappage termine" : "Info: Mapping completed");
  EXPECT_NE(study.answers[3].find(std::string(">") + c.object + "<"), std::string::npos);
  EXPECT_EQ(study.value(5, c.object, c.failure), c.on);    // the failure fired
  EXPECT_EQ(study.value(7, c.object, c.failure), c.off);   // then its repair
  EXPECT_EQ(study.value(9, c.object, c.failure), c.on);    // back one step
  EXPECT_EQ(study.labels(11).back(), french ? "Info: Succes a la generation de l'arbre ADD" : "Info: Fault tree successfully generated");
  const std::string tree = read_whole(study_folder + "/" + c.tree);
  EXPECT_NE(tree.find(c.objects), std::string::npos) << tree;
  EXPECT_EQ(left_in_temp(), std::vector<std::string>{});
}

const SAMPLE_CASE SAMPLE_CASES[] = {
    {"French", "fr", "etude/centrale_etude.xml", "fr", "pompe1", "hs", "VRAI", "FAUX", "centrale_arbre.txt",
     "objects 6\n"},
    {"English", "en", "study/power_supply_study.xml", "en", "charger1", "lost", "TRUE", "FALSE",
     "power_supply_tree.txt", "objects 3\n"},
};
INSTANTIATE_TEST_SUITE_P(Samples, SampleStudy, ::testing::ValuesIn(SAMPLE_CASES),
                         [](const ::testing::TestParamInfo<SAMPLE_CASE>& info) { return info.param.name; });

}  // namespace
