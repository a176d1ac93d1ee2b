// vrl1_type_test.cpp: types: resolution of inheritance with its loops and missing
// parents, inheritance of variables and interfaces with the overload reports, the
// adders' duplicate reports, and the text and XML forms.
#include "model/vrl1_type.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "typobj_fixture.h"
#include "utils/xml_node.h"

namespace {

// One type to declare. The parent names may refer to types that come later in the table, to the
// type itself or to no type at all; resolving them is left to inherit_all().
struct TYPE_DECL {
  const char* name;
  std::vector<const char*> parents;
};

// One model and what resolving it must leave behind. `states` lists the expected state number per
// type; 3 is what a type reaches when its resolution succeeds, the value that
// DeepChainsResolveWithoutRecursion names INHERITED.
struct INHERITANCE_CASE {
  const char* title;
  std::vector<TYPE_DECL> types;  ///< In table order.
  std::vector<std::pair<const char*, int>> states;
  LINES reports;                 ///< English, in order.
};

// A fault stays with the types that cause it. In the two-type loop A and B both end in 6, but C,
// which only inherits from A, still reaches 3; likewise C reaches 3 below an A whose parent X is
// missing. The loop is reported for B before A, because resolving A enters B first and B is the
// one that meets A again. A parent named twice is reported without costing the type its state.
const INHERITANCE_CASE INHERITANCE_CASES[] = {
    {"own parent", {{"A", {"A"}}}, {{"A", 6}}, {"The class A is in an inheritance loop."}},
    {"two-type loop",
     {{"A", {"B"}}, {"B", {"A"}}, {"C", {"A"}}},
     {{"A", 6}, {"B", 6}, {"C", 3}},
     {"The class B is in an inheritance loop.", "The class A is in an inheritance loop."}},
    {"missing parent",
     {{"A", {"X"}}, {"C", {"A"}}},
     {{"A", 0}, {"C", 3}},
     {"The class X is not defined in the model."}},
    {"parent named twice", {{"A", {}}, {"B", {"A", "A"}}}, {{"A", 3}, {"B", 3}}, {"The name 'A' has already been used."}},
    {"chain declared child first", {{"C", {"B"}}, {"B", {"A"}}, {"A", {}}}, {{"A", 3}, {"B", 3}, {"C", 3}}, {}},
};

class Inheritance : public TYPOBJ_FIXTURE, public testing::WithParamInterface<INHERITANCE_CASE> {};

// Declares the types in case order, resolves them all at once and compares states and reports. The
// order of the reports matters, since the label lists are compared as sequences.
TEST_P(Inheritance, StatesAndReports) {
  const INHERITANCE_CASE& c = GetParam();
  REPORT_CAPTURE english(2);
  int line = 1;
  for (const TYPE_DECL& decl : c.types) add_type(decl.name, line++, decl.parents);
  inherit_all();
  for (const auto& [type_name, state] : c.states) EXPECT_EQ(type_named(type_name)->state, state) << type_name;
  EXPECT_EQ(english.labels(), c.reports);
  // Resolving a type opens a context and must close it on each way out, loops and missing parents
  // included; a context left open would show up in front of later, unrelated reports.
  EXPECT_EQ(main_reporter().context_depth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Types, Inheritance, testing::ValuesIn(INHERITANCE_CASES),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in a test
                           // name and needs the names to be unique, so two titles must not differ
                           // only by a blank and a hyphen. "two-type loop" becomes
                           // "two_type_loop".
                           std::string title = info.param.title;
                           for (char& ch : title)
                             if (ch == ' ' || ch == '-') ch = '_';
                           return title;
                         });

using TypeTest = TYPOBJ_FIXTURE;

// C is declared before its parent B, and B before A, so the table order gives no help. D reaches A
// twice, directly and through C and B, yet A stands once among its ancestors.
TEST_F(TypeTest, ResolutionFillsAncestorsChildrenAndDescendants) {
  REPORT_CAPTURE english(2);
  add_type("C", 1, {"B"});
  add_type("B", 2, {"A"});
  add_type("A", 3);
  add_type("D", 4, {"A", "C"});
  inherit_all();
  EXPECT_EQ(texts(type_named("C")->ancestors), (LINES{"A", "B"}));
  EXPECT_EQ(texts(type_named("D")->ancestors), (LINES{"A", "B", "C"}));
  EXPECT_EQ(texts(type_named("D")->parents), (LINES{"A", "C"}));
  // Children are the direct ones only: D counts for A because it names A itself, while C, two
  // levels down, appears only among the descendants.
  EXPECT_EQ(texts(type_named("A")->children), (LINES{"B", "D"}));
  EXPECT_EQ(texts(model.types.descendants_of(*type_named("A"))), (LINES{"B", "C", "D"}));
  EXPECT_EQ(texts(model.types.descendants_of(*type_named("B"))), (LINES{"C", "D"}));
  EXPECT_EQ(texts(model.types.descendants_of(*type_named("D"))), LINES{});
  // The relation runs upward only: D is a kind of B through C, though it does not name B, but B is
  // not a kind of its own child C.
  EXPECT_TRUE(type_named("D")->is_kind_of(name("B")));
  EXPECT_FALSE(type_named("B")->is_kind_of(name("C")));
  EXPECT_EQ(english.labels(), LINES{});
}

// Resolving A opens a context and goes on to B, which opens a second one and finds A still being
// resolved. The first report therefore carries both contexts, A outside and B inside; the second
// is made after B's context was closed and carries A's alone.
TEST_F(TypeTest, LoopReportsCarryTheResolvingContexts) {
  REPORT_CAPTURE english(2);
  add_type("A", 1, {"B"});
  add_type("B", 2, {"A"});
  inherit_all();
  EXPECT_EQ(english.contexts(1), (LINES{"During the resolving of the class A inheritance,",
                                        "During the resolving of the class B inheritance,"}));
  EXPECT_EQ(english.contexts(2), LINES{"During the resolving of the class A inheritance,"});
}

TEST_F(TypeTest, DeepChainsResolveWithoutRecursion) {
  // Declared from the deepest child up, so every resolution walks the whole chain.
  const int depth = 400;
  // The loop runs from k = 399 down to 0, so T399 is first in the table and names T398 as its
  // parent. T0 is declared last.
  for (int k = depth - 1; k >= 0; --k) {
    std::string own = "T" + std::to_string(k);
    std::string parent = "T" + std::to_string(k - 1);
    // At k = 0 the computed parent name would be "T-1", which no type has; the root must be
    // declared without a parent or the chain would start with a missing one.
    if (k == 0)
      add_type(own.c_str(), k + 1);
    else
      add_type(own.c_str(), k + 1, {parent.c_str()});
  }
  // One variable at the root is enough to show that the content of a type travels down all 399
  // levels, not just its list of ancestors.
  type_named("T0")->add_variable(variable("v", VRL1_VARIABLE::ATTRIBUT, D_INTEGER), model.names);
  inherit_all();
  const VRL1_TYPE* last = type_named(("T" + std::to_string(depth - 1)).c_str());
  EXPECT_EQ(last->state, VRL1_TYPE::INHERITED);
  EXPECT_EQ(last->ancestors.count(), static_cast<unsigned int>(depth - 1));
  ASSERT_NE(last->find_variable(name("v")), nullptr);
  // The origin is the type that defines the variable, T0, and not T398, from which T399 takes it
  // directly.
  EXPECT_EQ(text(last->variables.origin(last->variables.find_number(name("v")))), "T0");
}

// A second declaration of a variable first declared as an ATTRIBUT of D_INTEGER. A `domain` of 0
// means that the second declaration gives none.
struct REDECLARATION_CASE {
  int kind;
  int domain;
  const char* report;  ///< English, or null when merged.
};

// A second declaration is merged when its kind is the same and its domain is absent or equal;
// otherwise it is refused, counted in `errors` and leaves the first untouched. Either way the
// table keeps a single entry for the name.
TEST_F(TypeTest, VariableRedeclarationMergesOrIsRefused) {
  const REDECLARATION_CASE cases[] = {
      {VRL1_VARIABLE::ATTRIBUT, 0, nullptr},
      {VRL1_VARIABLE::ATTRIBUT, D_INTEGER, nullptr},
      {VRL1_VARIABLE::ATTRIBUT, D_REAL, "The variable 'v' name has already been defined in kb.vl(2)."},
      {VRL1_VARIABLE::CONSTANT, 0, "The variable 'v' name has already been defined in kb.vl(2)."},
  };
  for (const REDECLARATION_CASE& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.domain);
    REPORT_CAPTURE english(2);
    VRL1_TYPE type(at(1), name("PUMP"));
    type.add_variable(variable("v", VRL1_VARIABLE::ATTRIBUT, D_INTEGER, 2), model.names);
    VRL1_VARIABLE again = variable("v", c.kind, c.domain, 7);
    // The label serves as a marker: the first declaration has none, so `kept.label` tells
    // afterwards whether anything of the second one was taken over.
    again.label = name("second");
    const int reported = type.add_variable(again, model.names);
    ASSERT_EQ(type.variables.count(), 1u);
    const VRL1_VARIABLE& kept = *type.variables.at(1);
    if (c.report) {
      EXPECT_EQ(reported, 1);
      EXPECT_EQ(type.errors, 1);
      EXPECT_EQ(english.labels(), LINES{c.report});
      EXPECT_EQ(kept.label, 0u);
    } else {
      EXPECT_EQ(reported, 0);
      EXPECT_EQ(english.labels(), LINES{});
      EXPECT_EQ(text(kept.label), "second");
      EXPECT_EQ(kept.line, 7);
      EXPECT_EQ(type.variables.origin(1), 0u);  // The holder's own definition.
      EXPECT_EQ(kept.domain_code, D_INTEGER);
    }
  }
}

// The merged tables of a type take one block each, of room for what the merge can give:
// here every name of the parents and the type's own, the redefined one counted once.
TEST_F(TypeTest, InheritedTablesTakeOneBlockOfTheirSize) {
  VRL1_TYPE* base = add_type("BASE", 1);
  // A second parent makes this a real merge of two tables, so PUMP cannot simply take over the
  // table of a single parent.
  VRL1_TYPE* motor = add_type("MOTOR", 2);
  for (const char* variable_name : {"a", "b", "c"})
    base->add_variable(variable(variable_name, VRL1_VARIABLE::ATTRIBUT, D_INTEGER), model.names);
  motor->add_variable(variable("d", VRL1_VARIABLE::ATTRIBUT, D_INTEGER), model.names);
  base->add_interface(declaration("in", nullptr, 0, 1), model.names);
  VRL1_TYPE* pump = add_type("PUMP", 10, {"BASE", "MOTOR"});
  pump->add_variable(variable("b", VRL1_VARIABLE::ATTRIBUT, D_INTEGER, 11), model.names);  // Redefined.
  pump->add_variable(variable("e", VRL1_VARIABLE::ATTRIBUT, D_INTEGER, 12), model.names);
  pump->add_interface(declaration("out", nullptr, 0, 1), model.names);
  inherit_all();
  ASSERT_EQ(pump->state, VRL1_TYPE::INHERITED);
  // BASE gives a, b and c, MOTOR gives d, PUMP adds e and redefines b: 3 + 1 + 2 - 1 = 5.
  EXPECT_EQ(pump->variables.count(), 5u);
  EXPECT_EQ(pump->variables.nodes().blocks_in_use(), 1u);
  // The length of the block equals the number of entries. Room counted without regard to the
  // redefined b would be 6, and a table that grew while merging could end up with more than one
  // block.
  EXPECT_EQ(pump->variables.nodes().length_of(0), 5u);
  EXPECT_EQ(pump->interfaces.count(), 2u);
  EXPECT_EQ(pump->interfaces.nodes().blocks_in_use(), 1u);
  EXPECT_EQ(pump->interfaces.nodes().length_of(0), 2u);
}

// Children of one parent hold its variables where they are: the first appends its own to the
// parent's store, each later one holds its own in one block of their size over that store.
TEST_F(TypeTest, SiblingsHoldOnlyTheirOwnVariables) {
  // BASE comes first in the table and has three variables; each child then adds two, so every
  // child ends with numbers 1 to 3 inherited and 4 and 5 its own.
  VRL1_TYPE* base = add_type("BASE", 1);
  for (const char* variable_name : {"a", "b", "c"})
    base->add_variable(variable(variable_name, VRL1_VARIABLE::ATTRIBUT, D_INTEGER), model.names);
  std::vector<VRL1_TYPE*> children;
  for (const char* child : {"FIRST", "SECOND", "THIRD"}) {
    children.push_back(add_type(child, 10, {"BASE"}));
    for (const char* variable_name : {"d", "e"})
      children.back()->add_variable(variable(variable_name, VRL1_VARIABLE::ATTRIBUT, D_INTEGER, 11), model.names);
  }
  inherit_all();
  // The layout differs between the first child and the later ones, but what can be read must not:
  // numbers, lookups, owners and origins are checked alike for all three before the stores are
  // compared.
  for (const VRL1_TYPE* child : children) {
    SCOPED_TRACE(model.names.text_or_empty(child->name));
    ASSERT_EQ(child->state, VRL1_TYPE::INHERITED);
    const VRL1_VARIABLE_TAB& variables = child->variables;
    ASSERT_EQ(variables.count(), 5u);
    for (unsigned int k = 1; k <= 5; ++k) {
      EXPECT_EQ(variables.find_number(variables.at(k)->name), k);
      EXPECT_EQ(variables.owner(k), child->name);
      // An origin of 0 means that the holder defines the variable itself, which is so for numbers
      // 4 and 5. The owner is the holding type in both cases, so only the origin tells an
      // inherited variable apart.
      EXPECT_EQ(variables.origin(k), k <= 3 ? name("BASE") : 0u);
    }
    EXPECT_TRUE(variables.shares(1, base->variables, 1));
    // Comparing the addresses of the stores shows whether a table works in its parent's store.
    // FIRST does; SECOND and THIRD cannot append behind the same three entries, so their stores
    // hold just d and e.
    if (child == children[0]) {
      EXPECT_EQ(&variables.nodes(), &base->variables.nodes());
    } else {
      EXPECT_EQ(variables.nodes().count(), 2u);
      EXPECT_EQ(variables.nodes().blocks_in_use(), 1u);
      EXPECT_EQ(variables.nodes().length_of(0), 2u);
    }
  }
}

// Algorithm rule blocks and graphic descriptions are held apart, only by the types that
// have some: a child takes its parent's blocks, a plain type makes none while inherited
// and verified, and a copy holds tables of its own.
TEST_F(TypeTest, RareTablesAreHeldOnlyByTypesThatFillThem) {
  REPORT_CAPTURE english(2);
  VRL1_TYPE* base = add_type("BASE", 1);
  VRL1_TYPE* pump = add_type("PUMP", 2, {"BASE"});
  VRL1_TYPE* plain = add_type("PLAIN", 3);
  // The block goes straight into the table through the edit accessor, while the connection point
  // below goes through an adder that checks for a name already used.
  VRL1_ALGO_RULE_BLOCK block;
  block.name = name("flows");
  base->edit_algo_rule_blocks().append(block);
  VRL1_CNX_POINT point;
  point.name = name("in");
  EXPECT_EQ(base->add_connection_point(point, model.names), 0);
  // The same point again is refused with one report and is not stored; the count of 1 and the
  // single label at the end of the test rely on this.
  EXPECT_EQ(base->add_connection_point(point, model.names), 1);
  inherit_all();
  // Checked before the two accessors below are called, so it shows what inheritance alone left
  // behind. Both accessors can still be used on a type without rare tables and then give empty
  // ones.
  EXPECT_FALSE(plain->has_rare_tables());
  EXPECT_EQ(plain->algo_rule_blocks().count(), 0u);
  EXPECT_EQ(plain->connection_points().count(), 0u);
  ASSERT_TRUE(pump->has_rare_tables());
  const VRL1_ALGO_RULE_BLOCK* taken = pump->algo_rule_blocks().find_block(name("flows"));
  ASSERT_NE(taken, nullptr);
  // An inherited block is held under the child's name with the defining type as its origin, the
  // same scheme as for variables.
  EXPECT_EQ(text(taken->owner), "PUMP");
  EXPECT_EQ(text(taken->origin), "BASE");
  EXPECT_EQ(pump->connection_points().count(), 0u);  // Points are not inherited.

  // The copy is renamed and its point edited, and BASE must notice neither. Renaming a type also
  // renames the owner of its elements, which is why the copied point says COPY while the one in
  // BASE still says BASE.
  VRL1_TYPE copy = *base;
  copy.set_name(name("COPY"));
  copy.edit_connection_points().at(1)->name = name("out");
  ASSERT_EQ(base->connection_points().count(), 1u);
  EXPECT_EQ(text(base->connection_points().at(1)->name), "in");
  EXPECT_EQ(text(base->connection_points().at(1)->owner), "BASE");
  EXPECT_EQ(text(copy.connection_points().at(1)->owner), "COPY");
  EXPECT_EQ(english.labels().size(), 1u);  // The point named twice.
}

// A type holds the variables it inherits unchanged as its parent's, with its own owner and
// origin; changing, renaming or removing one touches only the holder's.
TEST_F(TypeTest, InheritedVariablesAreSharedUntilTheHolderChangesThem) {
  VRL1_TYPE* base = add_type("BASE", 1);
  for (const char* variable_name : {"a", "b", "c"})
    base->add_variable(variable(variable_name, VRL1_VARIABLE::ATTRIBUT, D_INTEGER), model.names);
  VRL1_TYPE* pump = add_type("PUMP", 10, {"BASE"});
  pump->add_variable(variable("b", VRL1_VARIABLE::ATTRIBUT, D_INTEGER, 11), model.names);  // Redefined.
  inherit_all();
  ASSERT_EQ(pump->state, VRL1_TYPE::INHERITED);
  VRL1_VARIABLE_TAB& mine = pump->variables;
  const VRL1_VARIABLE_TAB& theirs = base->variables;
  // The same variable need not have the same number in both tables, so each lookup goes by name in
  // the table concerned.
  const auto number = [this](const VRL1_VARIABLE_TAB& table, const char* variable_name) {
    return table.find_number(name(variable_name));
  };
  // Sharing is decided entry by entry: a and c are the parent's own bodies, while b, redefined by
  // PUMP, has a body of its own although the name is the same.
  EXPECT_TRUE(mine.shares(number(mine, "a"), theirs, number(theirs, "a")));
  EXPECT_FALSE(mine.shares(number(mine, "b"), theirs, number(theirs, "b")));
  EXPECT_TRUE(mine.shares(number(mine, "c"), theirs, number(theirs, "c")));
  for (const char* variable_name : {"a", "c"}) {
    // Owner and origin are asked of the table and not read from the shared body, since one body
    // must answer PUMP and BASE as owners depending on which table is asked.
    EXPECT_EQ(text(mine.owner(number(mine, variable_name))), "PUMP");
    EXPECT_EQ(text(mine.origin(number(mine, variable_name))), "BASE");
    EXPECT_EQ(text(theirs.owner(number(theirs, variable_name))), "BASE");
    EXPECT_EQ(theirs.origin(number(theirs, variable_name)), 0u);
  }
  EXPECT_EQ(mine.origin(number(mine, "b")), 0u);

  // A change takes a copy with the holder's owner and origin.
  VRL1_VARIABLE* changed = mine.find_by_name(name("a"));
  ASSERT_NE(changed, nullptr);
  changed->line = 99;
  // Asking the non-const table for a variable gives one that may be changed, so a shared body is
  // copied first. Code that only wants to read should go through the const table, or it ends the
  // sharing for nothing.
  EXPECT_FALSE(mine.shares(number(mine, "a"), theirs, number(theirs, "a")));
  EXPECT_EQ(text(changed->owner), "PUMP");
  EXPECT_EQ(text(changed->origin), "BASE");
  EXPECT_EQ(theirs.find_by_name(name("a"))->line, 1);

  // Renaming and removing a shared variable leave the parent's as it was.
  mine.rename_at(number(mine, "c"), name("z"));
  // The lookup must follow the rename at once: the old name gives number 0, which stands for not
  // found, and the new one finds the entry, still with BASE as its origin.
  EXPECT_EQ(number(mine, "c"), 0u);
  ASSERT_NE(number(mine, "z"), 0u);
  EXPECT_EQ(text(mine.origin(number(mine, "z"))), "BASE");
  EXPECT_NE(theirs.find_by_name(name("c")), nullptr);
  EXPECT_EQ(theirs.find_by_name(name("z")), nullptr);
  // std::as_const picks the reading overload of at(), so neither this pointer nor the argument of
  // the removal below makes the table take a copy on the way.
  const VRL1_VARIABLE* last = std::as_const(mine).at(mine.count());
  pump->remove_variable(std::as_const(mine).at(number(mine, "a")));
  // Tables stay dense from 1 to count(). PUMP held three variables with a at number 1; removing it
  // moves number 3 into place 1, so numbers kept from before a removal may be stale while pointers
  // to the other variables stay good.
  EXPECT_EQ(mine.count(), 2u);
  EXPECT_EQ(number(mine, "a"), 0u);
  EXPECT_EQ(mine.number_of(last), 1u);  // The last took the freed number, without moving.
  EXPECT_EQ(theirs.count(), 3u);
  EXPECT_EQ(theirs.find_by_name(name("a"))->line, 1);
}

// Variable tables inherited whole hold their parent's entries and append their own to the
// parent's store; each case changes tables of a chain GRAND <- PARENT <- CHILD (and a table
// SIDE beside CHILD) alike in tables filled that way and in tables filled entry by entry:
// every table then reads the same (names, lines, owners, origins, lookups).
struct LAYER_TABLES {
  // `side` starts empty and is filled only by the cases that need a sibling or a copy; in the
  // others it is compared as an empty table.
  VRL1_VARIABLE_TAB grand, parent, child, side;
};
// Declared ahead because the two types need each other: a case takes the test class as an
// argument, and the test class has the case as its parameter type.
class InheritedWhole;
struct LAYER_CASE {
  const char* title;
  // Runs twice per test, first on the layered tables and then on the plain ones. It must therefore
  // lead to the same readable result from either layout, and the expectations inside it must hold
  // for both.
  std::function<void(LAYER_TABLES&, InheritedWhole&)> change;
};

// id() and attribute() are public because the case functions, which stand outside the class, call
// them. The rest is used only by the test body, which derives from the class.
class InheritedWhole : public TYPOBJ_FIXTURE, public testing::WithParamInterface<LAYER_CASE> {
 public:
  std::uint32_t id(const char* text) { return name(text); }
  VRL1_VARIABLE attribute(const char* variable_name, int line) {
    return variable(variable_name, VRL1_VARIABLE::ATTRIBUT, D_INTEGER, line);
  }

 protected:
  // Fills `tables`: the parent and child inherit whole (`layered`) or entry by entry.
  void fill(LAYER_TABLES& tables, bool layered) {
    for (const char* own : {"a", "b"}) add(tables.grand, own, "GRAND", 1);
    inherit(tables.parent, tables.grand, "PARENT", layered);
    for (const char* own : {"c", "d"}) add(tables.parent, own, "PARENT", 2);
    inherit(tables.child, tables.parent, "CHILD", layered);
    add(tables.child, "e", "CHILD", 3);
  }
  // Inserts straight into the table, without the checks of the type's adder, so the owner has to
  // be set here and a name may be entered twice.
  void add(VRL1_VARIABLE_TAB& table, const char* variable_name, const char* holder, int line) {
    VRL1_VARIABLE added = attribute(variable_name, line);
    added.owner = name(holder);
    table.insert(added);
  }
  void inherit(VRL1_VARIABLE_TAB& table, const VRL1_VARIABLE_TAB& source, const char* holder, bool layered) {
    if (layered) {
      // A failed assertion in this helper leaves only the helper; the test goes on with an
      // unfilled table and its comparisons then fail as well.
      ASSERT_TRUE(table.inherit_whole(source, name(holder), false));
      return;
    }
    // The origin is handed down, not replaced: for a in PARENT it is already GRAND and is kept for
    // CHILD, while c has no origin in PARENT, so its owner PARENT becomes the origin in CHILD.
    for (unsigned int k = 1; k <= source.count(); ++k)
      table.insert_shared(source, k, name(holder), source.origin(k) ? source.origin(k) : source.owner(k));
  }
  // What a table reads: per element its name, line, owner and origin, then every lookup.
  std::vector<std::string> reading(const VRL1_VARIABLE_TAB& table) {
    std::vector<std::string> lines;
    for (unsigned int k = 1; k <= table.count(); ++k)
      lines.push_back(text(table.at(k)->name) + " " + std::to_string(table.at(k)->line) + " " +
                      text(table.owner(k)) + " " + text(table.origin(k)));
    // a to e come from fill(); f and z are names that only the cases bring in. A name that is
    // absent is recorded too, as in "f@0", so an entry that should have gone cannot stay findable
    // unnoticed.
    for (const char* looked_up : {"a", "b", "c", "d", "e", "f", "z"}) {
      const unsigned int found = table.find_number(name(looked_up));
      // Every element is filed under its name: the latest of a name is found.
      unsigned int latest = 0;
      // The expected number is found by a plain scan, independent of the lookup. Comparing only
      // the two layouts would miss a lookup that is wrong in both of them.
      for (unsigned int k = 1; k <= table.count(); ++k)
        if (table.at(k)->name == name(looked_up)) latest = k;
      EXPECT_EQ(found, latest) << looked_up;
      lines.push_back(std::string(looked_up) + "@" + std::to_string(found));
    }
    return lines;
  }
};

// The plain tables are the reference for the layered ones. All four tables are compared after the
// change, not only the one changed, because the danger of a common store is that a change in one
// table shows through in another.
TEST_P(InheritedWhole, ReadsAsATableFilledEntryByEntry) {
  LAYER_TABLES layered, plain;
  fill(layered, true);
  fill(plain, false);
  // The child's own entry follows its parent's in one store.
  EXPECT_EQ(&layered.child.nodes(), &layered.parent.nodes());
  // PARENT reads four entries and CHILD five out of the same store. This must be checked before
  // the change is applied, since many of the cases split the tables.
  EXPECT_EQ(layered.child.nodes().count(), 5u);
  EXPECT_TRUE(layered.child.shares(3, layered.parent, 3));
  GetParam().change(layered, *this);
  GetParam().change(plain, *this);
  EXPECT_EQ(reading(layered.grand), reading(plain.grand));
  EXPECT_EQ(reading(layered.parent), reading(plain.parent));
  EXPECT_EQ(reading(layered.child), reading(plain.child));
  EXPECT_EQ(reading(layered.side), reading(plain.side));
}

// The numbers used below follow from fill(): 1 a, 2 b, 3 c, 4 d and, in CHILD only, 5 e. Each case
// gives line numbers from 50 up, different from the 1 to 3 of the filled entries, so a changed
// line is easy to trace to its case.
const LAYER_CASE LAYER_CASES[] = {
    {"unchanged", [](LAYER_TABLES&, InheritedWhole&) {}},
    {"child changes an inherited element", [](LAYER_TABLES& t, InheritedWhole&) { t.child.at(1)->line = 50; }},
    {"child changes its own element", [](LAYER_TABLES& t, InheritedWhole& f) { t.child.find_by_name(f.id("e"))->line = 51; }},
    {"child renames an inherited element", [](LAYER_TABLES& t, InheritedWhole& f) {
       t.child.rename_at(t.child.find_number(f.id("b")), f.id("z"));
     }},
    {"child removes an inherited element", [](LAYER_TABLES& t, InheritedWhole&) { t.child.remove_at(1); }},
    {"child sets an owner and an origin", [](LAYER_TABLES& t, InheritedWhole& f) {
       // Number 2 is b, inherited from GRAND, and number 3 is c, inherited from PARENT. Their
       // owner and origin as CHILD sees them change without PARENT seeing it.
       t.child.set_owner(2, f.id("z"));
       t.child.set_origin(3, f.id("z"));
     }},
    {"child takes an element again", [](LAYER_TABLES& t, InheritedWhole&) {
       t.child.at(3)->line = 52;
       t.child.take_shared(3, t.parent, 3);
     }},
    {"child and parent append", [](LAYER_TABLES& t, InheritedWhole& f) {
       // Place 5 behind the four common entries is already taken by the child's e when PARENT adds
       // its own fifth entry. PARENT must then read z as number 5, while CHILD reads e as 5, f as
       // 6 and z as 7.
       t.child.insert(f.attribute("f", 53));
       t.parent.insert(f.attribute("z", 54));
       t.child.insert(f.attribute("z", 55));
     }},
    {"parent changes, renames and removes", [](LAYER_TABLES& t, InheritedWhole& f) {
       t.parent.find_by_name(f.id("c"))->line = 56;
       t.parent.rename_at(t.parent.find_number(f.id("d")), f.id("z"));
       t.parent.remove_at(1);
     }},
    {"grandparent changes and appends", [](LAYER_TABLES& t, InheritedWhole& f) {
       t.grand.at(2)->line = 57;
       t.grand.insert(f.attribute("f", 58));
     }},
    {"sibling inherits and appends", [](LAYER_TABLES& t, InheritedWhole& f) {
       // inherit_whole() may decline, in which case it returns false; the entry by entry way then
       // gives the same readable table. Callers must be ready for both outcomes.
       if (!t.side.inherit_whole(t.parent, f.id("SIDE"), false))
         for (unsigned int k = 1; k <= t.parent.count(); ++k)
           t.side.insert_shared(t.parent, k, f.id("SIDE"), t.parent.origin(k) ? t.parent.origin(k) : t.parent.owner(k));
       t.side.insert(f.attribute("f", 59));
       t.child.insert(f.attribute("z", 60));
     }},
    {"copy of the child changes and the child goes", [](LAYER_TABLES& t, InheritedWhole& f) {
       t.side = t.child;
       t.side.at(2)->line = 61;
       t.side.insert(f.attribute("f", 62));
       t.child.clear();
       t.parent.insert(f.attribute("z", 63));
     }},
    // As verification leaves them: the parent's own changed, the child's taken from it.
    {"child verified alike joins its parent again", [](LAYER_TABLES& t, InheritedWhole& f) {
       t.parent.at(3)->line = 64;
       // Called only for its effect: the non-const at() gives CHILD a body of its own for a,
       // although nothing is changed in it. Entries 1 and 3 now differ in body from the parent's
       // and have to be taken back before the tables can be joined.
       t.child.at(1);
       t.child.take_shared(1, t.parent, 1);
       t.child.take_shared(3, t.parent, 3);
       // With numbers 1 to 4 again the parent's bodies under the expected origins, only e is the
       // child's own and the table can go back to the parent's store. The f added next shows that
       // it can still grow there.
       EXPECT_TRUE(t.child.rejoin(t.parent, f.id("CHILD")));
       EXPECT_EQ(&t.child.nodes(), &t.parent.nodes());
       t.child.insert(f.attribute("f", 65));
     }},
    // A sibling appended to the parent's store first: the child's own entries are held over it.
    {"child verified alike behind a sibling joins its parent", [](LAYER_TABLES& t, InheritedWhole& f) {
       // CHILD now has two entries of its own, e and f. After the sibling has appended z behind
       // the parent's entries, these two can no longer follow them there.
       t.child.insert(f.attribute("f", 67));
       t.parent.at(3)->line = 68;
       t.child.take_shared(3, t.parent, 3);
       if (!t.side.inherit_whole(t.parent, f.id("SIDE"), false))
         for (unsigned int k = 1; k <= t.parent.count(); ++k)
           t.side.insert_shared(t.parent, k, f.id("SIDE"), t.parent.origin(k) ? t.parent.origin(k) : t.parent.owner(k));
       t.side.insert(f.attribute("z", 69));
       EXPECT_TRUE(t.child.rejoin(t.parent, f.id("CHILD")));
       // The second call changes nothing and says so: a table already joined to its parent gives
       // false, so false does not always mean that the tables differ.
       EXPECT_FALSE(t.child.rejoin(t.parent, f.id("CHILD")));
       // Only e and f are held by the child itself; numbers 1 to 4 are read from the parent, as
       // shares(4) confirms.
       EXPECT_EQ(t.child.nodes().count(), 2u);
       EXPECT_TRUE(t.child.shares(4, t.parent, 4));
       // Two copies of the joined table are changed in different ways. In the first, a second c is
       // added as number 7, so the lookup must give 7 and not 3. In the second, f at number 6 is
       // renamed to b, then the old b at 2 is removed and the renamed entry moves into its place.
       LAYER_TABLES below;
       below.parent = t.child;
       below.parent.insert(f.attribute("c", 70));
       below.parent.at(1)->line = 71;
       below.child = t.child;
       below.child.rename_at(6, f.id("b"));
       below.child.remove_at(2);
       t.child.insert(f.attribute("a", 72));
       // `below` ends with this function, so its tables are moved into view through `side` and
       // `grand`, which the test reads afterwards. They must stay readable after the tables they
       // were copied from are gone.
       t.side = below.parent;
       t.grand = below.child;
     }},
    {"child changed does not join its parent", [](LAYER_TABLES& t, InheritedWhole& f) {
       // Three reasons to refuse, one at a time, each put right before the next: b has a body of
       // its own, then all bodies agree but a has another origin, then the child's own e bears the
       // name c that the parent holds too. The refused table must stay as it was, which the
       // comparison of the readings checks.
       t.parent.at(4);
       t.child.at(2)->line = 66;
       EXPECT_FALSE(t.child.rejoin(t.parent, f.id("CHILD")));
       t.child.take_shared(2, t.parent, 2);
       t.child.take_shared(4, t.parent, 4);
       t.child.set_origin(1, f.id("z"));
       EXPECT_FALSE(t.child.rejoin(t.parent, f.id("CHILD")));
       t.child.set_origin(1, f.id("GRAND"));
       t.child.rename_at(5, f.id("c"));  // A name the parent holds.
       EXPECT_FALSE(t.child.rejoin(t.parent, f.id("CHILD")));
     }},
};
INSTANTIATE_TEST_SUITE_P(Tables, InheritedWhole, testing::ValuesIn(LAYER_CASES), [](const auto& info) {
  // Commas occur in these titles as well as blanks, and each character is replaced by itself, so
  // ", " gives two underscores. A title with any other sign would need that sign added here.
  std::string title = info.param.title;
  for (char& ch : title)
    if (ch == ' ' || ch == ',') ch = '_';
  return title;
});

TEST_F(TypeTest, HeldVariableIsToldApartFromLaterBodies) {
  VRL1_TYPE* base = add_type("BASE", 1);
  base->add_variable(variable("a", VRL1_VARIABLE::ATTRIBUT, D_INTEGER), model.names);
  VRL1_TYPE* pump = add_type("PUMP", 10, {"BASE"});
  inherit_all();
  VRL1_VARIABLE_TAB& mine = pump->variables;
  VRL1_VARIABLE_TAB& theirs = base->variables;
  const unsigned int k = mine.find_number(name("a"));
  const unsigned int j = theirs.find_number(name("a"));
  // A held reference remembers a particular body, not a name or a number. As both tables share the
  // body of a, the reference taken from one is recognised by the other; an empty reference matches
  // nothing.
  VRL1_VARIABLE_TAB::HELD held = theirs.hold(j);
  EXPECT_TRUE(theirs.holds(j, held));
  EXPECT_TRUE(mine.holds(k, held));
  EXPECT_FALSE(mine.holds(k, VRL1_VARIABLE_TAB::HELD()));
  // The reference counts as a holder: a change by either table takes a copy.
  theirs.at(j)->line = 7;
  EXPECT_FALSE(theirs.holds(j, held));
  EXPECT_TRUE(mine.holds(k, held));
  // No other table uses the old body any more, but the reference does, so PUMP must take a copy
  // too. Writing in place would make a changed variable pass as the one that was held.
  mine.at(k)->line = 8;
  EXPECT_FALSE(mine.holds(k, held));
  EXPECT_EQ(std::as_const(theirs).at(j)->line, 7);
  EXPECT_EQ(std::as_const(mine).at(k)->line, 8);
  // Copies refer to the same body; the last one frees it (checked by the sanitizer builds).
  const VRL1_VARIABLE_TAB::HELD copy = held;
  held = theirs.hold(j);
  EXPECT_TRUE(theirs.holds(j, held));
  // `copy` keeps pointing to the first body, which neither table uses by now. That body must not
  // be freed or reused while the reference exists, or a later body could be mistaken for it.
  EXPECT_FALSE(theirs.holds(j, copy));
  pump->remove_variable(std::as_const(mine).at(k));
  EXPECT_EQ(mine.count(), 0u);
  EXPECT_TRUE(theirs.holds(j, held));
}

// Variables and interfaces of a type share one set of names. Whichever comes first is kept, and
// the one refused is reported with the line of the earlier: 3 when the variable is first, 5 when
// the interface is.
TEST_F(TypeTest, VariableAndInterfaceOfOneNameGiveOneReport) {
  for (bool variable_first : {true, false}) {
    SCOPED_TRACE(variable_first);
    REPORT_CAPTURE english(2);
    VRL1_TYPE type(at(1), name("PUMP"));
    const VRL1_VARIABLE out = variable("out", VRL1_VARIABLE::ATTRIBUT, D_INTEGER, 3);
    const VRL1_INTERFACE link = declaration("out", "PUMP", -1, -1, 5);
    if (variable_first) {
      EXPECT_EQ(type.add_variable(out, model.names), 0);
      EXPECT_EQ(type.add_interface(link, model.names), 1);
      EXPECT_EQ(english.labels(), LINES{"The interface out name has already been used for a variable in kb.vl(3)."});
    } else {
      EXPECT_EQ(type.add_interface(link, model.names), 0);
      EXPECT_EQ(type.add_variable(out, model.names), 1);
      EXPECT_EQ(english.labels(), LINES{"The variable out name has already been used for an interface in kb.vl(5)."});
    }
    EXPECT_EQ(type.variables.count() + type.interfaces.count(), 1u);
  }
}

// A variable x defined in a parent P and again in its child C. An empty symbol list means that the
// basic domain next to it is used, for the child as for the parent.
struct OVERLOAD_CASE {
  const char* title;
  std::vector<const char*> parent_symbols;  ///< Empty: `parent_domain`.
  int parent_domain;
  std::vector<const char*> child_symbols;
  int child_domain;
  const char* report;  ///< English, or null.
  // Disjoint enumerations are reported but leave the child in 3, as a successful resolution does;
  // replacing INTEGER by REAL is graver and ends in 0.
  int child_state;
};

TEST_F(TypeTest, InheritedDomainOverloads) {
  const OVERLOAD_CASE cases[] = {
      {"enumerations sharing a symbol", {"a", "b"}, 0, {"b", "c"}, 0, nullptr, 3},
      {"disjoint enumerations",
       {"a", "b"},
       0,
       {"c", "d"},
       0,
       "The domain 'a' 'b' of the variable x is overloaded by the domain 'c' 'd'. The intersection between these two "
       "domains is empty.",
       3},
      {"basic by basic", {}, D_INTEGER, {}, D_REAL, "The domain INTEGER of the variable x is overloaded with REAL", 0},
      {"same basic", {}, D_INTEGER, {}, D_INTEGER, nullptr, 3},
  };
  for (const OVERLOAD_CASE& c : cases) {
    SCOPED_TRACE(c.title);
    REPORT_CAPTURE english(2);
    // P and C are declared anew for each case, so the types of the previous case have to go first.
    // The domain table is kept.
    model.types.clear();
    // Gives the code of a basic domain or of an enumeration. As an enumeration already present is
    // found and not added again, calling this a second time for the check below gives the code
    // used in the declaration.
    auto domain_of = [&](const std::vector<const char*>& symbols, int basic) {
      if (symbols.empty()) return basic;
      VRL1_NAME_LIST list{4};
      for (const char* symbol : symbols) list.append(name(symbol));
      return model.domains.find_or_add(list);
    };
    add_type("P", 1)->add_variable(variable("x", VRL1_VARIABLE::ATTRIBUT, domain_of(c.parent_symbols, c.parent_domain)),
                                   model.names);
    add_type("C", 2, {"P"})->add_variable(
        variable("x", VRL1_VARIABLE::ATTRIBUT, domain_of(c.child_symbols, c.child_domain)), model.names);
    inherit_all();
    EXPECT_EQ(english.labels(), c.report ? LINES{c.report} : LINES{});
    EXPECT_EQ(type_named("C")->state, c.child_state);
    const VRL1_VARIABLE* x = type_named("C")->find_variable(name("x"));
    ASSERT_NE(x, nullptr);
    // The child's own definition stands in every case, even the refused one: neither the parent's
    // domain nor an intersection replaces it, and the origin stays 0.
    EXPECT_EQ(x->domain_code, domain_of(c.child_symbols, c.child_domain));
    EXPECT_EQ(type_named("C")->variables.origin(type_named("C")->variables.find_number(name("x"))), 0u);
  }
}

// A redefined interface may narrow the accepted type but not leave it. WATER is a kind of FLUID
// and is taken; ROCK is not, so the inherited FLUID stays.
TEST_F(TypeTest, InheritedInterfacesKeepTheirAcceptedTypeAgainstAnUnrelatedRedefinition) {
  REPORT_CAPTURE english(2);
  add_type("FLUID", 1);
  add_type("WATER", 2, {"FLUID"});
  add_type("ROCK", 3);
  add_type("PIPE", 4)->add_interface(declaration("in", "FLUID", 1, -1), model.names);
  add_type("WATER_PIPE", 5, {"PIPE"})->add_interface(declaration("in", "WATER", -1, -1), model.names);
  add_type("ROCK_PIPE", 6, {"PIPE"})->add_interface(declaration("in", "ROCK", 2, 2), model.names);
  inherit_all();
  EXPECT_EQ(text(type_named("WATER_PIPE")->interfaces.find_by_name(name("in"))->kind), "WATER");
  const VRL1_INTERFACE* rock = type_named("ROCK_PIPE")->interfaces.find_by_name(name("in"));
  EXPECT_EQ(text(rock->kind), "FLUID");
  // Only the type is refused: the lower bound 2 comes from ROCK_PIPE itself, where the parent's is
  // 1.
  EXPECT_EQ(rock->card_min, 2);
  EXPECT_EQ(english.labels(), LINES{"The class ROCK is not a kind FLUID under-class of the interface in."});
  EXPECT_EQ(type_named("ROCK_PIPE")->state, VRL1_TYPE::INHERITED);  // A warning only.
}

// For the label and the graphic kind the later value wins although it is reported. The three
// duplicates, of label, graphic kind and interface, add up to the 3 in `errors`.
TEST_F(TypeTest, AdderDuplicates) {
  REPORT_CAPTURE english(2);
  VRL1_TYPE type(at(1), name("PUMP"));
  EXPECT_EQ(type.set_label(name("first"), model.names), 0);
  EXPECT_EQ(type.set_label(name("second"), model.names), 1);
  EXPECT_EQ(type.set_graphic_kind(1, model.names), 1);
  // This return value is not a count of errors: the calls give 1 and 2, the kinds passed in, and
  // only the second one is reported.
  EXPECT_EQ(type.set_graphic_kind(2, model.names), 2);
  EXPECT_EQ(type.add_interface(declaration("in", "PUMP", -1, -1, 4), model.names), 0);
  EXPECT_EQ(type.add_interface(declaration("in", "PUMP", -1, -1, 9), model.names), 1);
  EXPECT_EQ(type.errors, 3);
  EXPECT_EQ(text(type.description), "second");
  EXPECT_EQ(type.graphic_kind, 2);
  EXPECT_EQ(english.labels(), (LINES{"Label duplication in PUMP.", "The graphical form of the class is defined twice.",
                                     "The interface 'in' name has already been defined in kb.vl(4)."}));
}

TEST_F(TypeTest, RuleAndEquationAdders) {
  REPORT_CAPTURE english(2);
  VRL1_TYPE type(at(1), name("PUMP"));
  // One rule has only a THEN part and the other only an ELSE part, so each is non-empty and the
  // two can be told apart by content as well as by line.
  VRL1_INTER_RULE start(at(3), name("start"));
  start.then_action = assign("on", integer(1));
  VRL1_INTER_RULE again(at(8), name("start"));
  again.else_action = assign("on", integer(0));
  VRL1_INTER_RULE empty(at(9), name("nothing"));
  VRL1_OCCUR_RULE wear(at(10), name("start"));  // An occurrence rule may share the name here.
  wear.condition = access("on");
  EXPECT_EQ(type.add_inter_rule(start, model.names), 0);
  EXPECT_EQ(type.add_inter_rule(again, model.names), 1);
  EXPECT_EQ(type.add_inter_rule(empty, model.names), 1);  // A warning only.
  EXPECT_EQ(type.add_occur_rule(VRL1_OCCUR_RULE(at(11), name("idle")), model.names), 1);
  EXPECT_EQ(type.add_occur_rule(wear, model.names), 1);
  // Unlike variables, interaction rules of one name are both stored on a named type, with a
  // report. The rule without any action is reported and not stored, hence 2 and not 3.
  EXPECT_EQ(type.inter_rules.count(), 2u);  // Both rules named "start" are kept,
  EXPECT_EQ(type.inter_rules.find_by_name(name("start"))->line, 8);  // the later one is found.
  EXPECT_EQ(type.occur_rules.count(), 1u);
  EXPECT_EQ(text(type.occur_rules.at(1)->owner), "PUMP");

  VRL1_EQUATION balance;
  balance.name = name("balance");
  balance.line = 12;
  EXPECT_EQ(type.add_equation(balance, model.names), 1);
  balance.line = 13;
  EXPECT_EQ(type.add_equation(balance, model.names), 2);
  EXPECT_EQ(type.equations.count(), 1u);
  EXPECT_EQ(english.labels(), (LINES{"The rule 'start' name has already been defined in kb.vl(3).",
                                     "The rule is empty. Verify the semi-colons",
                                     "The rule is empty. Verify the semi-colons",
                                     "The equation 'balance' name has already been defined in (12)."}));

  // On a nameless holder a rule named again takes over the first one silently.
  VRL1_TYPE nameless(at(1), 0);
  nameless.add_inter_rule(start, model.names);
  start.origin = name("BASE");
  EXPECT_EQ(nameless.add_inter_rule(again, model.names), 0);
  // The place of the first rule is kept but its content is now that of the second. The number of
  // reports stays at 4, which shows that the takeover made none.
  EXPECT_EQ(nameless.inter_rules.at(1)->else_action, again.else_action);
  EXPECT_EQ(nameless.inter_rules.at(1)->origin, 0u);
  EXPECT_EQ(english.labels().size(), 4u);
}

// BASE has the interaction rules start and go and the occurrence rule wear. PUMP redefines start
// and adds an occurrence rule go, so that one inheritance meets a redefinition, a name used for
// both kinds of rule and a transition name used twice.
TEST_F(TypeTest, InheritedRulesAndEquations) {
  REPORT_CAPTURE english(2);
  VRL1_TYPE* base = add_type("BASE", 1);
  VRL1_INTER_RULE start(at(2), name("start"));
  start.then_action = assign("on", integer(1));
  base->add_inter_rule(start, model.names);
  VRL1_INTER_RULE go(at(4), name("go"));
  go.then_action = assign("on", integer(1));
  base->add_inter_rule(go, model.names);
  VRL1_OCCUR_RULE wear(at(3), name("wear"));
  VRL1_TRANSITION fail;
  fail.name = name("fail");
  wear.add_transition(fail, model.names);
  base->add_occur_rule(wear, model.names);
  VRL1_TYPE* pump = add_type("PUMP", 10, {"BASE"});
  VRL1_OCCUR_RULE starting(at(11), name("go"));  // Named like an inherited interaction rule.
  starting.add_transition(fail, model.names);
  pump->add_occur_rule(starting, model.names);
  VRL1_INTER_RULE redefined(at(12), name("start"));
  redefined.then_action = assign("on", integer(2));
  pump->add_inter_rule(redefined, model.names);
  inherit_all();
  EXPECT_EQ(pump->state, VRL1_TYPE::INHERITED);
  // The child's own rule wins over the inherited one of the same name and has no origin, while
  // wear, taken over unchanged, names BASE.
  EXPECT_EQ(pump->inter_rules.find_by_name(name("start"))->then_action, redefined.then_action);
  EXPECT_EQ(pump->inter_rules.find_by_name(name("start"))->origin, 0u);
  EXPECT_EQ(text(pump->occur_rules.find_by_name(name("wear"))->origin), "BASE");
  EXPECT_EQ(english.labels(),
            (LINES{"The rule go defines an interaction rule and an occurrence rule in the same class.",
                   "The same transition name 'fail' is used in different rules 'wear'(3) and 'go'(11)"}));
}

// A name given to an interaction rule and to an occurrence rule is reported by inheritance
// where the two kinds come from different holders, once: types inheriting both from one
// parent are not reported again (nor is a type defining both itself).
TEST_F(TypeTest, RulesOfBothKindsNamedAlikeAreReportedWhereTheyMeet) {
  struct CASE {
    const char* title;
    std::vector<TYPE_DECL> types;                      ///< In table order.
    std::vector<std::pair<const char*, bool>> rules;  ///< {type, interaction rule} named "r".
    // How often the one message is expected. In the chain case G and P bring the two kinds
    // together in P; C and D below receive both from one parent, so the count is 1 and not 3.
    unsigned int reports;
  };
  const CASE cases[] = {
      {"one parent holding both", {{"BASE", {}}, {"PUMP", {"BASE"}}}, {{"BASE", true}, {"BASE", false}}, 0},
      {"interaction parent first", {{"A", {}}, {"B", {}}, {"PUMP", {"A", "B"}}}, {{"A", true}, {"B", false}}, 1},
      {"occurrence parent first", {{"A", {}}, {"B", {}}, {"PUMP", {"A", "B"}}}, {{"A", false}, {"B", true}}, 1},
      {"met in the middle of a chain",
       {{"G", {}}, {"P", {"G"}}, {"C", {"P"}}, {"D", {"C"}}},
       {{"G", true}, {"P", false}},
       1},
      {"kinds apart", {{"A", {}}, {"B", {"A"}}}, {{"A", true}}, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.title);
    model.types.clear();
    REPORT_CAPTURE english(2);
    // The line numbers run on from the types to the rules, so no two declarations of a case share
    // a line.
    int line = 1;
    for (const TYPE_DECL& decl : c.types) add_type(decl.name, line++, decl.parents);
    for (const auto& [type_name, interaction] : c.rules) {
      if (interaction) {
        VRL1_INTER_RULE rule(at(line++), name("r"));
        rule.then_action = assign("on", integer(1));
        type_named(type_name)->add_inter_rule(rule, model.names);
      } else {
        VRL1_OCCUR_RULE rule(at(line++), name("r"));
        VRL1_TRANSITION fail;
        fail.name = name("fail");
        rule.add_transition(fail, model.names);
        type_named(type_name)->add_occur_rule(rule, model.names);
      }
    }
    inherit_all();
    // Parentheses, not braces: this is the constructor for a count and a value, giving as many
    // copies of the message as the case expects and an empty list for 0.
    const LINES reported(c.reports, "The rule r defines an interaction rule and an occurrence rule in the same class.");
    EXPECT_EQ(english.labels(), reported);
  }
}

// Transitions named alike in two rules of a type are reported once per pair of
// transitions, rule by rule, unless both rules are inherited.
TEST_F(TypeTest, TransitionsNamedAlikeInTwoRulesAreReportedInRuleOrder) {
  REPORT_CAPTURE english(2);
  // Adds an occurrence rule with the given transitions. A null stands for a transition without a
  // name, which gets 0; such transitions must never be paired, though both p1 and p2 have one.
  auto rule = [&](VRL1_TYPE* type, const char* rule_name, int line, std::vector<const char*> transitions) {
    VRL1_OCCUR_RULE occurrence(at(line), name(rule_name));
    for (const char* transition_name : transitions) {
      VRL1_TRANSITION transition;
      transition.name = transition_name ? name(transition_name) : 0;
      occurrence.add_transition(transition, model.names);
    }
    type->add_occur_rule(occurrence, model.names);
  };
  VRL1_TYPE* base = add_type("BASE", 1);
  rule(base, "b1", 2, {"fail", "stop"});
  rule(base, "b2", 3, {"fail"});  // Reported once, in BASE.
  VRL1_TYPE* pump = add_type("PUMP", 10, {"BASE"});
  rule(pump, "p1", 11, {"stop", nullptr, "leak"});
  rule(pump, "p2", 12, {"leak", "fail", nullptr, "stop"});
  rule(pump, "p3", 13, {"wear", "wear"});  // Reported when added, not as two rules.
  inherit_all();
  // The duplicate in p3 comes first because it is found while the rule is built, before
  // inheritance. The pair b1 and b2 is reported for BASE only and not again in PUMP. Within a pair
  // of rules the earlier rule gives the order: for p1 and p2 that is stop before leak, although p2
  // lists leak first.
  EXPECT_EQ(english.labels(),
            (LINES{"Transition duplication wear in p3.",
                   "The same transition name 'fail' is used in different rules 'b1'(2) and 'b2'(3)",
                   "The same transition name 'stop' is used in different rules 'b1'(2) and 'p1'(11)",
                   "The same transition name 'fail' is used in different rules 'b1'(2) and 'p2'(12)",
                   "The same transition name 'stop' is used in different rules 'b1'(2) and 'p2'(12)",
                   "The same transition name 'fail' is used in different rules 'b2'(3) and 'p2'(12)",
                   "The same transition name 'stop' is used in different rules 'p1'(11) and 'p2'(12)",
                   "The same transition name 'leak' is used in different rules 'p1'(11) and 'p2'(12)"}));
}

// Verifying a reliability model adds variables to those declared: one constant per parameter of
// its law, the failure NM and a variable called condition.
TEST_F(TypeTest, ReliabilityModelTypesGetTheirBuiltInVariables) {
  REPORT_CAPTURE english(2);
  VRL1_FIAB_MODEL_MODEL glm(at(1), name("GLM"));
  glm.code = 2;  // GLM: GAMMA, LAMBDA, MU.
  glm.add_variable(variable("rate", VRL1_VARIABLE::ATTRIBUT, D_REAL, 2), model.names);
  VRL1_VERIF_ENVIRONNEMENT env(model);
  EXPECT_EQ(glm.verify(env), 0);
  EXPECT_EQ(glm.state, 2);
  int count = 0;
  const int* parameters = fiab_model_parameters(2, count);
  ASSERT_EQ(count, 3);
  // The 3 stands for rate, NM and condition; with the three parameters of this law the table holds
  // 6 variables.
  EXPECT_EQ(glm.variables.count(), 3u + static_cast<unsigned int>(count));
  EXPECT_EQ(glm.find_variable(name("NM"))->kind, VRL1_VARIABLE::FAILURE);
  EXPECT_EQ(glm.find_variable(name("NM"))->role, 0x20);
  EXPECT_EQ(glm.find_variable(name("condition"))->role, 0x20);
  const VRL1_VARIABLE* first = glm.find_variable(name(law_parameter_code(parameters[0])));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->kind, VRL1_VARIABLE::CONSTANT);
  EXPECT_EQ(first->domain(), D_REAL);
  std::uint32_t owner = 0;
  // This overload also gives the holder's name through its second argument; it must find the same
  // variable as the simple one.
  EXPECT_EQ(glm.find_variable(first->name, owner), first);
  EXPECT_EQ(text(owner), "GLM");
  // The role tells declared variables from built-in ones: rate has 0x10, NM and condition have
  // 0x20.
  EXPECT_EQ(glm.find_variable(name("rate"))->role, 0x10);
  // A second verification must do nothing: adding the built-in variables again would raise the
  // count above 6 or report duplicate names.
  EXPECT_EQ(glm.verify(env), 0);  // Verified once.
  EXPECT_EQ(glm.variables.count(), 3u + static_cast<unsigned int>(count));
  // Verification makes the model current in the environment while it runs and must clear it at the
  // end, or the next element would be checked as if it belonged to this model.
  EXPECT_EQ(env.current_fiab_model(), nullptr);
  VRL0_INST_ENVIRONNEMENT instantiation(model, false);
  EXPECT_EQ(glm.instantiate(instantiation), 0);
  EXPECT_EQ(glm.state, 3);
  EXPECT_EQ(english.labels(), LINES{});
  EXPECT_EQ(main_reporter().context_depth(), 0);
}

// The entries are a, b and c at 1, 2 and 3. After a has been renamed to z and removed, c moves
// from 3 to 1 and b stays at 2, so the lookup of c must follow the move.
TEST_F(TypeTest, RenameAndRemoveVariablesKeepTheTableDense) {
  VRL1_TYPE type(at(1), name("PUMP"));
  for (const char* v : {"a", "b", "c"}) type.add_variable(variable(v, VRL1_VARIABLE::ATTRIBUT, D_INTEGER), model.names);
  EXPECT_EQ(type.rename_variable(name("a"), name("z")), 0);
  EXPECT_EQ(type.find_variable(name("a")), nullptr);
  ASSERT_NE(type.find_variable(name("z")), nullptr);
  type.remove_variable(type.find_variable(name("z")));
  ASSERT_EQ(type.variables.count(), 2u);
  EXPECT_EQ(text(type.variables.at(1)->name), "c");  // The last node moved into the freed place.
  EXPECT_NE(type.find_variable(name("c")), nullptr);
  EXPECT_NE(type.find_variable(name("b")), nullptr);
}

// Interfaces are verified in a phase of their own, before the rest of the type. PUMP fails in the
// first phase because of the unknown class NOWHERE; VALVE passes it and fails in the second, as
// its variable has no domain.
TEST_F(TypeTest, VerificationPhasesSetTheStates) {
  REPORT_CAPTURE english(2);
  add_type("PUMP", 1)->add_interface(declaration("in", "NOWHERE", -1, -1, 2), model.names);
  add_type("VALVE", 3)->add_variable(variable("open", VRL1_VARIABLE::ATTRIBUT, 0, 4), model.names);
  inherit_all();
  VRL1_VERIF_ENVIRONNEMENT env(model);
  EXPECT_EQ(type_named("PUMP")->verify_interfaces(env), 1);
  EXPECT_EQ(type_named("PUMP")->state, VRL1_TYPE::FAILED);
  EXPECT_EQ(type_named("VALVE")->verify_interfaces(env), 0);
  EXPECT_EQ(type_named("VALVE")->state, VRL1_TYPE::INTERFACES_OK);
  EXPECT_EQ(type_named("VALVE")->verify(env), 1);
  EXPECT_EQ(type_named("VALVE")->state, VRL1_TYPE::FAILED);
  // A failed verification must leave the environment as clean as a successful one: no current
  // type, level 0 and no context open.
  EXPECT_EQ(env.current_type(), nullptr);
  EXPECT_EQ(env.level(), 0);
  EXPECT_EQ(main_reporter().context_depth(), 0);
  EXPECT_EQ(english.labels(), (LINES{"The class NOWHERE is not defined in the model.",
                                     "The variable open domain is not defined."}));
  EXPECT_EQ(english.contexts(2), (LINES{"During the control of the class VALVE,", "During the control of the variable open,"}));
}

// A small hierarchy: DEVICE with a variable and an interface, PUMP SORTE_DE DEVICE with
// its own variables (written in the order they were declared, a failure before an attribute).
class TypeForms : public TYPOBJ_FIXTURE {
 protected:
  // GoogleTest calls only the most derived SetUp(), so that of the fixture has to be called by
  // hand, and first, as everything below builds on it.
  void SetUp() override {
    TYPOBJ_FIXTURE::SetUp();
    add_type("VARLAN", 1);  // The root type.
    VRL1_TYPE* device = add_type("DEVICE", 2, {"VARLAN"});
    device->add_interface(declaration("feeds", "DEVICE", 0, -1, 3), model.names);
    VRL1_VARIABLE speed = variable("speed", VRL1_VARIABLE::CONSTANT, D_REAL, 4);
    speed.declared = real(1.5);
    device->add_variable(speed, model.names);
    VRL1_INTER_RULE start(at(5), name("start"));
    start.then_action = assign("speed", real(2.0));
    device->add_inter_rule(start, model.names);
    VRL1_TYPE* pump = add_type("PUMP", 10, {"DEVICE"});
    pump->set_label(name("A pump"), model.names);
    pump->add_variable(variable("leak", VRL1_VARIABLE::FAILURE, 0, 11), model.names);
    VRL1_VARIABLE level = variable("level", VRL1_VARIABLE::ATTRIBUT, D_INTEGER, 12);
    level.declared = integer(3);
    level.edition = 4;
    level.label = name("tank level");
    pump->add_variable(level, model.names);
    inherit_all();
  }
  // Gives the text of PUMP in language 1 (French keywords) or 2 (English). The type table is what
  // lets the writer look up parents: with an empty one the inherited elements and the place
  // comments are left out.
  std::string type_text(int language, bool inherited) {
    REPORT_CAPTURE in(language);
    VRL1_TYPE_TAB empty;
    std::ostringstream out;
    type_named("PUMP")->write_text(out, inherited ? model.types : empty, model.domains, model.names, model.expressions);
    return out.str();
  }
};

TEST_F(TypeForms, TextInBothLanguages) {
  // The variables are grouped by kind, constants, failures, then attributes, and each inherited
  // element carries a comment with its place and its origin. The real 2.0 is written as 2.
  EXPECT_EQ(type_text(1, true),
            "TYPE PUMP SORTE_DE\n\t  DEVICE (*kb.vl(2)*);\n"
            "\tDESCRIPTION \"A pump\";\n"
            "\tINTERFACE\n"
            "\t  feeds (*kb.vl(3) herite de : DEVICE*)\n"
            "\t\tGENRE DEVICE\n\t\tCARDINAL 0 JUSQUA INFINI;\n"
            "\tCONSTANTE\n"
            "\t  speed (*kb.vl(4) herite de : DEVICE*)\n\t\tDOMAINE REEL\n\t\tPAR_DEFAUT 1.5;\n"
            "\tPANNE\n"
            "\t  leak;\n"
            "\tATTRIBUT\n"
            "\t  level\n\t\tLIBELLE \"tank level\"\n\t\tDOMAINE ENTIER\n\t\tEDITION MODIFIABLE, NON VISIBLE\n\t\tPAR_DEFAUT 3;\n"
            "\tINTERACTION\n"
            "\t  start (*kb.vl(5) herite de : DEVICE*)\n"
            "\n\t\tALORS speed <-- 2;\n");
  // Without the types, feeds, speed and start are missing, as is the comment behind DEVICE, while
  // the parent's name is still written since PUMP itself holds it.
  EXPECT_EQ(type_text(2, false),
            "CLASS PUMP EXTENDS DEVICE;\n"
            "\tDESCRIPTION \"A pump\";\n"
            "\tFAILURE\n"
            "\t  leak;\n"
            "\tATTRIBUTE\n"
            "\t  level\n\t\tLABEL \"tank level\"\n\t\tDOMAIN INTEGER\n\t\tEDITION MODIFIABLE, NOT VISIBLE\n\t\tDEFAULT 3;\n");
  // A type whose only parent is the root type is written without the clause.
  std::ostringstream out;
  type_named("DEVICE")->write_text(out, model.types, model.domains, model.names, model.expressions);
  // The first 14 characters are exactly the heading with its line end. DEVICE does have the parent
  // VARLAN, but no SORTE_DE clause appears; the blank before the semicolon is part of the form.
  EXPECT_EQ(out.str().substr(0, 14), "TYPE DEVICE ;\n");
}

TEST_F(TypeForms, XmlFormAndRelatedClasses) {
  VRL1_VERIF_ENVIRONNEMENT env(model);
  XML_NODE root("BDC");
  type_named("PUMP")->write_xml(root, env);
  // With -2 the listing goes down the whole hierarchy: PUMP is listed although it is a grandchild
  // of VARLAN. VARLAN itself is not.
  type_named("VARLAN")->write_related_classes_xml(root, model.names, -2, model.types);
  std::ostringstream out;
  root.write(out, 0);
  // Inherited variables are left out, and so is a failure left with its name alone.
  EXPECT_EQ(out.str(),
            "<BDC>\n"
            "\t<CLASS>\n"
            "\t\t<DESCRIPTION>A pump</DESCRIPTION>\n"
            "\t\t<NAME>PUMP</NAME>\n"
            "\t\t<FATHER>DEVICE</FATHER>\n"
            "\t\t<ATTRIBUT>\n"
            "\t\t\t<NAME>level</NAME>\n"
            "\t\t\t<EDITION>MODIFIABLE</EDITION>\n"
            "\t\t\t<LABEL>tank level</LABEL>\n"
            "\t\t\t<DOMAIN>\n\t\t\t\t<TYPE>ENTIER</TYPE>\n\t\t\t</DOMAIN>\n"
            "\t\t\t<REINIT>FAUX</REINIT>\n"
            "\t\t\t<DEFAULT>3</DEFAULT>\n"
            "\t\t</ATTRIBUT>\n"
            "\t</CLASS>\n"
            "\t<CLASS>DEVICE</CLASS>\n"
            "\t<CLASS>PUMP</CLASS>\n"
            "</BDC>\n");
  XML_NODE listing("ANSWER");
  // With 0 the type itself is listed, with its description as a child node; with 2 the ancestors
  // follow, the root first. Children are numbered from 1.
  type_named("PUMP")->write_related_classes_xml(listing, model.names, 0, model.types);
  type_named("PUMP")->write_related_classes_xml(listing, model.names, 2, model.types);
  ASSERT_EQ(listing.child_count(), 3u);
  EXPECT_STREQ(listing.child_at(1)->value(), "PUMP");
  EXPECT_STREQ(listing.child_at(1)->child_text("DESCRIPTION"), "A pump");
  EXPECT_STREQ(listing.child_at(2)->value(), "VARLAN");
  EXPECT_STREQ(listing.child_at(3)->value(), "DEVICE");
}

// The form follows the graphic kind: 1 gives a link with two end points, 2 a node, and 0 writes
// nothing at all.
TEST_F(TypeTest, DefaultGraphicDescriptions) {
  VRL1_TYPE* line = add_type("LINE", 1);
  line->graphic_kind = 1;
  VRL1_TYPE* device = add_type("DEVICE", 2);
  device->graphic_kind = 2;
  device->set_label(name("Any device"), model.names);
  // PUMP sets no graphic kind and is written as a node like DEVICE, so the kind is inherited. The
  // label is not: PUMP gets the default description made from its own name, not "Any device".
  add_type("PUMP", 3, {"DEVICE"});
  add_type("SENSOR", 4)->graphic_kind = 0;
  inherit_all();
  struct CASE {
    const char* type;
    int language;
    const char* xml;
  };
  // DEVICE, which has a child, is kept off the palette and written without icon or connection
  // points, while PUMP, which has none, gets all of these with default values. The element names
  // change with the language, as NOEUD and NODE show.
  const CASE cases[] = {
      {"LINE", 1,
       "<BDC>\n\t<TYPE>\n\t\t<NOM>LINE</NOM>\n\t\t<PRESENCE_PALETTE>VRAI</PRESENCE_PALETTE>\n"
       "\t\t<ABREVIATION>LINE</ABREVIATION>\n\t\t<DESCRIPTION>Description du type LINE</DESCRIPTION>\n"
       "\t\t<VARIANTE_GRAPHIQUE_DEFAUT>\n\t\t\t<ICONE>\n\t\t\t\t<FICHIER>link_name</FICHIER>\n\t\t\t</ICONE>\n"
       "\t\t\t<LIEN_VG>\n\t\t\t\t<STYLE_LIEN>TRAIT_PLEIN</STYLE_LIEN>\n\t\t\t\t<EPAISSEUR_LIEN>1</EPAISSEUR_LIEN>\n"
       "\t\t\t\t<COULEUR_PPLAN>000000</COULEUR_PPLAN>\n\t\t\t\t<STYLE_FLECHE>LIGNE_TROIS_POINTS</STYLE_FLECHE>\n"
       "\t\t\t</LIEN_VG>\n\t\t</VARIANTE_GRAPHIQUE_DEFAUT>\n"
       "\t\t<LIEN>\n\t\t\t<POINT_DEPART>\n\t\t\t\t<CONNEXION_ACCEPTEE>\n\t\t\t\t\t<NOM>out</NOM>\n"
       "\t\t\t\t\t<TYPE_POINT_CONNEXION>VARLAN</TYPE_POINT_CONNEXION>\n\t\t\t\t</CONNEXION_ACCEPTEE>\n"
       "\t\t\t</POINT_DEPART>\n\t\t\t<POINT_ARRIVEE>\n\t\t\t\t<CONNEXION_ACCEPTEE>\n\t\t\t\t\t<NOM>in</NOM>\n"
       "\t\t\t\t\t<TYPE_POINT_CONNEXION>VARLAN</TYPE_POINT_CONNEXION>\n\t\t\t\t</CONNEXION_ACCEPTEE>\n"
       "\t\t\t</POINT_ARRIVEE>\n\t\t</LIEN>\n\t</TYPE>\n</BDC>\n"},
      {"DEVICE", 2,
       "<BDC>\n\t<CLASS>\n\t\t<NAME>DEVICE</NAME>\n\t\t<PALETTE_PRESENCE>FALSE</PALETTE_PRESENCE>\n"
       "\t\t<ABBREVIATION>DEVICE</ABBREVIATION>\n\t\t<DESCRIPTION>Any device</DESCRIPTION>\n"
       "\t\t<NODE>\n\t\t\t<GRAPHIC_INSTANCE>REQUIRED</GRAPHIC_INSTANCE>\n\t\t</NODE>\n\t</CLASS>\n</BDC>\n"},
      {"PUMP", 1,
       "<BDC>\n\t<TYPE>\n\t\t<NOM>PUMP</NOM>\n\t\t<PRESENCE_PALETTE>VRAI</PRESENCE_PALETTE>\n"
       "\t\t<ABREVIATION>PUMP</ABREVIATION>\n\t\t<DESCRIPTION>Description du type PUMP</DESCRIPTION>\n"
       "\t\t<VARIANTE_GRAPHIQUE_DEFAUT>\n\t\t\t<ICONE>\n\t\t\t\t<COULEUR_PPLAN>000000</COULEUR_PPLAN>\n"
       "\t\t\t\t<EPAISSEUR_TRAIT>1</EPAISSEUR_TRAIT>\n\t\t\t\t<COULEUR_FOND>000000</COULEUR_FOND>\n"
       "\t\t\t\t<FICHIER>icon_name</FICHIER>\n\t\t\t</ICONE>\n\t\t</VARIANTE_GRAPHIQUE_DEFAUT>\n"
       "\t\t<NOEUD>\n\t\t\t<INSTANCE_GRAPHIQUE>OBLIGATOIRE</INSTANCE_GRAPHIQUE>\n"
       "\t\t\t<POINT_CONNEXION>\n\t\t\t\t<NOM>in</NOM>\n\t\t\t\t<POSITION>\n\t\t\t\t\t<X>0</X>\n\t\t\t\t\t<Y>0</Y>\n"
       "\t\t\t\t</POSITION>\n\t\t\t\t<CONNEXION_ACCEPTEE>\n\t\t\t\t\t<NOM>ARRIVEE</NOM>\n"
       "\t\t\t\t\t<TYPE_POINT_CONNEXION>VARLAN</TYPE_POINT_CONNEXION>\n\t\t\t\t</CONNEXION_ACCEPTEE>\n"
       "\t\t\t</POINT_CONNEXION>\n"
       "\t\t\t<POINT_CONNEXION>\n\t\t\t\t<NOM>out</NOM>\n\t\t\t\t<POSITION>\n\t\t\t\t\t<X>0</X>\n\t\t\t\t\t<Y>0</Y>\n"
       "\t\t\t\t</POSITION>\n\t\t\t\t<CONNEXION_ACCEPTEE>\n\t\t\t\t\t<NOM>DEPART</NOM>\n"
       "\t\t\t\t\t<TYPE_POINT_CONNEXION>VARLAN</TYPE_POINT_CONNEXION>\n\t\t\t\t</CONNEXION_ACCEPTEE>\n"
       "\t\t\t</POINT_CONNEXION>\n\t\t</NOEUD>\n\t</TYPE>\n</BDC>\n"},
      {"SENSOR", 1, "<BDC/>\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.type);
    REPORT_CAPTURE in(c.language);
    XML_NODE root("BDC");
    type_named(c.type)->write_default_graphic_xml(root, model.names);
    std::ostringstream out;
    root.write(out, 0);
    EXPECT_EQ(out.str(), c.xml);
  }
}

}  // namespace
