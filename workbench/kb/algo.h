// algo.h: an object-building algorithm of the description, with its per-type blocks
// of equations and rules (ALGORITHME_OD in LISTE_ALGO).
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kb/fileelt.h"

class CWordParser;

/// An algorithm: the types it builds, the obstruction-block form, the naming type and
/// interface, the systems concerned and its blocks of equations and rules per type.
class CAlgo : public CFileEltXML {
 public:
  /// An equation of a block (EQUATION, named by NOM_EQUATION).
  class CAlgoEqua : public CFileEltXML {
   public:
    CAlgoEqua();
    CAlgoEqua(const char* cppCondition, const char* condition, const char* formula,
              const char* system, const char* description);
    bool readXml(CXMLNode* element);
    bool writeXml(CXMLNode* parent);
    void collectTranslatableTexts(CWordParser* words, std::set<std::string>& texts) const;

    std::string cppCondition;  ///< SI_CPP, precompiler condition, never translated.
    std::string condition;     ///< SI
    std::string formula;       ///< FORMULE
    std::string system;        ///< NOM_SYSTEME
  };

  /// A rule of a block (REGLE, named by NOM_REGLE).
  class CAlgoRule : public CFileEltXML {
   public:
    CAlgoRule();
    CAlgoRule(const char* cppCondition, const char* given, const char* condition,
              const char* thenPart, const char* elsePart, const char* description);
    bool readXml(CXMLNode* element);
    bool writeXml(CXMLNode* parent);
    void collectTranslatableTexts(CWordParser* words, std::set<std::string>& texts) const;

    std::string cppCondition;  ///< SI_CPP
    std::string given;         ///< SOIT
    std::string condition;     ///< SI
    std::string thenPart;      ///< ALORS
    std::string elsePart;      ///< SINON
  };

  /// The equations and the start, input and output rules of one type (REGLES_TYPE).
  struct CAlgoTypeRules {
    bool readXml(CXMLNode* element);
    bool writeXml(CXMLNode* parent);
    void collectTranslatableTexts(CWordParser* words, std::set<std::string>& texts) const;

    std::string typeName;              ///< NOM_TYPE
    std::vector<CAlgoEqua> equations;  ///< EQUATIONS
    std::vector<CAlgoRule> startRules; ///< DEPART
    std::vector<CAlgoRule> inputRules; ///< ENTREE
    std::vector<CAlgoRule> outputRules;///< SORTIE
  };

  explicit CAlgo(const char* name = nullptr);
  ~CAlgo() override;

  bool readXml(CXMLNode* element);
  bool writeXml(CXMLNode* parent);
  /// Lines of the written elements for the algorithm, its equations and its rules.
  void takeLinesFromNodes();
  void collectTranslatableTexts(CWordParser* words, std::set<std::string>& texts) const;

  std::string loop;                ///< BOUCLE
  std::string componentType;       ///< TYPE_COMPOSANT
  std::string boInterfaceComp;     ///< BO_INTERFACE_COMP
  std::string boInterfaceAmont;    ///< BO_INTERFACE_AMONT
  std::string boInterfaceAval;     ///< BO_INTERFACE_AVAL
  std::string compInterfaceBo;     ///< COMP_INTERFACE_BO
  std::string compInterfaceAmont;  ///< COMP_INTERFACE_AMONT
  std::string compInterfaceAval;   ///< COMP_INTERFACE_AVAL
  std::string namingType;          ///< TYPE_NOMMAGE
  std::string namingInterface;     ///< INTERFACE_NOMMAGE
  std::vector<std::string> odTypes;      ///< TYPE_OD: the types built.
  std::vector<std::string> systemNames;  ///< NOM_SYSTEME: the systems concerned.
  std::vector<std::unique_ptr<CAlgoTypeRules>> typeRules;  ///< REGLES_TYPE, in order.
};
