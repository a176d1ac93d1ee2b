// step_models.h: generated order-0 models of the simulation's step costs: a water plant of
// the samples' types and a clock whose tick changes every sensor.
#ifndef VRL_TESTS_PROCESSOR_ORDER0_STEP_MODELS_H
#define VRL_TESTS_PROCESSOR_ORDER0_STEP_MODELS_H

#include <string>

/// A plant of `groups` groups: a tank, whose effect `vide` holds when it is low or broken,
/// and two pumps fed while their tank is not empty, started at each state, their flow
/// computed by the second stage; with `tested`, a constant-time test a pump, never due.
inline std::string plant_text(int groups, bool tested) {
  std::string text = "ORDRE_DES_ETAPES\n  propagation ;\n  bilan ;\n";
  const std::string failures =
      "  casse SI NON hs IL_PEUT_SE_PRODUIRE DEFAILLANCE rupture LOI EXP(0.00001) PROVOQUE hs <-- VRAI ;\n"
      "  remise SI hs IL_PEUT_SE_PRODUIRE REPARATION reparation LOI EXP(0.1) PROVOQUE hs <-- FAUX ;\n";
  for (int g = 1; g <= groups; ++g) {
    const std::string tank = "t" + std::to_string(g);
    text += "OBJET " + tank +
            " ;\nATTRIBUT\n  hs = FAUX DOMAINE BOOLEEN ;\n  niveau = 1 DOMAINE ENTIER ;\n"
            "  vide REINITIALISATION FAUX DOMAINE BOOLEEN ;\n"
            "INTERACTION\n  assechement ETAPE propagation SI niveau = 0 OU hs ALORS vide <-- VRAI ;\nOCCURRENCE\n" +
            failures;
    for (const char* side : {"a", "b"}) {
      text += "OBJET p" + std::to_string(g) + side +
              " ;\nATTRIBUT\n  hs = FAUX DOMAINE BOOLEEN ;\n  debit = 0.0 DOMAINE REEL ;\n"
              "  demarree REINITIALISATION VRAI DOMAINE BOOLEEN ;\n  alimentee REINITIALISATION FAUX DOMAINE BOOLEEN ;\n"
              "INTERACTION\n  aspiration ETAPE propagation SI NON vide(" +
              tank +
              ") ALORS alimentee <-- VRAI ;\n"
              "  refoulement ETAPE bilan SI alimentee ET demarree ET NON hs ALORS debit <-- 120.0 SINON debit <-- 0.0 ;\n"
              "OCCURRENCE\n" +
              failures +
              "  arret SI demarree ET NON hs IL_PEUT_SE_PRODUIRE TRANSITION arret_intempestif LOI EXP(0.0001)"
              " PROVOQUE demarree <-- FAUX ;\n";
      if (tested) text += "  essai IL_PEUT_SE_PRODUIRE TRANSITION test LOI T_C(720.0) PROVOQUE demarree <-- VRAI ;\n";
    }
  }
  return text;
}

/// A clock whose every tick changes the three attributes of each of `sensors` sensors.
inline std::string clock_text(int sensors) {
  std::string text =
      "ORDRE_DES_ETAPES\n  calcul ;\nOBJET h ;\nATTRIBUT\n  bascule = FAUX DOMAINE BOOLEEN ;\n"
      "OCCURRENCE\n  tic IL_PEUT_SE_PRODUIRE TRANSITION top LOI T_C(1.0) PROVOQUE bascule <-- NON bascule ;\n";
  for (int s = 1; s <= sensors; ++s)
    text += "OBJET s" + std::to_string(s) +
            " ;\nATTRIBUT\n  a = 0.0 DOMAINE REEL ;\n  b = FAUX DOMAINE BOOLEEN ;\n  c = 0 DOMAINE ENTIER ;\n"
            "INTERACTION\n  r ETAPE calcul SI bascule(h) ALORS a <-- 1.0, b <-- VRAI, c <-- 1"
            " SINON a <-- 0.0, b <-- FAUX, c <-- 0 ;\n";
  return text;
}

/// `objects` objects whose attributes x1 ... xS each follow the one before, a stage each: a
/// failure or repair changes one value a stage.
inline std::string staged_text(int stages, int objects) {
  std::string text = "ORDRE_DES_ETAPES\n";
  for (int s = 1; s <= stages; ++s) text += "  e" + std::to_string(s) + " ;\n";
  for (int o = 1; o <= objects; ++o) {
    text += "OBJET o" + std::to_string(o) + " ;\nATTRIBUT\n  b = VRAI DOMAINE BOOLEEN ;\n";
    for (int s = 1; s <= stages; ++s) text += "  x" + std::to_string(s) + " = 0 DOMAINE ENTIER ;\n";
    text += "INTERACTION\n  l1 ETAPE e1 SI b ALORS x1 <-- 1 SINON x1 <-- 2 ;\n";
    for (int s = 2; s <= stages; ++s)
      text += "  l" + std::to_string(s) + " ETAPE e" + std::to_string(s) + " ALORS x" + std::to_string(s) + " <-- x" +
              std::to_string(s - 1) + " ;\n";
    text += "OCCURRENCE\n  f SI b IL_PEUT_SE_PRODUIRE DEFAILLANCE fail LOI EXP(0.01) PROVOQUE b <-- FAUX ;\n"
            "  g SI NON b IL_PEUT_SE_PRODUIRE REPARATION fix LOI EXP(0.1) PROVOQUE b <-- VRAI ;\n";
  }
  return text;
}

/// A chain of `links` objects in one stage, each reading the one declared after it, the last
/// following its failure: a failure or repair of the last changes one link a turn.
inline std::string chain_text(int links) {
  std::string text = "ORDRE_DES_ETAPES\n  e ;\n";
  for (int c = 1; c <= links; ++c) {
    text += "OBJET c" + std::to_string(c) + " ;\nATTRIBUT\n  v = FAUX DOMAINE BOOLEEN ;\n  b = VRAI DOMAINE BOOLEEN ;\n";
    for (int k = 1; k <= 16; ++k) text += "  p" + std::to_string(k) + " = 0 DOMAINE ENTIER ;\n";
    text += "INTERACTION\n  k ETAPE e ALORS v <-- " +
            (c == links ? std::string("NON b") : "v(c" + std::to_string(c + 1) + ")") + " ;\n";
    text += "OCCURRENCE\n  f SI b IL_PEUT_SE_PRODUIRE DEFAILLANCE fail LOI EXP(0.1) PROVOQUE b <-- FAUX ;\n"
            "  g SI NON b IL_PEUT_SE_PRODUIRE REPARATION fix LOI EXP(0.1) PROVOQUE b <-- VRAI ;\n";
  }
  return text;
}

#endif
