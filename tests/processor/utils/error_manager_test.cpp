// error_manager_test.cpp: the reporter's exact output on the console and into an XML answer.
//
// Golden files: tests/data/utils/reporter_*. To regenerate them after a deliberate change, run
//   VRL_UPDATE_GOLDEN=1 build/bin/error_manager_test
// and review the difference before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "test_files.h"
#include "utils/error_manager.h"
#include "utils/invariant.h"
#include "utils/process_globals.h"
#include "utils/message_tables.h"
#include "utils/xml_node.h"
#include "../broken_invariants.h"
#include "../test_names.h"

namespace {

// A reporter set up like the processor's main one, writing to a string.
struct Reporter {
  // The language is written after the manager is built, which works because the manager holds the
  // catalogue's address and looks the language up when it needs a text.
  explicit Reporter(int language) : manager(&catalogue, MAIN_MESSAGE_TABLE, &out) {
    catalogue.language = language;
  }
  // The manager is given the addresses of the two members before it, so both must stay declared
  // ahead of it: they are then built first and destroyed last.
  DISPLAY_CATALOGUE catalogue;
  std::ostringstream out;
  ERROR_MANAGER manager;
};

// The reports of the golden files: positions, nested contexts with the
// request server's prefixes, each severity, the threshold, an unknown id.
void run_scenario(ERROR_MANAGER& m) {
  m.report_at("kb.vl", 7, "ALL_error_in_open_file", "x.vl");
  m.report("XML_free_message", "level 1, no keyword");

  m.set_warning_prefix("\t");
  m.set_info_prefix("\t");
  m.set_context_indent(" ");
  m.push_context("kb.vl", 12, "ALL_in_the_type", "POMPE");
  m.push_context(nullptr, 99, "ALL_in_the_attribute", "d\xE9" "bit");  // takes kb.vl(12)
  m.push_context_no_position("VER_in_coherence_control");
  m.report("VER_loop_in_inheritance", "POMPE");
  m.report("VER_type_and_interface_has_same_name", "entree");
  m.report("XML_free_info", "information");
  m.report_plain("XML_free_info", "plain information");
  // The outside text goes in as an argument of "%s", so its own percent sign is never read as a
  // conversion. Level 3 makes this a warning.
  m.report_text(3, "%s", "100% outside text");
  m.pop_contexts_to(0);

  // From here a report under level 6 is neither printed nor counted. The threshold goes back to 1
  // before the unknown id, which is reported at level 6 and so counts as an error.
  m.set_threshold(6);
  m.report("VER_group_not_written", "R1");  // filtered
  m.report("VER_no_type_defined");
  m.set_threshold(1);
  m.report("TEST_never_registered_id");
}

TEST(ErrorManagerGolden, ConsoleBothLanguages) {
  for (int language : {1, 2}) {
    Reporter r(language);
    run_scenario(r.manager);
    expect_golden(r.out.str(), language == 1 ? "reporter_console_fr.txt" : "reporter_console_en.txt");
    // The totals depend on the order of steps in the scenario: the report filtered at threshold 6
    // is in neither count, while the unknown id is among the four errors.
    EXPECT_EQ(r.manager.error_count(), 4u);
    EXPECT_EQ(r.manager.warning_count(), 2u);
    EXPECT_EQ(r.manager.context_depth(), 0);
  }
}

TEST(ErrorManagerGolden, AnswerBothLanguages) {
  for (int language : {1, 2}) {
    Reporter r(language);
    XML_NODE answer("ANSWER");
    // Setting the element moves the output from the stream to the XML tree, so the same scenario
    // gives a second pair of golden files. The language is in the loop because each has its own
    // file.
    r.manager.set_answer_element(&answer);
    run_scenario(r.manager);
    EXPECT_EQ(r.out.str(), "");  // nothing on the console
    std::ostringstream xml;
    answer.write(xml, 0);
    expect_golden(xml.str(), language == 1 ? "reporter_answer_fr.xml" : "reporter_answer_en.xml");
  }
}

TEST(ErrorManager, ExampleAtAPosition) {
  Reporter en(2);
  EXPECT_TRUE(en.manager.report_at("kb.vl", 7, "ALL_error_in_open_file", "x.vl"));
  EXPECT_EQ(en.out.str(), "kb.vl(7) : \nError   : Can't open file x.vl\n");
  // The position given to report_at() serves that one report and leaves no context behind, so the
  // caller has nothing to pop.
  EXPECT_EQ(en.manager.context_depth(), 0);
  // Language 0 means none has been decided yet, and the messages then come out in French.
  Reporter fr(0);
  fr.manager.report_at("kb.vl", 7, "ALL_error_in_open_file", "x.vl");
  EXPECT_EQ(fr.out.str(), "kb.vl(7) : \nErreur  : Ouverture du fichier x.vl impossible.\n");
}

// A context pushed before the language is decided follows the language of the messages
// under it, on the console and in an answer; one pushed afterwards keeps its own.
TEST(ErrorManager, ContextsFollowTheLanguageDecidedLater) {
  for (int decided : {1, 2}) {
    // The first context is pushed while the language is still 0, which alone would read as French.
    // With 2 decided afterwards, its line must come out in English like the message under it, so
    // its text cannot be fixed for good at the push.
    Reporter r(0);
    r.manager.push_context("kb.vl", 1, "VER_in_scanning_control");
    r.catalogue.language = decided;
    r.manager.push_context("kb.vl", 3, "ALL_in_the_type", "T");
    r.manager.report("VER_no_type_defined");
    XML_NODE answer("ANSWER");
    r.manager.set_answer_element(&answer);
    // The console has already shown both contexts, but the answer is another destination and must
    // receive their lines as well.
    r.manager.report("VER_no_type_defined");
    std::ostringstream xml;
    answer.write(xml, 0);
    if (decided == 2) {
      EXPECT_EQ(r.out.str(),
                "kb.vl(1) : During the control of syntax,\nkb.vl(3) : In the class T,\n"
                "Error   : No class in the model. You must define one class at least.\n");
      EXPECT_NE(xml.str().find("<TEXT_ERROR>During the control of syntax,</TEXT_ERROR>"), std::string::npos);
    } else {
      EXPECT_EQ(r.out.str(),
                "kb.vl(1) : Lors de la verification de la syntaxe,\nkb.vl(3) : Dans le type T,\n"
                "Erreur  : Aucun type n'est defini dans le modele.\n");
      EXPECT_NE(xml.str().find("<TEXT_ERROR>Lors de la verification de la syntaxe,</TEXT_ERROR>"),
                std::string::npos);
    }
  }
}

// One row of the level table: the level reported, the threshold in force, then what must come
// back. The result tells whether the level is an error, whatever the threshold, while the two
// counts and the output depend on the threshold too.
struct LevelCase {
  int level;
  int threshold;
  bool result;
  unsigned errors;
  unsigned warnings;
  const char* output;
};

class ReportLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ReportLevels, ResultCountsAndOutput) {
  const LevelCase& c = GetParam();
  Reporter r(2);
  r.manager.set_threshold(c.threshold);
  EXPECT_EQ(r.manager.report_text(c.level, "%s", "m"), c.result);
  EXPECT_EQ(r.manager.error_count(), c.errors);
  EXPECT_EQ(r.manager.warning_count(), c.warnings);
  EXPECT_EQ(r.out.str(), c.output);
}

// Levels 1 and 2 count as nothing, 3 and 5 as warnings, 6 as an error. With level 6 under
// threshold 7 the call still returns true, so a caller learns of the failure, but nothing is
// counted or printed. Threshold 0 lets level 1 through just as threshold 1 does.
INSTANTIATE_TEST_SUITE_P(Levels, ReportLevels,
                         ::testing::Values(LevelCase{1, 1, false, 0, 0, "m\n"}, LevelCase{2, 1, false, 0, 0, "m\n"},
                                           LevelCase{3, 1, false, 0, 1, "m\n"}, LevelCase{5, 1, false, 0, 1, "m\n"},
                                           LevelCase{6, 1, true, 1, 0, "m\n"}, LevelCase{3, 6, false, 0, 0, ""},
                                           LevelCase{6, 7, true, 0, 0, ""}, LevelCase{1, 0, false, 0, 0, "m\n"}),
                         [](const auto& info) {
                           // The test framework requires names that are unique and made of
                           // letters, digits or underscores, so a new row must differ from the
                           // others in its level or its threshold.
                           return "Level" + std::to_string(info.param.level) + "Threshold" +
                                  std::to_string(info.param.threshold);
                         });

TEST(ErrorManager, KeywordAndPrefixBySeverity) {
  Reporter r(2);
  // Each prefix goes before the keyword of its own severity only, so the error below comes out
  // bare. The keywords are padded to 8 columns before the colon, which keeps the messages aligned
  // when no prefix is set.
  r.manager.set_warning_prefix("W>");
  r.manager.set_info_prefix("I>12345");  // cut to 4 characters
  r.manager.report("XML_free_info", "i");
  r.manager.report("XML_warning_on_line", "f", 3, "w");
  static const SYMBOL_ID error_id("XML_free_error");  // ids are usually kept interned
  r.manager.report(error_id, "e");
  EXPECT_EQ(r.out.str(), "I>12Info    : i\nW>Warning : f(3) : w\nError   : e\n");
}

TEST(ErrorManager, ContextTextIsCutAndInheritsPosition) {
  Reporter r(2);
  const std::string long_text(2000, 'a');
  r.manager.push_context("f.vl", 3, "XML_free_info", long_text.c_str());
  // The push returns 1 with one context already there: the depth before it, which is also the
  // value to hand to pop_contexts_to() to take it off again.
  EXPECT_EQ(r.manager.push_context(nullptr, 50, "ALL_in_the_type", "T"), 1);
  r.manager.report("XML_free_error", "e");
  // The limit of 1123 characters applies to the context's text alone; the position "f.vl(3) : "
  // comes in addition. It differs from the 1023 characters allowed to a message.
  EXPECT_EQ(r.out.str(), "f.vl(3) : " + std::string(1123, 'a') + "\nf.vl(3) : In the class T,\nError   : e\n");
}

TEST(ErrorManager, GuardPopsAndNeverInherits) {
  Reporter r(2);
  r.manager.push_context("f.vl", 3, "ALL_in_the_type", "T");
  {
    // Given a null file, the guard prints no position at all, where push_context() with a null
    // file would have taken f.vl(3) from the context below.
    ERROR_CONTEXT guard(r.manager, nullptr, 0, "ALL_in_the_object", "O");
    r.manager.push_context_no_position("ALL_in_the_type", "U");  // left for the guard to pop
    EXPECT_EQ(r.manager.context_depth(), 3);
    r.manager.report("XML_free_error", "e");
  }
  // The guard returns to the depth it found, not just one level down: the stack goes from 3 to 1,
  // so a context forgotten inside the block cannot leak into later reports.
  EXPECT_EQ(r.manager.context_depth(), 1);
  EXPECT_EQ(r.out.str(), "f.vl(3) : In the class T,\nIn the object O,\nIn the class U,\nError   : e\n");
  EXPECT_EQ(r.manager.pop_context(), 0);
  EXPECT_EQ(r.manager.pop_context(), 0);  // popping an empty stack is harmless
}

// The reports of one element under its own contexts, as a verification makes them.
void element_reports(ERROR_MANAGER& m) {
  // The file is given explicitly, so nothing is taken from the contexts of the caller. That is
  // what lets a recording of these reports stand alone and be replayed under another class.
  ERROR_CONTEXT rule(m, "kb.vl", 12, "ALL_in_the_attribute", "d\xE9" "bit");
  m.report("VER_group_not_written", "R1");
  m.push_context_no_position("VER_in_coherence_control");
  m.report("XML_free_error", "e");
  m.report_plain("XML_free_info", "plain");
  m.pop_context();
  m.report_text(3, "%s", "outside text");
}

// Two reporters are compared in each combination of recording kind, destination and threshold. One
// makes the reports directly under T2; the other records them under T1 and replays them under T2.
// Output, answer and counts must agree.
TEST(ErrorManager, RecordedReportsReplayAsMadeUnderOtherContexts) {
  using FILTERED = ERROR_MANAGER::FILTERED;
  for (const FILTERED filtered : {FILTERED::KEPT, FILTERED::LEVEL_ONLY})
  for (const bool answer : {false, true}) {
    for (const int threshold : {1, 6}) {
      // What the element reports under the class T2 ...
      Reporter direct(1);
      XML_NODE direct_answer("ANSWER");
      if (answer) direct.manager.set_answer_element(&direct_answer);
      direct.manager.set_threshold(threshold);
      direct.manager.push_context("kb.vl", 30, "ALL_in_the_type", "T2");
      element_reports(direct.manager);
      // ... is what its recording under the class T1 gives again under T2.
      Reporter replayed(1);
      // The recorded reports are also delivered as they are made, here under T1. They need an
      // element of their own, or they would be mixed with the replayed ones.
      XML_NODE answer_of_t1("ANSWER");
      XML_NODE replayed_answer("ANSWER");
      if (answer) replayed.manager.set_answer_element(&answer_of_t1);
      replayed.manager.set_threshold(threshold);
      ERROR_MANAGER::RECORDING recording;
      replayed.manager.push_context("kb.vl", 4, "ALL_in_the_type", "T1");
      ASSERT_TRUE(replayed.manager.start_recording(recording, filtered));
      ERROR_MANAGER::RECORDING nested;
      // Only one recording can be open at a time. The refused call must leave the first one
      // running, since it is the one that captures the reports below.
      EXPECT_FALSE(replayed.manager.start_recording(nested));
      element_reports(replayed.manager);
      replayed.manager.stop_recording();
      EXPECT_TRUE(recording.standalone());
      EXPECT_FALSE(recording.empty());
      // T1 has to leave the stack before the replay, and the text printed while recording has to
      // be cleared, or both would show up in the comparison with the direct reporter.
      replayed.manager.pop_contexts_to(0);
      replayed.out.str("");
      // Making the reports while recording has already counted them, so the replay is measured by
      // difference from these values.
      const std::uint32_t errors = replayed.manager.error_count();
      const std::uint32_t warnings = replayed.manager.warning_count();
      replayed.manager.push_context("kb.vl", 30, "ALL_in_the_type", "T2");
      if (answer) replayed.manager.set_answer_element(&replayed_answer);
      replayed.manager.replay(recording);
      // Only T2 is left: the contexts that the replay pushes for its reports are popped again by
      // the end of it.
      EXPECT_EQ(replayed.manager.context_depth(), 1);
      EXPECT_EQ(replayed.out.str(), direct.out.str());
      std::ostringstream a, b;
      direct_answer.write(a, 0);
      replayed_answer.write(b, 0);
      EXPECT_EQ(b.str(), a.str());
      EXPECT_EQ(replayed.manager.error_count() - errors, direct.manager.error_count());
      EXPECT_EQ(replayed.manager.warning_count() - warnings, direct.manager.warning_count());
      if (!answer) {
        // Replayed while another recording is open, the reports are recorded again as made.
        ERROR_MANAGER::RECORDING again;
        ASSERT_TRUE(replayed.manager.start_recording(again, filtered));
        // This replay prints and is captured at once. The stream is then cleared, so that what is
        // compared is the output of the second recording alone; T2 is still on the stack and its
        // line is expected again.
        replayed.manager.replay(recording);
        replayed.manager.stop_recording();
        EXPECT_EQ(again.empty(), recording.empty());
        replayed.out.str("");
        replayed.manager.replay(again);
        EXPECT_EQ(replayed.out.str(), direct.out.str());
      }
    }
  }
  // A report filtered out is recorded all the same.
  Reporter quiet(2);
  quiet.manager.set_threshold(6);
  // With LEVEL_ONLY too, a report under the threshold makes the recording non-empty. So empty()
  // says that nothing was reported, not that nothing was printed.
  ERROR_MANAGER::RECORDING warning_only;
  quiet.manager.start_recording(warning_only, FILTERED::LEVEL_ONLY);
  quiet.manager.report("VER_group_not_written", "R1");
  quiet.manager.stop_recording();
  EXPECT_FALSE(warning_only.empty());
  EXPECT_EQ(quiet.out.str(), "");
}

// A recording may be replayed elsewhere only if it owes nothing to the contexts around it. Two
// ways of losing that are tried, taking a position from outside and popping a context that was
// there before, then a recording with no activity, which stands alone.
TEST(ErrorManager, RecordingUsingAnOuterContextDoesNotStandAlone) {
  Reporter r(2);
  r.manager.push_context("kb.vl", 4, "ALL_in_the_type", "T");
  ERROR_MANAGER::RECORDING inherits;
  r.manager.start_recording(inherits);
  r.manager.push_context(nullptr, 0, "ALL_in_the_object", "O");  // takes kb.vl(4) from outside
  r.manager.pop_context();
  r.manager.stop_recording();
  // No report was made, so the inherited position is enough by itself: under another class,
  // kb.vl(4) would be the wrong place.
  EXPECT_FALSE(inherits.standalone());
  ERROR_MANAGER::RECORDING pops;
  r.manager.start_recording(pops);
  r.manager.pop_context();  // a context pushed before the recording
  r.manager.report("XML_free_error", "e");
  r.manager.stop_recording();
  EXPECT_FALSE(pops.standalone());
  ERROR_MANAGER::RECORDING quiet;
  r.manager.start_recording(quiet);
  r.manager.stop_recording();
  EXPECT_TRUE(quiet.standalone());
  EXPECT_TRUE(quiet.empty());
}

// A deferred text counts how often it was made.
struct COUNTED_NAME {
  std::string name;
  int made = 0;
  static std::string make(const void* source, std::uint32_t value) {
    // The callback receives its source as a pointer to const. Casting that away to count is valid
    // only because the object behind it is not itself const, so the test must keep declaring it as
    // a plain variable.
    auto* self = static_cast<COUNTED_NAME*>(const_cast<void*>(source));
    ++self->made;
    return "|" + self->name + "#" + std::to_string(value) + "|";
  }
};

TEST(ErrorManager, DeferredTextIsMadeOnlyWhenPrintedAndKeptByRecordings) {
  Reporter r(2);
  XML_NODE answer("ANSWER");
  ERROR_MANAGER::RECORDING recording;
  {
    COUNTED_NAME name{"R 1"};
    // The deferred text carries a function, a source pointer and a number instead of a finished
    // string. The source therefore has to live for as long as the context may still be printed.
    r.manager.push_context("kb.vl", 5, "VER_incorrect_expression", "CONDITION",
                           DEFERRED_TEXT{&COUNTED_NAME::make, &name, 7});
    r.manager.pop_context();
    EXPECT_EQ(name.made, 0);  // never printed, never made

    r.manager.push_context("kb.vl", 6, "VER_incorrect_expression", "CONDITION",
                           DEFERRED_TEXT{&COUNTED_NAME::make, &name, 8});
    r.manager.report("XML_free_error", "e");
    EXPECT_EQ(name.made, 1);
    r.manager.set_answer_element(&answer);
    r.manager.report("XML_free_error", "e");
    // The text made for the console is not reused: the answer asks for it again, so the count goes
    // from 1 to 2 for a single context.
    EXPECT_EQ(name.made, 2);
    r.manager.set_answer_element(nullptr);
    r.manager.pop_context();

    // Under the threshold nothing is printed, but a recording keeps the text now.
    r.manager.set_threshold(7);
    // An error is level 6 and the threshold is 7, so nothing is printed below. The text is made
    // all the same, which brings the count to 3, because the recording outlives the name.
    r.manager.start_recording(recording);
    r.manager.push_context("kb.vl", 9, "VER_incorrect_expression", "THEN",
                           DEFERRED_TEXT{&COUNTED_NAME::make, &name, 9});
    r.manager.report("XML_free_error", "f");
    r.manager.pop_context();
    r.manager.stop_recording();
    EXPECT_EQ(name.made, 3);
    r.manager.set_threshold(1);
  }  // the source is gone before the replay
  // The threshold in force now decides what is shown: the report held back at 7 comes out at 1.
  // Its context reads |R 1#9| from the recording's own copy, the source having been destroyed.
  r.manager.replay(recording);
  EXPECT_EQ(r.out.str(),
            "kb.vl(6) : The expression CONDITION of |R 1#8| is unsuitable\nError   : e\n"
            "kb.vl(9) : The expression THEN of |R 1#9| is unsuitable\nError   : f\n");
  std::ostringstream xml;
  answer.write(xml, 0);
  EXPECT_NE(xml.str().find("<TEXT_ERROR>The expression CONDITION of |R 1#8| is unsuitable</TEXT_ERROR>"),
            std::string::npos);
}

// Contexts whose file and names are read from a pool when printed say what contexts given
// as texts say: on the console, in the answer, inheriting their position, recorded and
// replayed once the pool is gone, and in reused slots that held longer or other texts.
TEST(ErrorManager, ContextsReadFromAPoolPrintAsContextsGivenAsTexts) {
  struct CASE {
    const char* file;
    int line;
    const char* name;
  };
  const CASE cases[] = {{"kb.vl", 12, "POMPE"}, {"", 7, "d\xE9" "bit"}, {"bases/tres_longue_base.vl", 0, ""},
                        {"kb.vl", 3, "POMPF"}};
  for (const bool answer : {false, true}) {
    Reporter by_text(2), by_pool(2);
    XML_NODE text_answer("ANSWER"), pool_answer("ANSWER");
    if (answer) {
      by_text.manager.set_answer_element(&text_answer);
      by_pool.manager.set_answer_element(&pool_answer);
    }
    ERROR_MANAGER::RECORDING recording;
    // A single recording spans all four cases, so each has to be replayed with its own file, line
    // and name.
    by_pool.manager.start_recording(recording);
    {
      // The pool's scope ends before the replay. Names read from it only when printed must by then
      // have been copied into the recording.
      SYMBOL_POOL pool;
      for (const CASE& c : cases) {
        {
          ERROR_CONTEXT outer(by_text.manager, c.file, c.line, "ALL_in_the_type", c.name);
          // The null file makes this context inherit its position, here from one given as text and
          // in the other block from one read from the pool. The guard above pops it too, so each
          // case starts from an empty stack.
          by_text.manager.push_context(nullptr, 0, "VER_in_verify_variable", "V");
          by_text.manager.report("XML_free_error", "e");
        }
        {
          ERROR_CONTEXT outer(by_pool.manager, pool, pool.intern(c.file), c.line, SYMBOL_ID("ALL_in_the_type"),
                              pool_text(pool, pool.intern(c.name)));
          by_pool.manager.push_context(nullptr, 0, "VER_in_verify_variable", stable_text("V"));
          by_pool.manager.report("XML_free_error", "e");
        }
      }
      EXPECT_EQ(by_pool.manager.context_depth(), 0);
    }
    by_pool.manager.stop_recording();
    // Positions were inherited here, but from contexts pushed within the recording, so it still
    // stands alone.
    EXPECT_TRUE(recording.standalone());
    EXPECT_EQ(by_pool.out.str(), by_text.out.str());
    if (!answer) {
      EXPECT_EQ(by_text.out.str(),
                "kb.vl(12) : In the class POMPE,\nkb.vl(12) : During the control of the variable V,\nError   : e\n"
                "(7) : In the class d\xE9" "bit,\n(7) : During the control of the variable V,\nError   : e\n"
                "In the class ,\nDuring the control of the variable V,\nError   : e\n"
                "kb.vl(3) : In the class POMPF,\nkb.vl(3) : During the control of the variable V,\nError   : e\n");
    }
    std::ostringstream a, b;
    text_answer.write(a, 0);
    pool_answer.write(b, 0);
    EXPECT_EQ(b.str(), a.str());
    const std::string direct = by_pool.out.str();
    by_pool.out.str("");
    by_pool.manager.replay(recording);
    // With an answer element set, the replay goes into the answer, and the console must stay
    // empty.
    EXPECT_EQ(by_pool.out.str(), answer ? "" : direct);
  }
}

TEST(ErrorManager, LongMessageIsCut) {
  Reporter r(2);
  const std::string long_text(3000, 'b');
  r.manager.report_plain("XML_free_message", long_text.c_str());
  // Of 3000 characters 1023 are kept, and the end of line is added after the cut, so a long
  // message still closes its line.
  EXPECT_EQ(r.out.str(), std::string(1023, 'b') + "\n");
}

TEST(ErrorManager, NoStreamOnlyCounts) {
  DISPLAY_CATALOGUE catalogue;
  // With neither a table nor a stream the manager still works: the error is returned and counted,
  // and nothing is written.
  ERROR_MANAGER m(&catalogue, nullptr, nullptr);
  EXPECT_TRUE(m.report("ALL_error_in_create_file", "f"));
  EXPECT_EQ(m.error_count(), 1u);
}

TEST(ErrorManager, MessageRowsReplaceInPlace) {
  DISPLAY_CATALOGUE catalogue;
  catalogue.language = 2;
  ERROR_MANAGER base(&catalogue, nullptr, nullptr);
  int level = 0;
  // A manager given no table already knows this id. The main table has another wording for it,
  // which replaces the first one below.
  EXPECT_STREQ(base.format(SYMBOL_ID("ALL_error_in_open_file"), &level), "The file %s can't be open.");
  ERROR_MANAGER main(&catalogue, MAIN_MESSAGE_TABLE, nullptr);
  EXPECT_STREQ(main.format(SYMBOL_ID("ALL_error_in_open_file")), "Can't open file %s");
  const std::uint32_t count = main.messages().count();

  // A row holds the id, the level, the French format and the English one; a null id ends the
  // table, so it must stay last.
  const ERROR_ROW rows[] = {{"ALL_error_in_open_file", 3, "Fr", nullptr},
                            {"TEST_null_formats", 2, nullptr, nullptr},
                            {"TEST_null_english", 6, "Seul", nullptr},
                            {nullptr, 0, nullptr, nullptr}};
  main.add_messages(rows);
  // Three rows are added and the count rises by 2, because the first id was known. Its level and
  // texts are those of the new row from now on.
  EXPECT_EQ(main.messages().count(), count + 2);  // the known id replaced, not added
  // The language is English but the row has no English format, so the French one serves;
  // "Undefined message" is left for rows with neither.
  EXPECT_STREQ(main.format(SYMBOL_ID("ALL_error_in_open_file"), &level), "Fr");
  EXPECT_EQ(level, 3);
  EXPECT_STREQ(main.format(SYMBOL_ID("TEST_null_formats")), "Undefined message");
  EXPECT_STREQ(main.format(SYMBOL_ID("TEST_null_english")), "Seul");
  catalogue.language = 1;
  EXPECT_STREQ(main.format(SYMBOL_ID("TEST_null_formats")), "Undefined message");
  EXPECT_STREQ(main.format(SYMBOL_ID("TEST_never_registered"), &level), "Undefined message");
  // An id that was never registered gets level 6, so a mistyped id is reported as an error and not
  // lost under a threshold.
  EXPECT_EQ(level, 6);
}

TEST(ErrorManager, SetLanguage) {
  struct Case {
    const char* word;
    bool result;
    int language;
  };
  const Case cases[] = {{"english", true, 2}, {"anglais", true, 2}, {"francais", true, 1}, {"", true, 0},
                        {nullptr, true, 0},   {"English", false, 5}, {"Francais", false, 5}, {"de", false, 5}};
  for (const Case& c : cases) {
    DISPLAY_CATALOGUE catalogue;
    // No word maps to 5, so finding it afterwards proves that a refused word left the language
    // alone. The words are matched with their case: "english" gives 2, while "English" is refused.
    catalogue.language = 5;
    ERROR_MANAGER m(&catalogue, nullptr, nullptr);
    EXPECT_EQ(m.set_language(c.word), c.result) << (c.word ? c.word : "null");
    EXPECT_EQ(catalogue.language, c.language) << (c.word ? c.word : "null");
  }
}

TEST(ErrorManager, LevelOption) {
  const char options[] = {'0', '1', '2', '3', '4', 'x', '\0'};
  // The options '0' to '3' give thresholds 1, 2, 3 and 6, the last being the level where errors
  // begin; anything else, the terminating null included, gives -1.
  const int want[] = {1, 2, 3, 6, -1, -1, -1};
  for (std::size_t i = 0; i < sizeof options; ++i)
    EXPECT_EQ(threshold_for_level_option(options[i]), want[i]) << options[i];
}

// Console bytes: Latin-1 inside, UTF-8 on the standard streams unless the
// no-OEM flag or MMI_SIMU keeps them raw.
class ConsoleBytes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The standard stream itself has to be used, as the conversion to UTF-8 applies to it and not
    // to a string stream. Only its buffer is exchanged, and the old one is kept for the end of the
    // test.
    old_ = std::cerr.rdbuf(captured_.rdbuf());
    unsetenv("MMI_SIMU");
  }
  void TearDown() override {
    // The old buffer must be back before captured_ is destroyed, or std::cerr would write through
    // a dangling pointer in later tests. The variable is removed as well, since it belongs to the
    // whole process.
    std::cerr.rdbuf(old_);
    unsetenv("MMI_SIMU");
  }
  std::string report_on_cerr(bool no_oem) {
    DISPLAY_CATALOGUE catalogue;
    catalogue.language = 1;
    ERROR_MANAGER m(&catalogue, MAIN_MESSAGE_TABLE, &std::cerr);
    m.set_no_oem(no_oem);
    m.push_context("r\xE9p.vl", 2, "ALL_in_the_type", "T");
    m.report("INST_negative_sqrt", "x");
    m.pop_context();
    std::string text = captured_.str();
    captured_.str("");
    return text;
  }
  std::ostringstream captured_;
  std::streambuf* old_ = nullptr;
};

TEST_F(ConsoleBytes, Utf8ByDefaultLatin1WhenAsked) {
  const std::string latin1 = "r\xE9p.vl(2) : Dans le type T,\nErreur  : Racine d'une valeur n\xE9gative dans l'expression x\n";
  const std::string utf8 = "r\xC3\xA9p.vl(2) : Dans le type T,\nErreur  : Racine d'une valeur n\xC3\xA9gative dans l'expression x\n";
  // The byte E9 becomes the pair C3 A9 in both places, the file name of the position and the
  // message.
  EXPECT_EQ(report_on_cerr(false), utf8);
  EXPECT_EQ(report_on_cerr(true), latin1);
  // An empty value is enough: the variable being present switches the conversion off, not what it
  // holds.
  setenv("MMI_SIMU", "", 1);
  EXPECT_EQ(report_on_cerr(false), latin1);
}

TEST(ConsoleBytesOther, OtherStreamsStayLatin1) {
  Reporter r(1);
  r.manager.report("INST_negative_sqrt", "x");
  EXPECT_EQ(r.out.str(), "Erreur  : Racine d'une valeur n\xE9gative dans l'expression x\n");
}

}  // namespace

// A broken invariant: its internal-check line each time it is met, one report through the main
// reporter a check, the caller going on; or, where the program asks, a stop.
TEST(Invariants, ABrokenOneIsReportedOnceAChecksAndTheCallerGoesOn) {
  INVARIANTS_REPORTED reported;
  XML_NODE answer("ANSWER");
  // The main reporter is shared by the whole process and the answer is local to this test, so the
  // previous element is kept and put back before the answer goes away.
  XML_NODE* const saved = main_reporter().answer_element();
  main_reporter().set_answer_element(&answer);
  const std::uint64_t reports = main_reporter().report_count();
  testing::internal::CaptureStderr();
  int went_on = 0;
  for (int k = 0; k < 3; ++k) {
    // The macro gives back the value of its condition. None of 0, 1 and 2 exceeds 5, so the same
    // check fails three times and the caller goes on each time.
    if (!VRL_INVARIANT(k > 5, "invariant_test", "met_thrice")) ++went_on;
  }
  EXPECT_TRUE(VRL_INVARIANT(went_on == 3, "invariant_test", "holds"));
  EXPECT_FALSE(VRL_INVARIANT(false, "invariant_test", "another"));
  const std::string printed = testing::internal::GetCapturedStderr();
  main_reporter().set_answer_element(saved);
  EXPECT_EQ(went_on, 3);
  std::size_t lines = 0;
  for (std::size_t at = printed.find("Assertion <met_thrice> failed\n"); at != std::string::npos;
       at = printed.find("Assertion <met_thrice> failed\n", at + 1))
    ++lines;
  EXPECT_EQ(lines, 3u) << printed;
  EXPECT_EQ(printed.find("<holds>"), std::string::npos);
  // The three failures in the loop come from one check and make one report; "another" makes the
  // second, and the check that holds makes none.
  EXPECT_EQ(main_reporter().report_count(), reports + 2);
  std::ostringstream written;
  answer.write(written, 0);
  const std::string said = written.str();
  EXPECT_NE(said.find("invariant_test line"), std::string::npos) << said;
  // The angle brackets are looked for in escaped form, because the text is written inside XML.
  EXPECT_NE(said.find("Assertion &lt;met_thrice&gt; failed"), std::string::npos) << said;
  EXPECT_NE(said.find("Assertion &lt;another&gt; failed"), std::string::npos) << said;
}

TEST(InvariantsDeathTest, ABrokenOneStopsTheProgramThatAsks) {
  // This style runs the test again in a fresh process, where the stop is switched on. The setting
  // of the parent process is not touched, which the check after the death test relies on.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        set_invariants_stop(true);
        VRL_INVARIANT(false, "invariant_test", "stops");
        std::fprintf(stderr, "went on\n");
      },
      "invariant_test line [0-9]+: Assertion <stops> failed");
#ifndef NDEBUG
  EXPECT_TRUE(invariants_stop());  // a debug build stops from the start
#endif
}
