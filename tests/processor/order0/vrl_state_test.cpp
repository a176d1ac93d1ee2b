// vrl_state_test.cpp: sequences of the step-by-step simulation on compiled fixture models:
// candidates computed, chosen, timed and fired, back-tracking, the occurrence policies and
// the state-dependent operators.
#include "order0/vrl_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compiled_text_model.h"
#include "order0/order0_globals.h"
#include "order0/vrl0_messages.h"
#include "order0/vrl_simulation.h"
#include "processor/report_capture.h"

namespace {

// Two competing exponential failures, then a repair after a constant time.
const char* const REPAIRABLE_MODEL =
    "OBJET m ;\nATTRIBUT\n  up = VRAI DOMAINE BOOLEEN ;\n  count = 0 DOMAINE ENTIER ;\n"
    "OCCURRENCE\n"
    "  f SI up IL_PEUT_SE_PRODUIRE DEFAILLANCE fail LOI EXP(0.001) PROVOQUE up <-- FAUX, count <-- count + 1 ;\n"
    "  g SI up IL_PEUT_SE_PRODUIRE DEFAILLANCE break LOI EXP(0.003) PROVOQUE up <-- FAUX ;\n"
    "  r SI NON up IL_PEUT_SE_PRODUIRE REPARATION repair LOI T_C(2.0) PROVOQUE up <-- VRAI ;\n";

// States entered at 0, 1 and 3; a stage computes the state-dependent operators.
const char* const TIMED_MODEL =
    "ORDRE_DES_ETAPES\n  e ;\n"
    "OBJET m ;\nATTRIBUT\n  phase = 0 DOMAINE ENTIER ;\n  integ = 0.0 DOMAINE REEL ;\n  now = 0.0 DOMAINE REEL ;\n"
    "  sojourn = 0.0 DOMAINE REEL ;\n  seen = FAUX DOMAINE BOOLEEN ;\n"
    "INTERACTION\n"
    "  calc ETAPE e ALORS integ <-- INTEGRALE(2.0), now <-- DATE_COURANTE, sojourn <-- TEMPS_DE_SEJOUR(phase = 1),"
    " seen <-- DEJA_REALISE(phase = 1) ;\n"
    "OCCURRENCE\n"
    "  a SI phase = 0 IL_PEUT_SE_PRODUIRE TRANSITION go LOI T_C(1.0) PROVOQUE phase <-- 1 ;\n"
    "  b SI phase = 1 IL_PEUT_SE_PRODUIRE TRANSITION go LOI T_C(2.0) PROVOQUE phase <-- 2 ;\n";

// The three INS probabilities 0.2, 0.7 and 0.1 add up to 1, and rule x competes under the same
// condition with a timed law. Each transition writes its own number in pick (1, 2, 3 or 9), so the
// final value tells which one fired.
const char* const INSTANTANEOUS_MODEL =
    "OBJET m ;\nATTRIBUT\n  pick = 0 DOMAINE ENTIER ;\n"
    "OCCURRENCE\n"
    "  i SI pick = 0 IL_PEUT_SE_PRODUIRE TRANSITION u LOI INS(0.2) PROVOQUE pick <-- 1"
    " OU_BIEN TRANSITION v LOI INS(0.7) PROVOQUE pick <-- 2 OU_BIEN TRANSITION w LOI INS(0.1) PROVOQUE pick <-- 3 ;\n"
    "  x SI pick = 0 IL_PEUT_SE_PRODUIRE DEFAILLANCE f LOI EXP(0.5) PROVOQUE pick <-- 9 ;\n";

/// Two constant-time rules due at the same date; the first makes the second's condition false.
const char* const SIMULTANEOUS_MODEL =
    "OBJET m ;\nATTRIBUT\n  a = 0 DOMAINE ENTIER ;\n  b = 0 DOMAINE ENTIER ;\n"
    "OCCURRENCE\n"
    "  first SI a = 0 IL_PEUT_SE_PRODUIRE TRANSITION t LOI T_C(1.0) PROVOQUE a <-- 1, b <-- 1 ;\n"
    "  second SI b = 0 IL_PEUT_SE_PRODUIRE TRANSITION t LOI T_C(1.0) PROVOQUE b <-- 2 ;\n";

// The delay text is pasted into the model source as the initial value of an attribute, so it must
// be a real literal of the language, such as "0.0". Rule a leads to phase 1 at date 1, where x and
// c become candidates together; the delay then decides whether c is due on entry or later.
std::string duration_model(const char* delay) {
  return std::string(
             "OBJET m ;\nATTRIBUT\n  phase = 0 DOMAINE ENTIER ;\n  delay = ") +
         delay +
         " DOMAINE REEL ;\n"
         "OCCURRENCE\n"
         "  a SI phase = 0 IL_PEUT_SE_PRODUIRE TRANSITION go LOI T_C(1.0) PROVOQUE phase <-- 1 ;\n"
         "  x SI phase = 1 IL_PEUT_SE_PRODUIRE DEFAILLANCE f LOI EXP(0.5) PROVOQUE phase <-- 2 ;\n"
         "  c SI phase = 1 IL_PEUT_SE_PRODUIRE TRANSITION late LOI T_C(delay) PROVOQUE phase <-- 3 ;\n";
}

/// A compiled model with every rule selected and an interactive sequence on it.
class SEQUENCE_FIXTURE {
 public:
  // The steps run in the order the tests rely on: load, select the rules, lay out the values, set
  // the policies, complete, and only then build the sequence. ASSERT macros cannot be used in a
  // constructor, so a failed step is recorded and the construction goes on; the tests assert on
  // initialize() afterwards.
  explicit SEQUENCE_FIXTURE(const std::string& text, std::int32_t simultaneous = 0, std::int32_t dependent = 0)
      : compiled(text) {
    order0_reporter().add_messages(VRLSEQ_MESSAGE_TABLE);
    EXPECT_TRUE(compiled.loaded);
    EXPECT_TRUE(compiled.model.select_submodel({}, true));
    EXPECT_TRUE(compiled.model.layout_values());
    compiled.model.set_simultaneous_policy(simultaneous);
    compiled.model.set_dependent_policy(dependent);
    EXPECT_TRUE(compiled.model.complete(true));
    sequence = std::make_unique<VRL_SEQUENCE_INT>(compiled.model, 0);
  }
  // The current state is looked up at each call, so the result follows the sequence after a firing
  // or a back-track. A reference kept from an earlier call still names the earlier state. Call it
  // once initialize() has succeeded.
  VRL_STATE_INT& state() { return *sequence->current_int(); }
  // Each model here has a single object named m, which is why the readers take an attribute name
  // only.
  std::int32_t integer(const char* name) { return compiled.integer(state(), "m", name); }
  double real(const char* name) { return compiled.real(state(), "m", name); }
  bool boolean(const char* name) { return compiled.value(state(), "m", name).boolean(); }
  /// Names of the candidate rules of the current state.
  std::vector<std::string> candidates() {
    std::vector<std::string> names;
    // The state lists rule numbers, and rule() turns each one into its rule. The order of the list
    // is kept, so the tests check the order of the candidates as well as their names.
    for (std::uint32_t c : state().candidates())
      names.push_back(compiled.model.pool().text_or_empty(state().rule(c).name));
    return names;
  }

  // Declared before the sequence because members are destroyed in reverse order: the sequence was
  // built on this model and must go first.
  COMPILED_TEXT_MODEL compiled;
  std::unique_ptr<VRL_SEQUENCE_INT> sequence;
};

// The rates are 0.001 for f and 0.003 for g, so the total is 0.004 and f, chosen by default here,
// has the probability 0.001 / 0.004 = 0.25.
TEST(SequenceTest, TwoExponentialCandidatesCompeteByTheirRates) {
  SEQUENCE_FIXTURE fixture(REPAIRABLE_MODEL);
  ASSERT_TRUE(fixture.sequence->initialize());
  VRL_STATE_INT& state = fixture.state();
  EXPECT_EQ(fixture.candidates(), (std::vector<std::string>{"f", "g"}));
  // A state with timed candidates is of kind 2. The tests below see kind 1 when an instantaneous
  // rule is a candidate and kind 0 when there is no candidate at all.
  EXPECT_EQ(state.state_kind(), 2);
  EXPECT_EQ(state.timed_count(), 2);
  // The chosen exponential rule is due at once: its record takes the current date, 0.0, and time
  // does not move. The rule not chosen stays a candidate but gets a date out of reach. Records are
  // numbered from 1 in rule order: f is 1 and g is 2.
  EXPECT_EQ(state.next_date(), 0.0);
  EXPECT_EQ(state.record(1).date, 0.0);
  EXPECT_EQ(state.record(2).date, OUT_OF_REACH_DATE);
  EXPECT_DOUBLE_EQ(state.total_rate(), 0.004);
  EXPECT_DOUBLE_EQ(state.step_probability(), 0.25);
}

TEST(SequenceTest, FiredStepsAreWalkedBackOneAndAll) {
  SEQUENCE_FIXTURE fixture(REPAIRABLE_MODEL);
  ASSERT_TRUE(fixture.sequence->initialize());
  ASSERT_TRUE(fixture.sequence->fire_next());
  EXPECT_FALSE(fixture.boolean("up"));
  EXPECT_EQ(fixture.integer("count"), 1);
  EXPECT_EQ(fixture.candidates(), std::vector<std::string>{"r"});
  // Rule f fired at date 0, so the repair is due at 0 + 2.0.
  EXPECT_EQ(fixture.state().constant_time_date(), 2.0);
  EXPECT_DOUBLE_EQ(fixture.state().cumulated_probability(), 0.25);
  ASSERT_TRUE(fixture.sequence->fire_next());
  EXPECT_TRUE(fixture.boolean("up"));
  EXPECT_EQ(fixture.state().date(), 2.0);
  // The depth counts states, not firings: the initial state and two successors make 3.
  EXPECT_EQ(fixture.sequence->depth(), 3u);
  ASSERT_EQ(fixture.sequence->history().size(), 3u);
  // An entry of the history describes what was fired from the state of the same rank, as pairs of
  // rule number and transition number, both from 1. Here {1, 1} is f from the initial state and
  // {3, 1} is r, the third rule. The date of an entry is that of the firing, 2.0 for r, although
  // its state was entered at 0.
  EXPECT_EQ(fixture.sequence->history()[0].pairs, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 1}}));
  EXPECT_EQ(fixture.sequence->history()[1].pairs, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{3, 1}}));
  EXPECT_EQ(fixture.sequence->history()[1].date, 2.0);

  ASSERT_TRUE(fixture.sequence->backtrack());
  EXPECT_EQ(fixture.sequence->depth(), 2u);
  EXPECT_FALSE(fixture.boolean("up"));
  // Going back drops the state that was left, so the current one has no successor. Its history
  // entry stays but loses its pairs, as if nothing had been fired from it yet.
  EXPECT_EQ(fixture.state().next(), nullptr);
  EXPECT_EQ(fixture.sequence->history().size(), 2u);
  EXPECT_TRUE(fixture.sequence->history().back().pairs.empty());

  // The initial state itself is kept, with its own values: count is 0 again without any rule
  // having undone the increment.
  fixture.sequence->backtrack_all();
  EXPECT_EQ(fixture.sequence->depth(), 1u);
  EXPECT_TRUE(fixture.boolean("up"));
  EXPECT_EQ(fixture.integer("count"), 0);
  EXPECT_EQ(fixture.candidates(), (std::vector<std::string>{"f", "g"}));
  EXPECT_EQ(fixture.sequence->history().size(), 1u);

  // The capture starts only here, so it holds the report of the refused back-track alone. At depth
  // 1 there is nothing to go back to.
  ORDER0_REPORT_CAPTURE capture;
  EXPECT_FALSE(fixture.sequence->backtrack());
  EXPECT_EQ(capture.labels(), std::vector<std::string>{"Already at the beginning of the sequence."});
}

TEST(SequenceTest, FiringAnAbsorbingStateSetsTheEndMark) {
  SEQUENCE_FIXTURE fixture("OBJET m ;\nATTRIBUT\n  up = VRAI DOMAINE BOOLEEN ;\n"
                           "OCCURRENCE\n  f SI up IL_PEUT_SE_PRODUIRE DEFAILLANCE fail LOI EXP(0.1) PROVOQUE up <-- FAUX ;\n");
  ASSERT_TRUE(fixture.sequence->initialize());
  ASSERT_TRUE(fixture.sequence->fire_next());
  EXPECT_EQ(fixture.state().state_kind(), 0);
  // With no candidate the next date is -1.0, which cannot be mistaken for a date of the sequence,
  // and fire() gives a null pointer instead of a successor.
  EXPECT_EQ(fixture.state().next_date(), -1.0);
  EXPECT_EQ(fixture.state().fire(nullptr), nullptr);
  // The result is not tested; what counts is that the end mark is set and that no state is added,
  // the depth staying at 2. Going back one state clears the mark.
  fixture.sequence->fire_next();
  EXPECT_TRUE(fixture.sequence->end_mark());
  EXPECT_EQ(fixture.sequence->depth(), 2u);
  ASSERT_TRUE(fixture.sequence->backtrack());
  EXPECT_FALSE(fixture.sequence->end_mark());
}

TEST(SequenceTest, StateDependentOperatorsReadTheChain) {
  SEQUENCE_FIXTURE fixture(TIMED_MODEL);
  ASSERT_TRUE(fixture.sequence->initialize());
  // No time has passed in the initial state, so the integral is still 0 whatever its integrand.
  EXPECT_EQ(fixture.real("integ"), 0.0);
  EXPECT_FALSE(fixture.boolean("seen"));
  ASSERT_TRUE(fixture.sequence->fire_next());
  EXPECT_EQ(fixture.state().entry_date(), 1.0);
  EXPECT_EQ(fixture.real("integ"), 2.0);
  EXPECT_EQ(fixture.real("now"), 1.0);
  // The stage runs after phase has become 1, and the current state counts: the condition is
  // already realized on entry, not only once the state is left. It stays so at phase 2.
  EXPECT_TRUE(fixture.boolean("seen"));
  ASSERT_TRUE(fixture.sequence->fire_next());
  EXPECT_EQ(fixture.state().entry_date(), 3.0);
  EXPECT_EQ(fixture.real("integ"), 6.0);  // 2 × 1 + 2 × 2
  EXPECT_EQ(fixture.real("now"), 3.0);
  // Phase 1 lasted from date 1 to date 3, hence 2.0.
  EXPECT_EQ(fixture.real("sojourn"), 2.0);
  EXPECT_TRUE(fixture.boolean("seen"));
  EXPECT_EQ(fixture.integer("phase"), 2);
}

// One step a time unit; a stage reads the state-dependent operators of the current date.
const char* const CLOCK_MODEL =
    "ORDRE_DES_ETAPES\n  e ;\n"
    "OBJET m ;\nATTRIBUT\n  area = 0.0 DOMAINE REEL ;\n  late = 0.0 DOMAINE REEL ;\n  seen = FAUX DOMAINE BOOLEEN ;\n"
    "INTERACTION\n"
    "  calc ETAPE e ALORS area <-- INTEGRALE(DATE_COURANTE), late <-- TEMPS_DE_SEJOUR(DATE_COURANTE > 1.5),"
    " seen <-- DEJA_REALISE(DATE_COURANTE > 2.5) ;\n"
    "OCCURRENCE\n"
    "  tick IL_PEUT_SE_PRODUIRE TRANSITION tk LOI T_C(1.0) PROVOQUE area <-- area ;\n";

/// A state that counts the readings of the current date in itself and its successors.
class COUNTING_STATE : public VRL_STATE_INT {
 public:
  COUNTING_STATE(EVAL_MODEL& model, std::uint64_t& readings) : VRL_STATE_INT(model), readings_(&readings) {}
  // A successor shares the counter of the state it comes from, so the whole chain adds to one
  // total.
  COUNTING_STATE(const COUNTING_STATE& state, const ATTR_VALUES* source)
      : VRL_STATE_INT(state, source), readings_(state.readings_) {}
  // Without this override the successors would not be counting states, and the total would miss
  // the steps after the first state.
  VRL_STATE* make_successor(const ATTR_VALUES* source) const override { return new COUNTING_STATE(*this, source); }

 protected:
  double foreign_real(const VRL_EXPR& node) override {
    // The count is taken before the base class evaluates the node, whose value is passed on
    // unchanged, so counting does not alter the simulation.
    if (node.code == 66) ++*readings_;
    return VRL_STATE_INT::foreign_real(node);
  }

 private:
  std::uint64_t* readings_;
};

class COUNTING_SEQUENCE : public VRL_SEQUENCE_INT {
 public:
  COUNTING_SEQUENCE(EVAL_MODEL& model, std::uint64_t& readings) : VRL_SEQUENCE_INT(model, 0), readings_(readings) {}

 protected:
  // Only the initial state has to be replaced here; the later ones come from
  // COUNTING_STATE::make_successor().
  VRL_STATE* new_initial_state() override { return new COUNTING_STATE(*model_, readings_); }

 private:
  std::uint64_t& readings_;
};

TEST(SequenceTest, EachStepReadsTheStateDependentOperatorsOnceMore) {
  // A reading of INTEGRAL, sojourn time or already realized goes one state back, not to the
  // start of the sequence: the work of a step does not grow with the length of the sequence.
  SEQUENCE_FIXTURE fixture(CLOCK_MODEL);
  std::uint64_t readings = 0;
  // The plain sequence made by the fixture has not been initialized yet; it is replaced by a
  // counting one on the same completed model.
  fixture.sequence = std::make_unique<COUNTING_SEQUENCE>(fixture.compiled.model, readings);
  ASSERT_TRUE(fixture.sequence->initialize());
  constexpr int STEPS = 3000;
  for (int step = 1; step <= STEPS; ++step) {
    ASSERT_TRUE(fixture.sequence->fire_next()) << step;
    // The second step is taken twice, from date 1 to 2. If the sums of the dropped state were
    // kept, the exact totals checked at the end would come out too large.
    if (step == 2) {
      // Back one step and forward again: the sums follow the new chain.
      ASSERT_TRUE(fixture.sequence->backtrack());
      ASSERT_TRUE(fixture.sequence->fire_next());
    }
  }
  // The bound is 20 × 3000 = 60,000 readings. One operator walking back to the start at each step
  // would need about 3000 × 3001 / 2, or 4.5 million.
  EXPECT_LE(readings, 20u * STEPS);  // eight a step; a walk to the start would make millions
  const double n = STEPS;
  // The integrand holds its value at the entry of a state until the next one, so the sum is 0 + 1
  // + ... + 2999 = 4,498,500. Whole numbers of this size are exact in a double, which allows the
  // strict comparison.
  EXPECT_EQ(fixture.real("area"), n * (n - 1) / 2);  // the dates 0 to n - 1, each for one unit
  EXPECT_EQ(fixture.real("late"), n - 2);             // the dates 2 to n - 1
  EXPECT_TRUE(fixture.boolean("seen"));
  // A state keeps the rules its stabilisation used, not a buffer for them.
  for (VRL_STATE* state = fixture.sequence->initial(); state != nullptr; state = state->next()) {
    // The cast is valid because each state of this chain is a COUNTING_STATE, derived from
    // VRL_STATE_INT. All states stay in memory while the sequence lasts, so spare capacity would
    // be paid 3000 times.
    const USED_RULE_LIST& used = static_cast<VRL_STATE_INT*>(state)->used_rules();
    ASSERT_EQ(used.rules.capacity(), used.rules.size());
  }
}

TEST(SequenceTest, AnInstantaneousCandidateRemovesTheTimedOnes) {
  SEQUENCE_FIXTURE fixture(INSTANTANEOUS_MODEL);
  ASSERT_TRUE(fixture.sequence->initialize());
  VRL_STATE_INT& state = fixture.state();
  EXPECT_EQ(fixture.candidates(), std::vector<std::string>{"i"});
  EXPECT_EQ(state.state_kind(), 1);
  EXPECT_EQ(state.multiple_instantaneous(), 1);
  EXPECT_EQ(state.instantaneous_run(), 1);
  // Before any choice by name, the second transition is selected, here the most probable one with
  // 0.7.
  EXPECT_EQ(state.record(1).chosen, 2u);
  EXPECT_DOUBLE_EQ(state.step_probability(), 0.7);

  ORDER0_REPORT_CAPTURE capture;
  EXPECT_TRUE(fixture.sequence->choose_transition_by_name("m", "i", "w"));
  EXPECT_EQ(state.record(1).chosen, 3u);
  EXPECT_DOUBLE_EQ(state.step_probability(), 0.1);
  // A null rule name leaves the rule open. An unknown transition and an unknown object are refused
  // with different reports, and neither changes the choice of w made above, as the value 3 of pick
  // shows after the firing.
  EXPECT_FALSE(fixture.sequence->choose_transition_by_name("m", nullptr, "nothing"));
  EXPECT_FALSE(fixture.sequence->choose_transition_by_name("ghost", nullptr, "w"));
  EXPECT_EQ(capture.labels(), (std::vector<std::string>{"The transition 'w' successfully set",
                                                        "The transition 'nothing' can't be applied in this state.",
                                                        "The object'ghost' is not defined."}));
  ASSERT_TRUE(fixture.sequence->fire_next());
  EXPECT_EQ(fixture.integer("pick"), 3);
  // An instantaneous transition takes no time.
  EXPECT_EQ(fixture.state().date(), 0.0);
}

TEST(SequenceTest, ATimedChoiceFiresNowAndPutsTheOthersOutOfReach) {
  SEQUENCE_FIXTURE fixture(REPAIRABLE_MODEL);
  ASSERT_TRUE(fixture.sequence->initialize());
  ORDER0_REPORT_CAPTURE capture;
  EXPECT_TRUE(fixture.sequence->choose_transition_by_name(nullptr, nullptr, nullptr));  // only f is due now
  // Rule f has a single transition, so number 2 is refused.
  EXPECT_FALSE(fixture.state().set_chosen_transition(1, 2));
  EXPECT_TRUE(fixture.sequence->choose_transition_by_name("m", "g", "break"));
  // Choosing g swaps the two dates: g becomes due now and f goes out of reach. The step
  // probability follows the choice, from 0.25 to 0.75.
  EXPECT_EQ(fixture.state().record(2).date, 0.0);
  EXPECT_EQ(fixture.state().record(1).date, OUT_OF_REACH_DATE);
  EXPECT_DOUBLE_EQ(fixture.state().step_probability(), 0.003 / 0.004);
  EXPECT_EQ(capture.labels(), std::vector<std::string>{"You have to choose a transition."});
  ASSERT_TRUE(fixture.sequence->fire_next());
  // Only f increments count, so 0 together with up being false proves that g fired.
  EXPECT_EQ(fixture.integer("count"), 0);
  EXPECT_FALSE(fixture.boolean("up"));
}

TEST(SequenceTest, AConstantTimeCandidateDueNowRemovesTheTimedOnes) {
  SEQUENCE_FIXTURE fixture(duration_model("0.0"));
  ASSERT_TRUE(fixture.sequence->initialize());
  ASSERT_TRUE(fixture.sequence->fire_next());
  // With a zero delay c is due as soon as phase 1 is entered, so the exponential rule x is not
  // kept beside it.
  EXPECT_EQ(fixture.candidates(), std::vector<std::string>{"c"});
  EXPECT_EQ(fixture.state().timed_count(), 0);
  // No timed rule competes any more, so there is no probability to give and -1.0 stands for none.
  // The same value as the date of x, record 2, marks a rule that is not a candidate, unlike
  // OUT_OF_REACH_DATE, which marks a candidate not chosen.
  EXPECT_EQ(fixture.state().step_probability(), -1.0);
  EXPECT_EQ(fixture.state().record(2).date, -1.0);
  ASSERT_TRUE(fixture.sequence->fire_next());
  EXPECT_EQ(fixture.integer("phase"), 3);
}

struct POLICY_CASE {
  const char* name;
  // For both policies the cases use 0 for no check, 1 for a warning and 2 for an error that
  // prevents the firing.
  std::int32_t simultaneous;
  std::int32_t dependent;
  bool fired;
  // Value of b after the step: 2 when both rules fired, 1 when only the first did. It is not read
  // when nothing fired.
  std::int32_t b;
  std::vector<std::string> reports;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// the type. Failure messages then show the name of the case.
void PrintTo(const POLICY_CASE& c, std::ostream* out) { *out << c.name; }

class OccurrencePolicyTest : public testing::TestWithParam<POLICY_CASE> {};

// Both rules are due at 1.0. The first sets b to 1, which makes the condition b = 0 of the second
// false; without a check the second fires all the same and leaves b at 2.
TEST_P(OccurrencePolicyTest, SimultaneousAndDependentOccurrences) {
  const POLICY_CASE& c = GetParam();
  SEQUENCE_FIXTURE fixture(SIMULTANEOUS_MODEL, c.simultaneous, c.dependent);
  ORDER0_REPORT_CAPTURE capture;
  const bool initialized = fixture.sequence->initialize();
  // A refusal by initialize() and one by fire_next() both count as not fired, and the second is
  // not called after the first has failed.
  const bool fired = initialized && fixture.sequence->fire_next();
  EXPECT_EQ(fired, c.fired);
  if (fired) {
    EXPECT_EQ(fixture.integer("b"), c.b);
  }
  EXPECT_EQ(capture.labels(), c.reports);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OccurrencePolicyTest,
    testing::Values(
        POLICY_CASE{"NoCheckFiresBoth", 0, 0, true, 2, {}},
        POLICY_CASE{"SimultaneousWarningFiresTheFirst", 1, 0, true, 1,
                    {"Folowing rules are simultaneous ; only the first one has been fired :  m(first) m(second)."}},
        POLICY_CASE{"SimultaneousError", 2, 0, false, 0,
                    {"Folowing rules are simultaneous :  m(first) m(second)."}},
        POLICY_CASE{"DependentWarningFiresBoth", 0, 1, true, 2,
                    {"Folowing occurrence is invalidateted by previous occurences : m(second)."}},
        POLICY_CASE{"DependentErrorFiresNothing", 0, 2, false, 0,
                    {"Folowing occurrence is invalidateted by previous occurences : m(second)."}}),
    [](const testing::TestParamInfo<POLICY_CASE>& info) { return info.param.name; });

struct TARGET_CASE {
  const char* name;
  std::int32_t kind;
  // In the cases 0 accepts any state, 1 only instantaneous states and 2 only timed ones. The
  // initial state of the repairable model is a timed one.
  std::int32_t state_condition;
  bool target;  ///< The initial state is a target.
};

void PrintTo(const TARGET_CASE& c, std::ostream* out) { *out << c.name; }

class InitialTargetTest : public testing::TestWithParam<TARGET_CASE> {};

TEST_P(InitialTargetTest, APlainSequenceRefusesAnInitialStateThatIsATarget) {
  const TARGET_CASE& c = GetParam();
  SEQUENCE_FIXTURE fixture(REPAIRABLE_MODEL);
  // The target's condition: "up", the condition of rule f, true in the initial state.
  const std::int32_t condition = static_cast<std::int32_t>(fixture.compiled.occurrence_rule("f").condition);
  // The list of targets is reached through a global function and outlives the fixture, so the test
  // empties it at its end; otherwise the next case would also meet this target.
  simulation_targets().push_back(SIMULATION_TARGET{0, condition, c.kind, c.state_condition});
  // A plain sequence is built on the model of the fixture, whose own interactive sequence is left
  // unused.
  VRL_SEQUENCE sequence(fixture.compiled.model);
  ORDER0_REPORT_CAPTURE capture;
  EXPECT_EQ(sequence.initialize(), !c.target);
  // With these arguments the search gives 1 even for the target of kind 2, which initialize() lets
  // through. Only the condition on the state, limited to instantaneous ones, brings it to 0.
  EXPECT_EQ(sequence.first_target(0, 0), c.state_condition == 1 ? 0u : 1u);
  EXPECT_EQ(capture.labels(), c.target ? std::vector<std::string>{"Initial state is a target"} : std::vector<std::string>{});
  simulation_targets().set_capacity(0);
}

INSTANTIATE_TEST_SUITE_P(Cases, InitialTargetTest,
                         testing::Values(TARGET_CASE{"AnyState", 1, 0, true}, TARGET_CASE{"TimedStates", 1, 2, true},
                                         TARGET_CASE{"OnlyInstantaneousStates", 1, 1, false},
                                         TARGET_CASE{"OtherKind", 2, 0, false}),
                         [](const testing::TestParamInfo<TARGET_CASE>& info) { return info.param.name; });

}  // namespace
