// model_verification_test.cpp: the verification driver on small models: coherence
// control, the passes and their states, a second run, and a failing final phase.
#include "element_fixture.h"

#include "expressions/vrl1_environnement.h"
#include "model/vrl1_object.h"
#include "model/vrl1_type.h"
#include "model/vrl1_variable.h"

namespace {

// Each test fills the fixture's empty model, opens a report capture in one language, then runs the
// verification and checks three things together: the returned result, the state left on the model
// or its types, and the exact messages. The capture has to exist before the run, since it selects
// the message language and collects the reports.
class ModelVerification : public ElementTest {
 protected:
  // Parents are given by name only, so a type may cite one added later, which is how A and B can
  // form a loop. The reference returned is to the model's own entry, looked up again after the
  // local one is added.
  VRL1_TYPE& add_type(const char* type_name, std::initializer_list<const char*> parents = {}) {
    VRL1_TYPE type(at(1), name(type_name));
    if (parents.size()) type.set_parent_types(names(parents), model.names);
    model.add_type(type);
    return *model.types.find_name(name(type_name));
  }
};

TEST_F(ModelVerification, ModelWithoutTypeFailsTheCoherenceControl) {
  REPORT_CAPTURE english(ENGLISH);
  EXPECT_FALSE(model.verify());
  EXPECT_EQ(model.state, VRL1_MODEL::STATE_FAILED);
  EXPECT_EQ(english.labels(), LINES{"No class in the model. You must define one class at least."});
  EXPECT_EQ(english.contexts(1), LINES{"During the control of the model coherence,"});
  // The context opened for the control must be closed on the failure path too.
  EXPECT_EQ(main_reporter().context_depth(), 0);
}

TEST_F(ModelVerification, UnusedGroupWarnsOnceAndASecondRunSkipsThePasses) {
  add_type("Pump");
  model.add_group(name("G1"), 0);
  REPORT_CAPTURE french(FRENCH);
  EXPECT_TRUE(model.verify());
  EXPECT_EQ(model.state, VRL1_MODEL::STATE_VERIFIED);
  EXPECT_EQ(model.types.find_name(name("Pump"))->state, VRL1_TYPE::VERIFIED);
  EXPECT_EQ(french.labels(), LINES{"Le groupe G1 est defini mais non utilise !"});
  EXPECT_TRUE(model.verify());
  EXPECT_EQ(french.labels().size(), 1u);
  // A change makes the next run go through the passes again; done types are skipped.
  model.set_modified();
  // The capture accumulates, so the repeated group warning takes the count from 1 to 2.
  EXPECT_TRUE(model.verify());
  EXPECT_EQ(french.labels().size(), 2u);
}

TEST_F(ModelVerification, InheritanceLoopFailsAndStopsThePasses) {
  add_type("A", {"B"});
  add_type("B", {"A"});
  add_type("C");
  REPORT_CAPTURE english(ENGLISH);
  EXPECT_FALSE(model.verify());
  EXPECT_EQ(model.state, VRL1_MODEL::STATE_FAILED);
  EXPECT_EQ(model.types.find_name(name("A"))->state, VRL1_TYPE::IN_LOOP);
  // The later passes did not run: C inherited its contents but was not verified.
  EXPECT_EQ(model.types.find_name(name("C"))->state, VRL1_TYPE::INHERITED);
  EXPECT_EQ(english.labels(), (LINES{"The class B is in an inheritance loop.", "The class A is in an inheritance loop."}));
}

TEST_F(ModelVerification, FailedSystemObjectLeavesTheModelFailed) {
  // With one type present, the model gets past the coherence control and the failure comes from
  // the object.
  add_type("Pump");
  VRL1_OBJECT object(at(4), name("P1"), name("Pump"), true);
  VRL1_VARIABLE speed(at(5), name("speed"), VRL1_VARIABLE::ATTRIBUT);
  speed.set_domain(D_INTEGER, model.names);
  // The real default 2.5 does not fit the integer domain set just above.
  speed.set_default_value(at(5), real(2.5), model.names);
  object.add_variable(speed, model.names);
  model.add_object(object);
  REPORT_CAPTURE english(ENGLISH);
  EXPECT_FALSE(model.verify());
  EXPECT_EQ(model.state, VRL1_MODEL::STATE_FAILED);
  EXPECT_FALSE(english.labels().empty());
}

}  // namespace
