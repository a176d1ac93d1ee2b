// vrl1_object_test.cpp: objects: inheritance from their type, control, connections,
// renaming and removal, group filtering, and the text and XML forms.
#include "model/vrl1_object.h"

#include <sstream>

#include "typobj_fixture.h"
#include "utils/xml_node.h"

namespace {

using V = VRL1_VARIABLE;

// PUMP declares "speed" (real, 1.5), "leak" and an interface "out" of kind PUMP,
// CARDINAL 1 JUSQUA INFINI.
class ObjectTest : public TYPOBJ_FIXTURE {
 protected:
  // The base fixture must be set up first, because the builders below work on its model and name
  // table. PUMP gets its contents before inherit_all runs. No object is created here, so each test
  // adds its own and calls inherit_type_contents itself.
  void SetUp() override {
    TYPOBJ_FIXTURE::SetUp();
    VRL1_TYPE* pump = add_type("PUMP", 1);
    V speed = variable("speed", V::CONSTANT, D_REAL, 2);
    speed.declared = real(1.5);
    pump->add_variable(speed, model.names);
    pump->add_variable(variable("leak", V::FAILURE, 0, 3), model.names);
    VRL1_INTERFACE out = declaration("out", "PUMP", 1, -1, 4);
    // The role is a bit that ConnectionsAcrossObjects later uses as a mask: same_connections finds
    // this interface with 4 and not with 2.
    out.role = 4;
    pump->add_interface(out, model.names);
    inherit_all();
  }
  // The object passed to insert is a temporary, so the stored one is looked up again by name and
  // its address returned. Tests keep that pointer while adding further objects, so the table must
  // not move the objects it already holds when it grows.
  VRL1_OBJECT* add_object(const char* object_name, const char* type_name, int line, bool system = false) {
    model.objects.insert(VRL1_OBJECT(at(line), name(object_name), name(type_name), system));
    return object_named(object_name);
  }
  // Lists the names in table order, numbering from 1 as the model's tables do, so that a
  // comparison checks the order of the variables as well as their presence.
  LINES variable_names(const VRL1_OBJECT& object) {
    LINES result;
    for (unsigned int k = 1; k <= object.variables.count(); ++k) result.push_back(text(object.variables.at(k)->name));
    return result;
  }
};

// The object gives its own values before it inherits, and inherit_type_contents then merges PUMP
// beneath them. This pins down which side wins for the domain, the value, the origin and the order
// of the variables.
TEST_F(ObjectTest, InheritsItsTypeUnderItsOwnValues) {
  REPORT_CAPTURE english(2);
  VRL1_OBJECT* p1 = add_object("P1", "PUMP", 10);
  // Domain 0 leaves the domain unstated, so the type's D_REAL can fill it in. Stating a different
  // domain is an error, as the next test shows.
  V speed = variable("speed", V::CONSTANT, 0, 11);
  speed.set_default_value(at(11), real(2.5), model.names);
  p1->add_variable(speed, model.names);
  p1->add_variable(variable("own", V::ATTRIBUT, D_INTEGER, 12), model.names);
  EXPECT_EQ(p1->inherit_type_contents(model.types, model.names, model.domains), 0);
  EXPECT_EQ(p1->state, VRL1_OBJECT::INHERITED);
  // The type's variables come first, in the type's order, and the object's additions follow. So
  // "leak" stands before "own", although the object received "own" before it inherited anything.
  EXPECT_EQ(variable_names(*p1), (LINES{"speed", "leak", "own"}));
  const VRL1_VARIABLE* inherited = p1->find_variable(name("speed"));
  EXPECT_EQ(inherited->domain(), D_REAL);  // The type's facets stay,
  EXPECT_EQ(inherited->declared, real(2.5));  // the object's value wins,
  EXPECT_EQ(p1->variables.origin(p1->variables.find_number(name("speed"))), 0u);  // and it is the object's own.
  EXPECT_EQ(text(p1->variables.origin(p1->variables.find_number(name("leak")))), "PUMP");
  // An object holds copies of its own, never its type's variables.
  const VRL1_TYPE* pump = model.types.find_by_name(name("PUMP"));
  // The two tables may number "leak" differently, so its number is looked up in each one. Sharing
  // here would let a change to one object's variable reach the type and its other objects.
  EXPECT_FALSE(p1->variables.shares(p1->variables.find_number(name("leak")), pump->variables,
                                    pump->variables.find_number(name("leak"))));
  const VRL0_INTERFACE* out = p1->interfaces.find_by_name(name("out"));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(text(out->origin), "PUMP");
  EXPECT_EQ(out->role, 4);
  EXPECT_EQ(out->line, 10);
  EXPECT_EQ(english.labels(), LINES{});
}

// "speed" is real in PUMP and integer here. The conflict is counted both in the return value and
// in the object's own error count.
TEST_F(ObjectTest, AnotherDomainForATypeVariableIsRefused) {
  REPORT_CAPTURE english(2);
  VRL1_OBJECT* p1 = add_object("P1", "PUMP", 10);
  p1->add_variable(variable("speed", V::CONSTANT, D_INTEGER, 11), model.names);
  EXPECT_EQ(p1->inherit_type_contents(model.types, model.names, model.domains), 1);
  EXPECT_EQ(english.labels(), LINES{"The overload of the class value by the object value is prohibited."});
  // Contexts are listed from the outermost to the innermost: first the object being inherited,
  // then the variable being overloaded.
  EXPECT_EQ(english.contexts(1), (LINES{"During the inheritance of the object P1 of the class 'PUMP',",
                                        "During the overload of the variable speed,"}));
  EXPECT_EQ(p1->errors, 1);
}

// Variables may be overloaded by an object, but a rule or equation bearing the name of one in the
// type is refused. A rule with a new name is accepted beside the inherited ones.
TEST_F(ObjectTest, RulesAndEquationsOfTheTypeCannotBeRedefined) {
  VRL1_TYPE* pump = type_named("PUMP");
  VRL1_INTER_RULE start(at(5), name("start"));
  start.then_action = assign("speed", real(2.0));
  pump->add_inter_rule(start, model.names);
  VRL1_EQUATION balance;
  balance.name = name("balance");
  pump->add_equation(balance, model.names);
  REPORT_CAPTURE english(2);
  VRL1_OBJECT* p1 = add_object("P1", "PUMP", 10);
  // This is the very rule given to PUMP, so the refusal depends on the name alone and not on any
  // difference in content.
  p1->add_inter_rule(start, model.names);
  p1->add_equation(balance, model.names);
  VRL1_INTER_RULE own(at(12), name("own"));
  own.then_action = assign("speed", real(3.0));
  p1->add_inter_rule(own, model.names);
  EXPECT_EQ(p1->inherit_type_contents(model.types, model.names, model.domains), 2);
  // Equations are merged before rules, so the equation is reported first although the object
  // received its rule first.
  EXPECT_EQ(english.labels(), (LINES{"The overload of the class equation balance by the object eaquation is prohibited.",
                                     "The overload of the class rule start by the object rule is prohibited."}));
  // The two rules are the type's "start" and the object's "own". The object's version of "start"
  // is gone, as the origin PUMP shows, while origin 0 marks a rule that the object defined itself.
  EXPECT_EQ(p1->inter_rules.count(), 2u);
  EXPECT_EQ(text(p1->inter_rules.find_by_name(name("start"))->origin), "PUMP");
  EXPECT_EQ(p1->inter_rules.find_by_name(name("own"))->origin, 0u);
  // A system object takes no rule or equation of its own.
  VRL1_OBJECT system(at(20), name("S"), name("PUMP"), true);
  // Here the refusal comes from the adder itself, before any inheritance, and for a rule name that
  // PUMP does not use.
  EXPECT_EQ(system.add_inter_rule(own, model.names), 1);
  EXPECT_EQ(english.labels().back(), "No characteristic can be defined on a system object.");
}

// An unknown type is one error, but the object still reaches INHERITED and keeps what it declared
// itself, so later steps can go on and report further problems.
TEST_F(ObjectTest, ObjectOfAnAbsentType) {
  REPORT_CAPTURE english(2);
  VRL1_OBJECT* ghost = add_object("G", "GHOST", 20);
  ghost->add_variable(variable("own", V::ATTRIBUT, D_INTEGER, 21), model.names);
  EXPECT_EQ(ghost->inherit_type_contents(model.types, model.names, model.domains), 1);
  EXPECT_EQ(ghost->state, VRL1_OBJECT::INHERITED);
  EXPECT_EQ(variable_names(*ghost), LINES{"own"});
  EXPECT_EQ(ghost->interfaces.count(), 0u);
  EXPECT_EQ(english.labels(), LINES{"The class 'GHOST' is unknown."});
  EXPECT_EQ(english.contexts(1), LINES{"During the inheritance of the object G of the class 'GHOST',"});
  // The context opened for the inheritance must be closed on the error path too, otherwise later
  // reports would carry it.
  EXPECT_EQ(main_reporter().context_depth(), 0);
}

// connect only records a name, and verify judges it. The three objects cover a valid object
// without connections, a connection to an object of the wrong class, and an object already in the
// FATAL state.
TEST_F(ObjectTest, ControlChecksConnectionsAtLoad) {
  VRL1_OBJECT* p1 = add_object("P1", "PUMP", 10);
  VRL1_OBJECT* p2 = add_object("P2", "PUMP", 11);
  VRL1_OBJECT* g = add_object("G", "GHOST", 12);
  REPORT_CAPTURE english(2);
  for (VRL1_OBJECT* object : {p1, p2, g}) object->inherit_type_contents(model.types, model.names, model.domains);
  VRL1_VERIF_ENVIRONNEMENT env(model);
  // The connection is accepted although G is a GHOST and the interface wants a PUMP. An interface
  // name that the object lacks is the case refused at once, on the next line.
  EXPECT_TRUE(p1->connect(env, name("out"), name("G")));
  EXPECT_FALSE(p1->connect(env, name("nowhere"), name("P2")));
  // Inheriting GHOST and the refused connection may already have left reports, so their number is
  // kept and only those added by verify are compared below.
  const std::size_t before = english.labels().size();
  EXPECT_EQ(p2->verify(env), 0);  // No connection: the minimum is waived at load.
  EXPECT_EQ(p2->state, VRL1_OBJECT::CONTROLLED);
  EXPECT_EQ(p1->verify(env), 1);
  EXPECT_EQ(p1->state, VRL1_OBJECT::FAILED);
  const LINES reports = english.labels();
  EXPECT_EQ(LINES(reports.begin() + static_cast<long>(before), reports.end()),
            LINES{"The object G has not a suitable class for the interface out kind.\n\tRequired "
                  "class : PUMP\n\tResulted class : GHOST"});
  // After a failed verification the environment must be back at no current object and level 0,
  // since the same environment serves the next object.
  EXPECT_EQ(env.current_object(), nullptr);
  EXPECT_EQ(env.level(), 0);
  // FATAL outlasts verification: verify reports it and returns 1, but does not lower the state to
  // FAILED as it does for an ordinary error.
  p1->state = VRL1_OBJECT::FATAL;
  EXPECT_EQ(p1->verify(env), 1);
  EXPECT_EQ(p1->state, VRL1_OBJECT::FATAL);
  EXPECT_EQ(english.labels().back(), "Fatal error in an object local rule : destroy the object.");
}

// Names are held in several places: the object, the connection lists of other objects, its own
// list when it is connected to itself, and the owner of its variables and interfaces. A rename has
// to reach them all.
TEST_F(ObjectTest, RenameReachesEveryInterfaceList) {
  VRL1_OBJECT* p1 = add_object("P1", "PUMP", 10);
  VRL1_OBJECT* p2 = add_object("P2", "PUMP", 11);
  // P3 takes part in no connection. It is there to be the last object when the first one is
  // removed below.
  add_object("P3", "PUMP", 12);
  for (unsigned int k = 1; k <= model.objects.count(); ++k)
    model.objects.at(k)->inherit_type_contents(model.types, model.names, model.domains);
  VRL1_VERIF_ENVIRONNEMENT env(model);
  // P1 is connected to itself, so the rename must also update the list of the object being
  // renamed.
  p1->connect(env, name("out"), name("P1"));
  p1->connect(env, name("out"), name("P2"));
  p2->connect(env, name("out"), name("P1"));
  model.objects.rename_object(name("P1"), name("MAIN"));
  EXPECT_EQ(model.objects.find_by_name(name("P1")), nullptr);
  VRL1_OBJECT* main_pump = model.objects.find_by_name(name("MAIN"));
  ASSERT_EQ(main_pump, model.objects.at(1));  // Renamed in place.
  EXPECT_EQ(texts(main_pump->interfaces.find_by_name(name("out"))->objects), (LINES{"MAIN", "P2"}));
  // P2 was not renamed itself, so this checks the references held by another object.
  EXPECT_EQ(texts(object_named("P2")->interfaces.find_by_name(name("out"))->objects), LINES{"MAIN"});
  EXPECT_EQ(text(main_pump->interfaces.find_by_name(name("out"))->owner), "MAIN");
  EXPECT_EQ(text(main_pump->variables.owner(main_pump->variables.find_number(name("speed")))), "MAIN");

  // Removal moves the last object into the freed place; the caller clears references.
  model.objects.remove_object(main_pump);
  // Replacing by name 0 takes the entry out of the list instead of leaving an empty one: P2's
  // list, which held only MAIN, ends with a count of 0.
  model.objects.replace_in_interfaces(name("MAIN"), 0, false);
  ASSERT_EQ(model.objects.count(), 2u);
  // The objects were MAIN, P2, P3. Removing the first puts P3 in place 1 and leaves P2 in place 2,
  // and the search by name must follow that move.
  EXPECT_EQ(text(model.objects.at(1)->name), "P3");
  EXPECT_EQ(model.objects.find_by_name(name("P3")), model.objects.at(1));
  EXPECT_EQ(object_named("P2")->interfaces.find_by_name(name("out"))->objects.count(), 0u);
}

// Covers copying connections between two objects of one type, then merging a second definition
// into a system object. Both compare interfaces by name and role.
TEST_F(ObjectTest, ConnectionsAcrossObjects) {
  VRL1_OBJECT* a = add_object("A", "PUMP", 10, true);
  VRL1_OBJECT* b = add_object("B", "PUMP", 11);
  for (VRL1_OBJECT* object : {a, b}) object->inherit_type_contents(model.types, model.names, model.domains);
  VRL1_VERIF_ENVIRONNEMENT env(model);
  a->connect(env, name("out"), name("B"));
  // Only A is connected at this point, so the lists of "out" differ. After the copy the same call
  // gives true.
  EXPECT_FALSE(b->same_connections(*a, 4));
  b->copy_connections_from(*a);
  EXPECT_TRUE(b->same_connections(*a, 4));
  EXPECT_FALSE(b->same_connections(*a, 2));  // No interface with that role bit.

  // A system object declared again takes the new definition's variables and connections.
  VRL1_OBJECT again(at(30), name("A"), name("PUMP"), true);
  again.add_variable(variable("extra", V::ATTRIBUT, D_INTEGER, 31), model.names);
  VRL0_INTERFACE out(at(31), name("out"));
  // A held only B before the merge. The result A, B is the new list in its own order, so the lists
  // are replaced and not appended to one another.
  out.add_objects(names({"A", "B"}), model.names);
  out.role = 8;
  again.add_interface(out, model.names);
  EXPECT_EQ(a->merge_from(again, model.names, model.domains), 0);
  EXPECT_NE(a->find_variable(name("extra")), nullptr);
  EXPECT_EQ(texts(a->interfaces.find_by_name(name("out"))->objects), (LINES{"A", "B"}));
  // The role follows the new definition as well: 4, inherited from PUMP, becomes 8.
  EXPECT_EQ(a->interfaces.find_by_name(name("out"))->role, 8);
}

// Interfaces and variables share one set of names within an object. Both collisions are refused,
// return 1, count in errors, and cite the line of the earlier declaration: 3 for "in" and 2 for
// "speed".
TEST_F(ObjectTest, InterfaceAdderDuplicates) {
  REPORT_CAPTURE english(2);
  VRL1_OBJECT object(at(1), name("O"), name("PUMP"), false);
  object.add_variable(variable("speed", V::CONSTANT, 0, 2), model.names);
  EXPECT_EQ(object.add_interface(VRL0_INTERFACE(at(3), name("in")), model.names), 0);
  EXPECT_EQ(object.add_interface(VRL0_INTERFACE(at(4), name("in")), model.names), 1);
  EXPECT_EQ(object.add_interface(VRL0_INTERFACE(at(5), name("speed")), model.names), 1);
  EXPECT_EQ(object.errors, 2);
  EXPECT_EQ(english.labels(), (LINES{"The interface 'in' name has already been defined in kb.vl(3).",
                                     "The interface speed name has already been used for a variable in kb.vl(2)."}));
}

// The order is inherit, verify, instantiate. With an empty group table instantiation stops after
// the variables; with a group selected it goes on to INSTANTIATED.
TEST_F(ObjectTest, InstantiationStatesAndReset) {
  VRL1_OBJECT* p1 = add_object("P1", "PUMP", 10);
  p1->inherit_type_contents(model.types, model.names, model.domains);
  VRL1_VERIF_ENVIRONNEMENT check(model);
  EXPECT_EQ(p1->verify(check), 0);
  VRL0_INST_ENVIRONNEMENT env(model, false);
  EXPECT_EQ(p1->instantiate(env, 1, VRL_HNAME_TAB()), 0);
  EXPECT_EQ(p1->state, VRL1_OBJECT::INSTANTIATED_VARIABLES);
  EXPECT_EQ(p1->find_variable(name("leak"))->state, 3);
  EXPECT_EQ(p1->find_variable(name("speed"))->state, 2);  // Constants get their values elsewhere.
  VRL_HNAME_TAB groups;
  // Name 0 stands for the empty group, so the table is no longer empty and the full instantiation
  // is run.
  groups.add(0);
  // The reset goes back to CONTROLLED and no further, so the object can be instantiated again
  // without a new inheritance or verification.
  p1->reset_instantiation();
  EXPECT_EQ(p1->state, VRL1_OBJECT::CONTROLLED);
  EXPECT_EQ(p1->instantiate(env, 1, groups), 0);
  EXPECT_EQ(p1->state, VRL1_OBJECT::INSTANTIATED);
  EXPECT_EQ(env.current_object(), nullptr);
  EXPECT_EQ(main_reporter().context_depth(), 0);
}

// The object's own "leak" carries data for G1 and G2. Selecting G2 keeps the data with that group
// alone, and selecting G3 leaves no group, so the data go.
TEST_F(ObjectTest, InstantiationFiltersTheGroupsOfReliabilityData) {
  VRL1_OBJECT* p1 = add_object("P1", "PUMP", 10);
  V leak = variable("leak", V::FAILURE, 0, 11);
  VRL_FIAB_DATA data(at(11));
  data.set_groups(names({"G1", "G2"}), model.names);
  leak.set_fiab_data(data, model.names);
  p1->add_variable(leak, model.names);
  p1->inherit_type_contents(model.types, model.names, model.domains);
  VRL1_VERIF_ENVIRONNEMENT check(model);
  p1->verify(check);
  VRL0_INST_ENVIRONNEMENT env(model, false);
  VRL_HNAME_TAB selected;
  selected.add(name("G2"));
  p1->instantiate(env, 1, selected);
  // This pointer is read again after the reset and the second instantiation, so it relies on the
  // variable staying at the same address through both.
  VRL1_VARIABLE* kept = p1->variables.find_by_name(name("leak"));
  ASSERT_NE(kept->order0_fiab_data(), nullptr);
  EXPECT_EQ(texts(kept->order0_fiab_data()->groups), LINES{"G2"});
  p1->reset_instantiation();
  p1->verify(check);
  VRL_HNAME_TAB other;
  other.add(name("G3"));
  p1->instantiate(env, 1, other);
  EXPECT_EQ(kept->order0_fiab_data(), nullptr);  // No group left: the data are dropped.
}

// filter_groups edits the list in place and returns whether the holder of the list is still
// selected.
TEST(GroupFilter, KeepsSelectedGroupsOnly) {
  struct CASE {
    std::vector<std::uint32_t> groups;
    std::vector<std::uint32_t> selected;
    std::vector<std::uint32_t> kept;
    bool not_empty;
  };
  // In the first case 1 is not selected, so 4 takes its place and gives 4, 2, 3. Then 4 and 2
  // stay, and 3 is dropped from the end, leaving 4, 2. The last case shows that duplicates are
  // kept and not merged.
  const CASE cases[] = {
      {{1, 2, 3, 4}, {2, 4}, {4, 2}, true},  // The last name moves into a freed place.
      {{1, 3}, {2}, {}, false},
      {{}, {2}, {}, false},
      {{}, {0, 2}, {}, true},  // A rule without groups needs the empty group name.
      {{5, 5, 6}, {5}, {5, 5}, true},
  };
  for (const CASE& c : cases) {
    VRL1_HELD_NAMES groups;
    for (std::uint32_t g : c.groups) groups.append(g);
    VRL_HNAME_TAB selected;
    for (std::uint32_t g : c.selected) selected.add(g);
    EXPECT_EQ(filter_groups(groups, selected), c.not_empty);
    std::vector<std::uint32_t> kept;
    for (unsigned int k = 1; k <= groups.count(); ++k) kept.push_back(*groups.at(k));
    EXPECT_EQ(kept, c.kept);
  }
}

// One object is printed in two languages and with both values of the last flag, and then again as
// a system object.
TEST_F(ObjectTest, TextForms) {
  VRL1_OBJECT* p1 = add_object("P1", "PUMP", 10);
  p1->set_label(name("main pump"), model.names);
  V level = variable("level", V::ATTRIBUT, D_INTEGER, 11);
  level.set_default_value(at(11), integer(4), model.names);
  p1->add_variable(level, model.names);
  VRL1_INTER_RULE raise(at(12), name("raise"));
  raise.then_action = assign("level", integer(5));
  p1->add_inter_rule(raise, model.names);
  p1->inherit_type_contents(model.types, model.names, model.domains);
  VRL1_VERIF_ENVIRONNEMENT env(model);
  // No object P2 exists in this model. The connection is still recorded and printed, since the
  // text form needs only the name.
  p1->connect(env, name("out"), name("P2"));
  struct CASE {
    int language;
    bool order1;
    const char* text;
  };
  // With order1 set, the object's own variable and rule are printed and the inherited variables
  // are left out. Without it, the inherited "speed" and "leak" appear as well and the rule does
  // not. The connection is printed in both.
  const CASE cases[] = {
      {1, true,
       "OBJET P1 EST_UN PUMP;\n\tDESCRIPTION \"main pump\";\n\tINTERFACE\n\t  out\n\t\t= P2;\n"
       "\tATTRIBUT\n\t  level\n\t\tDOMAINE ENTIER\n\t\t= 4;\n"
       "\tINTERACTION\n\t  raise\n\t\tALORS level <-- 5;\n"},
      {2, false,
       "OBJECT P1 IS_A PUMP;\n\tDESCRIPTION \"main pump\";\n\tINTERFACE\n\t  out\n\t\t= P2;\n"
       "\tCONSTANT\n\t  speed\n\t\tDOMAIN REAL\n\t\t= 1.5;\n"
       "\t(*FAILURE*)\n\tATTRIBUTE\n\t  leak;\n"
       "\tATTRIBUTE\n\t  level\n\t\tDOMAIN INTEGER\n\t\t= 4;\n"},
  };
  for (const CASE& c : cases) {
    // The language of the active capture also chooses the keywords of the text, so it must be
    // alive while write_text runs.
    REPORT_CAPTURE in(c.language);
    std::ostringstream out;
    p1->write_text(out, model.domains, model.names, model.expressions, nullptr, false, c.order1);
    EXPECT_EQ(out.str(), c.text);
  }
  p1->kind = VRL1_OBJECT::SYSTEM;
  REPORT_CAPTURE english(2);
  std::ostringstream out;
  p1->write_text(out, model.domains, model.names, model.expressions, nullptr, false, true);
  // The first 30 characters are the header line of 28, its line break included, then the tab and
  // the first letter of DESCRIPTION. The rest does not depend on the kind being tested.
  EXPECT_EQ(out.str().substr(0, 30), "SYSTEM_OBJECT P1 IS_A PUMP;\n\tD");
}

// write_xml gives one element per object, while write_xml_in_class groups the objects under their
// class.
TEST_F(ObjectTest, XmlForms) {
  VRL1_OBJECT* p1 = add_object("P1", "PUMP", 10);
  VRL1_OBJECT* p2 = add_object("P2", "PUMP", 11);
  for (VRL1_OBJECT* object : {p1, p2}) object->inherit_type_contents(model.types, model.names, model.domains);
  VRL1_VERIF_ENVIRONNEMENT env(model);
  p1->connect(env, name("out"), name("P2"));
  XML_NODE answer("ANSWER");
  p1->write_xml(answer, env, 0x1D8 | 0x40, 0x60, 0x100);
  p2->write_xml(answer, env, 0x110, 0x1000, 0x100);  // Nothing but its name: left out.
  std::ostringstream out;
  answer.write(out, 0);
  EXPECT_EQ(out.str(),
            "<ANSWER>\n\t<OBJECT>\n\t\t<NAME>P1</NAME>\n\t\t<CLASS>PUMP</CLASS>\n"
            "\t\t<INTERFACE>\n\t\t\t<NAME>out</NAME>\n\t\t\t<OBJECT>P2</OBJECT>\n\t\t</INTERFACE>\n\t</OBJECT>\n</ANSWER>\n");
  p2->set_label(name("spare"), model.names);
  XML_NODE listing("ANSWER");
  // Both calls write to the same parent. The second finds the CLASS element for PUMP already there
  // and adds P2 to it, and only the labelled object gets a LABEL attribute.
  p1->write_xml_in_class(listing, model.names);
  p2->write_xml_in_class(listing, model.names);
  std::ostringstream classes;
  listing.write(classes, 0);
  EXPECT_EQ(classes.str(),
            "<ANSWER>\n\t<CLASS>\n\t\t<NAME>PUMP</NAME>\n\t\t<OBJECT>P1</OBJECT>\n"
            "\t\t<OBJECT LABEL=\"spare\">P2</OBJECT>\n\t</CLASS>\n</ANSWER>\n");
}

}  // namespace
