// vrl1_stage_test.cpp: the stage order (numbering, duplicates, the default stage), stage
// lines and XML, group and system declarations.
#include <sstream>

#include "element_fixture.h"
#include "expressions/vrl1_environnement.h"
#include "model/vrl1_stage.h"
#include "utils/xml_node.h"
#include "../test_names.h"

namespace {

using StageTest = ElementTest;

// Passing null asks for the built-in name "__ARBRE__". The first call creates the stage and
// records its name; later calls, with null or with that same name, return the same index and add
// nothing, so callers may ask repeatedly.
TEST_F(StageTest, DefaultStageIsMadeOnceWhenNoneIsDeclared) {
  std::uint32_t made = model.default_stage(nullptr);
  EXPECT_EQ(text(made), "__ARBRE__");
  ASSERT_EQ(model.stages.count(), 1u);
  EXPECT_EQ(model.stages.at(1)->number, 1);
  EXPECT_EQ(model.stages.at(1)->is_default, 1);
  EXPECT_EQ(model.default_stage_name, made);
  EXPECT_EQ(model.default_stage(nullptr), made);
  EXPECT_EQ(model.default_stage("__ARBRE__"), made);
  EXPECT_EQ(model.stages.count(), 1u);
  // Another name while a default is recorded is refused.
  EXPECT_EQ(model.default_stage("OTHER"), 0u);
  // The refusal returns 0, which is no valid name index, and leaves the stage list untouched.
  EXPECT_EQ(model.stages.count(), 1u);
}

// One stage can carry several names, so S2 is found inside the stage declared as S1, S2. The call
// then returns the name and leaves default_stage_name at 0, which is why the later request for
// LAST is accepted instead of being refused as a second default.
TEST_F(StageTest, DefaultStageNamingADeclaredStageRecordsNothing) {
  model.add_stage(at(2), names({"S1", "S2"}), 0, 0);
  EXPECT_EQ(model.default_stage("S2"), name("S2"));
  EXPECT_EQ(model.stages.count(), 1u);
  EXPECT_EQ(model.default_stage_name, 0u);
  EXPECT_EQ(model.stages.at(1)->is_default, 0);
  // A new name becomes the default stage, numbered 1 whatever the order holds.
  EXPECT_EQ(model.default_stage("LAST"), name("LAST"));
  EXPECT_EQ(model.stages.count(), 2u);
  // Position and number differ here: LAST sits at position 2 but carries number 1, the same number
  // as the declared stage before it. Code that needs a place in the list must not use the number
  // for it.
  EXPECT_EQ(model.stages.at(2)->number, 1);
  EXPECT_EQ(model.default_stage_name, name("LAST"));
}

TEST_F(StageTest, RootTypeBringsTheDefaultStage) {
  model.create_root_type("VARLAN");
  EXPECT_EQ(text(model.default_stage_name), "__ARBRE__");
  EXPECT_EQ(model.stages.count(), 1u);
}

// Pairs a language with the one message expected in it; the stage and the group duplicate suites
// both use it.
struct DUPLICATE_CASE {
  int language;
  const char* message;
};

class StageDuplicate : public ElementTest, public testing::WithParamInterface<DUPLICATE_CASE> {};

// The return value counts the names already taken: the third stage brings B, held by stage 1, and
// D, which is new, so it is 1. The stage is kept in spite of the report, and numbering goes on
// without a gap.
TEST_P(StageDuplicate, DuplicateNameIsReportedAndTheStageStillNumbered) {
  REPORT_CAPTURE capture(GetParam().language);
  EXPECT_EQ(model.add_stage(at(1), names({"A", "B"}), 0, 0), 0);
  EXPECT_EQ(model.add_stage(at(2), names({"C"}), 0, 0), 0);
  EXPECT_EQ(model.add_stage(at(3), names({"B", "D"}), 0, 0), 1);
  ASSERT_EQ(model.stages.count(), 3u);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(model.stages.at(k)->number, k);
  EXPECT_EQ(model.state, VRL1_MODEL::STATE_MODIFIED);
  EXPECT_EQ(capture.labels(), LINES{GetParam().message});
  // The first stage holding a name is the one found.
  EXPECT_EQ(find_stage_position(model.stages, name("B")), 1u);
  EXPECT_EQ(find_stage_position(model.stages, name("D")), 3u);
  EXPECT_EQ(find_stage(model.stages, name("E")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, StageDuplicate,
                         testing::Values(DUPLICATE_CASE{FRENCH, "L'etape B est definie deux fois a des niveaux differents"},
                                         DUPLICATE_CASE{ENGLISH, "The step B is defined twice at different stages."}),
                         [](const auto& info) { return language_test_name(info.param.language); });

// A macro stage is compared with two lists, the stages of the current macro file and those of the
// model. In the second call M1 clashes with the first macro stage and A with the model's stage,
// hence 2. The macro file has to be made current beforehand, as it receives the stages.
TEST_F(StageTest, MacroStagesAreCheckedAgainstModelAndMacroFile) {
  REPORT_CAPTURE capture(ENGLISH);
  model.add_stage(at(1), names({"A"}), 0, 0);
  model.set_current_macro_file(model.add_macro_file(name("macro.vl")));
  // Declaring A marked the model as modified, so the state is set by hand to a different value;
  // otherwise an unwanted change by add_macro_stage would go unnoticed.
  model.state = VRL1_MODEL::STATE_VERIFIED;
  EXPECT_EQ(model.add_macro_stage(at(4), names({"M1"}), 1), 0);
  EXPECT_EQ(model.add_macro_stage(at(5), names({"M1", "A"}), 2), 2);
  const VRL1_STAGE_LIST& macro = model.current_macro_file()->stages;
  ASSERT_EQ(macro.count(), 2u);
  EXPECT_EQ(macro.at(2)->number, 2);
  EXPECT_EQ(macro.at(2)->used, 1);
  EXPECT_EQ(model.stages.count(), 1u);
  EXPECT_EQ(model.state, VRL1_MODEL::STATE_VERIFIED);  // Macro stages leave the model unmodified.
  // Reports follow the order of the names in the declaration: M1, then A.
  EXPECT_EQ(capture.labels(), (LINES{"The step M1 is defined twice at different stages.",
                                     "The step A is defined twice at different stages."}));
}

struct LINE_CASE {
  int language;
  bool with_condition;
  const char* line;
};

class StageLine : public ElementTest, public testing::WithParamInterface<LINE_CASE> {};

// A name that is not a plain identifier, such as "2nd stage", is written between bars. A condition
// index of 0 means there is none, and the whole CONDITION clause is then left out. The label is
// written before the condition, although add_stage takes them the other way round.
TEST_P(StageLine, NamesLabelAndCondition) {
  REPORT_CAPTURE capture(GetParam().language);
  model.add_stage(at(1), names({"S1", "2nd stage"}), GetParam().with_condition ? std::uint32_t(CN_TRUE) : 0u, name("Start up"));
  std::ostringstream out;
  model.stages.at(1)->write_text(out, model.names, model.expressions, true);
  EXPECT_EQ(out.str(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, StageLine,
    testing::Values(LINE_CASE{ENGLISH, false, "\tS1, |2nd stage| LABEL \"Start up\";\n"},
                    LINE_CASE{FRENCH, false, "\tS1, |2nd stage| LIBELLE \"Start up\";\n"},
                    LINE_CASE{ENGLISH, true, "\tS1, |2nd stage| LABEL \"Start up\" CONDITION TRUE;\n"},
                    LINE_CASE{FRENCH, true, "\tS1, |2nd stage| LIBELLE \"Start up\" CONDITION VRAI;\n"}),
                         [](const auto& info) {
                           // Each language appears twice in the list, so the suffix is needed to
                           // keep the generated test names unique.
                           return language_test_name(info.param.language) +
                                  (info.param.with_condition ? "WithCondition" : "WithoutCondition");
                         });

// The same call writes two layouts, chosen by the name of the node it receives. Under LIST_STAGES
// each stage name is a direct child, giving 3 for two stages; under BDC there is one child for
// each stage, with its details inside.
TEST_F(StageTest, StagesInXmlFlatAndDetailed) {
  REPORT_CAPTURE capture(ENGLISH);
  model.add_stage(at(1), names({"S1", "S2"}), CN_FALSE, name("First"));
  model.add_stage(at(2), names({"S3"}), 0, 0);

  XML_NODE listing("LIST_STAGES");
  model.write_stages_xml(listing);
  ASSERT_EQ(listing.child_count(), 3u);
  EXPECT_STREQ(listing.child_at(1)->value(), "S1");
  EXPECT_STREQ(listing.child_at(2)->value(), "S2");
  EXPECT_STREQ(listing.child_at(3)->value(), "S3");

  XML_NODE document("BDC");
  model.write_stages_xml(document);
  ASSERT_EQ(document.child_count(), 2u);
  const XML_NODE* first = document.child_at(1);
  // Two names, the condition and the label make 4 children. The constant FALSE is a real condition
  // and is written, unlike the index 0 of the second stage, which ends up with its name alone.
  ASSERT_EQ(first->child_count(), 4u);
  EXPECT_STREQ(first->child_at(1)->name(), "NAME");
  EXPECT_STREQ(first->child_at(2)->value(), "S2");
  EXPECT_STREQ(first->child_text("CONDITION"), "FALSE");
  EXPECT_STREQ(first->child_text("LABEL"), "First");
  EXPECT_EQ(document.child_at(2)->child_count(), 1u);
}

class GroupDuplicate : public ElementTest, public testing::WithParamInterface<DUPLICATE_CASE> {};

// Unlike a repeated stage name, a repeated group is not added: the count stays at 1 and the label
// of the first declaration survives. The return value is 0 although a message is reported, so
// callers can't detect the duplicate from it.
TEST_P(GroupDuplicate, SecondDeclarationIsAWarningAndDropped) {
  REPORT_CAPTURE capture(GetParam().language);
  EXPECT_EQ(model.add_group(name("G1"), name("Group one")), 0);
  EXPECT_EQ(model.add_group(name("G1"), 0), 0);
  EXPECT_EQ(model.add_system(name("G1"), 0), 0);  // Systems have their own names.
  EXPECT_EQ(model.groups.count(), 1u);
  EXPECT_EQ(model.groups.at(1)->label, name("Group one"));
  EXPECT_EQ(model.systems.count(), 1u);
  // A single message shows that the system named G1 did not clash with the group G1.
  EXPECT_EQ(capture.labels(), LINES{GetParam().message});
  EXPECT_EQ(find_name_decl(model.groups, name("G1")), model.groups.at(1));
  EXPECT_EQ(find_name_decl(model.groups, name("G2")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, GroupDuplicate,
                         testing::Values(DUPLICATE_CASE{FRENCH, "Ce nom 'G1' a deja ete cite dans l'enumeration."},
                                         DUPLICATE_CASE{ENGLISH, "The name 'G1' has already been used."}),
                         [](const auto& info) { return language_test_name(info.param.language); });

// The flag of write_groups_xml selects between a node with details for each group and a flat list
// of names. Systems are appended to the same parent after the groups, so the third child is the
// system; a missing label produces no empty node, leaving G2 with one child.
TEST_F(StageTest, GroupsAndSystemsInXml) {
  model.add_group(name("G1"), name("One"));
  model.add_group(name("G2"), 0);
  model.add_system(name("SYS"), 0);
  XML_NODE detailed("BDC");
  model.write_groups_xml(detailed, true);
  model.write_systems_xml(detailed);
  ASSERT_EQ(detailed.child_count(), 3u);
  EXPECT_STREQ(detailed.child_at(1)->child_text("NAME"), "G1");
  EXPECT_STREQ(detailed.child_at(1)->child_text("LABEL"), "One");
  EXPECT_EQ(detailed.child_at(2)->child_count(), 1u);
  EXPECT_STREQ(detailed.child_at(3)->name(), "SYSTEM");
  EXPECT_STREQ(detailed.child_at(3)->child_text("NAME"), "SYS");

  XML_NODE listing("LIST_GROUPS");
  model.write_groups_xml(listing, false);
  ASSERT_EQ(listing.child_count(), 2u);
  EXPECT_STREQ(listing.child_at(2)->value(), "G2");
}

// Runs one stage with a condition and one without through the same states: DECLARED, CONTROLLED,
// INSTANTIATED.
TEST_F(StageTest, StagesAreControlledOncePerRunThenInstantiated) {
  model.add_stage(at(1), names({"S1"}), CN_TRUE, 0);
  model.add_stage(at(2), names({"S2"}), 0, 0);
  VRL1_VERIF_ENVIRONNEMENT verification(model);
  VRL0_INST_ENVIRONNEMENT instantiation(model, true);
  for (unsigned int k = 1; k <= 2; ++k) {
    VRL1_STAGE* stage = model.stages.at(k);
    EXPECT_EQ(stage->state, VRL1_STAGE::DECLARED);
    EXPECT_EQ(stage->control(verification), 0);
    EXPECT_EQ(stage->state, VRL1_STAGE::CONTROLLED);
    // The 5 is a marker. A second control on a stage already in the CONTROLLED state returns 0 and
    // clears the stored count, so errors are not counted twice.
    stage->errors = 5;
    EXPECT_EQ(stage->control(verification), 0);  // Not controlled again.
    EXPECT_EQ(stage->errors, 0);
    stage->instantiate(instantiation);
    EXPECT_EQ(stage->state, VRL1_STAGE::INSTANTIATED);
  }
  // Any reporting context opened on the way must be closed again, or later messages would appear
  // under a stale heading.
  EXPECT_EQ(main_reporter().context_depth(), 0);
}

}  // namespace
