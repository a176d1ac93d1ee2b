// eltdecl.cpp: reading and writing the declarations of steps, groups, types, systems of
// equations, interfaces and variables.
#include "varlanide/eltdialogs/eltdecl.h"

#include <QCoreApplication>

namespace {

// Translation context for the refused-keyword messages, needed because the free functions here
// have no tr() of their own.
const char* const kContext = "EltDecl";

/// The clause keywords without those of interfaces and variables only.
std::vector<const char*> plainKeys() {
  // A copy whose slots are indexed by the KW_ codes. An excluded keyword is set to null and not
  // erased, since erasing it would shift the later entries away from their codes.
  std::vector<const char*> keys = declKeywordKeys();
  keys[KW_CARDINAL] = nullptr;
  keys[KW_DONNEES_FIABILISTES] = nullptr;
  return keys;
}

/// `keyword` (French key) and `value` with one blank between; empty without a value.
QString clause(const char* keyword, const QString& value) {
  // The keyword is dropped together with an empty value, so the builders below return an empty
  // text to say that the clause is absent.
  return value.isEmpty() ? QString() : vrlWord(keyword) + u' ' + value;
}

// A negative `min` means no clause at all, whatever `max` holds. Bounds 1 and 1 give CARDINAL and
// "1"; 2 and 5 give "2", the JUSQUA word and "5"; 0 and -1 end with the INFINI word. As `min` is
// at least 0 past the first test, a `max` of -1 can't be taken for equal bounds.
QString cardinalText(int min, int max) {
  if (min < 0) return QString();
  QString text = QString::number(min);
  if (max != min) text += u' ' + vrlWord(VW_JUSQUA) + u' ' + (max == -1 ? vrlWord(VW_INFINI) : QString::number(max));
  return clause("CARDINAL", text);
}

QString editionClause(int edition) { return clause("EDITION", editionWords(edition)); }

// The function renders a clause as written through the same editionClause as the record's value,
// so both texts have one form and differ only when the edition does. The other fields follow this
// pattern: keywords, text from the record, text from the written clause.
CDeclField editionField(int edition) {
  return {{KW_EDITION}, editionClause(edition), [](const CDeclClause& c, QString* tail) {
            return editionClause(CClauseReader(c.text()).edition(tail));
          }};
}

// A negative role gives no clause, 0 gives STANDARD and a value above 0 gives the word `positive`,
// which differs between interfaces and constants.
QString roleClause(int role, ValueWord positive) {
  return role < 0 ? QString() : clause("ROLE", vrlWord(role > 0 ? positive : VW_STANDARD));
}

QString domainClause(int domain, const QStringList& values) {
  switch (domain) {
    case 1:
      return clause("DOMAINE", vrlWord(VW_BOOLEEN));
    case 2:
      return clause("DOMAINE", vrlWord(VW_ENTIER));
    case 3:
      return clause("DOMAINE", vrlWord(VW_REEL));
    case 4:
      // The separator closes one quote and opens the next: values a and b give 'a' 'b' after the
      // keyword.
      return clause("DOMAINE", u'\'' + values.join(QStringLiteral("' '")) + u'\'');
    default:
      return QString();
  }
}

/// The value clause a variable of kind `varKind` writes.
QString valueClause(int varKind, int valueKind, const QString& text) {
  // An effect writes no value clause although its constructor sets valueKind to 1.
  // REINITIALISATION needs an attribute as well as a nonzero valueKind, so a record that still has
  // valueKind 1 but is now a constant writes PAR_DEFAUT.
  if (varKind == 3 || valueKind < 0 || text.trimmed().isEmpty()) return QString();
  return clause(valueKind != 0 && varKind == 1 ? "REINITIALISATION" : "PAR_DEFAUT", text.trimmed());
}

}  // namespace

// ---- Shared pieces

void readClauses(CDeclSource& source, const QString& text, const std::vector<const char*>& keys,
                 const std::map<int, std::set<int>>& inactive, const QString& refused,
                 const std::function<ClauseUse(const CDeclClause&)>& read) {
  // The clauses are stored before any is read, so that the acceptance set in the loop lands in the
  // copies that the record keeps for writing back.
  source.clauses = splitDeclClauses(text, keys, inactive);
  for (CDeclClause& clause : source.clauses) {
    const ClauseUse use = read(clause);
    // Refused and Kept both leave the clause unaccepted; they differ only in the log entry.
    clause.accepted = use == ClauseUse::Taken;
    if (use == ClauseUse::Refused) reportRefusedKeyword(refused, clause.keywordText);
  }
}

// Keyword code -1 stands for the text before the first keyword, where the name is written without
// a keyword of its own.
CDeclField nameField(const QString& name) {
  return {{-1}, name.trimmed(), [](const CDeclClause& c, QString* tail) { return CClauseReader(c.text()).name(tail); }};
}

// Emptiness is tested before quoting because clause() sees only the quoted text. The function
// captures the pointer `key`, not a copy of the word, so the key must outlive the field; the
// callers here pass string literals.
CDeclField labelField(int keyword, const char* key, const QString& label) {
  return {{keyword}, label.isEmpty() ? QString() : clause(key, quotedLabel(label)),
          [key](const CDeclClause& c, QString* tail) {
            const QString read = CClauseReader(c.text()).label(tail);
            return read.isEmpty() ? QString() : clause(key, quotedLabel(read));
          }};
}

/// `text` trimmed, without the keyword `key` (in either language) that a user may have typed
/// in front of it: the clause writes it.
QString withoutOwnKeyword(const char* key, const QString& text) {
  const QString trimmed = text.trimmed();
  // Finds the end of the first word, so that only a whole word is compared with the key. With key
  // CONDITION, "CONDITION a = 1" becomes "a = 1", while "CONDITIONS a" stays as it is. A text made
  // of the keyword alone becomes empty and so gives no clause.
  qsizetype end = 0;
  while (end < trimmed.size() && !trimmed[end].isSpace()) ++end;
  return isVrlWord(trimmed.left(end), key) ? trimmed.mid(end).trimmed() : trimmed;
}

CDeclField textField(int keyword, const char* key, const QString& text) {
  return {{keyword}, clause(key, withoutOwnKeyword(key, text)), [key](const CDeclClause& c, QString* tail) {
            // A free text takes up the whole clause, so nothing is left over after the value.
            tail->clear();
            return clause(key, c.text());
          }};
}

QStringList readNames(const QString& text, QString* tail) { return CClauseReader(text).names(tail); }

// Names are joined with single blanks on both sides, so different spacing in the written clause
// doesn't count as a change. Trimming turns a list of empty names into no clause.
CDeclField namesField(int keyword, const char* key, const QStringList& names) {
  return {{keyword}, clause(key, names.join(u' ').trimmed()), [key](const CDeclClause& c, QString* tail) {
            return clause(key, readNames(c.text(), tail).join(u' '));
          }};
}

// ---- Steps, groups, types, systems

CSimpleEltDecl* parseSimpleEltDecl(const QString& text, int kind) {
  // The caller owns the returned record.
  auto* decl = new CSimpleEltDecl;
  decl->kind = kind;
  const QString refused = QCoreApplication::translate(kContext, "Mot clé %1 interdit dans cet élément");
  // The tails are dropped here because the record holds values only; the write-back reads them
  // again from the stored clauses. If a clause occurs twice, the later one overwrites the field.
  readClauses(*decl, prepareDeclText(text), plainKeys(), {}, refused, [decl, kind](const CDeclClause& c) {
    QString tail;
    CClauseReader reader(c.text());
    if (c.keyword == -1) {
      decl->name = reader.name(&tail);
    } else if ((kind == 2 && c.keyword == KW_DESCRIPTION) || (kind != 2 && c.keyword == KW_LIBELLE)) {
      // A type takes its label from DESCRIPTION and the other kinds from LIBELLE; the opposite
      // keyword falls through to Refused.
      decl->label = reader.label(&tail);
    } else if (kind == 2 && c.keyword == KW_SORTE_DE) {
      decl->list = reader.names(&tail);
    } else if (kind == 0 && c.keyword == KW_CONDITION) {
      decl->text = c.text();
    } else {
      // The clause stays in decl->clauses, so a refused keyword loses no text.
      return ClauseUse::Refused;
    }
    return ClauseUse::Taken;
  });
  return decl;
}

// The fields chosen per kind must match the branches of parseSimpleEltDecl: a clause written here
// without a branch there would be refused at the next reading.
QString simpleEltDeclText(const CSimpleEltDecl& decl) {
  std::vector<CDeclField> fields{nameField(decl.name)};
  if (decl.kind == 2) {
    // A type's description is kept where it was written; it is never added.
    CDeclField description = labelField(KW_DESCRIPTION, "DESCRIPTION", decl.label);
    description.appendable = false;
    fields.push_back(description);
  } else {
    fields.push_back(labelField(KW_LIBELLE, "LIBELLE", decl.label));
  }
  // Groups and systems have neither of these two clauses; their record is a name and a label.
  if (decl.kind == 0) fields.push_back(textField(KW_CONDITION, "CONDITION", decl.text));
  if (decl.kind == 2) fields.push_back(namesField(KW_SORTE_DE, "SORTE_DE", decl.list));
  return rewriteDecl(decl.clauses, fields, QStringLiteral(" "));
}

// ---- Interfaces

CInterfaceDecl* parseInterfaceDecl(const QString& text) {
  auto* decl = new CInterfaceDecl;
  std::vector<const char*> keys = declKeywordKeys();
  // Only this keyword is taken out, so CARDINAL stays available, unlike in plainKeys.
  keys[KW_DONNEES_FIABILISTES] = nullptr;
  const QString refused = QCoreApplication::translate(kContext, "Mot clé %1 interdit dans une interface");
  readClauses(*decl, prepareDeclText(text), keys, {}, refused, [decl](const CDeclClause& c) {
    QString tail;
    CClauseReader reader(c.text());
    switch (c.keyword) {
      case -1:
        decl->name = reader.name(&tail);
        break;
      case KW_LIBELLE:
        decl->label = reader.label(&tail);
        break;
      case KW_GENRE:
        decl->kind = reader.name(&tail);
        break;
      case KW_ROLE:
        decl->reference = reader.role("REFERENCE", &tail);
        break;
      case KW_EDITION:
        decl->edition = reader.edition(&tail);
        break;
      case KW_CARDINAL:
        // Sets both bounds at once. Without this clause they keep their default of -1, which
        // cardinalText writes as nothing.
        reader.cardinal(&decl->cardMin, &decl->cardMax, &tail);
        break;
      default:
        return ClauseUse::Refused;
    }
    return ClauseUse::Taken;
  });
  return decl;
}

QString interfaceDeclText(const CInterfaceDecl& decl) {
  const std::vector<CDeclField> fields{
      nameField(decl.name),
      labelField(KW_LIBELLE, "LIBELLE", decl.label),
      {{KW_GENRE}, clause("GENRE", decl.kind.trimmed()),
       [](const CDeclClause& c, QString* tail) { return clause("GENRE", CClauseReader(c.text()).name(tail)); }},
      {{KW_CARDINAL}, cardinalText(decl.cardMin, decl.cardMax),
       [](const CDeclClause& c, QString* tail) {
         // Reads into locals and renders them with cardinalText, so a clause read as bounds 1 and
         // 1 compares as a single number, just like the record's own text.
         int min = 0, max = 0;
         CClauseReader(c.text()).cardinal(&min, &max, tail);
         return cardinalText(min, max);
       }},
      editionField(decl.edition),
      {{KW_ROLE}, roleClause(decl.reference, VW_REFERENCE),
       [](const CDeclClause& c, QString* tail) {
         return roleClause(CClauseReader(c.text()).role("REFERENCE", tail), VW_REFERENCE);
       }},
  };
  return rewriteDecl(decl.clauses, fields, QStringLiteral(" "));
}

// ---- Variables

CVariableDecl::CVariableDecl(int kind)
    : valueKind(kind == 3 ? 1 : -1), domain(kind == 2 || kind == 3 ? 1 : 0), varKind(kind) {}

// `varKind` decides both the defaults set by the constructor and the clauses accepted below. The
// caller owns the result.
CVariableDecl* parseVariableDecl(const QString& text, int varKind) {
  auto* decl = new CVariableDecl(varKind);
  const QString refused = QCoreApplication::translate(kContext, "Mot clé %1 interdit dans une variable de ce type");
  std::vector<const char*> keys = declKeywordKeys();
  keys[KW_CARDINAL] = nullptr;
  // The reliability data of a failure run to the next clause of the failure itself.
  const std::map<int, std::set<int>> inactive{{KW_DONNEES_FIABILISTES, {KW_GROUPE, KW_SI}}};
  readClauses(*decl, prepareDeclText(text), keys, inactive, refused, [decl, varKind](const CDeclClause& c) {
    QString tail;
    CClauseReader reader(c.text());
    if (c.keyword == -1) {
      decl->name = reader.name(&tail);
    } else if (c.keyword == KW_LIBELLE) {
      decl->label = reader.label(&tail);
    } else if (c.keyword == KW_DOMAINE && varKind <= 1) {
      // Failures and effects refuse DOMAINE and keep the domain 1 given by the constructor. For an
      // enumerated domain the values go to `list`.
      decl->domain = reader.domain(&decl->list, &tail);
    } else if (c.keyword == KW_PAR_DEFAUT && varKind != 3) {
      decl->valueKind = 0;
      decl->text = c.text();
    } else if (c.keyword == KW_REINITIALISATION && varKind == 1) {
      // Shares `text` and `valueKind` with PAR_DEFAUT, so when an attribute has both clauses the
      // later one wins.
      decl->valueKind = 1;
      decl->text = c.text();
    } else if (c.keyword == KW_ROLE && varKind == 0) {
      decl->design = reader.role("CONCEPTION", &tail);
    } else if (c.keyword == KW_EDITION) {
      decl->edition = reader.edition(&tail);
    } else if (c.keyword == KW_DONNEES_FIABILISTES) {
      // Accepted without a report for each variable kind, not only failures; the record has no
      // field for it, and the text survives in the stored clauses.
      return ClauseUse::Kept;
    } else {
      return ClauseUse::Refused;
    }
    return ClauseUse::Taken;
  });
  return decl;
}

QString variableDeclText(const CVariableDecl& decl) {
  // The domain 1 that failures and effects get from their constructor is implied by their kind and
  // must not be written, since parseVariableDecl refuses DOMAINE for them.
  const bool hasDomain = decl.varKind <= 1 && decl.domain != 0;
  const std::vector<CDeclField> fields{
      nameField(decl.name),
      labelField(KW_LIBELLE, "LIBELLE", decl.label),
      {{KW_DOMAINE}, hasDomain ? domainClause(decl.domain, decl.list) : QString(),
       [](const CDeclClause& c, QString* tail) {
         QStringList values;
         const int domain = CClauseReader(c.text()).domain(&values, tail);
         return domainClause(domain, values);
       }},
      {{KW_PAR_DEFAUT, KW_REINITIALISATION}, valueClause(decl.varKind, decl.valueKind, decl.text),
       [](const CDeclClause& c, QString* tail) {
         // The value runs to the end of the clause. The keyword comes from the clause as written,
         // so a change from PAR_DEFAUT to REINITIALISATION shows up even when the value is the
         // same.
         tail->clear();
         return clause(c.keyword == KW_REINITIALISATION ? "REINITIALISATION" : "PAR_DEFAUT", c.text());
       }},
      editionField(decl.edition),
      {{KW_ROLE}, decl.varKind == 0 ? roleClause(decl.design, VW_CONCEPTION) : QString(),
       [](const CDeclClause& c, QString* tail) {
         return roleClause(CClauseReader(c.text()).role("CONCEPTION", tail), VW_CONCEPTION);
       }},
  };
  return rewriteDecl(decl.clauses, fields, QStringLiteral(" "));
}
