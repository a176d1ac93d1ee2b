// vrl0_od_run_test.cpp: the DO-algorithm step of an instantiation with a rules algorithm
// that builds objects: a deduced object of the fact base matched again by the object a
// run rebuilds (its name kept, the rebuilt one gone, the interfaces following), objects
// nothing rebuilds deleted, and an algorithm that loops back on itself stopped after 30
// jumps with one message, in French and in English.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/vrl1_object.h"
#include "order0/vrl0_model.h"
#include "processor/do_model.h"
#include "processor/reading_model.h"
#include "readers/vrl0_parser.h"
#include "readers/vrl1_kb_parser.h"

namespace {

// Stations given blocks: the rules algorithm builds one block per station and per run, and
// connects it both ways. A block refers to its station: blocks are matched by that.
const char* const KNOWLEDGE_BASE =
    "TYPE Bloc ;\n"
    "  INTERFACE\n"
    "    station CARDINAL 0 JUSQUA 1 GENRE Station ROLE REFERENCE ;\n"
    "TYPE Station ;\n"
    "  INTERFACE\n"
    "    blocs CARDINAL 0 JUSQUA INFINI GENRE Bloc ;\n"
    "OBJET_SYSTEME S EST_UNE Station ;\n";

// The algorithm "regles", looping back on itself when `loop` is set.
std::string algorithms(bool loop) {
  return std::string("<LISTE_ALGO><ALGORITHME_OD><NOM_ALGO>regles</NOM_ALGO>") +
         (loop ? "<BOUCLE>regles</BOUCLE>" : "") +
         "<TYPE_OD>Bloc</TYPE_OD><REGLES_TYPE><NOM_TYPE>Station</NOM_TYPE><DEPART><REGLE>"
         "<NOM_REGLE>construction</NOM_REGLE>"
         "<ALORS>CONSTRUIRE b UN OBJET DE_TYPE Bloc FAIRE (AJOUTER b DANS blocs, AJOUTER MOI_MEME DANS station DE b)"
         "</ALORS>"
         "</REGLE></DEPART></REGLES_TYPE></ALGORITHME_OD></LISTE_ALGO>";
}

class DoRun : public ::testing::Test {
 protected:
  /// Reads the knowledge base with its algorithm and the fact base `facts`, verified.
  void load(bool loop, const char* facts) {
    REPORT_CAPTURE capture(FRENCH);
    model.create_root_type("VARLAN");
    {
      VRL1_KB_PARSER parser(model);
      ASSERT_TRUE(parser.parse_file("kb.vl", (std::string("# 1 \"kb.vl\"\n") + KNOWLEDGE_BASE).c_str()));
    }
    read_algorithms(model, algorithms(loop));
    ASSERT_TRUE(model.verify());
    VRL0_PARSER parser(model);
    ASSERT_TRUE(parser.parse_file("bdf.vl", (std::string("# 1 \"bdf.vl\"\n") + facts).c_str()));
    ASSERT_TRUE(model.verify_fact_base());
    ASSERT_EQ(capture.labels(), LINES{});
  }
  VRL1_OBJECT* object(const char* text) const { return model.objects.find_by_name(model.names.find(text)); }
  /// Names of the objects of the model's Bloc type.
  std::vector<std::string> blocks() const {
    std::vector<std::string> names;
    for (unsigned int k = 1; k <= model.objects.count(); ++k)
      if (model.objects.at(k)->type == model.names.find("Bloc"))
        names.emplace_back(model.names.text_or_empty(model.objects.at(k)->name));
    return names;
  }
  /// Names connected to the blocks of station S.
  std::vector<std::string> blocks_of_s() const {
    std::vector<std::string> names;
    const VRL0_INTERFACE* interface = object("S")->interfaces.find_by_name(model.names.find("blocs"));
    for (unsigned int k = 1; interface && k <= interface->objects.count(); ++k)
      names.emplace_back(model.names.text_or_empty(*interface->objects.at(k)));
    return names;
  }

  READING_MODEL<VRL0_MODEL> model;
};

TEST_F(DoRun, ARebuiltPendingObjectKeepsItsNameAndTheRebuiltOneGoes) {
  load(false, "OBJET b1 EST_UN Bloc ;\n  INTERFACE station = S ;\n");
  ASSERT_EQ(object("b1")->kind, VRL1_OBJECT::OD_BUILT);
  REPORT_CAPTURE capture(FRENCH);
  EXPECT_EQ(model.run_od_algorithms(), 0);
  EXPECT_EQ(capture.labels(), LINES{});
  EXPECT_EQ(blocks(), LINES{"b1"});
  EXPECT_EQ(blocks_of_s(), LINES{"b1"});
  EXPECT_EQ(object("b1")->kind, VRL0_MODEL::OBJECT_MATCHED_AGAIN);

  // A second run matches it again; the counter of generated names starts again.
  EXPECT_EQ(model.run_od_algorithms(), 0);
  EXPECT_EQ(blocks(), LINES{"b1"});
  EXPECT_EQ(blocks_of_s(), LINES{"b1"});
}

TEST_F(DoRun, PendingObjectsThatNoRunRebuildsAreDeleted) {
  // b2 refers to no station: the block built for S is not its own.
  load(false, "OBJET b2 EST_UN Bloc ;\nOBJET b1 EST_UN Bloc ;\n  INTERFACE station = S ;\n");
  REPORT_CAPTURE capture(FRENCH);
  EXPECT_EQ(model.run_od_algorithms(), 0);
  EXPECT_EQ(capture.labels(), LINES{});
  EXPECT_EQ(blocks(), LINES{"b1"});
  EXPECT_EQ(blocks_of_s(), LINES{"b1"});
}

struct LOOP_CASE {
  const char* name;
  int language;
  const char* message;
};
void PrintTo(const LOOP_CASE& c, std::ostream* out) { *out << c.name; }

class DoRunLoop : public DoRun, public ::testing::WithParamInterface<LOOP_CASE> {};

TEST_P(DoRunLoop, StopsAfterThirtyJumpsWithOneMessage) {
  load(true, "OBJET b1 EST_UN Bloc ;\n  INTERFACE station = S ;\n");
  REPORT_CAPTURE capture(GetParam().language);
  EXPECT_NE(model.run_od_algorithms(), 0);
  EXPECT_EQ(capture.labels(), LINES{GetParam().message});
  // The first run and thirty loop-backs built one block each; the first took b1's place.
  const std::vector<std::string> built = blocks();
  EXPECT_EQ(built.size(), 31u);
  EXPECT_EQ(blocks_of_s().size(), 31u);
  EXPECT_EQ(built.front(), "b1");
  EXPECT_EQ(object("b1")->kind, VRL0_MODEL::OBJECT_MATCHED_AGAIN);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, DoRunLoop,
    ::testing::Values(
        LOOP_CASE{"French", FRENCH, "Trop de boucles effectuées avant stabilisation des objets déduits."},
        LOOP_CASE{"English", ENGLISH, "Too many loops done before deduced objects stabilization."}),
    [](const ::testing::TestParamInfo<LOOP_CASE>& info) { return info.param.name; });

}  // namespace
