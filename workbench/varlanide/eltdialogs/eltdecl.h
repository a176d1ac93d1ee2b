// eltdecl.h: the declaration records of steps, groups, types, systems of equations,
// interfaces and variables, read from their Varlan text and written back.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "varlanide/eltdialogs/decltext.h"

/// What a declaration was read from: its clauses as written, so that writing the record
/// back keeps every clause it did not change (comments, clauses it has no field for).
struct CDeclSource {
  std::vector<CDeclClause> clauses;  ///< Empty for a record not read from a text.
};

/// The part common to the generic, variable and rule records.
struct CVrlEltDecl : CDeclSource {
  QString label;     ///< The label, without its quotes (a type's DESCRIPTION).
  QString name;      ///< The element's name.
  QString text;      ///< A step's CONDITION, a variable's value, a rule's SI condition.
  QStringList list;  ///< A type's parents, a variable's enumerated values, a rule's groups.
};

/// A step (kind 0), group (1), type (2) or system of equations (3).
struct CSimpleEltDecl : CVrlEltDecl {
  int kind = 0;
};

/// An interface.
struct CInterfaceDecl : CDeclSource {
  QString label;      ///< The label, without its quotes.
  QString name;       ///< The interface's name.
  QString kind;       ///< The accepted type (GENRE).
  int cardMin = -1;   ///< Lower bound of CARDINAL; -1 without the clause.
  int cardMax = -1;   ///< Upper bound; -1 for INFINI.
  int reference = -1; ///< -1 no ROLE, 0 STANDARD, 1 REFERENCE.
  int edition = -1;   ///< Edition code, -1 without EDITION.
};

/// A constant (varKind 0), attribute (1), failure (2) or effect (3).
struct CVariableDecl : CVrlEltDecl {
  explicit CVariableDecl(int varKind = 0);
  int valueKind = -1;  ///< -1 no value clause, 0 PAR_DEFAUT, 1 REINITIALISATION.
  int design = -1;     ///< -1 no ROLE, 0 STANDARD, 1 CONCEPTION.
  int edition = -1;    ///< Edition code, -1 without EDITION.
  int domain = 0;      ///< 0 none, 1 BOOLEEN, 2 ENTIER, 3 REEL, 4 enumerated (values in `list`).
  int varKind = 0;     ///< 0 constant, 1 attribute, 2 failure, 3 effect.
};

/// Reads a declaration of record kind `kind` (0 step, 1 group, 2 type, 3 system). Refused
/// keywords are logged and their clauses kept as written.
CSimpleEltDecl* parseSimpleEltDecl(const QString& text, int kind);
/// The declaration text of the record, without section keyword and final ";".
QString simpleEltDeclText(const CSimpleEltDecl& decl);

/// Reads an interface declaration.
CInterfaceDecl* parseInterfaceDecl(const QString& text);
/// The declaration text of the interface.
QString interfaceDeclText(const CInterfaceDecl& decl);

/// Reads a variable declaration of kind `varKind`.
CVariableDecl* parseVariableDecl(const QString& text, int varKind);
/// The declaration text of the variable.
QString variableDeclText(const CVariableDecl& decl);

// Pieces shared with the rule records.

/// The name field (the text before the first keyword).
CDeclField nameField(const QString& name);
/// A label field written with `keyword` (a French key).
CDeclField labelField(int keyword, const char* key, const QString& label);
/// A clause holding a free text (a condition, a value, an action).
CDeclField textField(int keyword, const char* key, const QString& text);
/// A clause holding names separated by blanks (parents, groups, stages).
CDeclField namesField(int keyword, const char* key, const QStringList& names);
/// The names of a clause: words and quoted names; what follows them is kept as written.
QStringList readNames(const QString& text, QString* tail);
/// What a record does with a clause.
enum class ClauseUse {
  Taken,    ///< A field was read from it.
  Refused,  ///< Not a clause of this record: reported, kept as written.
  Kept      ///< Kept as written without a report.
};
/// Splits the prepared `text` at the keywords `keys` into `source` and hands every clause,
/// the text before the keywords first, to `read`; a refused keyword is logged with
/// `refused` (holding %1 for the keyword).
void readClauses(CDeclSource& source, const QString& text, const std::vector<const char*>& keys,
                 const std::map<int, std::set<int>>& inactive, const QString& refused,
                 const std::function<ClauseUse(const CDeclClause&)>& read);
