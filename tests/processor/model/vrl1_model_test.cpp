// vrl1_model_test.cpp: registration of types, objects, reliability-model types,
// algorithms, constants and macro files in the model, with their reports; the shared
// naming block.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "expressions/keyword_tables.h"
#include "model/characteristic.h"
#include "model/vrl1_model.h"
#include "report_capture.h"

namespace {

using LINES = std::vector<std::string>;

// Types, objects, constants, algorithms and macro files are registered in a model created anew for
// each test, then the stored state and the captured messages are checked. Registration calls
// return 0 when the element is accepted and something else when a duplicate is reported; whether
// the duplicate is dropped, merged or kept differs by kind of element. Names are numbers from the
// model's own pool, so expected values are interned there too. The keyword tables are initialized
// before each test body runs.
class Model : public testing::Test {
 protected:
  void SetUp() override { init_keyword_key_tables(); }

  std::uint32_t name(const char* text) { return model.names.intern(text); }
  // The given parents go into the declared ancestors only, not into the resolved parent list that
  // the helper for reading parents looks at.
  VRL1_TYPE type(const char* type_name, int line, std::initializer_list<const char*> parents = {}) {
    VRL1_TYPE result;
    result.name = name(type_name);
    result.file = name("kb.vl");
    result.line = line;
    for (const char* parent : parents) result.ancestors.add(name(parent));
    return result;
  }
  VRL1_OBJECT object(const char* object_name, const char* type_name, int kind, int line) {
    VRL1_OBJECT result;
    result.name = name(object_name);
    result.type = name(type_name);
    result.kind = kind;
    result.file = name("kb.vl");
    result.line = line;
    return result;
  }
  // Returns the resolved parents as text. An unknown type gives an empty list, just like a type
  // without parents.
  std::vector<std::string> parents(const char* type_name) {
    std::vector<std::string> result;
    const VRL1_TYPE* found = model.types.find_name(name(type_name));
    // Positions run from 1 to the count inclusive, and the null test in the condition skips the
    // loop for an unknown type.
    for (unsigned int k = 1; found && k <= found->parents.count(); ++k)
      result.push_back(model.names.text(*found->parents.at(k)));
    return result;
  }

  VRL1_MODEL model;
};

TEST_F(Model, NewModelIsEmpty) {
  EXPECT_EQ(model.types.count(), 0u);
  EXPECT_EQ(model.objects.count(), 0u);
  EXPECT_EQ(model.state, VRL1_MODEL::STATE_NEW);
  EXPECT_EQ(model.default_stage_name, 0u);
  // A new model is not entirely bare: four domains and the constant expression nodes exist before
  // anything is added.
  EXPECT_EQ(model.domains.count(), 4u);
  EXPECT_EQ(model.expressions.count(), 8u);  // The constant nodes.
  EXPECT_EQ(model.fiab_model_table().count(), 0u);
}

TEST_F(Model, TypesGetTheRootTypeAndDuplicatesAreReported) {
  REPORT_CAPTURE english(2);
  EXPECT_EQ(model.create_root_type("VARLAN"), 0);
  EXPECT_EQ(model.create_root_type(""), 0);
  EXPECT_EQ(model.add_type(type("PUMP", 3)), 0);
  EXPECT_EQ(model.add_type(type("VALVE", 9, {"PUMP"})), 0);
  EXPECT_EQ(model.state, VRL1_MODEL::STATE_MODIFIED);
  EXPECT_EQ(parents("VARLAN"), LINES{});
  // PUMP declares no parent and therefore gets the root type at once. VALVE declares one and gets
  // nothing yet, so the root type must be created before such types are added.
  EXPECT_EQ(parents("PUMP"), LINES{"VARLAN"});
  EXPECT_EQ(parents("VALVE"), LINES{});  // Declared parents are resolved later.

  EXPECT_NE(model.add_type(type("PUMP", 12)), 0);
  EXPECT_EQ(model.types.count(), 3u);
  EXPECT_EQ(model.types.find_name(name("PUMP"))->line, 3);
  EXPECT_EQ(english.labels(), LINES{"The class 'PUMP' name has already been defined in kb.vl(3)."});
}

TEST_F(Model, ObjectsOverloadOnlySystemObjects) {
  REPORT_CAPTURE french(1);
  // Must precede the objects: B1 is added as an ordinary object and becomes OD_BUILT because its
  // type is listed here.
  model.od_built_types.add(name("BUILT"));
  EXPECT_EQ(model.add_object(object("P1", "PUMP", VRL1_OBJECT::ORDINARY, 4)), 0);
  EXPECT_EQ(model.state, VRL1_MODEL::STATE_NEW);  // Fact-base objects do not change the model.
  EXPECT_EQ(model.add_object(object("B1", "BUILT", VRL1_OBJECT::ORDINARY, 5)), 0);
  EXPECT_EQ(model.find_object(name("B1"))->kind, VRL1_OBJECT::OD_BUILT);
  EXPECT_EQ(model.add_object(object("S", "PUMP", VRL1_OBJECT::SYSTEM, 6)), 0);
  EXPECT_EQ(model.state, VRL1_MODEL::STATE_MODIFIED);

  // Same name and kind as the first S but with a variable the first lacks, so finding that
  // variable later proves that the two were merged.
  VRL1_OBJECT again = object("S", "PUMP", VRL1_OBJECT::SYSTEM, 20);
  VRL1_VARIABLE flow;
  flow.name = name("flow");
  again.variables.insert(flow);
  EXPECT_EQ(model.add_object(again), 0);  // A second system object overloads the first.
  EXPECT_NE(model.find_object(name("S"))->find_variable(name("flow")), nullptr);

  // Overloading works only between two system objects. An ordinary object over a system one has
  // its own message, while anything over the ordinary P1 gets the general one.
  EXPECT_NE(model.add_object(object("S", "PUMP", VRL1_OBJECT::ORDINARY, 30)), 0);
  EXPECT_NE(model.add_object(object("P1", "PUMP", VRL1_OBJECT::ORDINARY, 31)), 0);
  EXPECT_NE(model.add_object(object("P1", "PUMP", VRL1_OBJECT::SYSTEM, 32)), 0);
  // P1, B1 and S: neither the overload nor the three refusals add an object.
  EXPECT_EQ(model.objects.count(), 3u);
  EXPECT_EQ(french.labels(), (LINES{
                                 "L'objet normal 'S' ne peut pas surcharger un objet systeme defini en kb.vl(6)",
                                 "L'objet P1 a deja ete defini dans le modele kb.vl(4)",
                                 "L'objet P1 a deja ete defini dans le modele kb.vl(4)",
                             }));
}

// A second call for the same name never replaces the value. N keeps type 2 when 0 is offered,
// whereas MODE goes from type 0 to 2 and still holds its first value.
TEST_F(Model, PrecomputedConstantsChangeOnlyTheirType) {
  REPORT_CAPTURE english(2);
  model.set_precomp_constant("N", "3", 2);
  model.set_precomp_constant("MODE", "fast", 0);
  model.set_precomp_constant("N", "4", 0);     // Nothing changes.
  model.set_precomp_constant("MODE", "slow", 2);  // Only the type changes.
  const VRL1_PRECOMP_CST* n = model.constants.find_name(name("N"));
  const VRL1_PRECOMP_CST* mode = model.constants.find_name(name("MODE"));
  // Both lookups must succeed before the fields are read, hence an assertion that ends the test.
  ASSERT_TRUE(n && mode);
  EXPECT_EQ(n->type, 2);
  EXPECT_STREQ(model.names.text(n->value), "3");
  EXPECT_EQ(mode->type, 2);
  EXPECT_STREQ(model.names.text(mode->value), "fast");
  EXPECT_EQ(model.constants.count(), 2u);
  EXPECT_TRUE(english.labels().empty());
}

TEST_F(Model, DuplicateAlgorithmsDescriptionsAndLabelsAreReported) {
  REPORT_CAPTURE english(2);
  ALGORITHME_OD algorithm;
  algorithm.name = name("BUILD");
  algorithm.line = 7;
  EXPECT_EQ(model.add_algorithm(algorithm), 0);
  // A repeated algorithm is dropped, unlike the description and the label below, where the newer
  // value is stored despite the report.
  EXPECT_NE(model.add_algorithm(algorithm), 0);
  EXPECT_EQ(model.algorithms.count(), 1u);

  // The description report names the knowledge base, so this has to be set before the duplicate is
  // provoked.
  model.kb_name = name("plant");
  EXPECT_EQ(model.set_description(name("first")), 0);
  EXPECT_NE(model.set_description(name("second")), 0);
  EXPECT_EQ(model.kb_description, name("second"));

  VRL1_ED_CHARACTERISTIC variable;
  variable.name = name("flow");
  EXPECT_EQ(variable.set_label(name("Flow"), model.names), 0);
  // Returns 1 for the duplicate and still replaces the label, as the next check shows.
  EXPECT_EQ(variable.set_label(name("Debit"), model.names), 1);
  EXPECT_EQ(variable.label, name("Debit"));
  std::ostringstream out;
  // The text begins with a line break followed by the given indent, so it can be appended to a
  // line that is still open.
  variable.write_label("\t", out, model.names);
  EXPECT_EQ(out.str(), "\n\tLABEL \"Debit\"");

  EXPECT_EQ(english.labels(), (LINES{"Algorithm name duplication in BUILD.", "Label duplication in plant.",
                                     "Label duplication in flow."}));
}

// An edition of 0 becomes 7 and a role of 0 becomes 1, while roles 1, 2, 4 and 8 are left alone.
// Among the other editions, 2 becomes 3 and 8 becomes 1, but 1, 6 and 14 stay as they are.
TEST_F(Model, EditionAndRoleDefaults) {
  struct CASE {
    std::uint8_t edition, role, edition_after, role_after;
  } cases[] = {{0, 0, 7, 1}, {1, 2, 1, 2}, {8, 4, 1, 4}, {2, 1, 3, 1}, {6, 8, 6, 8}, {14, 0, 14, 1}};
  for (const CASE& c : cases) {
    VRL1_ED_CHARACTERISTIC element;
    element.edition = c.edition;
    element.role = c.role;
    EXPECT_EQ(element.complete_defaults(), 0);
    // The edition is a byte and would be printed as a character, so it is converted to an int for
    // the failure message.
    EXPECT_EQ(element.edition, c.edition_after) << int(c.edition);
    EXPECT_EQ(element.role, c.role_after) << int(c.role);
  }
  // Each element is given fields that the other is not, and the merge must keep the first one's
  // label and edition while taking the second one's origin and role.
  VRL1_ED_CHARACTERISTIC merged, other;
  merged.label = name("a");
  merged.edition = 2;
  other.origin = name("BASE");
  other.role = 4;
  merged.merge(other);
  EXPECT_EQ(merged.label, name("a"));
  EXPECT_EQ(merged.origin, name("BASE"));
  EXPECT_EQ(merged.edition, 2);
  EXPECT_EQ(merged.role, 4);
}

TEST_F(Model, MacroFilesAndTheirReliabilityModels) {
  REPORT_CAPTURE english(2);
  // Name 0 makes a record without a file name, and looking up 0 below finds this record again.
  unsigned int own = model.add_macro_file(0);
  unsigned int first = model.add_macro_file(name("m1.vl"));
  unsigned int second = model.add_macro_file(name("m2.vl"));
  EXPECT_EQ(model.current_macro_file()->name, name("m2.vl"));  // The record added last is current.
  EXPECT_EQ(find_macro_file(model.macro_files, 0), own);
  EXPECT_EQ(find_macro_file(model.macro_files, name("m2.vl")), second);
  // An unknown name gives 0, so 0 cannot be the position of a record.
  EXPECT_EQ(find_macro_file(model.macro_files, name("none")), 0u);

  // Reliability models are added to the current macro file, so the choice made here decides which
  // record receives both laws.
  model.set_current_macro_file(second);
  VRL1_FIAB_MODEL_MODEL law;
  law.name = name("EXPO");
  law.file = name("m2.vl");
  law.line = 2;
  EXPECT_EQ(model.add_fiab_model(law), 0);
  law.line = 8;
  // The duplicate is reported and the call fails, but the law is stored nevertheless, both in the
  // common table and in the file's list of models as read.
  EXPECT_NE(model.add_fiab_model(law), 0);
  EXPECT_EQ(model.fiab_model_table().count(), 2u);  // The duplicate is kept too.
  EXPECT_EQ(model.current_macro_file()->models_as_read.count(), 2u);

  // Removing a middle record moves the last one, which stays current.
  EXPECT_EQ(model.remove_macro_file(first), second);
  EXPECT_EQ(model.current_macro_file()->name, name("m2.vl"));
  EXPECT_EQ(model.fiab_model_table().count(), 2u);
  // The same position is removed twice. The first call moved the last record into the gap and
  // returned its former position; this one removes the last record itself, so nothing moves and
  // the result is 0.
  EXPECT_EQ(model.remove_macro_file(first), 0u);  // Now the last record; it was current.
  EXPECT_EQ(model.current_macro_file(), nullptr);
  // Both laws belonged to the removed file and leave the common table with it.
  EXPECT_EQ(model.fiab_model_table().count(), 0u);
  EXPECT_EQ(model.macro_files.count(), 1u);
  EXPECT_EQ(english.labels(), LINES{"The class 'EXPO' name has already been defined in m2.vl(2)."});
}

// The language written comes from the reports and not from the model, which is the same in all
// three passes. Language 0 counts as French.
TEST_F(Model, LanguageOfTheDocument) {
  struct CASE {
    int language;
    const char* text;
  } cases[] = {{0, "fr"}, {1, "fr"}, {2, "en"}};
  for (const CASE& c : cases) {
    REPORT_CAPTURE language(c.language);
    XML_NODE node("BDC");
    model.write_language_xml(node);
    EXPECT_STREQ(node.child_text("BDC_LANGUAGE"), c.text);
  }
}

}  // namespace
