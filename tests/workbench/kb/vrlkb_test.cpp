// Tests of the knowledge-base object: text imports driven as the skeleton reader drives
// them (renamed types, vanished and returning types, duplicate declarations), linking and
// inheritance loops, the described-type order, reset and the collections.
#include "kb/vrlkb.h"

#include "kbtest.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

/// One type declaration of an imported text.
struct Decl {
  // The parents default to an empty list, so a test writes {"A", 1} for a type without parents and
  // {"B", 2, {"A"}} for a child of A.
  std::string name;
  int line;
  std::vector<std::string> parents = {};
};

// Drives the knowledge base directly, without a reader: `import` declares types and links them,
// `describe` adds what a description would, and `expectConsistent` checks the links and the
// described list afterwards. GoogleTest builds a new fixture object for each test, so `kb` starts
// out fresh.
class VrlKBTest : public ::testing::Test {
 protected:
  void SetUp() override { kbtest::init(kbtest::kShippedDictionary); }

  /// Imports a text declaring `decls`, in order; answers the linking's result.
  bool import(const std::vector<Decl>& decls) {
    // Opens the import. Types new to the base stay out of `kb.classes` until `linkInheritance`; a
    // known name gives back its existing object.
    kb.beginTextImport();
    for (const Decl& d : decls) {
      CVrlClass* cls = kb.findOrCreateClass(d.name.c_str(), "BdC.vl", d.line);
      // Parents are stored as names and resolved by the linking, so a type may name a parent
      // declared further down the text.
      for (const std::string& p : d.parents) cls->parentNames.push_back(p);
    }
    // The answer is false when an inheritance loop had to be cut. An unknown parent name does not
    // make it false.
    return kb.linkInheritance();
  }

  /// Gives a class what its TYPE element would give it and places it among the described.
  CVrlClass* describe(const char* name) {
    // `at` throws on an unknown name, so the type must have been through a linked import first.
    // The pointer is borrowed; the map owns the class.
    CVrlClass* cls = kb.classes.at(name).get();
    // The kind must be set before `updateXmlClassOrder` below, which does nothing for an unlisted
    // class of kind 0.
    cls->kind = 1;
    cls->description = std::string("bdc ") + name;
    cls->abbreviation = "abr";
    cls->variants.push_back(std::make_unique<CGraphVariant>("marche"));
    kb.updateXmlClassOrder(cls);
    return cls;
  }

  std::vector<std::string> names(const std::vector<CVrlClass*>& list) {
    std::vector<std::string> out;
    for (const CVrlClass* c : list) out.push_back(c ? c->name : "(null)");
    return out;
  }

  /// Every link is mirrored, and every class in the described list is a class of the base.
  void expectConsistent() {
    // Call this after a linking. Links to `rootClass` are not covered, since the root is not in
    // `classes`; tests that care compare its children themselves.
    for (auto& [n, cls] : kb.classes) {
      EXPECT_EQ(cls->owner, &kb) << n;
      // Both directions are walked, because a one-sided link can be missing from either end: here
      // a parent that does not list the class, below a child that does not.
      for (CVrlClass* p : cls->parents)
        EXPECT_NE(std::find(p->children.begin(), p->children.end(), cls.get()), p->children.end()) << n;
      for (CVrlClass* c : cls->children)
        EXPECT_NE(std::find(c->parents.begin(), c->parents.end(), cls.get()), c->parents.end()) << n;
    }
    for (size_t i = 0; i < kb.xmlClasses.size(); ++i) {
      CVrlClass* c = kb.xmlClasses[i];
      ASSERT_NE(kb.classes.find(c->name), kb.classes.end());
      // Compares addresses, not just names, so an entry left behind by a replaced object of the
      // same name is caught.
      EXPECT_EQ(kb.classes.at(c->name).get(), c);
      // The orders run 0, 1, 2 without gaps once linking has settled the list. Between linkings a
      // class taken off the list leaves a gap, so this would not hold there.
      EXPECT_EQ(c->xmlOrder, int(i));
      EXPECT_EQ(std::count(kb.xmlClasses.begin(), kb.xmlClasses.end(), c), 1);
    }
    // Linking has to move or drop each newly declared type; a leftover would mean an import that
    // was not finished.
    EXPECT_TRUE(kb.newClasses.empty());
  }

  CVrlKB kb;
};

// A rename shows up as one name gone and another appearing close by. The old object survives under
// the new name: what comes from the text (line, file, members, parents) is replaced, while the
// description, abbreviation and variants stay.
TEST_F(VrlKBTest, RenamedTypeKeepsItsGraphicDataAndDescription) {
  ASSERT_TRUE(import({{"Pompe", 10}, {"Vanne", 30}}));
  CVrlClass* pompe = describe("Pompe");
  pompe->textDescription = "ancienne";

  kb.beginTextImport();
  CVrlClass* fresh = kb.findOrCreateClass("PompeP", "autre.vl", 12);
  fresh->textDescription = "Pompe principale";
  fresh->members[CVrlKB::MEMBER_ATTRIBUTE].emplace_back("debit", "autre.vl", 13);
  fresh->parentNames.push_back("Vanne");
  // Vanne is declared again so that it does not count as vanished; otherwise PompeP would not be
  // linked to it as its parent.
  kb.findOrCreateClass("Vanne", "BdC.vl", 30);
  ASSERT_TRUE(kb.linkInheritance());

  EXPECT_EQ(kb.classes.count("Pompe"), 0u);
  ASSERT_EQ(kb.classes.count("PompeP"), 1u);
  // Looked up anew, because the object kept by the base is the old `pompe` and not `fresh`.
  CVrlClass* adopted = kb.classes.at("PompeP").get();
  EXPECT_EQ(adopted, pompe);
  EXPECT_EQ(adopted->name, "PompeP");
  EXPECT_EQ(adopted->textLine, 12);
  EXPECT_EQ(adopted->description, "bdc Pompe");
  EXPECT_EQ(adopted->textDescription, "Pompe principale");
  EXPECT_EQ(adopted->sourceFile, "autre.vl");
  EXPECT_EQ(adopted->abbreviation, "abr");
  ASSERT_EQ(adopted->variants.size(), 1u);
  EXPECT_EQ(adopted->variants[0]->name, "marche");
  ASSERT_EQ(adopted->members[CVrlKB::MEMBER_ATTRIBUTE].size(), 1u);
  EXPECT_EQ(adopted->members[CVrlKB::MEMBER_ATTRIBUTE][0].name, "debit");
  ASSERT_EQ(adopted->parents.size(), 1u);
  EXPECT_EQ(adopted->parents[0]->name, "Vanne");
  EXPECT_EQ(names(kb.xmlClasses), std::vector<std::string>{"PompeP"});
  EXPECT_EQ(kb.declaredClass("PompeP"), pompe);
  expectConsistent();
}

// A declaration adopts a vanished type only when fewer than 5 lines separate them.
class AdoptionDistanceTest : public VrlKBTest, public ::testing::WithParamInterface<int> {};

TEST_P(AdoptionDistanceTest, FiveLineRule) {
  const int offset = GetParam();
  const bool adopts = std::abs(offset) < 5;
  ASSERT_TRUE(import({{"Ancien", 20}}));
  CVrlClass* old = describe("Ancien");
  ASSERT_TRUE(import({{"Nouveau", 20 + offset}}));
  ASSERT_EQ(kb.classes.count("Nouveau"), 1u);
  EXPECT_EQ(kb.classes.at("Nouveau").get() == old, adopts) << offset;
  EXPECT_EQ(kb.classes.count("Ancien"), adopts ? 0u : 1u) << offset;
  if (!adopts) {
    // A vanished type is marked by negating its line, so 20 becomes -20. The former line remains
    // readable while `declaredClass` stops answering the type.
    EXPECT_EQ(old->textLine, -20);
    EXPECT_EQ(kb.declaredClass("Ancien"), nullptr);
    // Without adoption the new type starts with no graphic data; the variant from `describe` stays
    // with the old object.
    EXPECT_EQ(kb.classes.at("Nouveau")->variants.size(), 0u);
  }
  expectConsistent();
}

// Covers the same line, both sides of the limit in each direction, and a distant line.
INSTANTIATE_TEST_SUITE_P(Offsets, AdoptionDistanceTest, ::testing::Values(0, 4, -4, 5, -5, 40),
                         [](const auto& info) {
                           // The sign is spelled out because a test name may hold only letters,
                           // digits and underscores: -4 gives Minus4 and 0 gives Plus0.
                           return (info.param < 0 ? "Minus" : "Plus") + std::to_string(std::abs(info.param));
                         });

TEST_F(VrlKBTest, TwoNewNamesNearOneVanishedTypeAdoptItOnce) {
  ASSERT_TRUE(import({{"Vieux", 20}}));
  CVrlClass* old = describe("Vieux");
  ASSERT_TRUE(import({{"Beta", 21}, {"Alpha", 22}}));
  EXPECT_EQ(kb.classes.at("Alpha").get(), old);
  EXPECT_NE(kb.classes.at("Beta").get(), old);
  EXPECT_EQ(kb.classes.count("Vieux"), 0u);
  expectConsistent();
}

TEST_F(VrlKBTest, VanishedTypeStaysVanishedUntilDeclaredAgain) {
  // The types are at least 39 lines apart, so no declaration in this test can adopt B by nearness.
  ASSERT_TRUE(import({{"A", 1}, {"B", 40, {"A"}}}));
  CVrlClass* b = describe("B");

  // Several rounds are needed because the mark is a sign: negating the line again at the second
  // import would turn -40 into 40 and make B look declared.
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(import({{"A", 1}})) << round;
    ASSERT_EQ(kb.classes.count("B"), 1u) << round;
    EXPECT_EQ(kb.classes.at("B").get(), b);
    EXPECT_LT(b->textLine, 0) << round;
    EXPECT_EQ(kb.declaredClass("B"), nullptr) << round;
    EXPECT_EQ(names(kb.declaredClasses()), std::vector<std::string>{"A"}) << round;
    // B keeps its description and its place in the described list, but its inheritance link goes,
    // so A must not list it as a child.
    EXPECT_TRUE(kb.classes.at("A")->children.empty()) << round;
    EXPECT_EQ(b->description, "bdc B") << round;
    EXPECT_EQ(names(kb.xmlClasses), std::vector<std::string>{"B"}) << round;
    expectConsistent();
  }
  // A class that names the vanished one as its parent is not linked to it.
  ASSERT_TRUE(import({{"A", 1}, {"C", 80, {"B"}}}));
  EXPECT_TRUE(kb.classes.at("C")->parents.empty());

  ASSERT_TRUE(import({{"A", 1}, {"B", 40, {"A"}}, {"C", 80, {"B"}}}));
  // Declaring the name again revives the same object, so the variant it had before vanishing is
  // still there and its links are built anew from the text.
  EXPECT_EQ(kb.declaredClass("B"), b);
  EXPECT_EQ(b->textLine, 40);
  EXPECT_EQ(b->variants.size(), 1u);
  EXPECT_EQ(names(b->parents), std::vector<std::string>{"A"});
  EXPECT_EQ(names(b->children), std::vector<std::string>{"C"});
  expectConsistent();
}

// For a type not yet in the base, the second declaration starts from a new object. Nothing of the
// first remains, neither members nor kind, and `first` must not be used after the second call.
TEST_F(VrlKBTest, DuplicateDeclarationOfANewTypeReplacesTheFirst) {
  kb.beginTextImport();
  CVrlClass* first = kb.findOrCreateClass("X", "BdC.vl", 5);
  first->members[CVrlKB::MEMBER_CONSTANT].emplace_back("premier", "BdC.vl", 6);
  first->kind = 1;  // GR_NOEUD in the text
  // Puts the first object in the described list, so that the second declaration has something to
  // take out of it.
  kb.updateXmlClassOrder(first);
  CVrlClass* second = kb.findOrCreateClass("X", "BdC.vl", 40);
  second->members[CVrlKB::MEMBER_CONSTANT].emplace_back("second", "BdC.vl", 41);
  // The list holds plain pointers. If the replaced object stayed in it, the linking would meet a
  // class that is no longer part of the base.
  EXPECT_TRUE(kb.xmlClasses.empty());
  ASSERT_TRUE(kb.linkInheritance());

  ASSERT_EQ(kb.classes.size(), 1u);
  CVrlClass* x = kb.classes.at("X").get();
  EXPECT_EQ(x->textLine, 40);
  ASSERT_EQ(x->members[CVrlKB::MEMBER_CONSTANT].size(), 1u);
  EXPECT_EQ(x->members[CVrlKB::MEMBER_CONSTANT][0].name, "second");
  expectConsistent();
}

// A known type declared twice in one import gives the same object both times, unlike a new type.
// The second declaration resets the line and the parent names, but the members add up.
TEST_F(VrlKBTest, DuplicateDeclarationOfAKnownTypeTakesItAgain) {
  ASSERT_TRUE(import({{"P", 1}, {"Q", 2}, {"Y", 10, {"P"}}}));
  CVrlClass* y = describe("Y");
  kb.beginTextImport();
  kb.findOrCreateClass("P", "BdC.vl", 1);
  kb.findOrCreateClass("Q", "BdC.vl", 2);
  CVrlClass* again = kb.findOrCreateClass("Y", "BdC.vl", 10);
  again->parentNames.push_back("P");
  again->members[CVrlKB::MEMBER_EFFECT].emplace_back("e1", "BdC.vl", 11);
  EXPECT_EQ(kb.findOrCreateClass("Y", "BdC.vl", 50), y);
  y->parentNames.push_back("Q");
  y->members[CVrlKB::MEMBER_EFFECT].emplace_back("e2", "BdC.vl", 51);
  ASSERT_TRUE(kb.linkInheritance());
  EXPECT_EQ(y->textLine, 50);
  EXPECT_EQ(names(y->parents), std::vector<std::string>{"Q"});
  EXPECT_EQ(y->members[CVrlKB::MEMBER_EFFECT].size(), 2u);
  EXPECT_EQ(std::count(kb.xmlClasses.begin(), kb.xmlClasses.end(), y), 1);
  expectConsistent();
}

// `message` is the full expected log without its final newline. `rootChildren` shows which link
// was cut, since a class left without parents hangs under the root.
struct LoopCase {
  const char* label;
  std::vector<Decl> decls;
  const char* message;
  std::vector<std::string> rootChildren;
};

class InheritanceLoopTest : public VrlKBTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(InheritanceLoopTest, OneMessagePerCutLink) {
  const LoopCase& c = GetParam();
  EXPECT_FALSE(import(c.decls));
  EXPECT_EQ(CLogManager::instance()->errorCount(), 1);
  // The whole log is compared, so a second message for the same loop fails the test even if its
  // text differs.
  EXPECT_EQ(kbtest::logText(), std::string(c.message) + "\n");
  EXPECT_EQ(names(kb.rootClass.children), c.rootChildren);
  expectConsistent();
  // The cut hierarchy has no cycle left.
  for (auto& [n, cls] : kb.classes) {
    // A class found among its own ancestors would still be on a cycle.
    const std::vector<CVrlClass*> up = cls->ancestors();
    EXPECT_EQ(std::find(up.begin(), up.end(), cls.get()), up.end()) << n;
  }
}

// In "pair", A loses its parent B and moves under the root while B stays below A. In "below a
// root", S loses T but keeps R, so neither S nor T becomes a child of the root.
INSTANTIATE_TEST_SUITE_P(
    Loops, InheritanceLoopTest,
    ::testing::Values(
        LoopCase{"self", {{"A", 1, {"A"}}},
                 "Inheritance loop: class 'A' is a child and parent of class 'A'", {"A"}},
        LoopCase{"pair", {{"A", 1, {"B"}}, {"B", 2, {"A"}}},
                 "Inheritance loop: class 'A' is a child and parent of class 'B'", {"A"}},
        LoopCase{"below a root", {{"R", 1}, {"S", 2, {"R", "T"}}, {"T", 3, {"S"}}},
                 "Inheritance loop: class 'S' is a child and parent of class 'T'", {"R"}}),
    [](const auto& info) {
      std::string n = info.param.label;
      // The labels may hold spaces, which test names may not.
      std::replace(n.begin(), n.end(), ' ', '_');
      return n;
    });

TEST_F(VrlKBTest, DiamondsAreWalkedOnce) {
  // 40 stacked diamonds: a walk per path would visit the bottom 2^40 times.
  std::vector<Decl> decls{{"D0", 1}};
  // Each step hangs L and R under the previous D, and the next D under both. That doubles the
  // number of paths at each level while adding just three classes, 121 in all.
  for (int i = 1; i <= 40; ++i) {
    const std::string below = "D" + std::to_string(i - 1);
    decls.push_back({"L" + std::to_string(i), 3 * i, {below}});
    decls.push_back({"R" + std::to_string(i), 3 * i + 1, {below}});
    decls.push_back({"D" + std::to_string(i), 3 * i + 2, {"L" + std::to_string(i), "R" + std::to_string(i)}});
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(import(decls));
  // The limit is deliberately loose: a walk that visits each class once ends far below it, and one
  // that follows each path could not come near it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(names(kb.rootClass.children), std::vector<std::string>{"D0"});
  EXPECT_EQ(names(kb.classes.at("D40")->parents), (std::vector<std::string>{"L40", "R40"}));
}

/// The described list as placing classes one at a time makes it: each class not yet listed
/// goes before the first class whose order is not less than its own (a negative order counts
/// 10000), and every class from there on takes its index as its order.
struct OneByOnePlacing {
  // The list refers to classes by address and owns none of them. Its keys must stay in ascending
  // order, as `place` searches it by halves.
  std::vector<const CVrlClass*> list;
  std::unordered_set<const CVrlClass*> listed;  ///< The classes of `list`.
  std::unordered_map<const CVrlClass*, int> order;

  // A class without an order, or with a negative one, sorts as 10000. That is the end of a shorter
  // list, but the middle of a longer one.
  int key(const CVrlClass* cls) const {
    const auto found = order.find(cls);
    return found == order.end() || found->second < 0 ? 10000 : found->second;
  }
  void place(const CVrlClass* cls) {
    if (cls->kind == 0) {
      // The order of the removed class stays recorded too, so it returns near its old place if it
      // gets a kind again.
      if (listed.erase(cls)) list.erase(std::find(list.begin(), list.end(), cls));  // the others keep their order
      return;
    }
    if (!listed.insert(cls).second) return;
    const auto at = std::lower_bound(list.begin(), list.end(), key(cls),
                                     [&](const CVrlClass* c, int k) { return key(c) < k; });
    // With orders 0, 1, 2 listed, a new class has key 10000 and lands at index 3. With 10001
    // classes listed, the last already has order 10000, so the new class goes before it and pushes
    // it to 10001.
    for (auto i = list.insert(at, cls); i != list.end(); ++i) order[*i] = int(i - list.begin());
  }
  // For an object replaced by a second declaration. Unlike losing its kind, this also drops its
  // order and renumbers the whole list from 0.
  void forget(const CVrlClass* cls) {
    if (listed.erase(cls)) list.erase(std::find(list.begin(), list.end(), cls));
    order.erase(cls);
    for (size_t i = 0; i < list.size(); ++i) order[list[i]] = int(i);
  }
};

/// One declaration of an import in `ImportPlacesTypesAsOneByOne`: a type with a graphic kind,
/// or, with `removed`, a known type whose kind is taken away once declared.
struct Placed {
  std::string name;
  bool removed = false;
};

// An import settles the described list once, at its end: it must be the list that placing
// its types one by one gives, wherever they go in (at the end, before the described types,
// all at index 10000 past that many types), with types declared twice or losing their kind.
TEST_F(VrlKBTest, ImportPlacesTypesAsOneByOne) {
  // Runs the same declarations through the base and the model, then compares the lists. Orders are
  // keyed by address, so each import must declare all known types again: a vanished one could be
  // adopted, and the object behind a name would change.
  auto importAndCompare = [&](const std::vector<Placed>& decls) {
    OneByOnePlacing expected;
    for (auto& [n, cls] : kb.classes) expected.order[cls.get()] = cls->xmlOrder;
    // The types new in this import, by name, as `kb.classes` does not hold them before the
    // linking.
    std::unordered_map<std::string, CVrlClass*> fresh;
    kb.beginTextImport();
    int line = 0;
    for (const Placed& d : decls) {
      const bool known = kb.classes.count(d.name) != 0;
      // Done before the base creates the replacement, whose memory may reuse the old address; a
      // stale entry would then make the new object look already listed.
      if (!known && fresh.count(d.name)) expected.forget(fresh[d.name]);  // replaced by the new declaration
      CVrlClass* cls = kb.findOrCreateClass(d.name.c_str(), "BdC.vl", line += 10);
      // A known type is placed on its declaration with the kind it still has from the previous
      // import, before that kind is set again below.
      if (known) expected.place(cls);
      else fresh[d.name] = cls;
      cls->kind = d.removed ? 0 : 1;  // as the reader gives a GR_NOEUD
      kb.updateXmlClassOrder(cls);
      expected.place(cls);
    }
    ASSERT_TRUE(kb.linkInheritance());
    // The linking lists the types with a kind by their order, those of equal order by name.
    std::vector<const CVrlClass*> described;
    for (auto& [n, cls] : kb.classes)
      if (cls->kind != 0) described.push_back(cls.get());
    // The sort must be stable: `described` is gathered in name order, and types of equal order
    // have to keep it.
    std::stable_sort(described.begin(), described.end(), [&](const CVrlClass* a, const CVrlClass* b) {
      return expected.order.at(a) < expected.order.at(b);
    });
    std::vector<std::string> want, got;
    for (const CVrlClass* c : described) want.push_back(c->name);
    for (const CVrlClass* c : kb.xmlClasses) got.push_back(c->name);
    ASSERT_EQ(got, want);
    expectConsistent();
  };
  // The end is excluded: named("T", 0, 3) gives T0, T1 and T2.
  auto named = [](const char* prefix, int from, int to) {
    std::vector<Placed> out;
    for (int i = from; i < to; ++i) out.push_back({prefix + std::to_string(i)});
    return out;
  };

  // Past 10000 types every new one goes in at index 10000.
  importAndCompare(named("T", 0, 10020));
  // The first import put T10000 at index 10000, then each later type before it, so that tail is
  // reversed. This one adds five types to a list already past that point.
  importAndCompare(named("T", 0, 10025));

  kb.reset();
  std::vector<Placed> decls = named("A", 0, 300);
  importAndCompare(decls);
  // A fixed seed, so a failing round comes back on the next run.
  std::mt19937 random(7);
  for (int round = 0; round < 4; ++round) {
    std::vector<Placed> next = decls;
    std::shuffle(next.begin(), next.end(), random);
    const std::vector<Placed> added = named("N", 40 * round, 40 * round + 40);
    // Spreads the 40 new types over positions 0, 7, 14 up to 273. The list starts with at least
    // 300 entries, so each position exists.
    for (size_t i = 0; i < added.size(); ++i) next.insert(next.begin() + std::ptrdiff_t(7 * i), added[i]);
    // Position 5 falls between two inserted types, so this repeats a known type; the next line
    // repeats a new one, which is the case that goes through `forget`.
    next.push_back(next[5]);  // declared twice
    next.push_back(added[3]);
    // Position 200 is no multiple of 7, so it holds a known type. It is declared first without a
    // kind, then again with one further on, and must leave the list and come back.
    if (round == 3) next.insert(next.begin() + 100, Placed{next[200].name, true});
    importAndCompare(next);
    decls.insert(decls.end(), added.begin(), added.end());
  }
}

TEST_F(VrlKBTest, UnknownParentHangsUnderTheRoot) {
  ASSERT_TRUE(import({{"A", 1, {"Inconnu"}}, {"B", 2, {"A", "Inconnu"}}}));
  // A's only parent is unknown, so A falls back to the root. B has one known parent, and its
  // unknown one is ignored.
  EXPECT_EQ(names(kb.rootClass.children), std::vector<std::string>{"A"});
  EXPECT_EQ(names(kb.classes.at("A")->children), std::vector<std::string>{"B"});
}

TEST_F(VrlKBTest, DescribedOrderFollowsTheKinds) {
  ASSERT_TRUE(import({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}}));
  CVrlClass* a = kb.classes.at("A").get();
  CVrlClass* b = kb.classes.at("B").get();
  CVrlClass* c = kb.classes.at("C").get();
  CVrlClass* d = kb.classes.at("D").get();
  kb.updateXmlClassOrder(a);  // kind 0, not listed: nothing happens
  EXPECT_TRUE(kb.xmlClasses.empty());
  for (CVrlClass* cls : {c, a}) {
    cls->kind = 1;
    kb.updateXmlClassOrder(cls);
  }
  // Neither class had an order yet, so they are listed as they were placed and not by name.
  EXPECT_EQ(names(kb.xmlClasses), (std::vector<std::string>{"C", "A"}));
  kb.setXmlClassOrder({a, c});
  // Any kind other than 0 counts as described, negative ones included.
  b->kind = -1;
  b->xmlOrder = 1;
  kb.updateXmlClassOrder(b);
  // B asks for index 1, which C holds after the reordering above, so B goes before C and C moves
  // to 2.
  EXPECT_EQ(names(kb.xmlClasses), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(c->xmlOrder, 2);
  a->kind = 0;
  kb.updateXmlClassOrder(a);
  EXPECT_EQ(names(kb.xmlClasses), (std::vector<std::string>{"B", "C"}));

  // An import lists the described classes by their former order, new ones first.
  d->inPalette = true;
  ASSERT_TRUE(import({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}}));
  // D is listed although its kind is 0, because being in the palette is enough for the linking.
  // Its unset order sorts as negative here, before B at 1 and C at 2, whereas
  // `updateXmlClassOrder` would count it as 10000.
  EXPECT_EQ(names(kb.xmlClasses), (std::vector<std::string>{"D", "B", "C"}));
  expectConsistent();
}

TEST_F(VrlKBTest, ResetGivesAFreshKnowledgeBase) {
  ASSERT_TRUE(import({{"A", 1}, {"B", 2, {"A"}}}));
  describe("A");
  kb.name = "KB";
  kb.description = "d";
  kb.xmlComments["NOM"].push_back("<!--c-->");
  // The fields are given values other than their defaults, so that one forgotten by `reset` shows
  // up in the checks below. A field added to the base needs a line in both halves.
  for (std::string& t : kb.texts) t = "x";
  kb.autoH = false;
  kb.kindsFromText = true;
  kb.systemObjects.push_back({"A", CFileElt("a1", "BdC.vl", 3)});
  kb.procModels[1].push_back(std::make_unique<CProcModel>("m", 1));
  kb.precompConstants.push_back(std::make_unique<CCstPrec>("C"));
  kb.namingRuleGroups.push_back(std::make_unique<CNRG>("G"));
  kb.filters.push_back(std::make_unique<CFilter>());
  kb.algorithms.push_back(std::make_unique<CAlgo>("algo"));
  kb.layers.push_back(std::make_unique<CLayer>());
  kb.visualisations.push_back("v");
  kb.paletteFamilies.push_back("f");
  kb.groupNames.push_back("g");
  kb.stepNames.push_back("s");
  kb.systemNames.push_back("y");
  kb.qzmImage = {'B', 'M'};
  kb.qzmSymbol = {'s'};
  kb.oldIconsFolder = true;
  kb.xmlEncoding = 3;
  kb.textEncoding = 1;

  kb.reset();
  const CVrlKB fresh;
  EXPECT_TRUE(kb.name.empty() && kb.description.empty() && kb.xmlComments.empty());
  // Compared with a new object instead of with empty strings, so the test does not depend on the
  // default texts.
  EXPECT_EQ(kb.texts, fresh.texts);
  EXPECT_TRUE(kb.autoH);
  EXPECT_FALSE(kb.kindsFromText);
  EXPECT_TRUE(kb.classes.empty() && kb.newClasses.empty() && kb.xmlClasses.empty());
  EXPECT_TRUE(kb.systemObjects.empty() && kb.procModels.empty() && kb.precompConstants.empty());
  EXPECT_TRUE(kb.namingRuleGroups.empty() && kb.filters.empty() && kb.algorithms.empty());
  EXPECT_TRUE(kb.layers.empty() && kb.visualisations.empty() && kb.paletteFamilies.empty());
  EXPECT_TRUE(kb.groupNames.empty() && kb.stepNames.empty() && kb.systemNames.empty());
  EXPECT_TRUE(kb.qzmImage.empty() && kb.qzmSymbol.empty());
  EXPECT_FALSE(kb.oldIconsFolder);
  EXPECT_EQ(kb.xmlEncoding, 2);
  EXPECT_EQ(kb.textEncoding, 2);
  EXPECT_EQ(kb.rootClass.name, "VARLAN");
  EXPECT_EQ(kb.rootClass.owner, &kb);
  // The root is a member that outlives the classes, so a child left in it would point to a
  // destroyed class.
  EXPECT_TRUE(kb.rootClass.children.empty());
}

TEST_F(VrlKBTest, ClearXmlDataKeepsTextsAndClasses) {
  ASSERT_TRUE(import({{"A", 1}}));
  CVrlClass* a = describe("A");
  kb.name = "KB";
  kb.texts[CVrlKB::TEXT_AUTHOR] = "moi";
  kb.texts[CVrlKB::TEXT_CREATION_DATE] = "2020-01-01";
  kb.texts[CVrlKB::TEXT_MISSION] = "mission";
  kb.autoH = false;
  kb.filters.push_back(std::make_unique<CFilter>());
  // Takes back what a description gives: kinds, variants, orders, filters and some of the texts.
  // The class objects stay, so pointers to them remain valid.
  kb.clearXmlData();
  EXPECT_EQ(kb.classes.at("A").get(), a);
  EXPECT_EQ(a->kind, 0);
  EXPECT_TRUE(a->variants.empty());
  EXPECT_EQ(a->xmlOrder, -1);
  EXPECT_TRUE(kb.xmlClasses.empty() && kb.filters.empty() && kb.name.empty());
  // The texts are treated one by one: the author is cleared, while the creation date and the
  // mission stay.
  EXPECT_TRUE(kb.texts[CVrlKB::TEXT_AUTHOR].empty());
  EXPECT_EQ(kb.texts[CVrlKB::TEXT_CREATION_DATE], "2020-01-01");
  EXPECT_EQ(kb.texts[CVrlKB::TEXT_MISSION], "mission");
  EXPECT_TRUE(kb.autoH);
  // The type no longer described stays out of the list at the next import.
  ASSERT_TRUE(import({{"A", 1}}));
  EXPECT_TRUE(kb.xmlClasses.empty());
}

TEST_F(VrlKBTest, CompletionNames) {
  kb.systemObjects.push_back({"Pompe", CFileElt("p1", "BdC.vl", 9)});
  kb.stepNames = {"etape"};
  kb.groupNames = {"groupe", ""};
  // While no type is declared, only the system objects are offered; the step and group names are
  // left out.
  EXPECT_EQ(kb.completionNames(), std::vector<std::string>{"p1"});

  ASSERT_TRUE(import({{"Pompe", 1}, {"Vanne", 5}}));
  kb.systemObjects.push_back({"Pompe", CFileElt("p1", "BdC.vl", 9)});
  kb.stepNames = {"etape"};
  kb.groupNames = {"groupe", ""};
  CVrlCharact member("debit", "BdC.vl", 2);
  member.values = {"'haut'", "'bas'"};
  kb.classes.at("Pompe")->members[CVrlKB::MEMBER_ATTRIBUTE].push_back(member);
  kb.classes.at("Vanne")->members[CVrlKB::MEMBER_FAILURE].emplace_back("debit", "BdC.vl", 6);
  // Sorted by character code, quotes before capitals before small letters. "debit" belongs to both
  // types but appears once, and the empty group name is dropped.
  EXPECT_EQ(kb.completionNames(), (std::vector<std::string>{"'bas'", "'haut'", "Pompe", "Vanne", "debit",
                                                            "etape", "groupe", "p1"}));
  EXPECT_EQ(kb.declaredClassList().size(), 2);
}

}  // namespace
