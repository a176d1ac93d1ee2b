// scanner_test.cpp: tokens, lines, language decision and messages of the Varlan scanner.
//
// Sources are compiled to Latin-1: UTF-8 input bytes are written as hex escapes.
#include "readers/scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <sstream>
#include <string>
#include <vector>

#include "readers/scanner_words.h"
#include "scratch_dir.h"
#include "utils/error_manager.h"
#include "utils/message_tables.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace {

// A name pool, a reporter writing into a string and a keyword catalogue, all fresh per test.
class ScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scan_start_text(nullptr, nullptr);
    scan_set_language(0);
    scan_set_name_pool(&names);
    scan_set_reporter(&reporter);
    scan_set_catalogue(&keywords);
    reporter.set_no_oem(true);
  }
  // The scanner is left holding none of this fixture's members, which die with it.
  void TearDown() override {
    scan_start_text(nullptr, nullptr);
    scan_set_name_pool(nullptr);
    scan_set_reporter(nullptr);
    scan_set_catalogue(nullptr);
  }

  // Readable form of one token: its symbol name, or its value ("$" before a name, "R" after a real).
  std::string describe(int code, const TOKEN_VALUE& value) {
    std::string name = token_name(code) ? token_name(code) : "?" + std::to_string(code);
    switch (code) {
      case VRL_TOKEN::ID:
        return value.quoted ? "$|" + std::string(names.text(value.value.handle)) + "|"
                            : "$" + std::string(names.text(value.value.handle));
      case VRL_TOKEN::QUOTID: return "'" + std::string(names.text(value.value.handle)) + "'";
      case VRL_TOKEN::LITERAL_STRING: return "\"" + std::string(names.text(value.value.handle)) + "\"";
      case VRL_TOKEN::LITERAL_INTEGER: return std::to_string(value.value.integer);
      case VRL_TOKEN::LITERAL_REAL: {
        char text[40];
        std::snprintf(text, sizeof text, "%gR", value.value.real);
        return text;
      }
      default: return name;
    }
  }

  // All tokens up to code 0, blank-separated; with `lines`, each prefixed by its line.
  std::string tokens(bool lines = false) {
    std::string out;
    TOKEN_VALUE value;
    for (int code; (code = scan_next_token(&value)) != 0;) {
      if (!out.empty()) out += ' ';
      if (lines) out += std::to_string(value.line) + ":";
      out += describe(code, value);
    }
    TOKEN_VALUE after;
    EXPECT_EQ(scan_next_token(&after), 0) << "a finished scan stays finished";
    return out;
  }

  std::string scan_text(const char* text, const char* file = nullptr) {
    scan_start_text(text, file);
    return tokens();
  }

  SYMBOL_POOL names;
  DISPLAY_CATALOGUE messages_catalogue;
  DISPLAY_CATALOGUE keywords;
  std::ostringstream console;
  ERROR_MANAGER reporter{&messages_catalogue, MAIN_MESSAGE_TABLE, &console};
};

struct TOKEN_CASE {
  const char* title;
  const char* text;
  const char* want;       // tokens as `describe` writes them
  int language = 0;       // language before the scan
  bool actions = false;   // action mode (expression parsing of actions)
  bool order0 = false;    // order-0 conditions
  int language_after = -1;  // -1: unchanged
  const char* errors = "";  // reporter output
};

std::ostream& operator<<(std::ostream& out, const TOKEN_CASE& c) { return out << c.title; }

class ScannerTokens : public ScannerTest, public ::testing::WithParamInterface<TOKEN_CASE> {};

TEST_P(ScannerTokens, Scan) {
  const TOKEN_CASE& c = GetParam();
  scan_set_language(c.language);
  scan_set_action_mode(c.actions);
  scan_set_order0(c.order0);
  EXPECT_EQ(scan_text(c.text), c.want);
  EXPECT_EQ(scan_language(), c.language_after < 0 ? c.language : c.language_after);
  EXPECT_EQ(console.str(), c.errors);
  EXPECT_EQ(scan_error(), *c.errors != '\0');
}

const TOKEN_CASE TOKEN_CASES[] = {
    // Language decision.
    {"TypeFixesFrench", "TYPE t ; CLASS c", "TYPE $t FIN $CLASS $c", 0, false, false, 1},
    {"ClassFixesEnglish", "CLASS c ; TYPE t ; OBJET", "TYPE $c FIN $TYPE $t FIN $OBJET", 0, false, false, 2},
    {"KeywordCaseMatters", "Type type TYPEX", "$Type $type $TYPEX"},
    {"UndeterminedTakesBoth", "SI IF ALORS THEN OU OR GLOBAL", "SI SI ALORS ALORS OU OU GLOBAL"},
    {"SingleMIsAName", "MODELE_FIABILISTE RELIABILITY_MODEL MMODELE_FIABILISTE",
     "$MODELE_FIABILISTE $RELIABILITY_MODEL MMODELE_FIABILISTE", 0, false, false, 1},
    {"FrenchKeepsFrench", "CLASS IF SI", "$CLASS $IF SI", 1},
    {"EnglishSynonyms", "EXTENDS KIND_OF IS_A IS_AN IT_EXISTS THERE_EXISTS A AN",
     "SORTE_DE SORTE_DE ESTUN ESTUN EXISTE EXISTE UN UN", 2},
    {"FrenchSynonyms", "EST_UN EST_UNE TEL_QUE TELLE_QUE UN UNE", "ESTUN ESTUN TQ TQ UN UN", 1},
    {"Order0HasNoGroupC", "TYPE SOIT SI DATE_COURANTE", "TYPE $SOIT SI DATE_COURANTE", 0, false, true, 1},
    {"EnglishOrder0", "GIVEN IF CURRENT_DATE CLASS", "$GIVEN SI DATE_COURANTE TYPE", 2, false, true},
    // Action keywords.
    {"ActionsAfterAlors", "ARRET ALORS ARRET DANS DATE_COURANTE", "$ARRET ALORS ARRET DANS $DATE_COURANTE", 1,
     true},
    {"ActionsAfterThen", "STOP THEN STOP REMOVE SUPPRESS", "$STOP ALORS ARRET SUPPRIMER SUPPRIMER", 2, true},
    {"NoActionsWithoutFlag", "ALORS ARRET", "ALORS $ARRET", 1},
    {"ThenInUndetermined", "THEN WRITE ECRIRE", "ALORS ECRIRE $ECRIRE", 0, true},
    // Punctuation and operators.
    {"Assign", "a<--b a<-b", "$a ASSIGN $b $a LT MOINS $b"},
    {"Operators", "; , = <> < <= > >= * / + - % ** ? ?= ::",
     "FIN SEP EQ NE LT LE GT GE FOIS DIV PLUS MOINS MODULO PUISSANCE POINTINT EXPR_COND CONTEXT"},
    {"StarsThenParenthesis", "( **)", "LPAR PUISSANCE RPAR"},
    // Numbers and names.
    {"Numbers", "1. 1e5 1e .5 -1 99999999999 1.5e-3 2E+2 007",
     "1R 100000R 1 $e $.5 MOINS 1 2147483647 0.0015R 200R 7"},
    {"NamesWithDots", "a.b._c x1.2 1.5.3", "$a.b._c $x1.2 1.5R $.3"},
    // Quoted symbols, quoted names, strings.
    {"QuotedSymbols", "'a''b' '' 'x y'", "'a' 'b' '' 'x y'"},
    {"QuotedNames", "|a b| |x|", "$|a b| $|x|"},
    {"EmptyBarsAreErrors", "||", "", 0, false, false, -1,
     "Erreur de syntaxe. Caractere '|' non reconnu.\nErreur de syntaxe. Caractere '|' non reconnu.\n"},
    {"DoubledQuotes", "\"a\"\"b\" \"\"\"\" \"\"", "\"a'b\" \"'\" \"\""},
    {"LoneQuote", "\"abc", "$abc", 0, false, false, -1, "Erreur de syntaxe. Caractere '\"' non reconnu.\n"},
    // Prefixes of longer tokens give back what follows the shorter token.
    {"UnclosedStringAfterDoubledQuotes", "\"a\"\"b\"\"c", "\"a'b\" $c", 0, false, false, -1,
     "Erreur de syntaxe. Caractere '\"' non reconnu.\n"},
    {"UnclosedQuotedSymbolAndName", "'ab\n|cd\n", "$ab $cd", 0, false, false, -1,
     "Erreur de syntaxe. Caractere ''' non reconnu.\nErreur de syntaxe. Caractere '|' non reconnu.\n"},
    {"ExponentWithoutDigits", "1.5e+x 2E- 3e", "1.5R $e PLUS $x 2 $E MOINS 3 $e"},
    {"CutUtf8Sequences", "\xE2\x82x \xF0\x9F\x98y \xEF\xBB", "$x $y", 0, false, false, -1,
     "Erreur de syntaxe. Caractere '\xE2' non reconnu.\nErreur de syntaxe. Caractere '\x82' non reconnu.\n"
     "Erreur de syntaxe. Caractere '\xF0' non reconnu.\nErreur de syntaxe. Caractere '\x9F' non reconnu.\n"
     "Erreur de syntaxe. Caractere '\x98' non reconnu.\nErreur de syntaxe. Caractere '\xEF' non reconnu.\n"
     "Erreur de syntaxe. Caractere '\xBB' non reconnu.\n"},
    // UTF-8: folded in quotes, one error per character outside them.
    {"Utf8InQuotes", "\"\xC3\xA9t\xC3\xA9\" '\xC3\xA0' |\xC3\xA7" "a|", "\"\xE9t\xE9\" '\xE0' $|\xE7" "a|"},
    {"Utf8OutsideQuotes", "a\xC3\xA9" "b", "$a $b", 0, false, false, -1,
     "Erreur de syntaxe. Caractere '\xE9' non reconnu.\n"},
    {"NonLatin1OutsideQuotes", "x\xE2\x82\xACy", "$x $y", 0, false, false, -1,
     "Erreur de syntaxe. Caractere '?' non reconnu.\n"},
    {"Latin1ByteOutsideQuotes", "x\xE9y", "$x $y", 0, false, false, -1,
     "Erreur de syntaxe. Caractere '\xE9' non reconnu.\n"},
    {"NoSmugglingThroughOverlongForms", "|a\xC1\xBC" "b| 'c\xC0\xA7' \"d\xC0\x80\"", "$|a?b| 'c?' \"d?\""},
    {"NonLatin1InQuotes", "'\xE2\x82\xAC' |n\xC5\x93ud|", "'?' $|n?ud|"},
    // Skipped text.
    {"ByteOrderMarks", "\xEF\xBB\xBFTYPE\xEF\xBB\xBFx", "TYPE $x", 0, false, false, 1},
    {"DebugComments", "(*DEBUG_PARSER*) x (*DEBUG_SCANNER*)", "$x"},
    {"Blanks", " \t\fx\r\n\ry\n", "$x $y"},
    {"UnknownCharacters", "a:b!$&@[]^`{}~", "$a $b", 0, false, false, -1,
     "Erreur de syntaxe. Caractere ':' non reconnu.\nErreur de syntaxe. Caractere '!' non reconnu.\n"
     "Erreur de syntaxe. Caractere '$' non reconnu.\nErreur de syntaxe. Caractere '&' non reconnu.\n"
     "Erreur de syntaxe. Caractere '@' non reconnu.\nErreur de syntaxe. Caractere '[' non reconnu.\n"
     "Erreur de syntaxe. Caractere ']' non reconnu.\nErreur de syntaxe. Caractere '^' non reconnu.\n"
     "Erreur de syntaxe. Caractere '`' non reconnu.\nErreur de syntaxe. Caractere '{' non reconnu.\n"
     "Erreur de syntaxe. Caractere '}' non reconnu.\nErreur de syntaxe. Caractere '~' non reconnu.\n"},
    // Texts without a file name: comments and markers end the scan.
    {"CutDebugCommentIsAComment", "y (*DEBUG_PARSE x *) z", "$y", 0, false, false, -1,
     "(0) : Erreur de syntaxe. Caractere '(' non reconnu.\n"},
    {"CommentInExpression", "a (* b *) c", "$a", 0, false, false, -1,
     "(0) : Erreur de syntaxe. Caractere '(' non reconnu.\n"},
    {"MarkerInExpression", "a\n# 3 \"x\"\nb", "$a", 0, false, false, -1,
     "(1) : Erreur de syntaxe. Caractere '#' non reconnu.\n"},
    {"UnbalancedInExpression", "(a", "LPAR $a", 0, false, false, -1, "Fin de lecture dans une parenthese.\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScannerTokens, ::testing::ValuesIn(TOKEN_CASES),
                         [](const auto& info) { return std::string(info.param.title); });

// The action and order-0 flags outlive a new start; only a start with no input clears them.
TEST_F(ScannerTest, FlagsLastUntilTheScanEnds) {
  scan_set_language(1);
  scan_set_action_mode(true);
  EXPECT_EQ(scan_text("ALORS ARRET"), "ALORS ARRET");
  EXPECT_EQ(scan_text("ALORS ARRET"), "ALORS ARRET");
  scan_start_text(nullptr, nullptr);
  EXPECT_EQ(scan_text("ALORS ARRET"), "ALORS $ARRET");
}

// Lines and file names follow line ends, strings, comments and preprocessor markers.
TEST_F(ScannerTest, LinesAndMarkers) {
  scan_start_text(
      "a\r\n"
      "b\r"
      "\"s1\r\n"
      "s2\" c\n"
      "(* (* nested *)\n"
      "*) d\n"
      "# 12 \"inc.vl\" 1\n"
      "e\n"
      "# 40\n"
      "f\n"
      "# 0 \"/tmp/a b\\\"c\\\\d.vl\"\n"
      "g\n"
      "#pragma 7\n"
      "h",
      "kb.vl");
  std::vector<std::string> seen;
  TOKEN_VALUE value;
  for (int code; (code = scan_next_token(&value)) != 0;)
    seen.push_back(std::string(names.text(value.file)) + ":" + std::to_string(value.line) + ":" +
                   describe(code, value));
  // A text scan starts at line 0 even with a file name.
  // A marker without a number changes nothing, and its line end is not counted.
  EXPECT_EQ(seen, (std::vector<std::string>{"kb.vl:0:$a", "kb.vl:1:$b", "kb.vl:2:\"s1\ns2\"", "kb.vl:3:$c",
                                            "kb.vl:5:$d", "inc.vl:12:$e", "inc.vl:40:$f",
                                            "/tmp/a b\"c\\d.vl:0:$g", "/tmp/a b\"c\\d.vl:1:$h"}));
  EXPECT_EQ(console.str(), "");
}

TEST_F(ScannerTest, SimulationHostKeepsTheFileName) {
  setenv("MMI_SIMU", "", 1);
  scan_start_text("# 12 \"inc.vl\"\nx", "kb.vl");
  TOKEN_VALUE value;
  ASSERT_EQ(scan_next_token(&value), VRL_TOKEN::ID);
  unsetenv("MMI_SIMU");
  EXPECT_EQ(value.line, 12);
  EXPECT_STREQ(names.text(value.file), "kb.vl");
}

// Files are read through the reused input buffer; a token longer than the buffer grows it.
TEST_F(ScannerTest, FilesAndLongTokens) {
  std::string big(40000, 'x');
  for (int round = 0; round < 2; ++round) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::string text = "OBJET o ;\n\"" + big + "\"\n(* " + big + " *)\n" + big + " ;";
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    scan_start_file(file, "kb.vl");
    EXPECT_EQ(tokens(true), "1:OBJET 1:$o 1:FIN 2:\"" + big + "\" 4:$" + big + " 4:FIN");
    scan_start_file(nullptr, nullptr);
    std::fclose(file);
    // A text scanned between two files leaves the file buffer usable.
    EXPECT_EQ(scan_text("x ;"), "$x FIN");
  }
  EXPECT_EQ(console.str(), "");
}

// Names, blanks and line ends at every offset of the file buffer's refills (8192 bytes), and
// at the very end of a text: each token and its line as in one piece, however the text is
// given. Names of every length up to 40, keywords among them, separated by each kind of
// blank and line end, other tokens and comments.
TEST_F(ScannerTest, NamesAndLineEndsAtEveryBufferOffset) {
  static const char* const SEPARATORS[] = {" ", "\t", "\f", "\n", "\r\n", "\r", "  \r\n\t", " ; ", "(* c *)", "\n\n"};
  std::string text;
  std::vector<std::pair<int, std::string>> expected;  // line from 0, token
  int line = 0;
  for (int k = 0; text.size() < 3 * 8192 + 100; ++k) {
    std::string name;
    if (k % 7 == 3) {
      name = "SORTE_DE";
    } else {
      name = std::string(1, "a._Z"[k % 4]);
      for (int length = 1; length < k % 41; ++length) name += "b1_.Xy9"[(k + length) % 7];
    }
    expected.emplace_back(line, name == "SORTE_DE" ? name : "$" + name);
    text += name;
    const std::string separator = SEPARATORS[k % 10];
    text += separator;
    for (std::size_t c = 0; c < separator.size(); ++c) {
      if (separator[c] == ';') expected.emplace_back(line, "FIN");
      if (separator[c] == '\n' || (separator[c] == '\r' && separator[c + 1] != '\n')) ++line;
    }
  }
  text += "z";
  expected.emplace_back(line, "$z");
  // Files count lines from 1, texts from 0.
  const auto want = [&](int first_line) {
    std::string out;
    for (const auto& [at, token] : expected)
      out += (out.empty() ? "" : " ") + std::to_string(at + first_line) + ":" + token;
    return out;
  };
  // Shifted by 0 to 255 bytes, so that the refills meet every kind of token and separator.
  for (int shift = 0; shift < 256; ++shift) {
    const std::string shifted = std::string(shift, ' ') + text;
    scan_set_language(1);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(shifted.data(), 1, shifted.size(), file);
    std::rewind(file);
    scan_start_file(file, "kb.vl");
    EXPECT_EQ(tokens(true), want(1)) << "file, shift " << shift;
    scan_start_file(nullptr, nullptr);
    std::fclose(file);

    scan_set_language(1);
    std::string buffer = shifted + std::string(2, '\0');
    scan_start_buffer(buffer.data(), shifted.size(), "kb.vl");
    scan_set_language(1);
    EXPECT_EQ(tokens(true), want(0)) << "buffer, shift " << shift;
    scan_release_buffer();
  }
  EXPECT_EQ(console.str(), "");
}

// The end of the input has the line of the last blank or line end before it (what a syntax
// error at the end reports).
TEST_F(ScannerTest, EndOfInputTakesTheLineOfTheLastBlank) {
  const struct {
    const char* text;
    int end_line;  // text scans count lines from 0
  } cases[] = {{"a", 0},         {"a\n", 0},    {"a\n\n", 1},   {"a\n  ", 1}, {"a\n\n  \n", 2},
               {"a\r\n\r\n", 1}, {"a\r\r", 1}, {"a  ", 0},      {"a\r", 0},   {"a\n\r", 1}};
  for (const auto& c : cases) {
    std::string buffer = std::string(c.text) + std::string(2, '\0');
    scan_start_buffer(buffer.data(), std::strlen(c.text), "kb.vl");
    TOKEN_VALUE value;
    ASSERT_EQ(scan_next_token(&value), VRL_TOKEN::ID) << c.text;
    EXPECT_EQ(scan_next_token(&value), 0) << c.text;
    EXPECT_EQ(value.line, c.end_line) << c.text;
    scan_release_buffer();
  }
}

// A text read in pieces scans as the same text in place, wherever the pieces end: every kind
// of token, with its file and line, and every message.
TEST_F(ScannerTest, TextInPiecesScansAsInPlace) {
  messages_catalogue.language = 2;
  using namespace std::string_literals;
  const std::string text =
      "w\n# 1 \"kb.vl\"\r\nTYPE SORTE_DE a_b.c9 x.y_ |q u| 'sym' \"s\"\"t\r\nu\" 12 3.5e+2 7e1 1.e 1e+ 4.\r\n"
      "(* a (* b *)\n **) (*DEBUG_SCANNER*) (*DEB x *) <-- <- <= <> ?= :: ** ( ) ; ,\n"
      "\xC3\xA9 \xE2\x82 'open |open \0 a\0b\n# 7 \"inc.vl\" 1\nz\r\r\n ~ \"s\"\"\" \"open"s;
  // Each token as file:line:token, then the messages.
  const auto scan = [&] {
    std::string out;
    TOKEN_VALUE value;
    for (int code; (code = scan_next_token(&value)) != 0;)
      out += std::string(names.text(value.file)) + ":" + std::to_string(value.line) + ":" + describe(code, value) + " ";
    out += "| " + console.str();
    console.str("");
    return out;
  };
  std::string buffer = text + std::string(2, '\0');
  scan_set_language(0);
  scan_start_buffer(buffer.data(), text.size(), "kb.vl");
  const std::string in_place = scan();
  scan_release_buffer();
  EXPECT_NE(in_place.find("inc.vl:7:$z inc.vl:9:\"s'\" inc.vl:9:$open | kb.vl(5)"), std::string::npos) << in_place;
  for (const std::size_t piece : {1, 2, 3, 5, 8, 13, 8192}) {
    std::size_t at = 0;
    scan_set_language(0);
    scan_start_reader(
        [&](char* out, std::size_t size) {
          const std::size_t count = std::min({size, piece, text.size() - at});
          text.copy(out, count, at);
          at += count;
          return static_cast<long>(count);
        },
        "kb.vl");
    EXPECT_EQ(scan(), in_place) << "pieces of " << piece;
    EXPECT_EQ(at, text.size());
    scan_release_buffer();
  }
}

// Each read rescans the token begun: a token of megabytes (an unclosed string running to the
// end) is read in reads that grow with the buffer, not in thousands of small ones.
TEST_F(ScannerTest, LongTokenIsReadInFewReads) {
  const std::string text = "a \"" + std::string(1 << 20, 'x') + "\n";
  std::size_t at = 0;
  int reads = 0;
  scan_start_reader(
      [&](char* out, std::size_t size) {
        ++reads;
        const std::size_t count = std::min(size, text.size() - at);
        text.copy(out, count, at);
        at += count;
        return static_cast<long>(count);
      },
      "kb.vl");
  TOKEN_VALUE value;
  EXPECT_EQ(scan_next_token(&value), VRL_TOKEN::ID);
  EXPECT_EQ(scan_next_token(&value), VRL_TOKEN::ID) << "the unclosed quote is skipped";
  EXPECT_EQ(names.text(value.value.handle), std::string(1 << 20, 'x'));
  EXPECT_LT(reads, 32) << reads;
  scan_release_buffer();
}

// Buffers scanned in place keep their NUL bytes: each is reported at its own line, in and out
// of tokens, and left out of the values; scanning goes on after it.
TEST_F(ScannerTest, NulBytesAreReportedWhereTheyStand) {
  messages_catalogue.language = 2;
  using namespace std::string_literals;
  std::string text = "a\0b\n\"s\0t\nu\" 'p\0q' |m\0n|\n(* c\0 *) z"s;
  const std::size_t size = text.size();
  text.append(2, '\0');
  scan_start_buffer(text.data(), size, "kb.vl");
  EXPECT_EQ(tokens(true), "0:$a 0:$b 1:\"st\nu\" 2:'pq' 2:$|mn| 3:$z");
  EXPECT_EQ(console.str(),
            "kb.vl(0) : Syntax error. A NUL byte is in the text.\n"
            "kb.vl(1) : Syntax error. A NUL byte is in the text.\n"
            "kb.vl(2) : Syntax error. A NUL byte is in the text.\n"
            "kb.vl(2) : Syntax error. A NUL byte is in the text.\n"
            "kb.vl(3) : Syntax error. A NUL byte is in the text.\n");
  EXPECT_TRUE(scan_error());
  scan_release_buffer();
  EXPECT_EQ(scan_line(), 3);  // still readable once the buffer is let go
  EXPECT_STREQ(names.text(scan_file()), "kb.vl");
}

// A marker near the largest line: the count stops at 2147483647 instead of wrapping.
TEST_F(ScannerTest, LinesStopAtTheLargestLine) {
  scan_start_text("# 2147483646 \"kb.vl\"\na\nb\n\"s\n\" c\n(*\n*) d", "kb.vl");
  EXPECT_EQ(tokens(true), "2147483646:$a 2147483647:$b 2147483647:\"s\n\" 2147483647:$c 2147483647:$d");
  EXPECT_EQ(console.str(), "");
}

// Markers naming the preprocessed source give the name the scan started with; other files
// (included ones) keep theirs.
TEST_F(ScannerTest, MarkersOfTheSourceGiveTheStartName) {
  scan_start_text("# 1 \"dir/KB.VL\"\na\n# 1 \"inc.vl\" 1\nb\n# 3 \"dir/KB.VL\" 2\nc", "KB.vl");
  scan_set_source_path("dir/KB.VL");
  std::vector<std::string> seen;
  TOKEN_VALUE value;
  for (int code; (code = scan_next_token(&value)) != 0;)
    seen.push_back(std::string(names.text(value.file)) + ":" + std::to_string(value.line) + ":" +
                   describe(code, value));
  EXPECT_EQ(seen, (std::vector<std::string>{"KB.vl:1:$a", "inc.vl:1:$b", "KB.vl:3:$c"}));
  scan_start_text(nullptr, nullptr);  // the end of a scan forgets the source
  scan_start_text("# 1 \"dir/KB.VL\"\na", "KB.vl");
  ASSERT_EQ(scan_next_token(&value), VRL_TOKEN::ID);
  EXPECT_STREQ(names.text(value.file), "dir/KB.VL");
}

// Each scanner message, with its file and line, in both languages.
struct MESSAGE_CASE {
  const char* title;
  const char* text;
  const char* file;
  int language;
  const char* want;
};

std::ostream& operator<<(std::ostream& out, const MESSAGE_CASE& c) { return out << c.title; }

class ScannerMessages : public ScannerTest, public ::testing::WithParamInterface<MESSAGE_CASE> {};

TEST_P(ScannerMessages, Report) {
  const MESSAGE_CASE& c = GetParam();
  messages_catalogue.language = c.language;
  scan_start_text(c.text, c.file);
  tokens();
  EXPECT_EQ(console.str(), c.want);
  EXPECT_TRUE(scan_error());
  EXPECT_EQ(reporter.error_count(), 1u);
}

const MESSAGE_CASE MESSAGE_CASES[] = {
    {"SyntaxFrench", "x\n ~", "kb.vl", 1, "kb.vl(1) : Erreur de syntaxe. Caractere '~' non reconnu.\n"},
    {"SyntaxEnglish", "x\n ~", "kb.vl", 2, "kb.vl(1) : Syntax error. The character '~' is unknown.\n"},
    {"SyntaxExprFrench", "~", nullptr, 1, "Erreur de syntaxe. Caractere '~' non reconnu.\n"},
    {"SyntaxExprEnglish", "~", nullptr, 2, "Syntax error. The character '~' is unknown.\n"},
    {"CommentFrench", "x\n(* a (* b *)\n\n", "kb.vl", 1, "kb.vl(1) : Fin de fichier dans un commentaire.\n"},
    {"CommentEnglish", "x\n(* a (* b *)\n\n", "kb.vl", 2, "kb.vl(1) : end of file during comment.\n"},
    {"CutDebugCommentOpensAComment", "x\n(*DEBUG_SCANNER*\n", "kb.vl", 2,
     "kb.vl(1) : end of file during comment.\n"},
    {"CommentAfterMarker", "# 30 \"inc.vl\"\nx\n(* a", "kb.vl", 2, "inc.vl(31) : end of file during comment.\n"},
    {"ParenthesisFrench", "x\n(a\n(b)\n", "kb.vl", 1, "kb.vl(1) : Fin de fichier dans une parenthese.\n"},
    {"ParenthesisEnglish", "x\n(a\n(b)\n", "kb.vl", 2, "kb.vl(1) : end of file during parenthesis.\n"},
    {"ExtraParenthesis", "(a)\n\n)", "kb.vl", 2, "kb.vl(2) : end of file during parenthesis.\n"},
    {"ParenthesisExprFrench", "(a", nullptr, 1, "Fin de lecture dans une parenthese.\n"},
    {"ParenthesisExprEnglish", "(a", nullptr, 2, "End of string during parenthesis\n"},
    {"CommentInExprEnglish", "(*", nullptr, 2, "(0) : Syntax error. The character '(' is unknown.\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScannerMessages, ::testing::ValuesIn(MESSAGE_CASES),
                         [](const auto& info) { return std::string(info.param.title); });

// The language fixed by a text reaches the unset catalogues and fills the reserved words.
TEST_F(ScannerTest, LanguageReachesCataloguesAndReservedWords) {
  EXPECT_EQ(scan_text("x CLASS"), "$x TYPE");
  EXPECT_EQ(keywords.language, 2);
  EXPECT_EQ(messages_catalogue.language, 2);
  SYMBOL_POOL& reserved = reserved_word_pool();
  EXPECT_NE(reserved.find("CLASS"), 0u);
  EXPECT_NE(reserved.find("KIND_OF"), 0u);
  EXPECT_NE(reserved.find("RAND_BETA"), 0u);
  EXPECT_EQ(reserved.find("TYPE"), 0u);
  EXPECT_EQ(reserved.find("STOP"), 0u) << "action keywords are not reserved";
  EXPECT_EQ(reserved.item_count(), 1u + 142u);

  // A catalogue already set keeps its language; the reserved words follow the scanner.
  scan_set_language(1);
  EXPECT_EQ(keywords.language, 2);
  EXPECT_NE(reserved.find("TYPE"), 0u);
  EXPECT_NE(reserved.find("SORTE_DE"), 0u);
  EXPECT_EQ(reserved.find("CLASS"), 0u);
  EXPECT_EQ(reserved.item_count(), 1u + 142u);
}

TEST(ScannerWords, ReservedTableShape) {
  auto table = reserved_word_table();
  ASSERT_EQ(table.size(), 142u);
  EXPECT_STREQ(table[0].french, "CONDITION");
  EXPECT_STREQ(table[112].english, "INFINITY");  // last keyword row
  EXPECT_STREQ(table[113].french, "EXP");        // first function row
  EXPECT_STREQ(table[141].english, "RAND_BETA");
  // Every keyword row is a keyword in both languages; function rows are not keywords.
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(find_scan_keyword(table[i].french) != nullptr, i < 113) << table[i].french;
    EXPECT_EQ(find_scan_keyword(table[i].english) != nullptr, i < 113) << table[i].english;
  }
  // Names that share a keyword's length, first, second and last characters, or are a prefix
  // or an extension of one, are names.
  for (const char* name : {"TYQE", "PAR_XEFAUT", "SORTE_DF", "SORTE_D", "SORTE_DEE", "IL_PEUT_SE_PRODUIRF", "S", "", "T"})
    EXPECT_EQ(find_scan_keyword(name), nullptr) << name;
  EXPECT_NE(find_scan_keyword("SI"), nullptr);
}

// Reals are read the same whatever the numeric locale says.
TEST_F(ScannerTest, RealsIgnoreTheLocale) {
  const SCRATCH_DIR dir("vrl_locale");
  std::string command = "localedef -i fr_FR -f UTF-8 " + dir.file("fr_FR.UTF-8") + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  setenv("LOCPATH", dir.path().c_str(), 1);
  const char* set = setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  ASSERT_TRUE(status == 0 && set != nullptr) << "the fr_FR locale could not be built";
  ASSERT_EQ(std::strtod("1.5", nullptr), 1.0) << "the French locale reads 1.5 as 1";
  scan_start_text("1.5 2.5e1", nullptr);
  TOKEN_VALUE first, second;
  EXPECT_EQ(scan_next_token(&first), VRL_TOKEN::LITERAL_REAL);
  EXPECT_EQ(scan_next_token(&second), VRL_TOKEN::LITERAL_REAL);
  setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(first.value.real, 1.5);
  EXPECT_EQ(second.value.real, 25.0);
  unsetenv("LOCPATH");
}

// A real is the double strtod reads from its text: short forms are worked out apart, up to
// the digits and powers of ten a double holds exactly, and strtod reads every other.
TEST_F(ScannerTest, RealsAreReadAsStrtodReadsThem) {
  const char* const texts[] = {
      "0.0", "1.0E-5", "0.95", "2.", "7E+2", "1.5e", "0.005", "12.5e-1", "000000000000000000012.5",
      "123456789012345.0", "1e22", "1e-22", "3e23", "1e-23", "9007.199254740993", "0.9007199254740993",
      "0.000000000000000000000123", "123456789012345678901234567890.0", "1e308", "1e309", "1e-400",
      "4.9e-324", "2.2250738585072011e-308", "1e99999999999", "0e99999999999"};
  for (const char* text : texts) {
    scan_start_text(text, nullptr);
    TOKEN_VALUE value;
    ASSERT_EQ(scan_next_token(&value), VRL_TOKEN::LITERAL_REAL) << text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value.value.real), std::bit_cast<std::uint64_t>(std::strtod(text, nullptr)))
        << text;
  }
}

}  // namespace
