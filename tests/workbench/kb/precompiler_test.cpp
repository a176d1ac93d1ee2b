// Tests of the preprocessor run and of the text import through it, with the system's cpp.
#include "kb/precompiler.h"
#include "kb/vrlkb.h"

#include "kbtest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

class PrecompilerRunTest : public ::testing::Test {
 protected:
  void SetUp() override { kbtest::init(kbtest::kShippedDictionary); }
  void TearDown() override { setPrecompilerProgram(QString()); }

  void setConstant(const char* name, const char* value) {
    kb.precompConstants.clear();
    auto constant = std::make_unique<CCstPrec>(name);
    constant->value = value;
    kb.precompConstants.push_back(std::move(constant));
  }

  std::vector<std::string> declared() {
    std::vector<std::string> out;
    for (const CVrlClass* cls : kb.declaredClasses()) out.push_back(cls->name);
    return out;
  }

  CVrlKB kb;
};

TEST_F(PrecompilerRunTest, SystemPreprocessorByDefault) {
  EXPECT_EQ(precompilerProgram(), "cpp");
  setPrecompilerProgram("/opt/tools/cpp_st");
  EXPECT_EQ(precompilerProgram(), "/opt/tools/cpp_st");
  setPrecompilerProgram(QString());
  EXPECT_EQ(precompilerProgram(), "cpp");
}

TEST_F(PrecompilerRunTest, TextLargerThanTheFileSizeLimit) {
  // Under a limit on the size of the files written (ulimit -f), which scratch files would
  // exceed, the text goes through pipes, in and out.
  std::string text = "TYPE A ;\n";
  for (int i = 0; i < 4000; ++i) text += "(* " + std::string(76, 'x') + " *)\n";
  text += "TYPE B ;\n";
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const rlimit limited{64 * 1024, before.rlim_max};
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  std::string out;
  const bool done = runPrecompiler(text, false, {}, out);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  ASSERT_TRUE(done) << kbtest::logText();
  EXPECT_GT(out.size(), size_t(64 * 1024));
  EXPECT_NE(out.find("TYPE A ;"), std::string::npos);
  EXPECT_NE(out.find("TYPE B ;"), std::string::npos);
}

TEST_F(PrecompilerRunTest, ConstantWithValueChoosesTheTypes) {
  const char* text =
      "TYPE Base ;\n"
      "#if VARIANTE == 2\n"
      "TYPE Double SORTE_DE Base ;\n"
      "#else\n"
      "TYPE Simple SORTE_DE Base ;\n"
      "#endif\n"
      "TYPE Fin ;\n";
  struct {
    const char* value;
    std::vector<std::string> types;
  } cases[] = {
      {"2", {"Base", "Double", "Fin"}},
      {"1", {"Base", "Fin", "Simple"}},
      {"", {"Base", "Fin", "Simple"}},  // no value: not defined
  };
  for (const auto& c : cases) {
    kbtest::init();
    setConstant("VARIANTE", c.value);
    ASSERT_TRUE(kb.readText(text, true)) << c.value << kbtest::logText();
    EXPECT_EQ(declared(), c.types) << c.value;
    // Line markers give every type its line in the text.
    EXPECT_EQ(kb.classes.at("Fin")->textLine, 7) << c.value;
    EXPECT_EQ(kb.classes.at("Fin")->sourceFile, "Fichier courant") << c.value;
  }
  EXPECT_EQ(kb.classes.at("Simple")->textLine, 5);
  // Declared two lines from where Double was, Simple took over Double's class.
  EXPECT_EQ(kb.classes.count("Double"), 0u);
}

TEST_F(PrecompilerRunTest, LinesStayRightAfterAConditionInsideAComment) {
  // The preprocessor knows no Varlan comment: the line marker it writes after the skipped
  // lines stands inside the comment.
  std::string text = "TYPE A ;\n(* old\n#if 0\n";
  for (int i = 0; i < 12; ++i) text += "TYPE Old" + std::to_string(i) + " ;\n";
  text += "#endif\n*)\nTYPE B ;\n";
  ASSERT_TRUE(kb.readText(text.c_str(), true)) << kbtest::logText();
  EXPECT_EQ(declared(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(kb.classes.at("B")->textLine, 18);
}

TEST_F(PrecompilerRunTest, FailedPrecompilationIsAFailureAndChangesNothing) {
  ASSERT_TRUE(kb.readText("TYPE A ;\nCONSTANTE c ;", true)) << kbtest::logText();
  // The preprocessor writes part of a text, then fails: none of it is read.
  EXPECT_FALSE(kb.readText("TYPE B ;\n#error stop here\nTYPE C ;", true));
  const std::string log = kbtest::logText();
  EXPECT_NE(log.find("The preprocessor cpp failed (code 1):"), std::string::npos) << log;
  EXPECT_NE(log.find("#error stop here"), std::string::npos) << log;
  EXPECT_NE(log.find("Precompilation error\n"), std::string::npos) << log;
  EXPECT_EQ(declared(), std::vector<std::string>{"A"});
  EXPECT_EQ(kb.classes.at("A")->members.at(2).at(0).name, "c");
}

TEST_F(PrecompilerRunTest, DefinitionsAreSingleCheckedArguments) {
  // A value with blanks and quotes stays one definition.
  std::ostringstream out;
  ASSERT_TRUE(runPrecompiler("V\n", false, {{"V", "say \"hi\" -o x"}}, out)) << kbtest::logText();
  EXPECT_NE(out.str().find("say \"hi\" -o x"), std::string::npos) << out.str();

  // A name that is not an identifier is refused before anything runs.
  for (const char* name : {"", "2V", "V=1", "-o/tmp/x", "V W"}) {
    kbtest::init();
    std::ostringstream refused;
    EXPECT_FALSE(runPrecompiler("V\n", false, {{"V", "1"}, {name, "1"}}, refused)) << name;
    EXPECT_EQ(refused.str(), "") << name;
    EXPECT_EQ(kbtest::logText(),
              "The precompilation constant name '" + std::string(name) + "' is not an identifier\n");
  }
}

TEST_F(PrecompilerRunTest, TextGivenInPieces) {
  // Byte by byte or whole, the preprocessor reads the same text.
  const std::string text = "#define N 3\nTYPE A ;\n  CONSTANTE c = N ;\n(* \xE9t\xE9 *)\n";
  std::string whole, pieced;
  ASSERT_TRUE(runPrecompiler(text, false, {}, whole)) << kbtest::logText();
  const CTextSource bytes = [&](const CTextWriter& write) {
    for (const char& c : text)
      if (!write(std::string_view(&c, 1))) return false;
    return true;
  };
  ASSERT_TRUE(runPrecompiler(bytes, text.size(), {}, pieced)) << kbtest::logText();
  EXPECT_EQ(pieced, whole);
  EXPECT_NE(pieced.find("CONSTANTE c = 3"), std::string::npos) << pieced;

  // A text that stops short is a failure that leaves the output as it was.
  std::string kept = "kept";
  EXPECT_FALSE(runPrecompiler([](const CTextWriter& write) { return write("TYPE A ;") && false; }, 8, {}, kept));
  EXPECT_EQ(kept, "kept");
}

TEST_F(PrecompilerRunTest, FilesAsOneArgument) {
  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  {
    QFile file(QStringLiteral("-dash.vl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#define N 3\nTYPE T N ;\n");
  }
  struct {
    const char* input;
    bool ok;
  } cases[] = {
      {"-dash.vl", true},      // a name that looks like an option is still the file
      {"\"-dash.vl\"", true},  // a quoted name loses its quotes
      {"missing.vl", false},
      {".", false},
  };
  for (const auto& c : cases) {
    kbtest::init();
    std::ostringstream out;
    EXPECT_EQ(runPrecompiler(c.input, true, {}, out), c.ok) << c.input << kbtest::logText();
    if (c.ok) {
      EXPECT_NE(out.str().find("TYPE T 3 ;"), std::string::npos) << out.str();
      EXPECT_NE(out.str().find("# 1 \"./-dash.vl\""), std::string::npos) << out.str();
    } else {
      EXPECT_EQ(kbtest::logText().rfind("The " + std::string(c.input) + " file is inaccessible\n", 0), 0u)
          << kbtest::logText();
    }
  }
  QDir::setCurrent(previous);
}

TEST_F(PrecompilerRunTest, PreprocessorThatCannotRunOrStopsEarly) {
  struct {
    const char* program;
    const char* expected;
  } cases[] = {
      {"/nonexistent/cpp", "Error running \"/nonexistent/cpp\""},
      {"/bin/false", "The preprocessor /bin/false failed (code 1)"},
      {"/bin/true", "The preprocessor /bin/true failed (code 0):\nthe text was not read whole"},
  };
  for (const auto& c : cases) {
    kbtest::init();
    setPrecompilerProgram(c.program);
    std::ostringstream out;
    EXPECT_FALSE(runPrecompiler("TYPE A ;\n", false, {}, out)) << c.program;
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(kbtest::logText().find(c.expected), std::string::npos) << kbtest::logText();
  }
}

/// Everything a text import can change, with the classes' identities.
std::string importState(const CVrlKB& kb) {
  std::ostringstream out;
  auto names = [&out](const std::vector<CVrlClass*>& list) {
    for (const CVrlClass* cls : list) out << ' ' << cls->name;
    out << '\n';
  };
  for (const auto& [key, cls] : kb.classes) {
    out << key << ' ' << cls.get() << ' ' << cls->name << " rev " << cls->membersRevision << " line " << cls->textLine
        << " kind " << cls->kind
        << " xml " << cls->xmlOrder << ' ' << cls->sourceFile << " [" << cls->textDescription << "] parents";
    for (const std::string& parent : cls->parentNames) out << ' ' << parent;
    out << "\n children";
    names(cls->children);
    out << " linked to";
    names(cls->parents);
    for (const auto& [kind, members] : cls->members)
      for (const CVrlCharact& member : members) {
        out << "  " << kind << ' ' << &member << ' ' << member.name << ' ' << member.line << " [" << member.description << ']';
        for (const std::string& value : member.values) out << ' ' << value;
        out << '\n';
      }
  }
  out << "root";
  names(kb.rootClass.children);
  out << "described";
  names(kb.xmlClasses);
  out << kb.kindsFromText << " [" << kb.texts[CVrlKB::TEXT_DESCRIPTION] << "] " << kb.newClasses.size() << '\n';
  for (const auto* list : {&kb.stepNames, &kb.groupNames, &kb.systemNames})
    for (const std::string& name : *list) out << name << ' ';
  for (const auto& [type, object] : kb.systemObjects) out << type << ':' << object.name << ' ';
  return out.str();
}

// An edited text the reader refuses leaves the same classes with the same members, links and
// places, whatever it renamed, added, re-kinded or looped on the way.
TEST_F(PrecompilerRunTest, RefusedEditedTextLeavesTheKnowledgeBaseAsItWas) {
  const char* base =
      "TYPE Base ;\n  ATTRIBUT etat DOMAINE 'marche' 'arret' ;\n\nTYPE Pump GR_NOEUD SORTE_DE Base ;\n"
      "  PANNE leak ;\nTYPE Pipe GR_LIEN ;\n  CONSTANTE length ;\n";
  ASSERT_TRUE(kb.readTextOrKeep(base)) << kbtest::logText();
  const std::string before = importState(kb);
  const CVrlClass* pump = kb.classes.at("Pump").get();
  const char* refused[] = {
      // renamed in place (adopted), re-kinded, a new type, then a comment left open
      "TYPE Base ;\n\n\nTYPE Pompe GR_NOEUD SORTE_DE Base ;\n  PANNE fuite ;\nTYPE Pipe GR_NOEUD ;\n"
      "TYPE New SORTE_DE Pompe ;\nCONSTANTE c (* open",
      // the preprocessor stops
      "TYPE Base ;\n#error stop here\nTYPE Other ;\n",
      // an inheritance loop
      "TYPE Base SORTE_DE Pump ;\n  ATTRIBUT x ;\n\nTYPE Pump GR_NOEUD SORTE_DE Base ;\n",
  };
  for (const char* text : refused) {
    kbtest::init();
    EXPECT_FALSE(kb.readTextOrKeep(text)) << text;
    EXPECT_NE(kbtest::logText(), "") << text;
    EXPECT_EQ(importState(kb), before) << text;
  }
  // Read again, a type keeps its members revision unless its members changed; a plain import
  // cannot tell, and gives every type a new one.
  const std::string changed = std::string(base).replace(std::string(base).find("leak"), 4, "fuite");
  const auto revision = [&](const char* name) { return kb.classes.at(name)->membersRevision; };
  const auto before2 = std::make_tuple(revision("Base"), revision("Pump"), revision("Pipe"));
  ASSERT_TRUE(kb.readTextOrKeep(changed.c_str())) << kbtest::logText();
  EXPECT_EQ(revision("Base"), std::get<0>(before2));
  EXPECT_NE(revision("Pump"), std::get<1>(before2));
  EXPECT_EQ(revision("Pipe"), std::get<2>(before2));
  const std::uint64_t pipe = revision("Pipe");
  ASSERT_TRUE(kb.readText(changed.c_str(), true)) << kbtest::logText();
  EXPECT_NE(revision("Pipe"), pipe);
  // A text read afterwards starts from the kept state: the renamed type is the same object.
  ASSERT_TRUE(kb.readTextOrKeep("TYPE Base ;\n\n\nTYPE Pompe GR_NOEUD SORTE_DE Base ;\n")) << kbtest::logText();
  EXPECT_EQ(kb.classes.at("Pompe").get(), pump);
  EXPECT_EQ(declared(), (std::vector<std::string>{"Base", "Pompe"}));
}

}  // namespace
