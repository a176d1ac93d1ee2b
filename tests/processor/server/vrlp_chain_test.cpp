// vrlp_chain_test.cpp: the chain a reliability study runs through the built processor, over a
// corpus of studies: the knowledge base and its fact base loaded and instantiated, the order-0
// text read back by the order-0 reader and its compiled model loaded, a simulation started
// (twice, with a reset between) with its transitions listed, a fault tree generated through
// the stand-in generator, the same order-0 text from the last instantiation as from the first,
// and the knowledge base written back as text (the same text before and after the fact base is
// loaded), which reads back and instantiates to the same order-0 text. A study whose knowledge
// base has reliability models of its own is simulated also with them given as a macro file,
// compiled without the order-0 text: the same transitions.
//
// The corpus is data: every file NAME.study under tests/data/chain, at any depth, is one study
// (its test is named after NAME), made of lines "key path" (paths relative to the study file;
// lines starting with '#' are comments):
//   kb        the knowledge base, driven through the chain above;
//   facts     its fact base (none for a base whose system objects make the study);
//   macro     a macro file that every instantiation of the chain loads (FILE_MACRO);
//   requests  a request file, answered by vrlp in a copy of its folder: the study passes when
//             no answer holds an error and a fault tree asked for is drawn;
//   answers   what the answers hold, worked out by hand: lines "N text" (answer N holds the
//             text) or "N !text" (it does not), blanks between tags not counted.
// A study gives a kb, a requests file, or both. Generated studies are added to the corpus: a
// knowledge base of the benchmark's flat generator with a fact base of one object per type
// (its varied one never settles: a rule counts up for ever), studies in French and English
// whose objects have quoted names of every length, a collector whose interface lists 50,000
// sources, simulated from the order-0 text and from a macro file, and a model of more than
// 65,536 objects. A run of vrlp that prints an internal check fails its study.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../test_names.h"
#include "vrlp_run.h"

namespace {

namespace fs = std::filesystem;

const std::string DATA = VRL_TEST_DATA;
const std::string CORPUS = DATA + "/chain";
const std::string STANDIN = std::string(VRL_BIN_DIR) + "/tree_generator_standin";

// One study of the corpus. Generated studies have no files until their test writes them.
struct STUDY {
  std::string name;
  std::string kb, facts, macro, requests, answers;  ///< Absolute paths, empty when not given.
  std::string generator;                    ///< For a generated study: how to make it.
};
void PrintTo(const STUDY& study, std::ostream* out) { *out << study.name; }

// Reads the study file `path`; its name is its path below the corpus, without extension.
STUDY read_study(const fs::path& path) {
  STUDY study;
  std::string name = fs::relative(path, CORPUS).replace_extension().string();
  study.name = readable_test_name(name);
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string key, value;
    if (!(words >> key) || key[0] == '#') continue;
    words >> value;
    const std::string file = fs::weakly_canonical(path.parent_path() / value).string();
    if (key == "kb") study.kb = file;
    else if (key == "facts") study.facts = file;
    else if (key == "macro") study.macro = file;
    else if (key == "requests") study.requests = file;
    else if (key == "answers") study.answers = file;
    else study.generator = "unknown key " + key;  // Reported by the test.
  }
  return study;
}

std::vector<STUDY> corpus() {
  std::vector<STUDY> studies;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(CORPUS))
    if (entry.is_regular_file() && entry.path().extension() == ".study") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) studies.push_back(read_study(file));
  for (const char* generator : {"flat", "quoted_fr", "quoted_en", "wide_interface", "many_objects"}) {
    STUDY study;
    study.name = "Generated" + readable_test_name(generator);
    study.generator = generator;
    studies.push_back(study);
  }
  return studies;
}

// The study's objects of generated knowledge bases: one per generated type.
std::string one_object_per_type(const std::string& kb) {
  std::istringstream in(kb);
  std::string facts;
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string keyword, type;
    if (!(words >> keyword >> type) || keyword != "TYPE" || type == "Materiel") continue;
    facts += "OBJET o" + std::to_string(++count) + " EST_UN " + type + " ;\n";
  }
  return facts;
}

// A knowledge base and fact base in one language, whose objects carry quoted names from 1 to
// 100 characters, linked to one another, so that the order-0 text holds them at every place of
// its folded lines; with repairs, an alternative taking the remaining probability and the
// knowledge base's own reliability model.
void quoted_names_study(bool english, std::string& kb, std::string& facts) {
  // The words of the language, French first.
  std::map<std::string, std::string> w;
  const char* const WORDS[][2] = {
      {"NOMS_DES_GROUPES", "GROUP_NAMES"},     {"ORDRE_DES_ETAPES", "STEPS_ORDER"},
      {"LIBELLE", "LABEL"},                    {"TYPE", "CLASS"},
      {"PARAMETRE_LOI", "DIST_PARAMETER"},     {"PAR_DEFAUT", "DEFAULT"},
      {"ROLE", "ROLE"},                        {"CONCEPTION", "DESIGN"},
      {"PANNE", "FAILURE"},                    {"DONNEES_FIABILISTES", "RELIABILITY_DATA"},
      {"MODELE_GLM", "MODEL_GLM"},             {"ATTRIBUT", "ATTRIBUTE"},
      {"DOMAINE", "DOMAIN"},                   {"REEL", "REAL"},
      {"EFFET", "EFFECT"},                     {"INTERFACE", "INTERFACE"},
      {"CARDINAL", "CARDINAL"},                {"JUSQUA", "TO"},
      {"INFINI", "INFINITY"},                  {"GENRE", "KIND"},
      {"INTERACTION", "INTERACTION"},          {"ETAPE", "STEP"},
      {"GROUPE", "GROUP"},                     {"SI", "IF"},
      {"ALORS", "THEN"},                       {"SINON", "ELSE"},
      {"ET", "AND"},                           {"NON", "NOT"},
      {"DE", "OF"},                            {"IL_EXISTE", "IT_EXISTS"},
      {"UN", "A"},                             {"TEL_QUE", "SUCH_THAT"},
      {"OCCURRENCE", "OCCURRENCE"},            {"IL_PEUT_SE_PRODUIRE", "MAY_OCCUR"},
      {"DEFAILLANCE", "FAULT"},                {"REPARATION", "REPAIR"},
      {"REPARE", "REPAIRS"},                   {"TRANSITION", "TRANSITION"},
      {"LOI", "DIST"},                         {"PROVOQUE", "INDUCING"},
      {"OU_BIEN", "OR_ELSE"},                  {"VRAI", "TRUE"},
      {"FAUX", "FALSE"},                       {"OBJET", "OBJECT"},
      {"EST_UN", "IS_A"},                      {"OBJET_SYSTEME", "SYSTEM_OBJECT"},
      {"MMODELE_FIABILISTE", "RELIABILITY_MMODEL"},
  };
  for (const auto& word : WORDS) w[word[0]] = word[english ? 1 : 0];
  std::ostringstream k;
  k << w["NOMS_DES_GROUPES"] << " exploitation " << w["LIBELLE"] << " \"Regles d'exploitation\" ; maintenance ;\n"
    << w["ORDRE_DES_ETAPES"] << " propagation ; bilan ;\n"
    << w["MMODELE_FIABILISTE"] << ' ' << w["MODELE_GLM"] << " ;\n"
    << "  " << w["OCCURRENCE"] << "\n"
    << "    defaillance_NM " << w["SI"] << " condition " << w["ET"] << ' ' << w["NON"] << " NM\n"
    << "      " << w["IL_PEUT_SE_PRODUIRE"] << ' ' << w["DEFAILLANCE"] << " d_NM " << w["LOI"]
    << " EXP (LAMBDA) " << w["PROVOQUE"] << " NM <-- " << w["VRAI"] << " ;\n"
    << "    reparation_NM " << w["SI"] << " NM\n"
    << "      " << w["IL_PEUT_SE_PRODUIRE"] << ' ' << w["REPARATION"] << " r_NM " << w["LOI"] << " EXP (MU) "
    << w["REPARE"] << " NM ;\n"
    << w["TYPE"] << " Materiel ;\n"
    << "  " << w["PARAMETRE_LOI"] << "\n"
    << "    lambda " << w["PAR_DEFAUT"] << " 1.0E-4 " << w["ROLE"] << ' ' << w["CONCEPTION"] << " ;\n"
    << "    mu " << w["PAR_DEFAUT"] << " 0.1 " << w["ROLE"] << ' ' << w["CONCEPTION"] << " ;\n"
    << "  " << w["PANNE"] << "\n"
    << "    hs ;\n"
    << "    usure " << w["DONNEES_FIABILISTES"] << ' ' << w["MODELE_GLM"] << " GAMMA 0.0 LAMBDA lambda MU mu ;\n"
    << "  " << w["ATTRIBUT"] << "\n"
    << "    etat " << w["DOMAINE"] << " 'en service' 'en secours' 'a l arret' " << w["PAR_DEFAUT"]
    << " 'en service' ;\n"
    << "    debit " << w["DOMAINE"] << ' ' << w["REEL"] << ' ' << w["PAR_DEFAUT"] << " 0.0 ;\n"
    << "  " << w["EFFET"] << "\n    alimente ;\n"
    << "  " << w["INTERFACE"] << "\n    amont " << w["CARDINAL"] << " 0 " << w["JUSQUA"] << ' ' << w["INFINI"]
    << ' ' << w["GENRE"] << " Materiel ;\n"
    << "  " << w["INTERACTION"] << "\n"
    << "    transmission " << w["ETAPE"] << " propagation " << w["GROUPE"] << " exploitation\n"
    << "      " << w["SI"] << ' ' << w["NON"] << " hs " << w["ET"] << ' ' << w["NON"] << " usure " << w["ET"]
    << " etat <> 'a l arret' " << w["ET"] << ' ' << w["IL_EXISTE"] << " m " << w["UN"] << " amont "
    << w["TEL_QUE"] << " alimente " << w["DE"] << " m\n"
    << "      " << w["ALORS"] << " alimente, debit <-- 1.0 " << w["SINON"] << " debit <-- 0.0 ;\n"
    << "  " << w["OCCURRENCE"] << "\n"
    << "    casse " << w["SI"] << ' ' << w["NON"] << " hs " << w["GROUPE"] << " maintenance "
    << w["IL_PEUT_SE_PRODUIRE"] << ' ' << w["DEFAILLANCE"] << " rupture " << w["LOI"] << " EXP(lambda) "
    << w["PROVOQUE"] << " hs ;\n"
    << "    remise " << w["SI"] << " hs " << w["GROUPE"] << " maintenance " << w["IL_PEUT_SE_PRODUIRE"] << ' '
    << w["REPARATION"] << " reparation " << w["LOI"] << " EXP(mu) " << w["REPARE"] << " hs ;\n"
    << "    bascule " << w["SI"] << " etat = 'en service' " << w["GROUPE"] << " exploitation "
    << w["IL_PEUT_SE_PRODUIRE"] << "\n"
    << "      " << w["TRANSITION"] << " vers_secours " << w["LOI"] << " INS(0.25) " << w["PROVOQUE"]
    << " etat <-- 'en secours'\n"
    << "      " << w["OU_BIEN"] << ' ' << w["TRANSITION"] << " arret " << w["PROVOQUE"] << " etat <-- 'a l arret' ;\n"
    << w["OBJET_SYSTEME"] << " |source commune| " << w["EST_UN"] << " Materiel ;\n";
  kb = k.str();
  // Names of 1 to 100 characters, a blank every few; each object fed by the one before.
  std::ostringstream f;
  std::string previous = "|source commune|";
  for (int length = 1; length <= 100; length += 3) {
    std::string name;
    for (int c = 0; c < length; ++c) name += c % 7 == 6 ? ' ' : static_cast<char>('a' + (length + c) % 26);
    if (name.back() == ' ') name.back() = 'z';
    const std::string quoted = "|" + name + "|";
    f << w["OBJET"] << ' ' << quoted << ' ' << w["EST_UN"] << " Materiel ;\n"
      << "  " << w["INTERFACE"] << " amont = " << previous << " ;\n";
    previous = quoted;
  }
  facts = f.str();
}

// A collector fed by 50,000 sources: a quantified condition, a sum, a minimum and an "at least
// 3 among" over its interface, simulated from the order-0 text and from a macro file, and a
// fault tree drawn; in `folder`, with the answers worked out by hand.
constexpr int WIDE_SOURCES = 50000;
void wide_interface_study(const std::string& folder) {
  write_whole(folder + "/kb.vl",
              "(* Un collecteur alimente par toutes les sources. *)\n"
              "ORDRE_DES_ETAPES propagation ; bilan ;\n"
              "TYPE Source ;\n"
              "  ATTRIBUT\n"
              "    debit DOMAINE REEL PAR_DEFAUT 1.0 ;\n"
              "    marche DOMAINE BOOLEEN PAR_DEFAUT VRAI ;\n"
              "  PANNE\n    hs ;\n"
              "  INTERACTION\n"
              "    production ETAPE propagation\n"
              "      SI NON hs ALORS marche, debit <-- 1.0 SINON NON marche, debit <-- 0.0 ;\n"
              "  OCCURRENCE\n"
              "    casse SI NON hs IL_PEUT_SE_PRODUIRE DEFAILLANCE rupture LOI EXP(1.0E-4) PROVOQUE hs ;\n"
              "TYPE Collecteur ;\n"
              "  ATTRIBUT\n"
              "    alimente DOMAINE BOOLEEN PAR_DEFAUT FAUX ;\n"
              "    quorum DOMAINE BOOLEEN PAR_DEFAUT FAUX ;\n"
              "    total DOMAINE REEL PAR_DEFAUT 0.0 ;\n"
              "    creux DOMAINE REEL PAR_DEFAUT 0.0 ;\n"
              "  INTERFACE\n"
              "    sources CARDINAL 1 JUSQUA INFINI GENRE Source ;\n"
              "  INTERACTION\n"
              "    collecte ETAPE bilan\n"
              "      SI IL_EXISTE s UN sources TELLE_QUE marche DE s\n"
              "      ALORS alimente, total <-- SOMME POUR_TOUT s UN sources DES_TERMES debit DE s\n"
              "      SINON NON alimente, total <-- 0.0 ;\n"
              "    extremes ETAPE bilan ALORS creux <-- MINIMUM POUR_TOUT s UN sources DES_TERMES debit DE s ;\n"
              "    vote ETAPE bilan\n"
              "      SI IL_EXISTE AU_MOINS 3 s INCLUS_DANS sources TEL_QUE NON marche DE s\n"
              "      ALORS NON quorum SINON quorum ;\n");
  write_whole(folder + "/macro.vl",
              "MMODELE_FIABILISTE MODELE_GLM ;\n"
              "  OCCURRENCE\n"
              "    defaillance_NM SI condition ET NON NM\n"
              "      IL_PEUT_SE_PRODUIRE DEFAILLANCE d_NM LOI EXP (LAMBDA) PROVOQUE NM <-- VRAI ;\n");
  std::string facts, names;
  for (int k = 1; k <= WIDE_SOURCES; ++k) {
    facts += "OBJET s" + std::to_string(k) + " EST_UNE Source ;\n";
    names += " s" + std::to_string(k);
  }
  write_whole(folder + "/facts.vl", facts + "OBJET_SYSTEME bus EST_UN Collecteur ;\n  INTERFACE\n    sources =" + names + " ;\n");
  write_whole(folder + "/options.xml", "<OPTIONS><STANDIN_MODE>ok</STANDIN_MODE></OPTIONS>\n");
  auto fire = [](const char* source) {
    return std::string("<FIRE_TRANSITION><OBJECT>") + source + "</OBJECT><TRANSITION>rupture</TRANSITION></FIRE_TRANSITION>\n";
  };
  const std::string show = "<SHOW_STATE><OBJECT>bus</OBJECT></SHOW_STATE>\n";
  write_whole(folder + "/requests.xml",
              "<REQUESTS>\n<LOAD_BDC_VL FILE_VL=\"kb.vl\"/>\n<LOAD_BDF_VL FILE=\"facts.vl\"/>\n"
              "<START_MODE><MODE>SIMU</MODE></START_MODE>\n" + show + fire("s1") + fire("s25000") + show +
              fire("s50000") + show + "<BACKTRACK/>\n" + show + "<END_MODE><MODE>SIMU</MODE></END_MODE>\n"
              "<START_MODE><MODE>SIMU</MODE><FILE_MACRO>./macro.vl</FILE_MACRO></START_MODE>\n" + show +
              fire("s2") + fire("s3") + fire("s4") + show + "<END_MODE><MODE>SIMU</MODE></END_MODE>\n"
              "<RUN_TREATMENT><TREATMENT>GENERER_ARBRE</TREATMENT><FILE>tree.txt</FILE>"
              "<FILE_TREE_OPTIONS>options.xml</FILE_TREE_OPTIONS></RUN_TREATMENT>\n</REQUESTS>\n");
  // Every source gives 1.0 until it breaks; the quorum is lost from 3 broken sources on.
  auto bus = [](const char* fed, const char* quorum, int total, int lowest) {
    return std::string("<VARIABLE><NAME>alimente</NAME><VALUE>") + fed + "</VALUE></VARIABLE><VARIABLE><NAME>quorum" +
           "</NAME><VALUE>" + quorum + "</VALUE></VARIABLE><VARIABLE><NAME>total</NAME><VALUE>" + std::to_string(total) +
           "</VALUE></VARIABLE><VARIABLE><NAME>creux</NAME><VALUE>" + std::to_string(lowest) + "</VALUE></VARIABLE>";
  };
  write_whole(folder + "/answers",
              "3 SIMU mode successfully started\n"
              "4 " + bus("VRAI", "VRAI", 50000, 1) + "\n"      // from the order-0 text
              "7 " + bus("VRAI", "VRAI", 49998, 0) + "\n"      // s1 and s25000 broken
              "9 " + bus("VRAI", "FAUX", 49997, 0) + "\n"      // and s50000
              "11 " + bus("VRAI", "VRAI", 49998, 0) + "\n"     // back one step
              "13 SIMU mode successfully started\n"
              "14 " + bus("VRAI", "VRAI", 50000, 1) + "\n"     // from the macro file's compiled model
              "18 " + bus("VRAI", "FAUX", 49997, 0) + "\n");   // s2, s3 and s4 broken
}

// More than 65,536 objects (a collector fed by the first and the last of 65,536 sources): every
// reference resolved, no internal check printed, simulated from the order-0 text and from a
// macro file; in `folder`, with the answers worked out by hand.
constexpr int MANY_SOURCES = 65536;
void many_objects_study(const std::string& folder) {
  const std::string model =
      "MMODELE_FIABILISTE MODELE_GLM ;\n"
      "  OCCURRENCE\n"
      "    defaillance_NM SI condition ET NON NM\n"
      "      IL_PEUT_SE_PRODUIRE DEFAILLANCE d_NM LOI EXP (LAMBDA) PROVOQUE NM <-- VRAI ;\n"
      "    reparation_NM SI NM\n"
      "      IL_PEUT_SE_PRODUIRE REPARATION r_NM LOI EXP (MU) REPARE NM ;\n";
  write_whole(folder + "/macro.vl", model);
  write_whole(folder + "/kb.vl",
              "NOMS_DES_GROUPES exploitation ;\n"
              "ORDRE_DES_ETAPES production ; collecte ;\n" + model +
              "TYPE Source ;\n"
              "  PARAMETRE_LOI\n"
              "    lambda PAR_DEFAUT 1.0E-5 ROLE CONCEPTION ;\n"
              "    mu PAR_DEFAUT 0.1 ROLE CONCEPTION ;\n"
              "  ATTRIBUT\n    niveau DOMAINE REEL PAR_DEFAUT 1.0 ;\n"
              "  EFFET\n    fournit ;\n"
              "  PANNE\n"
              "    hs DONNEES_FIABILISTES GROUPE exploitation MODELE_GLM GAMMA 0.0 LAMBDA lambda MU mu ;\n"
              "  INTERACTION\n"
              "    fourniture ETAPE production GROUPE exploitation\n"
              "      SI NON hs ALORS fournit, niveau <-- 1.0 SINON niveau <-- 0.0 ;\n"
              "TYPE Collecteur ;\n"
              "  ATTRIBUT\n"
              "    total DOMAINE REEL PAR_DEFAUT 0.0 ;\n"
              "    plus_bas DOMAINE REEL PAR_DEFAUT 0.0 ;\n"
              "  EFFET\n    alimente ;\n    tous_alimentes ;\n"
              "  INTERFACE\n    sources CARDINAL 1 JUSQUA INFINI GENRE Source ;\n"
              "  INTERACTION\n"
              "    une ETAPE collecte GROUPE exploitation SI IL_EXISTE s UN sources TELLE_QUE fournit DE s ALORS alimente ;\n"
              "    toutes ETAPE collecte GROUPE exploitation SI QQSOIT s UN sources ON_A fournit DE s ALORS tous_alimentes ;\n"
              "    bilan ETAPE collecte GROUPE exploitation\n"
              "      ALORS total <-- SOMME POUR_TOUT s UN sources DES_TERMES niveau DE s,\n"
              "            plus_bas <-- MINIMUM POUR_TOUT s UN sources DES_TERMES niveau DE s ;\n");
  std::string facts;
  for (int k = 1; k <= MANY_SOURCES; ++k) facts += "OBJET s" + std::to_string(k) + " EST_UNE Source ;\n";
  const std::string last = "s" + std::to_string(MANY_SOURCES);
  write_whole(folder + "/facts.vl", facts + "OBJET c1 EST_UN Collecteur ;\n  INTERFACE sources = s1 " + last + " ;\n");
  const std::string show = "<SHOW_STATE><OBJECT>c1</OBJECT></SHOW_STATE>\n";
  const std::string fire = "<FIRE_TRANSITION><OBJECT>" + last + "</OBJECT><TRANSITION>d_hs</TRANSITION></FIRE_TRANSITION>\n";
  write_whole(folder + "/requests.xml",
              "<REQUESTS>\n<LOAD_BDC_VL FILE_VL=\"kb.vl\"/>\n<LOAD_BDF_VL FILE=\"facts.vl\"/>\n"
              "<START_MODE><MODE>SIMU</MODE></START_MODE>\n" + show + fire + show + "<BACKTRACK/>\n" + show +
              "<END_MODE><MODE>SIMU</MODE></END_MODE>\n"
              "<START_MODE><MODE>SIMU</MODE><FILE_MACRO>./macro.vl</FILE_MACRO></START_MODE>\n" + fire + show +
              "<END_MODE><MODE>SIMU</MODE></END_MODE>\n</REQUESTS>\n");
  // Both sources give 1.0 until the last one fails.
  auto collector = [](const char* all, int total, int lowest) {
    return std::string("<VARIABLE><NAME>total</NAME><VALUE>") + std::to_string(total) +
           "</VALUE></VARIABLE><VARIABLE><NAME>plus_bas</NAME><VALUE>" + std::to_string(lowest) +
           "</VALUE></VARIABLE><VARIABLE><NAME>alimente</NAME><VALUE>VRAI</VALUE></VARIABLE>"
           "<VARIABLE><NAME>tous_alimentes</NAME><VALUE>" + all + "</VALUE></VARIABLE>";
  };
  write_whole(folder + "/answers",
              "3 SIMU mode successfully started\n"
              "4 " + collector("VRAI", 2, 1) + "\n"      // from the order-0 text
              "6 " + collector("FAUX", 1, 0) + "\n"      // the last source failed
              "8 " + collector("VRAI", 2, 1) + "\n"      // back one step
              "10 SIMU mode successfully started\n"
              "12 " + collector("FAUX", 1, 0) + "\n");   // from the macro file's compiled model
}

// Checks the answers of `result` against the lines of the study's file `path`.
void expect_answers(const std::vector<std::string>& answers, const std::string& path) {
  std::istringstream lines(read_whole(path));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::size_t number = 0;
    ASSERT_TRUE(words >> number) << path << ": " << line;
    std::string text;
    std::getline(words >> std::ws, text);
    const bool absent = !text.empty() && text[0] == '!';
    if (absent) text.erase(0, 1);
    ASSERT_TRUE(number >= 1 && number <= answers.size()) << path << ": " << line;
    // Blanks between tags do not count.
    std::string answer;
    for (std::size_t at = 0; at < answers[number - 1].size(); ++at) {
      const char c = answers[number - 1][at];
      if (c == '>') {
        std::size_t next = answers[number - 1].find_first_not_of(" \t\r\n", at + 1);
        if (next != std::string::npos && answers[number - 1][next] == '<') {
          answer += c;
          at = next - 1;
          continue;
        }
      }
      answer += c;
    }
    EXPECT_EQ(answer.find(text) == std::string::npos, absent) << path << ", answer " << number << ":\n" << answer;
  }
}

// Every ANSWER of a result document, in order.
std::vector<std::string> answers_of(const std::string& result) {
  std::vector<std::string> answers;
  const std::string open = "<ANSWER>", close = "</ANSWER>";
  for (std::size_t at = result.find(open); at != std::string::npos; at = result.find(open, at + 1)) {
    const std::size_t end = result.find(close, at);
    answers.push_back(result.substr(at, end == std::string::npos ? std::string::npos : end - at));
  }
  return answers;
}

// The labels of the errors of an answer, one a line; empty when it holds none.
std::string errors_of(const std::string& answer) {
  std::string errors;
  const std::string open = "<ERROR>", close = "</ERROR>";
  for (std::size_t at = answer.find(open); at != std::string::npos; at = answer.find(open, at + 1)) {
    const std::string error = answer.substr(at, answer.find(close, at) - at);
    if (error.find("<CRITICITY>FATAL</CRITICITY>") == std::string::npos) continue;
    const std::size_t label = error.find("<LABEL>");
    errors += error.substr(label + 7, error.find("</LABEL>") - label - 7) + "\n";
  }
  return errors;
}

// The transitions a LIST_TRANSITIONS answer lists (the one chosen by default among them),
// one "object rule transition" a line.
std::string transitions_of(const std::string& answer) {
  std::string listed;
  auto text = [&](const std::string& block, const char* tag) {
    const std::string open = std::string("<") + tag + ">";
    const std::size_t at = block.find(open);
    return at == std::string::npos ? std::string() : block.substr(at + open.size(), block.find('<', at + 1) - at - open.size());
  };
  for (std::size_t at = answer.find("<RULE>"); at != std::string::npos; at = answer.find("<RULE>", at + 1)) {
    const std::string rule = answer.substr(at, answer.find("</RULE>", at) - at);
    for (std::size_t t = rule.find("<TRANSITION"); t != std::string::npos; t = rule.find("<TRANSITION", t + 1)) {
      const std::size_t name = rule.find('>', t) + 1;
      listed += text(rule, "OBJECT") + ' ' + text(rule, "NAME") + ' ' + rule.substr(name, rule.find('<', name) - name) + '\n';
    }
  }
  return listed;
}

// An answer without the positions its messages name (file names and lines).
std::string without_positions(std::string answer) {
  for (const char* tag : {"FILENAME", "LINE"}) {
    const std::string open = std::string("<") + tag + ">", close = std::string("</") + tag + ">";
    for (std::size_t at = answer.find(open); at != std::string::npos; at = answer.find(open, at)) {
      const std::size_t end = answer.find(close, at);
      if (end == std::string::npos) break;
      answer.erase(at, end + close.size() - at);
    }
  }
  return answer;
}

// The reliability-model paragraphs of a knowledge base as vrlp writes it back: from their
// heading to the next heading (a line starting with a letter).
std::string model_paragraphs(const std::string& kb) {
  std::istringstream lines(kb);
  std::string models;
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0])))
      inside = line.rfind("MMODELE_FIABILISTE ", 0) == 0 || line.rfind("RELIABILITY_MMODEL ", 0) == 0;
    if (inside) models += line + '\n';
  }
  return models;
}

// The language of an order-0 text for the order-0 reader: that of its first keyword.
const char* order0_language(const std::string& text) {
  for (const char* english : {"STEPS_ORDER", "OBJECT ", "SYSTEM_NAMES", "GROUP_NAMES"})
    if (text.rfind(english, 0) == 0 || text.find(std::string("\n") + english) != std::string::npos) {
      for (const char* french : {"ORDRE_DES_ETAPES", "OBJET ", "NOMS_DES_"})
        if (text.find(french) != std::string::npos && text.find(french) < text.find(english)) return "fr";
      return "en";
    }
  return "fr";
}

class VrlpChain : public ::testing::TestWithParam<STUDY> {
 protected:
  std::string file(const std::string& name) const { return folder.file(name); }
  // vrlp answering the request file `name` of the folder `where`, the stand-in as generator;
  // its temporary files in the scratch folder.
  VRLP_RUN answer(const std::string& where, const std::string& name) const {
    return run_vrlp(where, {"-lang", "english", "-testxml", name},
                    {{"VARLAN_TREE_GENERATOR", STANDIN}, {"TMPDIR", folder.path()}});
  }
  // The requests of a run of the chain on `kb`: with `tree`, the simulation twice and the
  // fault tree; the order-0 text into `order0`, the knowledge base written into `written`.
  std::string chain_requests(const std::string& kb, const std::string& order0, const std::string& written,
                             bool tree) const {
    const STUDY& study = GetParam();
    const std::string macro = study.macro.empty() ? "" : "<FILE_MACRO>" + study.macro + "</FILE_MACRO>";
    std::string requests = "<REQUESTS>\n<LOAD_BDC_VL><FILE_VL>" + kb + "</FILE_VL></LOAD_BDC_VL>\n";
    // Written before the fact base overloads its system objects, and after it.
    if (!written.empty()) requests += "<WRITE_BDC_VL><FILE>" + written + "</FILE></WRITE_BDC_VL>\n";
    if (!facts.empty()) {
      requests += "<LOAD_BDF_VL FILE=\"" + facts + "\"/>\n";
      if (!written.empty()) requests += "<WRITE_BDC_VL><FILE>" + after_facts(written) + "</FILE></WRITE_BDC_VL>\n";
    }
    requests += "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><FILE>" + order0 + "</FILE>" + macro +
                "<INST_RULE>VRAI</INST_RULE><RESOLVE_CONST>VRAI</RESOLVE_CONST></RUN_TREATMENT>\n";
    if (tree) {
      for (int run = 0; run < 2; ++run)
        requests += "<START_MODE><MODE>SIMU</MODE>" + macro + "</START_MODE>\n<LIST_TRANSITIONS/>\n"
                    "<END_MODE><MODE>SIMU</MODE></END_MODE>\n";
      requests += "<RUN_TREATMENT><TREATMENT>GENERER_ARBRE</TREATMENT><FILE>" + file("tree.txt") +
                  "</FILE><FILE_TREE_OPTIONS>" + file("options.xml") + "</FILE_TREE_OPTIONS>" + macro +
                  "</RUN_TREATMENT>\n";
      requests += "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><FILE>" + file("order0_again.vl") +
                  "</FILE>" + macro + "<INST_RULE>VRAI</INST_RULE><RESOLVE_CONST>VRAI</RESOLVE_CONST></RUN_TREATMENT>\n";
    }
    return requests + "</REQUESTS>\n";
  }
  // Where the base is written again once the fact base is loaded, beside `written`.
  static std::string after_facts(const std::string& written) {
    return fs::path(written).replace_extension().string() + "_after_facts.vl";
  }
  // Runs `requests` in the scratch folder; the answers, each checked free of errors.
  std::vector<std::string> run_chain(const std::string& requests, const char* what) {
    write_whole(file("chain.xml"), requests);
    const VRLP_RUN run = answer(folder.path(), "chain.xml");
    EXPECT_EQ(run.exit_code, 0) << what << '\n' << run.err;
    EXPECT_EQ(run.err.find("Assertion"), std::string::npos) << what << '\n' << run.err;
    const std::vector<std::string> answers = answers_of(read_whole(file("result.xml")));
    for (std::size_t k = 0; k < answers.size(); ++k)
      EXPECT_EQ(errors_of(answers[k]), "") << what << ", answer " << k + 1 << " to\n" << requests;
    return answers;
  }
  // The path the knowledge base is written to in the scratch folder's `subfolder`, under its
  // own name, its description files (.bdc, .xml) beside it.
  std::string written_copy(const std::string& subfolder) {
    fs::create_directory(file(subfolder));
    const std::string written = file(subfolder + "/" + fs::path(kb).filename().string());
    for (const char* extension : {".bdc", ".xml"}) {
      const fs::path description = fs::path(kb).replace_extension(extension);
      if (fs::exists(description)) fs::copy_file(description, fs::path(written).replace_extension(extension));
    }
    return written;
  }
  // Makes the files of a generated study in the scratch folder.
  void generate(const STUDY& study) {
    std::string kb_text, facts_text;
    if (study.generator == "flat") {
      const std::string script = DATA + "/../../scripts/kb_benchmark.sh";
      kb = file("generated.vl");
      ASSERT_EQ(std::system(("bash " + script + " --generate " + kb + " 24 " + study.generator).c_str()), 0);
      kb_text = read_whole(kb);
      facts_text = one_object_per_type(kb_text);
    } else if (study.generator == "quoted_fr" || study.generator == "quoted_en") {
      quoted_names_study(study.generator == "quoted_en", kb_text, facts_text);
      kb = file("quoted.vl");
      write_whole(kb, kb_text);
    } else if (study.generator == "wide_interface" || study.generator == "many_objects") {
      // A study of requests only, in a folder of its own.
      const std::string own = file(study.generator);
      fs::create_directory(own);
      (study.generator == "wide_interface" ? wide_interface_study : many_objects_study)(own);
      requests = own + "/requests.xml";
      answers = own + "/answers";
      return;
    } else {
      FAIL() << study.generator;
    }
    facts = file("generated_facts.vl");
    write_whole(facts, facts_text);
  }

  SCRATCH_DIR folder{"vrlp_chain"};
  std::string kb, facts, requests, answers;  ///< Of the study being run.
};

TEST_P(VrlpChain, KnowledgeBaseToSimulationAndFaultTree) {
  const STUDY& study = GetParam();
  kb = study.kb;
  facts = study.facts;
  requests = study.requests;
  answers = study.answers;
  if (!study.generator.empty()) generate(study);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(kb.empty() && requests.empty()) << "a study gives a kb or a requests file";

  if (!requests.empty()) {
    // The study's own requests, in a copy of its folder.
    const fs::path source = requests;
    const std::string copy = file("requests");
    fs::copy(source.parent_path(), copy, fs::copy_options::recursive);
    fs::remove(copy + "/result.xml");
    const VRLP_RUN run = answer(copy, source.filename().string());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // A sound model fires no internal check.
    EXPECT_EQ(run.err.find("Assertion"), std::string::npos) << run.err;
    const std::string result = read_whole(copy + "/result.xml");
    const std::vector<std::string> said = answers_of(result);
    EXPECT_FALSE(said.empty()) << run.err;
    for (std::size_t k = 0; k < said.size(); ++k) EXPECT_EQ(errors_of(said[k]), "") << "answer " << k + 1;
    const std::string asked = read_whole(requests);
    if (asked.find("GENERER_ARBRE") != std::string::npos || asked.find("GENERATE_TREE") != std::string::npos) {
      EXPECT_NE(result.find("Fault tree successfully generated"), std::string::npos) << result;
    }
    if (!answers.empty()) expect_answers(said, answers);
  }
  if (kb.empty()) return;

  // The chain: the base written back, instantiation, twice a simulation, the fault tree.
  write_whole(file("options.xml"), "<OPTIONS><STANDIN_MODE>ok</STANDIN_MODE></OPTIONS>\n");
  const std::string written = written_copy("written");
  const std::vector<std::string> answers =
      run_chain(chain_requests(kb, file("order0.vl"), written, true), "the chain");
  ASSERT_EQ(answers.size(), facts.empty() ? 11u : 13u);
  const std::size_t first = facts.empty() ? 3 : 5;  // The first START_MODE.
  for (std::size_t start : {first, first + 3})
    EXPECT_NE(answers[start].find("SIMU mode successfully started"), std::string::npos) << answers[start];
  const std::string listed = answers[first + 1];
  EXPECT_NE(listed.find("<STATE_TYPE>"), std::string::npos) << listed;
  EXPECT_NE(listed.find("list_transitions completed"), std::string::npos) << listed;
  // The same transitions after a reset as before it.
  EXPECT_EQ(transitions_of(answers[first + 4]), transitions_of(listed));
  EXPECT_NE(answers[first + 6].find("Fault tree successfully generated"), std::string::npos) << answers[first + 6];
  const std::string tree = read_whole(file("tree.txt"));
  EXPECT_NE(tree.find("\nmodel bytes "), std::string::npos) << tree;
  EXPECT_EQ(tree.find("\nmodel bytes 0\n"), std::string::npos) << tree;

  // Every instantiation of the study gives the same order-0 text: the last, after the runs and
  // their resets, the first's.
  const std::string order0 = read_whole(file("order0.vl"));
  ASSERT_FALSE(order0.empty());
  EXPECT_EQ(read_whole(file("order0_again.vl")), order0);

  // The order-0 text reads back with the order-0 reader, and its compiled model loads.
  const VRLP_RUN compiled =
      run_built_program("vrl0_compile", folder.path(), {"-lang", order0_language(order0), "-dump", "order0.vl", "order0.rir"});
  EXPECT_EQ(compiled.exit_code, 0) << compiled.err << order0;
  EXPECT_EQ(compiled.err.find("Erreur"), std::string::npos) << compiled.err;
  EXPECT_EQ(compiled.err.find("Error"), std::string::npos) << compiled.err;
  EXPECT_NE(compiled.out, "");

  // The knowledge base's own reliability models, given as a macro file, are compiled without
  // the order-0 text: the simulation lists the same transitions as through the text.
  const std::string own_models = model_paragraphs(read_whole(written));
  if (!own_models.empty() && !facts.empty() && study.macro.empty()) {
    write_whole(file("own_models.vl"), own_models);
    write_whole(file("compiled.xml"), "<REQUESTS>\n<LOAD_BDC_VL><FILE_VL>" + kb + "</FILE_VL></LOAD_BDC_VL>\n"
                "<LOAD_BDF_VL FILE=\"" + facts + "\"/>\n<START_MODE><MODE>SIMU</MODE><FILE_MACRO>" +
                file("own_models.vl") + "</FILE_MACRO></START_MODE>\n<LIST_TRANSITIONS/>\n</REQUESTS>\n");
    const VRLP_RUN run = answer(folder.path(), "compiled.xml");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::vector<std::string> said = answers_of(read_whole(file("result.xml")));
    ASSERT_EQ(said.size(), 4u);
    EXPECT_EQ(errors_of(said[2]), "") << said[2];
    EXPECT_EQ(transitions_of(said[3]), transitions_of(listed)) << own_models;
  }

  // The base written back is the same model: through the same chain it gives the same
  // warnings and answers, the same order-0 text and fault tree, and written again, the same
  // text to the byte.
  const std::string written_again = written_copy("written_again");
  const std::vector<std::string> again =
      run_chain(chain_requests(written, file("order0.vl"), written_again, true), "the base written back");
  ASSERT_EQ(again.size(), answers.size());
  for (std::size_t k = 0; k < answers.size(); ++k)
    EXPECT_EQ(without_positions(again[k]), without_positions(answers[k])) << "answer " << k + 1;
  EXPECT_EQ(read_whole(file("order0.vl")), order0);
  EXPECT_EQ(read_whole(file("order0_again.vl")), order0);
  // What the generator was given (the stand-in's account after its arguments, which name
  // the run's work folder).
  const std::string drawn = read_whole(file("tree.txt"));
  EXPECT_EQ(drawn.substr(drawn.find("\nmodel bytes ")), tree.substr(tree.find("\nmodel bytes ")));
  EXPECT_EQ(read_whole(written_again), read_whole(written));
  // The fact base changes nothing of the base written: what it gives its objects, system
  // objects among them, is the study's.
  if (!facts.empty()) {
    EXPECT_EQ(read_whole(after_facts(written)), read_whole(written));
    EXPECT_EQ(read_whole(after_facts(written_again)), read_whole(written));
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, VrlpChain, ::testing::ValuesIn(corpus()),
                         [](const ::testing::TestParamInfo<STUDY>& info) { return info.param.name; });

// The faults the chain met, each shown on the studies of the corpus that hold it.
class VrlpStudies : public ::testing::Test {
 protected:
  // Answers `requests` (the inside of REQUESTS; "$D" stands for the scratch folder, "$C" for
  // the corpus) in the scratch folder, in English; every answer as text.
  std::vector<std::string> answers(std::string requests) {
    for (const auto& [mark, path] : {std::pair<std::string, std::string>{"$D", folder.path()}, {"$C", CORPUS}})
      for (std::size_t at = requests.find(mark); at != std::string::npos; at = requests.find(mark, at))
        requests.replace(at, 2, path);
    write_whole(folder.file("requests.xml"), "<REQUESTS>\n" + requests + "</REQUESTS>\n");
    const VRLP_RUN run = run_vrlp(folder.path(), {"-lang", "english", "-testxml", "requests.xml"},
                                  {{"VARLAN_TREE_GENERATOR", STANDIN}, {"TMPDIR", folder.path()}});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return answers_of(read_whole(folder.file("result.xml")));
  }
  std::string read(const std::string& name) const { return read_whole(folder.file(name)); }
  // The requests loading the knowledge base `kb` and the fact base `facts` of the corpus.
  static std::string loading(const std::string& kb, const std::string& facts) {
    return "<LOAD_BDC_VL><FILE_VL>$C/" + kb + "</FILE_VL></LOAD_BDC_VL><LOAD_BDF_VL FILE=\"$C/" + facts + "\"/>";
  }

  SCRATCH_DIR folder{"vrlp_studies"};
};

// A repair that names the failures it repairs: in the order-0 text its action resets them and
// its condition asks for one of them, without the facet the order-0 reader does not know.
TEST_F(VrlpStudies, RepairsAreWrittenAsTheirActionsInBothLanguages) {
  struct CASE {
    const char* kb;
    const char* facts;
    const char* repaired;  ///< The repair's condition on its failure, as the order-0 text writes it.
  } cases[] = {{"station/station_repare.vl", "station/site.vl", "SI (hs DE alim1 = VRAI) ET hs DE alim1"},
               {"power_supply/supply.vl", "power_supply/facts.vl", "IF (lost OF c1 = TRUE) AND lost OF c1"}};
  for (const CASE& c : cases) {
    const std::vector<std::string> said = answers(std::string("<LOAD_BDC_VL><FILE_VL>$C/") + c.kb +
                                                  "</FILE_VL></LOAD_BDC_VL><LOAD_BDF_VL FILE=\"$C/" + c.facts + "\"/>"
                                                  "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT>"
                                                  "<FILE>$D/order0.vl</FILE><INST_RULE>VRAI</INST_RULE></RUN_TREATMENT>"
                                                  "<START_MODE><MODE>SIMU</MODE></START_MODE>");
    ASSERT_EQ(said.size(), 4u) << c.kb;
    EXPECT_EQ(errors_of(said[2]) + errors_of(said[3]), "") << c.kb;
    const std::string text = read("order0.vl");
    EXPECT_EQ(text.find("REPARE"), std::string::npos) << text;
    EXPECT_EQ(text.find("REPAIRS"), std::string::npos) << text;
    EXPECT_NE(text.find(c.repaired), std::string::npos) << text;
  }
}

// The knowledge base's own reliability model gives each failure its rules on every
// instantiation: with or without a fact base, after resets, after a configuration file that
// failed to read, and in batch.
TEST_F(VrlpStudies, OwnReliabilityModelAppliesOnEveryInstantiation) {
  const std::string start = "<START_MODE><MODE>SIMU</MODE></START_MODE><LIST_TRANSITIONS/><END_MODE><MODE>SIMU</MODE></END_MODE>";
  write_whole(folder.file("broken.vl"), "CONFIGURATION c1 ;\n  VALEURS p2 = ;\n");
  const std::vector<std::string> said =
      answers("<LOAD_BDC_VL><FILE_VL>$C/macro_files/own_glm.vl</FILE_VL></LOAD_BDC_VL>" + start + start +
              "<START_MODE><MODE>SIMU</MODE><FILE_CONFIG_VL>$D/broken.vl</FILE_CONFIG_VL></START_MODE>"
              "<LOAD_BDF_VL FILE=\"$C/macro_files/pumps.vl\"/>" + start + start +
              "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><FILE>$D/order0.vl</FILE>"
              "<INST_RULE>VRAI</INST_RULE></RUN_TREATMENT>");
  ASSERT_EQ(said.size(), 16u);
  EXPECT_NE(errors_of(said[7]), "");  // The configuration file.
  // Without a fact base there is nothing to simulate; with one, p2 fails by the model's
  // transition, also after two resets.
  for (std::size_t listing : {10u, 13u}) {
    EXPECT_EQ(errors_of(said[listing - 1]), "") << said[listing - 1];
    EXPECT_EQ(transitions_of(said[listing]), "p2 defaillance_fuite tfuite\n") << said[listing];
  }
  EXPECT_EQ(errors_of(said[15]), "");
  const std::string text = read("order0.vl");
  EXPECT_NE(text.find("TRANSITION tfuite"), std::string::npos) << text;
  EXPECT_EQ(text.find("MODELE_GLM("), std::string::npos) << text;

  // In batch, with and without a fact base.
  const std::string data = CORPUS + "/macro_files/";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-we3", data + "own_glm_system_object.vl", "-WI7", "nofb.vl"},
        std::vector<std::string>{"-we3", data + "own_glm_system_object.vl", "-bdf", data + "pumps.vl", "-WI7", "fb.vl"}}) {
    const VRLP_RUN run = run_vrlp(folder.path(), args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string written = read(args.back());
    EXPECT_NE(written.find("TRANSITION tfuite"), std::string::npos) << written;
    EXPECT_EQ(written.find("MODELE_GLM("), std::string::npos) << written;
  }
}

// A macro file loaded by a request holds its own stages and reliability models: a second use
// in the same process finds them, and a model of the code the knowledge base also defines is
// no duplicate.
TEST_F(VrlpStudies, LoadedMacroFileKeepsItsStagesAndModels) {
  const std::string generate = "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><INST_RULE>VRAI</INST_RULE>";
  const std::vector<std::string> twice =
      answers("<LOAD_BDC_VL><FILE_VL>$C/macro_files/without_models.vl</FILE_VL></LOAD_BDC_VL>"
              "<LOAD_BDF_VL FILE=\"$C/macro_files/pumps.vl\"/>" +
              generate + "<FILE>$D/first.vl</FILE><FILE_MACRO>$C/macro_files/macro_glm_stage.vl</FILE_MACRO></RUN_TREATMENT>" +
              generate + "<FILE>$D/second.vl</FILE><FILE_MACRO>$C/macro_files/macro_glm_stage.vl</FILE_MACRO></RUN_TREATMENT>");
  ASSERT_EQ(twice.size(), 4u);
  for (const char* run : {"first.vl", "second.vl"}) {
    const std::string text = read(run);
    EXPECT_EQ(text.rfind("ORDRE_DES_ETAPES\n\tmacro_etape;\n", 0), 0u) << text;
    EXPECT_NE(text.find("TRANSITION tfuite"), std::string::npos) << text;
  }
  EXPECT_EQ(errors_of(twice[2]) + errors_of(twice[3]), "");

  const std::vector<std::string> named_as_own =
      answers("<LOAD_BDC_VL><FILE_VL>$C/macro_files/own_glm.vl</FILE_VL></LOAD_BDC_VL>"
              "<LOAD_BDF_VL FILE=\"$C/macro_files/pumps.vl\"/>" +
              generate + "<FILE>$D/dup.vl</FILE><FILE_MACRO>$C/macro_files/macro_glm.vl</FILE_MACRO></RUN_TREATMENT>");
  ASSERT_EQ(named_as_own.size(), 3u);
  EXPECT_EQ(errors_of(named_as_own[2]), "");
  EXPECT_NE(read("dup.vl").find("TRANSITION tfuite"), std::string::npos) << read("dup.vl");
}

// A start refused for its macro file (a stage of the knowledge base declared again, a syntax
// error, a reliability model that fails its control) leaves the knowledge base and the fact
// base as they were: verified, the next start without a macro file runs, and the base written
// back holds none of the refused file's stages.
TEST_F(VrlpStudies, RefusedMacroFileLeavesTheBaseVerified) {
  write_whole(folder.file("model.vl"),
              "MMODELE_FIABILISTE MODELE_GLM ;\n  OCCURRENCE\n    defaillance_NM SI condition ET NON NM\n"
              "      IL_PEUT_SE_PRODUIRE DEFAILLANCE d_NM LOI EXP (LAMBDA) PROVOQUE inconnu <-- VRAI ;\n");
  std::string requests = "<LOAD_BDC_VL><FILE_VL>$C/macro_files/refused/kb.vl</FILE_VL></LOAD_BDC_VL>"
                         "<LOAD_BDF_VL FILE=\"$C/macro_files/refused/fb.vl\"/>";
  for (const char* macro : {"$C/macro_files/refused/macro_etapes.vl", "$C/macro_files/refused/macro_faute.vl", "$D/model.vl"})
    requests += std::string("<START_MODE><MODE>SIMU</MODE><FILE_MACRO>") + macro + "</FILE_MACRO></START_MODE><STATUS/>";
  const std::vector<std::string> said =
      answers(requests + "<START_MODE><MODE>SIMU</MODE></START_MODE><LIST_TRANSITIONS/><END_MODE><MODE>SIMU</MODE></END_MODE>"
                         "<WRITE_BDC_VL><FILE>$D/written.vl</FILE></WRITE_BDC_VL>");
  ASSERT_EQ(said.size(), 12u);
  const char* refusals[] = {"Error   : The step materiel is defined twice at different stages.",
                            "macro_faute.vl(4) : Error on 'PROVOQUE'. parse error",
                            "Error   : The element inconnu can't be accessed."};
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string& start = said[2 + 2 * k];
    EXPECT_NE(start.find(refusals[k]), std::string::npos) << start;
    EXPECT_NE(start.find("Error   : Mode can't be changed."), std::string::npos) << start;
    EXPECT_NE(said[3 + 2 * k].find("BDC status : BDC_VERIFIED"), std::string::npos) << said[3 + 2 * k];
  }
  EXPECT_EQ(errors_of(said[8]), "");
  EXPECT_NE(said[8].find("SIMU mode successfully started"), std::string::npos) << said[8];
  EXPECT_EQ(transitions_of(said[9]), "p1 defaillance_hs d_hs\n");
  const std::string written = read("written.vl");
  EXPECT_NE(written.find("\tmateriel;\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("\tmateriel;\n"), written.rfind("\tmateriel;\n")) << written;
}

// A reliability model of the base with attributes of its own (asked_NM, and tries without
// NM): in the order-0 text each failure applying it declares them under one name, which its
// condition and actions use.
TEST_F(VrlpStudies, ModelAttributesHaveOneNamePerFailureInTheOrder0Text) {
  const std::vector<std::string> said =
      answers(loading("written_texts/model_attribute/kb.vl", "written_texts/model_attribute/facts.vl") +
              "<RUN_TREATMENT><TREATMENT>GENERATE_VRL0</TREATMENT><FILE>$D/order0.vl</FILE>"
              "<INST_RULE>TRUE</INST_RULE></RUN_TREATMENT>");
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(errors_of(said[2]), "");
  const std::string text = read("order0.vl");
  static const std::regex name(R"([A-Za-z_]*(asked|tries)[A-Za-z_]*)");
  std::vector<std::string> names;
  for (std::sregex_iterator at(text.begin(), text.end(), name), end; at != end; ++at) names.push_back(at->str());
  // For each failure: the two declarations, the condition, the fault's actions, the start's.
  std::vector<std::string> expected;
  for (const std::string failure : {"start_failure", "restart_failure"}) {
    const std::string asked = "asked_" + failure, tries = "tries" + failure;
    for (const std::string& used : {asked, tries, asked, tries, asked, tries, tries, asked, tries, tries})
      expected.push_back(used);
  }
  EXPECT_EQ(names, expected) << text;
}

// The base written after the fact base is the base as declared: neither the connection the
// fact base gives the system object nor its value of the load; it reloads without a message.
TEST_F(VrlpStudies, BaseWrittenAfterTheFactBaseIsTheBaseAsDeclared) {
  const std::vector<std::string> written =
      answers("<LOAD_BDC_VL><FILE_VL>$C/written_texts/base_after_facts/kb.vl</FILE_VL></LOAD_BDC_VL>"
              "<WRITE_BDC_VL><FILE>$D/before_facts.vl</FILE></WRITE_BDC_VL>"
              "<LOAD_BDF_VL FILE=\"$C/written_texts/base_after_facts/facts.vl\"/>"
              "<WRITE_BDC_VL><FILE>$D/after_facts.vl</FILE></WRITE_BDC_VL>");
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(errors_of(written[3]), "");
  const std::string text = read("after_facts.vl");
  EXPECT_EQ(text, read("before_facts.vl"));
  const std::string last = "\t\tELSE cooled <-- FALSE;\nSYSTEM_OBJECT room IS_A Room ;\n";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last) << text;
  const std::vector<std::string> reloaded = answers("<LOAD_BDC_VL><FILE_VL>$D/after_facts.vl</FILE_VL></LOAD_BDC_VL>");
  ASSERT_EQ(reloaded.size(), 1u);
  EXPECT_EQ(reloaded[0].substr(reloaded[0].find('>') + 1), "\n\t\t<BDC_LANGUAGE>en</BDC_LANGUAGE>\n\t");
}

// Requests that fail say what to do: an unknown treatment is named with those known, and
// BACKTRACK at the first state answers its error alone.
TEST_F(VrlpStudies, FailedRequestsSayWhatToDo) {
  const std::vector<std::string> said =
      answers(loading("messages/fan/kb.vl", "messages/fan/facts.vl") +
              "<RUN_TREATMENT><TREATMENT>GENERATE_BDF</TREATMENT><FILE>$D/facts.vl</FILE></RUN_TREATMENT>"
              "<START_MODE><MODE>SIMU</MODE></START_MODE><BACKTRACK/>");
  ASSERT_EQ(said.size(), 5u);
  EXPECT_EQ(errors_of(said[2]),
            "Error   : The treatment 'GENERATE_BDF' is unknown; RUN_TREATMENT knows: GENERER_VRL0 (GENERATE_VRL0), "
            "GENERER_ARBRE (GENERATE_TREE), GENERER_BDF.\nError   : Error in reading the request 'RUN_TREATMENT'.\n");
  EXPECT_EQ(errors_of(said[4]), "Error   : Already at the beginning of the sequence.\n");
  EXPECT_EQ(said[4].find("<INFO>"), std::string::npos) << said[4];
}

// Written back, as text or XML, a knowledge base keeps its own reliability models: the text
// reads back to the same text, in both languages.
TEST_F(VrlpStudies, WrittenKnowledgeBaseKeepsItsReliabilityModels) {
  struct CASE {
    const char* kb;
    const char* heading;
  } cases[] = {{"macro_files/own_glm.vl", "MMODELE_FIABILISTE MODELE_GLM ;\n"},
               {"power_supply/supply.vl", "RELIABILITY_MMODEL MODEL_RT ;\n"}};
  fs::create_directory(folder.file("written"));
  for (const CASE& c : cases) {
    const std::vector<std::string> said = answers(std::string("<LOAD_BDC_VL><FILE_VL>$C/") + c.kb +
                                                  "</FILE_VL></LOAD_BDC_VL>"
                                                  "<WRITE_BDC_VL><FILE>$D/written/kb.vl</FILE></WRITE_BDC_VL>"
                                                  "<WRITE_BDC><FILE>$D/written.xml</FILE></WRITE_BDC>");
    ASSERT_EQ(said.size(), 3u);
    const std::string text = read("written/kb.vl");
    EXPECT_NE(text.find(c.heading), std::string::npos) << text;
    const VRLP_RUN again = run_vrlp(folder.file("written"), {"-we3", "-wf", "kb.vl"});
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(again.out, text);
    const std::string xml = read("written.xml");
    EXPECT_NE(xml.find("<RELIABILITY_MODEL>"), std::string::npos) << xml;
  }
  // The model's rules as read, not as instantiated: the repair names its failure, the last
  // alternative still takes the remaining probability.
  write_whole(folder.file("written/model.vl"),
              "MMODELE_FIABILISTE MODELE_GLM ;\n"
              "  OCCURRENCE\n"
              "    reparation_NM SI NM IL_PEUT_SE_PRODUIRE REPARATION r_NM LOI EXP (MU) REPARE NM ;\n"
              "    choix_NM SI NON NM IL_PEUT_SE_PRODUIRE TRANSITION a_NM LOI INS(0.25) PROVOQUE NM <-- VRAI\n"
              "      OU_BIEN TRANSITION b_NM PROVOQUE NM <-- FAUX ;\n"
              "TYPE Pompe ;\n"
              "  PANNE fuite DONNEES_FIABILISTES MODELE_GLM GAMMA 0.0 LAMBDA 1.0E-3 MU 0.1 ;\n");
  const VRLP_RUN model = run_vrlp(folder.file("written"), {"-we3", "-wf", "model.vl"});
  EXPECT_EQ(model.exit_code, 0) << model.err;
  EXPECT_NE(model.out.find("\t\t  REPARATION r_NM\n\t\t  REPARE NM\n"), std::string::npos) << model.out;
  const std::size_t last = model.out.find("TRANSITION b_NM");
  ASSERT_NE(last, std::string::npos) << model.out;
  EXPECT_EQ(model.out.substr(last, model.out.find(';', last) - last).find("LOI"), std::string::npos) << model.out;
}

// Objects created under new names, connected, renamed and deleted in every order leave a model
// that answers as one where only the objects kept were created: the listings, the simulation's
// state, the fact base and the order-0 text written are the same, though the names kept lie
// elsewhere in the model's pool (a name's place shows in no answer).
TEST_F(VrlpStudies, ObjectsThatCameAndWentLeaveTheModelOfAServerThatNeverSawThem) {
  struct RUN {
    std::vector<std::string> answers;
    std::string order0, facts;
  };
  const auto run = [this](const std::string& requests) {
    const std::string copy = folder.file(fs::path(requests).stem().string());
    fs::copy(CORPUS + "/object_names", copy, fs::copy_options::recursive);
    const VRLP_RUN done = run_vrlp(copy, {"-lang", "english", "-testxml", requests}, {{"TMPDIR", folder.path()}});
    EXPECT_EQ(done.exit_code, 0) << done.err;
    return RUN{answers_of(read_whole(copy + "/result.xml")), read_whole(copy + "/order0.vl"),
               read_whole(copy + "/written_facts.vl")};
  };
  const RUN churned = run("churn.xml"), fresh = run("fresh.xml");
  constexpr std::size_t LOOKS = 11;  // the requests that end both files
  ASSERT_GE(churned.answers.size(), LOOKS);
  ASSERT_GE(fresh.answers.size(), LOOKS);
  for (std::size_t k = 0; k < churned.answers.size(); ++k)
    EXPECT_EQ(errors_of(churned.answers[k]), "") << "answer " << k + 1;
  for (std::size_t k = 1; k <= LOOKS; ++k)
    EXPECT_EQ(churned.answers[churned.answers.size() - k], fresh.answers[fresh.answers.size() - k]) << k;
  EXPECT_NE(fresh.order0.find("spare"), std::string::npos);
  EXPECT_EQ(churned.order0, fresh.order0);
  EXPECT_EQ(churned.facts, fresh.facts);
  EXPECT_EQ(churned.order0.find("_gone_"), std::string::npos);
}

}  // namespace
