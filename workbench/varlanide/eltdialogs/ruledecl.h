// ruledecl.h: the declaration records of interaction and occurrence rules, read from their
// Varlan text and written back as several lines.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "varlanide/eltdialogs/eltdecl.h"

/// An interaction rule; `text` holds the SI condition and `list` the groups.
struct CInteractionDecl : CVrlEltDecl {
  QString given;       ///< SOIT.
  QString thenText;    ///< ALORS.
  QString elseText;    ///< SINON.
  QStringList stages;  ///< ETAPE.
};

/// One alternative of an occurrence rule.
struct COccurrenceAlt : CDeclSource {
  int type = -1;          ///< -1 none, 0 TRANSITION, 1 DEFAILLANCE, 2 REPARATION, 3 INDISPONIBILITE.
  QString name;           ///< The name after the type keyword.
  QString label;          ///< LIBELLE, without its quotes.
  QString action;         ///< PROVOQUE.
  QString law;            ///< The law name of LOI.
  QStringList lawParams;  ///< The law's parameters.
  CDeclClause opening;    ///< The IL_PEUT_SE_PRODUIRE or OU_BIEN clause read; keyword -1 when new.
};

/// An occurrence rule; `text` holds the SI condition and `list` the groups.
struct COccurrenceDecl : CVrlEltDecl {
  QVector<COccurrenceAlt> alternatives;  ///< In text order.
};

/// Reads an interaction rule. Refused keywords are logged and kept as written.
CInteractionDecl* parseInteractionDecl(const QString& text);
/// The rule's text: one clause a line, without section keyword and final ";".
QString interactionDeclText(const CInteractionDecl& decl);

/// Reads an occurrence rule with its alternatives.
COccurrenceDecl* parseOccurrenceDecl(const QString& text);
/// Reads one alternative (the text after IL_PEUT_SE_PRODUIRE or OU_BIEN) into `alt`.
void parseOccurrenceAlt(const QString& text, COccurrenceAlt& alt);
/// The rule's text: the rule's clauses one a line, then each alternative with its type,
/// name and law on one line, its label and action on the next ones.
QString occurrenceDeclText(const COccurrenceDecl& decl);
