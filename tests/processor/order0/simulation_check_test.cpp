// simulation_check_test.cpp: random walks, with back-tracking, choices and
// configurations, over generated order-0 models, each step of the interactive simulation
// checked against the same step computed the whole way (the check mode): no state, result
// or report may differ. The models mix every kind of law, stages with conditions and turn
// limits of their own, attributes written by several rules of a stage, reinitialised
// attributes and effects (reset at each state, derived by the stages), mutable attributes,
// an equation system solved by a stage, references across objects, the state-dependent
// operators and random draws; the walks run under every occurrence policy.
#include "simulation_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "compiled_text_model.h"
#include "order0/order0_globals.h"
#include "order0/vrl0_messages.h"
#include "order0/vrl_state.h"
#include "processor/file_bytes.h"
#include "processor/report_capture.h"

namespace {

/// A random order-0 model of a few objects.
class MODEL_MAKER {
 public:
  explicit MODEL_MAKER(std::uint32_t seed) : random_(seed) {}

  std::string text() {
    objects_ = 3 + pick(4);
    stages_ = 1 + pick(2);
    system_ = chance(2);
    std::string text = "ORDRE_DES_ETAPES\n";
    for (int s = 1; s <= stages_; ++s) {
      text += "  e" + std::to_string(s);
      if (chance(5)) text += " " + std::to_string(1 + pick(2));
      current_ = 0;
      if (chance(5)) text += " CONDITION " + boolean(1);
      text += " ;\n";
    }
    if (system_) text += "NOMS_DES_SYSTEMES\n  S ;\n";
    for (int o = 1; o <= objects_; ++o) text += object(o);
    return text;
  }
  int objects() const { return objects_; }

 private:
  int pick(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
  bool chance(int one_in) { return pick(one_in) == 0; }
  std::string name(const char* attribute, int object) {
    return object == current_ ? attribute : std::string(attribute) + "(o" + std::to_string(object) + ")";
  }
  /// Mostly the current object (none for a stage condition), sometimes another.
  int other() { return current_ == 0 || chance(2) ? 1 + pick(objects_) : current_; }

  std::string integer(int depth) {
    if (depth == 0 || chance(2)) {
      static const char* const ATOMS[] = {"n", "r", "m", "k"};
      return chance(4) ? std::to_string(pick(4)) : name(ATOMS[pick(4)], other());
    }
    static const char* const OPERATORS[] = {" + ", " - ", " * "};
    return "(" + integer(depth - 1) + OPERATORS[pick(3)] + integer(depth - 1) + ")";
  }
  std::string real(int depth) {
    if (depth == 0 || chance(2)) {
      // The date, earlier states and random draws now and then.
      switch (pick(30)) {
        case 0: return "DATE_COURANTE";
        case 1: return "INTEGRALE(" + name("x", other()) + ")";
        case 2: return "TEMPS_DE_SEJOUR(" + name("b", other()) + ")";
        case 3: return "RAND_UNI(0.0, 1.0)";
        case 4: case 5: case 6: case 7: case 8: return std::to_string(pick(5)) + ".5";
        case 9: case 10: case 11: case 12: case 13: case 14: return name("y", other());
        case 15: return name(system_ ? "u" : "y", other());
        default: return name("x", other());
      }
    }
    static const char* const OPERATORS[] = {" + ", " - ", " * "};
    return "(" + real(depth - 1) + OPERATORS[pick(3)] + real(depth - 1) + ")";
  }
  std::string boolean(int depth) {
    if (depth == 0 || chance(3)) {
      switch (pick(7)) {
        case 0: return chance(4) ? "DEJA_REALISE(" + name("c", other()) + ")" : name("b", other());
        case 1: return integer(1) + " < " + integer(1);
        case 2: return real(1) + " > " + real(1);
        case 3: return "NON " + name(chance(2) ? "c" : "e", other());
        case 4: return name("e", other());
        default: return name(chance(2) ? "b" : "c", other());
      }
    }
    static const char* const OPERATORS[] = {" ET ", " OU "};
    return "(" + boolean(depth - 1) + OPERATORS[pick(2)] + boolean(depth - 1) + ")";
  }
  /// An assignment an interaction rule makes to `target`: derived attributes, bounded
  /// counters; now and then to another object's attribute.
  std::string assignment(int target) {
    if (chance(8)) return name("y", 1 + pick(objects_)) + " <-- " + real(1);
    switch (target) {
      case 0: return "x <-- " + real(2);
      case 1: return "y <-- " + real(1);
      case 2: return "r <-- " + integer(1);
      case 3: return "m <-- " + std::to_string(pick(3));
      case 4: return "c <-- " + boolean(1);
      default: return "n <-- MIN(n + 1, 4)";
    }
  }
  /// An action a transition induces.
  std::string induced() {
    switch (pick(5)) {
      case 0: return name("b", other()) + " <-- " + (chance(2) ? "VRAI" : "FAUX");
      case 1: return "n <-- " + std::to_string(pick(4));
      case 2: return name("k", other()) + " <-- k + 1";
      case 3: return "m <-- 1";
      default: return "c <-- NON c";
    }
  }
  std::string law() {
    switch (pick(10)) {
      case 0: return "EXP(0.00" + std::to_string(1 + pick(9)) + ")";
      case 1: return "EXP(0.001 + 0.0 * " + real(0) + ")";
      case 2: return "T_C(" + std::to_string(1 + pick(3)) + ".0)";
      case 3: return "T_C(" + std::string(chance(2) ? "y + 1.0" : "2.5") + ")";
      case 4: case 5: return "T_C_M(" + std::to_string(1 + pick(3)) + ".5)";
      case 6: return "WEI(1, 2.0, 3.0, 0.0)";
      case 7: return "UNI_M(1.0, 2.0)";
      case 8: return "UNI(1.0, 2.0)";
      default: return "T_C(0.5)";
    }
  }
  std::string object(int o) {
    current_ = o;
    std::string text = "OBJET o" + std::to_string(o) + " ;\nATTRIBUT\n";
    text += "  b = VRAI DOMAINE BOOLEEN ;\n  c = FAUX DOMAINE BOOLEEN ;\n  n = 0 DOMAINE ENTIER ;\n";
    text += "  k = 0 DOMAINE ENTIER ;\n  x = 1.5 DOMAINE REEL ;\n  y = 0.5 DOMAINE REEL ;\n";
    text += "  r REINITIALISATION 0 DOMAINE ENTIER ;\n  m = 0 DOMAINE ENTIER MUTABLE ;\n";
    // An effect: false at each state unless a rule makes it true.
    text += "  e REINITIALISATION FAUX DOMAINE BOOLEEN ;\n";
    if (system_) text += "  u = 0.0 DOMAINE REEL ;\n  v = 0.0 DOMAINE REEL ;\n";
    text += "INTERACTION\n";
    // Each rule writes attributes of its own, mostly: the stages are mostly ones whose rules
    // write different values.
    int targets[6] = {0, 1, 2, 3, 4, 5};
    for (int k = 5; k > 0; --k) std::swap(targets[k], targets[pick(k + 1)]);
    const int rules = 2 + pick(2);
    for (int k = 0; k < rules; ++k) {
      current_ = o;
      text += "  i" + std::to_string(k + 1) + " ETAPE e" + std::to_string(1 + pick(stages_));
      if (!chance(4)) text += " SI " + boolean(2);
      text += " ALORS " + assignment(targets[2 * k]);
      if (chance(3)) text += ", " + assignment(targets[2 * k + 1]);
      if (chance(2)) text += " SINON " + assignment(targets[2 * k]);
      text += " ;\n";
    }
    current_ = o;
    text += "  d ETAPE e" + std::to_string(1 + pick(stages_)) + " SI " + boolean(2) + " ALORS e <-- VRAI ;\n";
    if (system_ && o == 1) text += "  s ETAPE e" + std::to_string(stages_) + " ALORS RESOUDRE_SYSTEME(S) ;\n";
    text += "OCCURRENCE\n";
    current_ = o;
    text += "  f SI b IL_PEUT_SE_PRODUIRE DEFAILLANCE fail LOI " + law() + " PROVOQUE b <-- FAUX, n <-- n + 1 ;\n";
    text += "  g SI NON b IL_PEUT_SE_PRODUIRE REPARATION fix LOI " + law() + " PROVOQUE b <-- VRAI ;\n";
    if (chance(2))
      text += "  h SI m = 1 IL_PEUT_SE_PRODUIRE TRANSITION u LOI INS(0.3) PROVOQUE m <-- 2 OU_BIEN TRANSITION v LOI "
              "INS(0." + std::to_string(pick(9)) + ") PROVOQUE m <-- 0, " + induced() + " ;\n";
    if (chance(2))
      text += "  w SI " + boolean(1) + " IL_PEUT_SE_PRODUIRE TRANSITION t LOI " + law() + " PROVOQUE " + induced() +
              " ;\n";
    if (chance(3)) text += "  z IL_PEUT_SE_PRODUIRE TRANSITION s LOI INS(1.0) PROVOQUE " + induced() + " ;\n";
    if (system_) {
      // Two equations of the system, both or neither: it stays square.
      current_ = o;
      const std::string condition = chance(2) ? " SI " + name(chance(2) ? "b" : "e", o) : "";
      text += "EQUATION\n  q1 SYSTEME_EQUATIONS S" + condition + " GENRE LINEAIRE FORMULE ?u + ?v = " + real(1) + " ;\n";
      text += "  q2 SYSTEME_EQUATIONS S" + condition + " GENRE LINEAIRE FORMULE 2.0 * ?u - ?v = 1.0 ;\n";
    }
    return text;
  }

  std::mt19937 random_;
  int objects_ = 0, stages_ = 0, current_ = 1;
  bool system_ = false;
};

/// A random order-0 model of many stages or a long chain: objects whose attributes x1 ... xS
/// each follow the one before, stage after stage (one value a stage for a step), some reset
/// at each state; and a chain of `links` objects in the last stage, each link reading the one
/// declared after it (one turn a link for a step). Failures and repairs change the first
/// value of a course. Enough objects and unwritten attributes that a step's course is a small
/// part of the model, as in the models users build: the step is taken from the previous one.
class LAYERED_MAKER {
 public:
  LAYERED_MAKER(std::uint32_t seed, int stages, int links) : random_(seed), stages_(stages), links_(links) {}

  std::string text() {
    std::string text = "ORDRE_DES_ETAPES\n";
    for (int s = 1; s <= stages_; ++s) {
      text += "  e" + std::to_string(s);
      if (pick(12) == 0) text += " CONDITION b(o" + std::to_string(1 + pick(objects())) + ")";
      text += " ;\n";
    }
    for (int o = 1; o <= OBJECTS; ++o) {
      text += "OBJET o" + std::to_string(o) + " ;\nATTRIBUT\n  b = VRAI DOMAINE BOOLEEN ;\n  n = 0 DOMAINE ENTIER ;\n";
      for (int s = 1; s <= stages_; ++s)
        text += "  x" + std::to_string(s) + (pick(4) == 0 ? " REINITIALISATION 0.0" : " = 0.0") + " DOMAINE REEL ;\n";
      for (int k = 1; k <= 300 / stages_; ++k) text += "  p" + std::to_string(k) + " = 0 DOMAINE ENTIER ;\n";
      text += "INTERACTION\n  l1 ETAPE e1 SI b ALORS x1 <-- 1.0 + n SINON x1 <-- 0.5 ;\n";
      for (int s = 2; s <= stages_; ++s) {
        const std::string from = "x" + std::to_string(s - 1) + (pick(30) == 0 ? "(o" + std::to_string(1 + pick(OBJECTS)) + ")" : "");
        text += "  l" + std::to_string(s) + " ETAPE e" + std::to_string(s);
        if (pick(6) == 0) text += " SI " + from + " > 1.0";
        text += " ALORS x" + std::to_string(s) + " <-- " + from + (pick(3) == 0 ? " * 0.5 + 1.0" : "") + " ;\n";
      }
      text += "OCCURRENCE\n  f SI b IL_PEUT_SE_PRODUIRE DEFAILLANCE fail LOI EXP(0.01) PROVOQUE b <-- FAUX, n <-- n + 1 ;\n";
      text += "  g SI NON b IL_PEUT_SE_PRODUIRE REPARATION fix LOI " +
              std::string(pick(2) == 0 ? "EXP(0.1)" : "T_C(2.0)") + " PROVOQUE b <-- VRAI ;\n";
    }
    for (int c = 1; c <= links_; ++c) {
      text += "OBJET c" + std::to_string(c) + " ;\nATTRIBUT\n  v = FAUX DOMAINE BOOLEEN ;\n";
      for (int k = 1; k <= 8; ++k) text += "  p" + std::to_string(k) + " = 0 DOMAINE ENTIER ;\n";
      if (c == links_) text += "  b = VRAI DOMAINE BOOLEEN ;\n";
      text += "INTERACTION\n  k ETAPE e" + std::to_string(stages_) + " ALORS v <-- " +
              (c == links_ ? std::string("NON b") : "v(c" + std::to_string(c + 1) + ")") + " ;\n";
      if (c == links_)
        text += "OCCURRENCE\n  f SI b IL_PEUT_SE_PRODUIRE DEFAILLANCE fail LOI EXP(0.05) PROVOQUE b <-- FAUX ;\n"
                "  g SI NON b IL_PEUT_SE_PRODUIRE REPARATION fix LOI EXP(0.05) PROVOQUE b <-- VRAI ;\n";
    }
    return text;
  }
  int objects() const { return OBJECTS; }

 private:
  static constexpr int OBJECTS = 20;
  int pick(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

  std::mt19937 random_;
  int stages_, links_;
};

/// A configuration file assigning random values to two attributes of an object.
std::string configuration(std::mt19937& random, int objects) {
  const std::string object = "o" + std::to_string(1 + random() % static_cast<std::uint32_t>(objects));
  auto affectation = [&](const char* variable, const std::string& value) {
    return "<AFFECTATION><OBJECT>" + object + "</OBJECT><VARIABLE>" + variable + "</VARIABLE><VALUE>" + value +
           "</VALUE></AFFECTATION>";
  };
  return "<CONFIGURATIONS><CONFIGURATION><NAME>c</NAME>" + affectation("b", random() % 2 ? "VRAI" : "FAUX") +
         affectation("n", std::to_string(random() % 4)) + "</CONFIGURATION></CONFIGURATIONS>";
}

/// While alive: the check mode on, its differences counted rather than aborting.
class CHECK_ON {
 public:
  CHECK_ON() : saved_(simulation_check()) {
    SIMULATION_CHECK& check = simulation_check();
    check.enabled = true;
    check.abort_on_difference = false;
    check.steps = check.differences = 0;
    check.first_difference.clear();
    order0_reporter().add_messages(VRLSEQ_MESSAGE_TABLE);
  }
  ~CHECK_ON() { simulation_check() = saved_; }
  CHECK_ON(const CHECK_ON&) = delete;
  CHECK_ON& operator=(const CHECK_ON&) = delete;

 private:
  SIMULATION_CHECK saved_;
};

/// A compiled model with every rule selected and a checked sequence started on it.
struct CHECKED_MODEL {
  explicit CHECKED_MODEL(const std::string& text) : compiled(text) {
    EXPECT_TRUE(compiled.start());
    started = sequence.initialize();
  }
  double real(const char* name) { return compiled.real(*sequence.current_int(), "m", name); }

  CHECK_ON check;
  COMPILED_TEXT_MODEL compiled;
  ORDER0_REPORT_CAPTURE capture;
  VRL_SEQUENCE_INT sequence{compiled.model, 0};
  bool started = false;
};

/// A random walk of `steps` actions over a checked sequence of `compiled`: fires, choices,
/// back-tracks and configurations.
void walk(COMPILED_TEXT_MODEL& compiled, std::mt19937& random, int objects, int steps) {
  const SIMULATION_CHECK& check = simulation_check();
  const std::string file = compiled.dir.file("config.xml");
  ORDER0_REPORT_CAPTURE capture;
  VRL_SEQUENCE_INT sequence(compiled.model, 0);
  if (!sequence.initialize()) return;
  for (int step = 0; step < steps && check.differences == 0; ++step) {
    VRL_STATE_INT& state = *sequence.current_int();
    const int action = static_cast<int>(random() % 100);
    if (action < 48) {
      if (sequence.choose_transition_by_name(nullptr, nullptr, nullptr) || random() % 2) sequence.fire_next();
    } else if (action < 65) {
      const std::vector<std::uint32_t> candidates = state.candidates();
      if (candidates.empty()) continue;
      const EVAL_OCCURRENCE_RULE& rule = state.rule(candidates[random() % candidates.size()]);
      const EVAL_ALTERNATIVE& alternative = rule.alternatives[random() % rule.alternatives.size()];
      const SYMBOL_POOL& pool = compiled.model.pool();
      if (sequence.choose_transition_by_name(pool.text_or_empty(rule.object), pool.text_or_empty(rule.name),
                                             pool.text_or_empty(alternative.name)))
        sequence.fire_next();
    } else if (action < 87) {
      sequence.backtrack();
    } else if (action < 91) {
      sequence.backtrack_all();
    } else {
      write_bytes(file, configuration(random, objects));
      sequence.load_configuration(file.c_str(), "c");
    }
  }
}

class CHECKED_WALKS : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(CHECKED_WALKS, NoStepDiffersFromTheWholeWay) {
  constexpr int MODELS = 10, STEPS = 300;
  const CHECK_ON on;
  const SIMULATION_CHECK& check = simulation_check();
  std::mt19937 random(GetParam());
  for (int m = 0; m < MODELS && check.differences == 0; ++m) {
    const std::uint32_t seed = random();
    MODEL_MAKER maker(seed);
    const std::string text = maker.text();
    COMPILED_TEXT_MODEL compiled(text);
    ASSERT_TRUE(compiled.loaded) << text;
    ASSERT_TRUE(compiled.start({}, random() % 4 == 0));
    compiled.model.set_turn_limit(40);
    compiled.model.set_simultaneous_policy(static_cast<std::int32_t>(random() % 3));
    compiled.model.set_dependent_policy(static_cast<std::int32_t>(random() % 3));
    walk(compiled, random, maker.objects(), STEPS);
    EXPECT_EQ(check.differences, 0u) << check.first_difference << "\nmodel seed " << seed << ":\n" << text;
  }
  EXPECT_GT(check.steps, static_cast<std::uint64_t>(MODELS * STEPS / 4));  // the walks walk
}

INSTANTIATE_TEST_SUITE_P(Seeds, CHECKED_WALKS, ::testing::Values(1u, 2u, 3u, 4u, 5u));

// Many stages, and long chains: a step's course runs through them all.
class CHECKED_LAYERED_WALKS : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(CHECKED_LAYERED_WALKS, NoStepDiffersFromTheWholeWay) {
  constexpr int STEPS = 100;
  const CHECK_ON on;
  const SIMULATION_CHECK& check = simulation_check();
  std::mt19937 random(GetParam());
  const struct {
    int stages, links;
  } shapes[] = {{30, 0}, {300, 0}, {2, 120}, {30, 40}};
  for (const auto& shape : shapes) {
    const std::uint32_t seed = random();
    LAYERED_MAKER maker(seed, shape.stages, shape.links);
    const std::string text = maker.text();
    COMPILED_TEXT_MODEL compiled(text);
    ASSERT_TRUE(compiled.loaded) << text;
    ASSERT_TRUE(compiled.start());
    compiled.model.set_turn_limit(400);
    const std::uint64_t steps = check.steps;
    walk(compiled, random, maker.objects(), STEPS);
    EXPECT_EQ(check.differences, 0u) << check.first_difference << "\n" << shape.stages << " stages, " << shape.links
                                     << " links, model seed " << seed;
    EXPECT_GT(check.steps - steps, static_cast<std::uint64_t>(STEPS / 4));  // the walk walks
    if (check.differences != 0) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CHECKED_LAYERED_WALKS, ::testing::Values(1u, 2u));



// A value a rule changes concerns the rules after it in the same turn.
TEST(CheckedSteps, AValueChangedInATurnConcernsTheRulesAfterIt) {
  CHECKED_MODEL checked(
      "ORDRE_DES_ETAPES\n  e ;\nOBJET m ;\nATTRIBUT\n  up = VRAI DOMAINE BOOLEEN ;\n  a = 1.0 DOMAINE REEL ;\n"
      "  b = 10.0 DOMAINE REEL ;\nINTERACTION\n  first ETAPE e SI up ALORS a <-- 1.0 SINON a <-- 2.0 ;\n"
      "  second ETAPE e ALORS b <-- a * 10.0 ;\nOCCURRENCE\n"
      "  f SI up IL_PEUT_SE_PRODUIRE DEFAILLANCE fail LOI EXP(0.1) PROVOQUE up <-- FAUX ;\n"
      "  g SI NON up IL_PEUT_SE_PRODUIRE REPARATION fix LOI T_C(1.0) PROVOQUE up <-- VRAI ;\n");
  ASSERT_TRUE(checked.started);
  ASSERT_TRUE(checked.sequence.fire_next());
  EXPECT_EQ(checked.real("b"), 20.0);
  ASSERT_TRUE(checked.sequence.fire_next());
  EXPECT_EQ(checked.real("b"), 10.0);
  EXPECT_EQ(simulation_check().differences, 0u) << simulation_check().first_difference;
}

// Rules that read the date, earlier states and random draws are computed again at every step,
// whatever changed: time goes on by constant-time transitions that change nothing they read.
TEST(CheckedSteps, RulesReadingTheDateOrTheirPastAreComputedEachStep) {
  CHECKED_MODEL checked(
      "ORDRE_DES_ETAPES\n  e ;\nOBJET m ;\nATTRIBUT\n  tick = 0 DOMAINE ENTIER ;\n  now = 0.0 DOMAINE REEL ;\n"
      "  area = 0.0 DOMAINE REEL ;\n  draw = 0.0 DOMAINE REEL ;\n  late = FAUX DOMAINE BOOLEEN ;\n"
      "INTERACTION\n  clock ETAPE e ALORS now <-- DATE_COURANTE ;\n  sum ETAPE e ALORS area <-- INTEGRALE(1.0) ;\n"
      "  dice ETAPE e SI tick = 0 ALORS draw <-- RAND_UNI(0.0, 1.0), tick <-- 1 ;\n"
      "OCCURRENCE\n  t IL_PEUT_SE_PRODUIRE TRANSITION go LOI T_C(RAND_UNI(1.0, 1.0)) PROVOQUE tick <-- 0 ;\n"
      "  l SI DATE_COURANTE > 2.5 ET NON late IL_PEUT_SE_PRODUIRE TRANSITION mark LOI INS(1.0) PROVOQUE late <-- VRAI ;\n");
  ASSERT_TRUE(checked.started);
  for (int step = 0; step < 6; ++step) ASSERT_TRUE(checked.sequence.fire_next());
  EXPECT_TRUE(checked.compiled.value(*checked.sequence.current_int(), "m", "late").boolean());
  EXPECT_EQ(checked.real("now"), 5.0);
  EXPECT_EQ(checked.real("area"), 5.0);
  EXPECT_EQ(simulation_check().differences, 0u) << simulation_check().first_difference;
}


// A step after a long chain changed: the previous stabilization's turns, kept as the values
// they changed, are made again turn after turn.
TEST(CheckedSteps, AStepAfterALongChainReadsItsTurnsBack) {
  constexpr int LINKS = 24, OBJECTS = 300;
  std::string text = "ORDRE_DES_ETAPES\n  e ;\n";
  for (int c = 1; c <= LINKS; ++c) {
    text += "OBJET c" + std::to_string(c) + " ;\nATTRIBUT\n  v = FAUX DOMAINE BOOLEEN ;\n  b = VRAI DOMAINE BOOLEEN ;\n";
    text += "INTERACTION\n  k ETAPE e ALORS v <-- " +
            (c == LINKS ? std::string("NON b") : "v(c" + std::to_string(c + 1) + ") OU NON b") + " ;\n";
    text += "OCCURRENCE\n  f SI b IL_PEUT_SE_PRODUIRE DEFAILLANCE fail LOI EXP(0.1) PROVOQUE b <-- FAUX ;\n"
            "  g SI NON b IL_PEUT_SE_PRODUIRE REPARATION fix LOI EXP(0.1) PROVOQUE b <-- VRAI ;\n";
  }
  for (int o = 1; o <= OBJECTS; ++o)
    text += "OBJET o" + std::to_string(o) +
            " ;\nATTRIBUT\n  b = VRAI DOMAINE BOOLEEN ;\n  y = 0 DOMAINE ENTIER ;\nINTERACTION\n"
            "  k ETAPE e SI b ALORS y <-- 1 SINON y <-- 2 ;\nOCCURRENCE\n"
            "  f SI b IL_PEUT_SE_PRODUIRE DEFAILLANCE fail LOI EXP(0.001) PROVOQUE b <-- FAUX ;\n";
  CHECKED_MODEL checked(text);
  ASSERT_TRUE(checked.started);
  VRL_SEQUENCE_INT& sequence = checked.sequence;
  auto fire = [&](const char* object, const char* rule, const char* transition) {
    ASSERT_TRUE(sequence.choose_transition_by_name(object, rule, transition)) << object;
    ASSERT_TRUE(sequence.fire_next()) << object;
  };
  auto v = [&](int c) {
    return checked.compiled.value(*sequence.current_int(), ("c" + std::to_string(c)).c_str(), "v").boolean();
  };
  fire("c24", "f", "fail");  // the chain changes, a turn a link
  EXPECT_TRUE(v(1));
  fire("o1", "f", "fail");   // from a stabilization of 25 turns
  fire("c3", "f", "fail");   // the chain's head changes, its tail is read back
  EXPECT_TRUE(v(1));
  fire("c24", "g", "fix");
  EXPECT_TRUE(v(1));
  EXPECT_FALSE(v(4));
  fire("o2", "f", "fail");
  fire("c3", "g", "fix");
  EXPECT_FALSE(v(1));
  EXPECT_EQ(simulation_check().differences, 0u) << simulation_check().first_difference;
}

/// A state whose INTEGRALE is off once a state has gone by, as a stale sum would make it.
class STALE_SUM_STATE : public VRL_STATE_INT {
 public:
  explicit STALE_SUM_STATE(EVAL_MODEL& model) : VRL_STATE_INT(model) {}
  STALE_SUM_STATE(const STALE_SUM_STATE& state, const ATTR_VALUES* source) : VRL_STATE_INT(state, source) {}
  VRL_STATE* make_successor(const ATTR_VALUES* source) const override { return new STALE_SUM_STATE(*this, source); }

 protected:
  double foreign_real(const VRL_EXPR& node) override {
    const double value = VRL_STATE_INT::foreign_real(node);
    return node.code == 67 && previous() != nullptr ? value + 0.5 : value;
  }
};
class STALE_SUM_SEQUENCE : public VRL_SEQUENCE_INT {
 public:
  using VRL_SEQUENCE_INT::VRL_SEQUENCE_INT;

 protected:
  VRL_STATE* new_initial_state() override { return new STALE_SUM_STATE(*model_); }
};

// The check sums INTEGRALE over the states itself: a sum the simulation gets wrong differs.
TEST(CheckedSteps, AWrongSumOfTheSimulationIsFound) {
  const CHECK_ON on;
  COMPILED_TEXT_MODEL compiled(
      "ORDRE_DES_ETAPES\n  e ;\nOBJET m ;\nATTRIBUT\n  tick = 0 DOMAINE ENTIER ;\n  area = 0.0 DOMAINE REEL ;\n"
      "INTERACTION\n  sum ETAPE e ALORS area <-- INTEGRALE(1.0) ;\n"
      "OCCURRENCE\n  t IL_PEUT_SE_PRODUIRE TRANSITION go LOI T_C(1.0) PROVOQUE tick <-- tick + 1 ;\n");
  ASSERT_TRUE(compiled.start());
  ORDER0_REPORT_CAPTURE capture;
  STALE_SUM_SEQUENCE sequence(compiled.model, 0);
  ASSERT_TRUE(sequence.initialize());
  EXPECT_EQ(simulation_check().differences, 0u) << simulation_check().first_difference;
  ASSERT_TRUE(sequence.fire_next());
  ASSERT_TRUE(sequence.fire_next());
  EXPECT_GT(simulation_check().differences, 0u);
}

}  // namespace
