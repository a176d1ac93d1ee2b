// vrl_inter_test.cpp: interface declarations and order-0 interfaces: setters, the
// checks of declarations and of connections with their cardinality, the connection
// list operations, and the text and XML forms.
#include "model/vrl_inter.h"

#include <sstream>
#include <string>
#include <utility>

#include "typobj_fixture.h"
#include "utils/xml_node.h"

namespace {

using InterfaceTest = TYPOBJ_FIXTURE;

// A declaration takes a second kind or cardinality, reports the duplication and keeps the later
// value. An object's interface, which holds connections, refuses a kind with a report and ignores
// a cardinality silently.
TEST_F(InterfaceTest, SettersAndKindOnAnObjectInterface) {
  REPORT_CAPTURE english(2);
  VRL1_INTERFACE declared(at(2), name("in"));
  EXPECT_EQ(declared.set_kind(name("PUMP"), model.names), 0);
  // Returns 1 for the duplication but still stores the new kind, as the VALVE read back below
  // shows.
  EXPECT_EQ(declared.set_kind(name("VALVE"), model.names), 1);
  // The pair -1, -1 stands for no cardinality, so the next call does not count as a duplication.
  EXPECT_EQ(declared.set_cardinality(-1, -1, model.names), 1);
  EXPECT_EQ(declared.set_cardinality(1, 2, model.names), 1);  // No cardinality was set before.
  // The result tells the cases apart: 1 when no cardinality was set before, 2 when one was. Only
  // this call makes a CARDINAL report, and its values 0 and -1 are the ones kept.
  EXPECT_EQ(declared.set_cardinality(0, -1, model.names), 2);
  EXPECT_EQ(text(declared.kind), "VALVE");
  EXPECT_EQ(declared.card_min, 0);
  EXPECT_EQ(declared.card_max, -1);
  VRL0_INTERFACE connections(at(3), name("in"));
  EXPECT_EQ(connections.set_kind(name("PUMP"), model.names), 1);
  EXPECT_EQ(connections.set_cardinality(1, 1, model.names), 0);  // Ignored.
  EXPECT_EQ(english.labels(), (LINES{"Kind duplication in in.", "CARDINAL duplication in in.",
                                     "KIND definition of the interface 'in' is prohibited"}));
}

// Follows the order of the list and the `changed` flag through each operation. The flag is set to
// 0 by hand before a step that checks it, because the operations raise it and do not lower it.
TEST_F(InterfaceTest, ConnectionListOperations) {
  REPORT_CAPTURE english(2);
  VRL0_INTERFACE in(at(1), name("in"));
  EXPECT_EQ(in.add_objects(names({"a", "b", "c"}), model.names), 0);
  EXPECT_EQ(in.changed, 1);
  // The duplicate is reported and not added, so the list keeps its three names.
  EXPECT_EQ(in.add_object(name("a"), model.names), 1);
  EXPECT_EQ(english.labels(), LINES{"The object 'a' has already been defined in the interface in"});
  EXPECT_EQ(texts(in.objects), (LINES{"a", "b", "c"}));

  in.changed = 0;
  in.remove_objects(names({"x"}));
  EXPECT_EQ(in.changed, 0);  // Not connected: nothing changes.
  in.replace_object(name("a"), name("c"));  // Already connected: the first goes, the last moves in.
  EXPECT_EQ(texts(in.objects), (LINES{"c", "b"}));
  EXPECT_EQ(in.changed, 1);
  // The new name is not connected yet, so it takes the place of the old one and the order of the
  // others is kept.
  in.replace_object(name("b"), name("d"));
  EXPECT_EQ(texts(in.objects), (LINES{"c", "d"}));
  in.remove_objects(names({"c"}));
  in.add_object(name("c"), model.names);
  EXPECT_EQ(texts(in.objects), (LINES{"d", "c"}));  // Connected again at the end.

  VRL0_INTERFACE same(at(1), name("in"));
  same.add_objects(names({"c", "d"}), model.names);
  in.changed = 0;
  // The lists are compared without regard to order: c, d against d, c is no change, so the flag
  // stays 0 and the list keeps its own order.
  in.copy_connections_from(&same);
  EXPECT_EQ(in.changed, 0);
  EXPECT_EQ(texts(in.objects), (LINES{"d", "c"}));
  VRL0_INTERFACE other(at(1), name("in"));
  other.add_objects(names({"e"}), model.names);
  in.copy_connections_from(&other);
  EXPECT_EQ(texts(in.objects), LINES{"e"});
  EXPECT_EQ(in.changed, 1);
  in.changed = 0;
  // A null source counts as an empty list: the connections go and the flag is raised.
  in.copy_connections_from(nullptr);
  EXPECT_EQ(in.objects.count(), 0u);
  EXPECT_EQ(in.changed, 1);
}

// A type PIPE declaring "in" of kind FLUID; objects of FLUID, WATER (a FLUID) and ROCK.
class Cardinality : public TYPOBJ_FIXTURE {
 protected:
  // The fluids are objects of WATER while the declarations ask for FLUID, so a connection is
  // accepted only through the inherited type. The stone has a type unrelated to FLUID, for the
  // refused case.
  void SetUp() override {
    TYPOBJ_FIXTURE::SetUp();
    add_type("FLUID", 1);
    add_type("WATER", 2, {"FLUID"});
    add_type("ROCK", 3);
    add_type("PIPE", 4);
    inherit_all();
    for (const char* fluid : {"f1", "f2", "f3", "f4"}) model.objects.insert(VRL1_OBJECT(name(fluid), name("WATER"), false));
    model.objects.insert(VRL1_OBJECT(name("stone"), name("ROCK"), false));
  }
  // Checks "in" holding `connected` against a declaration of kind `kind` and cardinality
  // [min, max]; the English reports.
  LINES check(const char* kind, int min, int max, std::initializer_list<const char*> connected, int mode,
              std::uint8_t role = 1) {
    VRL1_TYPE* pipe = type_named("PIPE");
    // The fixture's PIPE is used again by every call within a test, so the previous declaration of
    // "in" must go before the new one is added.
    pipe->interfaces.clear();
    pipe->add_interface(declaration("in", kind, min, max), model.names);
    VRL0_INTERFACE in(at(9), name("in"));
    // verify finds the declaration through the type named here; without one of the same name in
    // that type it can check neither kind nor cardinality.
    in.origin = name("PIPE");
    in.role = role;
    in.add_objects(names(connected), model.names);
    // Created after the connections are added, so that the labels and the count compared below
    // come from verify alone.
    REPORT_CAPTURE english(2);
    VRL1_VERIF_ENVIRONNEMENT env(model);
    const int found = in.verify(env, mode);
    // Every report made by verify must count as one error in its result.
    EXPECT_EQ(found, static_cast<int>(english.labels().size()));
    // The contexts that verify opens must be closed again on every path, including those that
    // report errors; one left open would appear in later reports.
    EXPECT_EQ(main_reporter().context_depth(), 0);
    return english.labels();
  }
};

// Compares the number of connections with [min, max], where -1 as maximum means no upper limit.
// The mode and the role decide whether the minimum counts, and the wording depends on which bounds
// are in force.
TEST_F(Cardinality, BothModesWithInfinity) {
  // Used when minimum and maximum are equal and both apply: one required number instead of a
  // range.
  const char* too_many = "Unsuitable quantity of objects in the interface in.\n\tRequired : 2.\n\tResult : 3";
  EXPECT_EQ(check("FLUID", 2, 2, {"f1", "f2"}, 2), LINES{});
  EXPECT_EQ(check("FLUID", 2, 2, {"f1", "f2", "f3"}, 2), LINES{too_many});
  // The same declaration in mode 0 has its minimum waived, so 2 to 2 becomes 0 to 2 and the report
  // uses the wording for a range.
  EXPECT_EQ(check("FLUID", 2, 2, {"f1", "f2", "f3"}, 0),
            LINES{"Quantity of objects out of boundaries for the interface in.\n\tRequired Minimum : 0.\n\tRequired "
                  "Maximum : 2.\n\tResult : 3"});
  EXPECT_EQ(check("FLUID", 1, -1, {}, 0), LINES{});  // Control at load waives the minimum.
  EXPECT_EQ(check("FLUID", 1, -1, {}, 2),
            LINES{"Too few objects in the interface in.\n\tRequired minimum : 1.\n\tResult: 0"});
  EXPECT_EQ(check("FLUID", 1, -1, {}, 2, 8), LINES{});     // Temporary role.
  EXPECT_EQ(check("FLUID", 1, -1, {}, 1, 0x41), LINES{});  // Changed by DO algorithms.
  // The role that excuses an empty interface in mode 1 does not excuse it in mode 2, where the
  // minimum of 1 is reported.
  EXPECT_EQ(check("FLUID", 1, -1, {}, 2, 0x41).size(), 1u);
  EXPECT_EQ(check("FLUID", 1, 3, {"f1", "f2", "f3", "f4"}, 2),
            LINES{"Quantity of objects out of boundaries for the interface in.\n\tRequired Minimum : 1.\n\tRequired "
                  "Maximum : 3.\n\tResult : 4"});
  // With both bounds at -1 no cardinality is declared and any number of objects is accepted.
  EXPECT_EQ(check("FLUID", -1, -1, {"f1", "f2", "f3", "f4"}, 2), LINES{});
}

TEST_F(Cardinality, ConnectedObjectsMustExistAndBeOfTheKind) {
  // The reports follow the order of the connections: f1 passes, ghost is not an object of the
  // model, and stone exists but is a ROCK. One bad name does not stop the check of the next.
  EXPECT_EQ(check("FLUID", -1, -1, {"f1", "ghost", "stone"}, 2),
            (LINES{"The object ghost is not defined in model",
                   "The object stone has not a suitable class for the interface in kind.\n\tRequired class : "
                   "FLUID\n\tResulted class : ROCK"}));
  // One object against a required 2, yet no quantity report: the missing kind is reported instead.
  // The objects are still checked, against an empty class name, so f1 is refused too.
  EXPECT_EQ(check(nullptr, 2, 2, {"f1"}, 2),
            (LINES{"The class of the interface in slot KIND is not defined.",
                   "The object f1 has not a suitable class for the interface in kind.\n\tRequired class : \n\tResulted "
                   "class : WATER"}));
  // Built by hand because check() always declares the interface it verifies. PIPE declares "in"
  // but not "out", which gives one report and ends the control.
  VRL0_INTERFACE undeclared(at(9), name("out"));
  undeclared.origin = name("PIPE");
  REPORT_CAPTURE english(2);
  VRL1_VERIF_ENVIRONNEMENT env(model);
  EXPECT_EQ(undeclared.verify(env, 2), 1);
  EXPECT_EQ(english.labels(), LINES{"The interface out is not defined in the object class."});
  EXPECT_EQ(english.contexts(1), LINES{"During the control of the interface out,"});
}

// A long list is added in one pass (a look-up per name in the list held grew with the
// square of the names): duplicates within the list and against the names already held
// are reported once each, and the first of each name keeps its place.
TEST_F(InterfaceTest, LongConnectionListInOnePass) {
  REPORT_CAPTURE english(2);
  VRL0_INTERFACE in(at(1), name("in"));
  ASSERT_EQ(in.add_objects(names({"held"}), model.names), 0);
  constexpr unsigned int COUNT = 200000;
  VRL1_NAME_LIST list{4};
  // The names p0 to p199999 are all different; the two appended after the loop are the only
  // duplicates, one within the list and one against the name already held.
  for (unsigned int k = 0; k < COUNT; ++k) list.append(name(("p" + std::to_string(k)).c_str()));
  list.append(name("p7"));
  list.append(name("held"));
  // The result is the number of names refused.
  EXPECT_EQ(in.add_objects(list, model.names), 2);
  EXPECT_EQ(english.labels(), (LINES{"The object 'p7' has already been defined in the interface in",
                                     "The object 'held' has already been defined in the interface in"}));
  // "held" comes first and the 200000 different names follow, so p0 is at position 2, p7 at 9 and
  // the last name at COUNT + 1.
  ASSERT_EQ(in.objects.count(), COUNT + 1);
  EXPECT_EQ(text(*in.objects.at(1)), "held");
  EXPECT_EQ(text(*in.objects.at(9)), "p7");
  EXPECT_EQ(text(*in.objects.at(COUNT + 1)), "p" + std::to_string(COUNT - 1));
}

// The type called "in" makes the interface name collide with a class. That collision is reported
// but not counted in the result of verify.
TEST_F(InterfaceTest, DeclarationChecks) {
  add_type("PUMP", 1);
  add_type("in", 2);
  struct CASE {
    const char* kind;
    std::uint8_t role;
    // The type a declaration was inherited from, or 0 when it is the type's own. With an origin,
    // neither the missing kind nor the name collision is reported, but the role still is.
    std::uint32_t origin;
    LINES reports;
  };
  const CASE cases[] = {
      {"PUMP", 0, 0, {"The interface in has the same name as a class."}},
      {"NOWHERE", 0, 0, {"The class NOWHERE is not defined in the model.", "The interface in has the same name as a class."}},
      {nullptr, 0, 0, {"The KIND definition is mandatory for the interface in."}},
      {nullptr, 0, name("PUMP"), {}},  // Inherited declarations were checked in their type.
      {"PUMP", 2, name("PUMP"), {"The interface 'in' slot ROLE can't be defined as DESIGN."}},
  };
  for (const CASE& c : cases) {
    REPORT_CAPTURE english(2);
    VRL1_VERIF_ENVIRONNEMENT env(model);
    VRL1_INTERFACE in = declaration("in", c.kind, -1, -1);
    in.role = c.role;
    in.origin = c.origin;
    // One label is taken off where the name collision is expected: an own declaration that names a
    // kind. For NOWHERE that is 2 labels and a result of 1. Without a kind the collision is not
    // reported at all, so nothing is taken off.
    const int warnings = c.kind && std::string(c.kind) != "" && c.origin == 0 ? 1 : 0;
    EXPECT_EQ(in.verify(env), static_cast<int>(c.reports.size()) - warnings);
    EXPECT_EQ(english.labels(), c.reports);
    // verify fills in a role left at 0 with 1; a role already given stays, even the 2 that it
    // reports.
    EXPECT_EQ(in.role, c.role ? c.role : 1);
  }
}

// The three declarations cover the ways to write a cardinality: 0 and -1 give a range up to
// infinity, 2 and 2 a single number, 1 and 3 a plain range. Label, edition and role are written
// when they are set.
TEST_F(InterfaceTest, DeclarationTextAndXmlForms) {
  VRL1_INTERFACE in = declaration("in", "FLUID", 0, -1);
  in.label = name("inlet");
  in.edition = 8;
  in.role = 4;
  VRL1_INTERFACE pair = declaration("pair", "FLUID", 2, 2);
  VRL1_INTERFACE range = declaration("range", "FLUID", 1, 3);
  struct CASE {
    const VRL1_INTERFACE* declared;
    int language;
    const char* text;
  };
  const CASE cases[] = {
      {&in, 1,
       "\t  in GENRE FLUID\n\t\tCARDINAL 0 JUSQUA INFINI\n\t\tEDITION OBLIGATOIRE, NON VISIBLE, NON MODIFIABLE\n\t\tROLE REFERENCE\n\t\tLIBELLE \"inlet\";\n"},
      {&in, 2,
       "\t  in KIND FLUID\n\t\tCARDINAL 0 TO INFINITY\n\t\tEDITION MANDATORY, NOT VISIBLE, NOT MODIFIABLE\n\t\tROLE REFERENCE\n\t\tLABEL \"inlet\";\n"},
      {&pair, 2, "\t  pair KIND FLUID\n\t\tCARDINAL 2;\n"},
      {&range, 1, "\t  range GENRE FLUID\n\t\tCARDINAL 1 JUSQUA 3;\n"},
  };
  for (const CASE& c : cases) {
    REPORT_CAPTURE in_language(c.language);
    std::ostringstream out;
    c.declared->write_text(out, model.names);
    EXPECT_EQ(out.str(), c.text);
  }
  XML_NODE node("CLASS");
  // The mask chooses the parts: 0x1F8 writes all those set on "in", while 0x40 writes just the
  // kind of "range". The name comes out with either.
  in.write_xml(node, model.names, 0x1F8);
  range.write_xml(node, model.names, 0x40);
  std::ostringstream out;
  node.write(out, 0);
  EXPECT_EQ(out.str(),
            "<CLASS>\n\t<INTERFACE>\n\t\t<NAME>in</NAME>\n\t\t<LABEL>inlet</LABEL>\n\t\t<ROLE>REFERENCE</ROLE>\n"
            "\t\t<EDITION>OBLIGATOIRE</EDITION>\n\t\t<KIND>FLUID</KIND>\n\t\t<CARDINALITY_MIN>0</CARDINALITY_MIN>\n"
            "\t\t<CARDINALITY_MAX>INFINI</CARDINALITY_MAX>\n\t</INTERFACE>\n"
            "\t<INTERFACE>\n\t\t<NAME>range</NAME>\n\t\t<KIND>FLUID</KIND>\n\t</INTERFACE>\n</CLASS>\n");
}

// An object's interface holds no kind or cardinality of its own. For the XML form they are read
// from the declaration in the type named by `origin`, which is why write_xml needs the
// environment; the text form writes just the label and the connections.
TEST_F(InterfaceTest, ObjectInterfaceForms) {
  add_type("PIPE", 1)->add_interface(declaration("in", "FLUID", 1, -1), model.names);
  VRL0_INTERFACE in(at(3), name("in"));
  in.origin = name("PIPE");
  in.label = name("inlet");
  in.add_objects(names({"f1", "odd name"}), model.names);
  // Has no origin, so no declaration can be found for it: its node holds the name alone.
  VRL0_INTERFACE loose(at(4), name("loose"));
  loose.add_objects(names({"f2"}), model.names);
  VRL1_VERIF_ENVIRONNEMENT env(model);
  XML_NODE node("OBJECT");
  in.write_xml(node, env, 0x1C0);
  // The same interface with a narrower mask: the connected objects remain, kind and cardinality
  // are left out.
  in.write_xml(node, env, 0x100);
  loose.write_xml(node, env, 0x80);
  std::ostringstream xml;
  node.write(xml, 0);
  EXPECT_EQ(xml.str(),
            "<OBJECT>\n\t<INTERFACE>\n\t\t<NAME>in</NAME>\n\t\t<KIND>FLUID</KIND>\n\t\t<CARDINALITY_MIN>1</CARDINALITY_MIN>\n"
            "\t\t<CARDINALITY_MAX>INFINI</CARDINALITY_MAX>\n\t\t<OBJECT>f1</OBJECT>\n\t\t<OBJECT>odd name</OBJECT>\n"
            "\t</INTERFACE>\n"
            "\t<INTERFACE>\n\t\t<NAME>in</NAME>\n\t\t<OBJECT>f1</OBJECT>\n\t\t<OBJECT>odd name</OBJECT>\n\t</INTERFACE>\n"
            "\t<INTERFACE>\n\t\t<NAME>loose</NAME>\n\t</INTERFACE>\n</OBJECT>\n");
  // In the text form "odd name" needs bars to stay one name; in the XML form above it has a node
  // of its own and is written plain.
  for (int language : {1, 2}) {
    REPORT_CAPTURE in_language(language);
    std::ostringstream text;
    in.write_text(text, model.names);
    EXPECT_EQ(text.str(), language == 1 ? "\t  in\n\t\tLIBELLE \"inlet\"\n\t\t= f1 |odd name|;\n"
                                        : "\t  in\n\t\tLABEL \"inlet\"\n\t\t= f1 |odd name|;\n");
  }
}

// Marking one declaration sets the bit 0x40 in its role, and in that of the types and objects
// below it. It follows inheritance, not the interface name: OTHER declares an "in" too and stays
// unmarked, as does its object.
TEST_F(InterfaceTest, MarkingAsChangedByDoAlgorithmsReachesChildTypesAndObjects) {
  add_type("PIPE", 1)->add_interface(declaration("in", "PIPE", -1, -1), model.names);
  add_type("WATER_PIPE", 2, {"PIPE"});
  add_type("OTHER", 3)->add_interface(declaration("in", "PIPE", -1, -1), model.names);
  inherit_all();
  for (const char* object_name : {"p", "w", "o"}) {
    const char* type_name = object_name[0] == 'p' ? "PIPE" : object_name[0] == 'w' ? "WATER_PIPE" : "OTHER";
    VRL1_OBJECT object(at(5), name(object_name), name(type_name), false);
    // Gives the object its interfaces from its type; role_of would find no "in" to read without
    // them.
    object.inherit_type_contents(model.types, model.names, model.domains);
    model.objects.insert(object);
  }
  VRL0_INST_ENVIRONNEMENT env(model, false);
  VRL1_INTERFACE_TAB& pipe = type_named("PIPE")->interfaces;
  VRL1_INTERFACE_TAB& water_pipe = type_named("WATER_PIPE")->interfaces;
  const unsigned int in = pipe.find_number(name("in"));
  // The child type shares its parent's declaration until the marking changes both.
  ASSERT_TRUE(water_pipe.shares(water_pipe.find_number(name("in")), pipe, in));
  EXPECT_EQ(pipe.mark_modified_by_od(in, env), 0);
  // Looks the object up in the model at each call, so it reads the stored object and not the local
  // one the loop inserted.
  auto role_of = [&](const char* object_name) {
    return model.objects.find_by_name(name(object_name))->interfaces.find_by_name(name("in"))->role;
  };
  auto declared_role = [&](const char* type_name) {
    return std::as_const(type_named(type_name)->interfaces).find_by_name(name("in"))->role;
  };
  EXPECT_EQ(declared_role("PIPE") & 0x40, 0x40);
  EXPECT_EQ(declared_role("WATER_PIPE") & 0x40, 0x40);
  EXPECT_EQ(declared_role("OTHER") & 0x40, 0);
  EXPECT_EQ(role_of("p") & 0x40, 0x40);
  EXPECT_EQ(role_of("w") & 0x40, 0x40);
  EXPECT_EQ(role_of("o") & 0x40, 0);
  pipe.at(in)->role = 0;
  pipe.at(in)->errors = 1;
  EXPECT_EQ(pipe.mark_modified_by_od(in, env), 1);  // A declaration with errors stops the marking.
  // The role was set to 0 above, so this bit comes from the second call: the declaration itself is
  // marked before its errors stop the rest.
  EXPECT_EQ(declared_role("PIPE") & 0x40, 0x40);
  EXPECT_EQ(std::as_const(pipe).owner(in), name("PIPE"));
  // The child's declaration now belongs to WATER_PIPE: the marking ended the sharing checked at
  // the start.
  EXPECT_EQ(std::as_const(water_pipe).owner(water_pipe.find_number(name("in"))), name("WATER_PIPE"));
}

}  // namespace
