// procmodel.h: a processing model of the description (MODELE_GENERATION_ADD,
// MODELE_SIMULATION, MODELE_INST_VRL0, MODELE_BDF, MODELE_TRAITEMENT_EXTERNE): the
// parameters of one kind of processing and which of them a user may change.
#pragma once

#include <array>
#include <set>
#include <string>

#include "kb/fileelt.h"

/// A processing model. Its kind (index of MODEL_KIND in bdctables.def) names its element;
/// the writer writes the parameters of that kind, the reader accepts any.
class CProcModel : public CFileEltXML {
 public:
  /// The parameters, in the order of their modifiable flags (PROC_PARAM).
  enum Param {
#define BDC_PARAM(id) id,
#include "kb/bdctables.def"
    PARAM_COUNT
  };

  /// Kind -1 (none), default values.
  explicit CProcModel(const char* name = nullptr, const char* fileName = nullptr, int line = 0);
  /// A model of `kind`, default values.
  CProcModel(const char* name, int kind);

  /// Empties file name and description and sets back the defaults (kind -1), except that
  /// NB_TOURS_REGLES becomes modifiable and `ensureAddCoherence` is kept.
  void clear() override;
  /// Reads a model element; one of another tag keeps kind -1 with only its name. Always true.
  bool readXml(CXMLNode* element);
  /// Appends the model's element (nothing for a negative kind). Always true.
  bool writeXml(CXMLNode* parent);

  int kind = -1;                  ///< Index of MODEL_KIND, -1 none.
  int maxGateChildren = 50;       ///< NB_MAX_FILS_PORTE
  int ruleRounds = 200;           ///< NB_TOURS_REGLES
  int gateSimplification = 2;     ///< Index of GATE_SIMPLIFICATION.
  int negationRemoval = 1;        ///< Index of NEGATION_REMOVAL.
  bool removeLoops = false;       ///< SUPPRESSION_BOUCLES
  bool accountFailures = true;    ///< PRISE_EN_COMPTE_DEFAILLANCES
  bool ensureAddCoherence = false;  ///< ASSURER_COHERENCE_ADD
  bool resolveConstants = true;   ///< RESOLUTION_CONSTANTES
  bool resolveAttributes = false; ///< RESOLUTION_ATTRIBUTS
  bool instantiateRules = true;   ///< INSTANCIATION_REGLES
  std::array<bool, PARAM_COUNT> modifiable;  ///< MODIFIABLE, by parameter.
  bool classifyBdc = true;        ///< CLASSEMENT attribute BDC
  bool classifyStudy = true;      ///< CLASSEMENT attribute Etude
  bool classifyModel = true;      ///< CLASSEMENT attribute Modele
  bool generateAdd = true;        ///< ADD
  bool generateVrl0 = true;       ///< VRL0
  bool generateBdf = true;        ///< BDF
  std::set<std::string> ruleGroups;      ///< GROUPE_REGLES applied.
  std::set<std::string> visualisations;  ///< VISUALISATION allowed.
  std::set<std::string> codes;           ///< NOM_CODE; the empty text stands for all (TOUS).

 private:
  void setDefaults();
  /// The int or bool value field of a parameter, or null.
  int* intValue(int param);
  bool* boolValue(int param);
};
