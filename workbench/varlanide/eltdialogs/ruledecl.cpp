// ruledecl.cpp: reading and writing interaction and occurrence rules.
#include "varlanide/eltdialogs/ruledecl.h"

#include <QCoreApplication>

#include "utils/logmanager.h"

namespace {

// Part of the key under which Qt looks up the messages: changing it without updating the
// translation files would leave them untranslated.
const char* const kContext = "RuleDecl";
const QString kLine = QStringLiteral("\n");

/// The clause keywords of rules.
std::vector<const char*> ruleKeys() {
  // This is a copy, so the shared table keeps its entries. Clearing a slot rather than erasing it
  // leaves the numbers of the later keywords unchanged.
  std::vector<const char*> keys = declKeywordKeys();
  keys[KW_CARDINAL] = nullptr;
  keys[KW_DONNEES_FIABILISTES] = nullptr;
  return keys;
}

/// The LOI clause of an alternative: `law`, or the rule's law when empty, with `params`.
QString lawClause(const QString& law, const QString& ruleLaw, const QStringList& params) {
  QStringList written;
  for (const QString& param : params)
    if (!param.trimmed().isEmpty()) written << param.trimmed();
  // A law without a single non-blank parameter gives no clause at all. Otherwise blanks are
  // dropped: law L with " 1 ", "" and "2" is written as L(1,2).
  if (written.isEmpty()) return QString();
  return vrlWord("LOI") + u' ' + (law.isEmpty() ? ruleLaw : law) + u'(' + written.join(u',') + u')';
}

/// The alternative's text after its opening keyword.
QString alternativeText(const COccurrenceAlt& alt, const QString& ruleLaw) {
  const std::vector<const char*>& keys = altKeywordKeys();
  auto typeClause = [&keys](int type, const QString& name) {
    // The type doubles as an index into the keyword table, so -1 and anything past the last type
    // give an empty text. Trimming removes the blank left by an empty name.
    return type < 0 || type > ALT_INDISPONIBILITE ? QString() : (vrlWord(keys[size_t(type)]) + u' ' + name).trimmed();
  };
  // The new text and the clause read earlier both go through typeClause, so an unchanged type and
  // name give the same text on both sides.
  CDeclField type{{ALT_TRANSITION, ALT_DEFAILLANCE, ALT_REPARATION, ALT_INDISPONIBILITE},
                  typeClause(alt.type, alt.name.trimmed()),
                  [typeClause](const CDeclClause& c, QString* tail) {
                    return typeClause(c.keyword, CClauseReader(c.text()).name(tail));
                  }};
  CDeclField law{{ALT_LOI}, lawClause(alt.law, ruleLaw, alt.lawParams),
                 [ruleLaw](const CDeclClause& c, QString* tail) {
                   QString name;
                   QStringList params;
                   if (!CClauseReader(c.text()).law(&name, &params, tail)) tail->clear();
                   // Uses the same rule law as the new text: a clause that names no law and one
                   // that names the rule's own law come out alike.
                   return lawClause(name, ruleLaw, params);
                 }};
  law.separator = QStringLiteral(" ");
  const std::vector<CDeclField> fields{type, law, labelField(ALT_LIBELLE, "LIBELLE", alt.label),
                                       textField(ALT_PROVOQUE, "PROVOQUE", alt.action)};
  return rewriteDecl(alt.clauses, fields, kLine);
}

/// Leading blanks and line breaks of `text`.
QString leadingSpace(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  return text.left(i);
}

/// The alternatives, each after IL_PEUT_SE_PRODUIRE (the first) or OU_BIEN.
QString alternativesText(const COccurrenceDecl& decl) {
  // The first alternative's law stands for the whole rule, and lawClause falls back on it for each
  // alternative whose own law is empty.
  const QString ruleLaw = decl.alternatives.isEmpty() ? QString() : decl.alternatives.first().law;
  QString out;
  for (int i = 0; i < decl.alternatives.size(); ++i) {
    const COccurrenceAlt& alt = decl.alternatives[i];
    // The gap before OU_BIEN is taken from the blanks that end the previous alternative's source.
    // If that ends in two line breaks, both are written again; a new alternative has no source, so
    // one line break follows it.
    if (i > 0) {
      const QString& previous = decl.alternatives[i - 1].opening.source;
      int end = int(previous.size());
      while (end > 0 && previous[end - 1].isSpace()) --end;
      const QString between = previous.mid(end);
      out += between.isEmpty() ? kLine : between;
    }
    const QString text = alternativeText(alt, ruleLaw);
    const bool read = alt.opening.keyword >= 0;
    // An alternative read from text keeps the blanks that followed its keyword, such as a line
    // break and an indent. A new one gets a single space.
    const QString space = read && !leadingSpace(alt.opening.source).isEmpty() ? leadingSpace(alt.opening.source)
                                                                               : QStringLiteral(" ");
    // The keyword depends on the position, not on what was read: an alternative read after OU_BIEN
    // is written with IL_PEUT_SE_PRODUIRE if it has become the first.
    out += vrlWord(i == 0 ? "IL_PEUT_SE_PRODUIRE" : "OU_BIEN") + space + text;
  }
  return out;
}

/// Reads the clauses both kinds of rule hold: the name, LIBELLE, GROUPE and SI; false for
/// another clause.
bool readRuleClause(CVrlEltDecl& decl, const CDeclClause& c) {
  QString tail;
  switch (c.keyword) {
    // Keyword -1 is the text ahead of the first keyword, which holds the rule's name.
    case -1:
      decl.name = CClauseReader(c.text()).name(&tail);
      return true;
    case KW_LIBELLE:
      decl.label = CClauseReader(c.text()).label(&tail);
      return true;
    case KW_GROUPE:
      decl.list = CClauseReader(c.text()).names(&tail);
      return true;
    case KW_SI:
      // The condition is taken as written, without going through a reader, so its layout survives.
      decl.text = c.text();
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- Interaction rules

CInteractionDecl* parseInteractionDecl(const QString& text) {
  // Allocated here and returned as a raw pointer that is never null: the caller has to delete it.
  auto* decl = new CInteractionDecl;
  const QString refused = QCoreApplication::translate(kContext, "Mot clé %1 interdit dans une règle d'interaction");
  readClauses(*decl, prepareDeclText(text), ruleKeys(), {}, refused, [decl](const CDeclClause& c) {
    // The shared clauses are tried first, so the switch below lists only those particular to
    // interaction rules. A new clause needs a case here and a field in interactionDeclText.
    if (readRuleClause(*decl, c)) return ClauseUse::Taken;
    QString tail;
    switch (c.keyword) {
      case KW_ETAPE:
        decl->stages = CClauseReader(c.text()).names(&tail);
        break;
      case KW_SOIT:
        decl->given = c.text();
        break;
      case KW_ALORS:
        decl->thenText = c.text();
        break;
      case KW_SINON:
        decl->elseText = c.text();
        break;
      default:
        return ClauseUse::Refused;
    }
    return ClauseUse::Taken;
  });
  return decl;
}

QString interactionDeclText(const CInteractionDecl& decl) {
  // Holds one field for each clause parseInteractionDecl takes. The given keywords must match
  // those of the parser, as they tie a field to the clause it came from.
  const std::vector<CDeclField> fields{
      nameField(decl.name),
      labelField(KW_LIBELLE, "LIBELLE", decl.label),
      namesField(KW_GROUPE, "GROUPE", decl.list),
      namesField(KW_ETAPE, "ETAPE", decl.stages),
      textField(KW_SOIT, "SOIT", decl.given),
      textField(KW_SI, "SI", decl.text),
      textField(KW_ALORS, "ALORS", decl.thenText),
      textField(KW_SINON, "SINON", decl.elseText),
  };
  return rewriteDecl(decl.clauses, fields, kLine);
}

// ---- Occurrence rules

void parseOccurrenceAlt(const QString& text, COccurrenceAlt& alt) {
  // Reset so that the test after reading can tell whether a type clause was met.
  alt.type = -1;
  const QString noRefusal;  // the alternative table holds only accepted keywords
  readClauses(alt, text, altKeywordKeys(), {}, noRefusal, [&alt](const CDeclClause& c) {
    QString tail;
    CClauseReader reader(c.text());
    switch (c.keyword) {
      case ALT_TRANSITION:
      case ALT_DEFAILLANCE:
      case ALT_REPARATION:
      case ALT_INDISPONIBILITE:
        alt.type = c.keyword;
        alt.name = reader.name(&tail);
        break;
      case ALT_LIBELLE:
        alt.label = reader.label(&tail);
        break;
      case ALT_LOI:
        // A law that does not read is logged and reading goes on. The clause's text remains
        // available to the occurrence dialog, which shows it in place of a law.
        if (!reader.law(&alt.law, &alt.lawParams, &tail))
          CLogManager::instance()->error(QCoreApplication::translate(kContext, "Loi et paramètres mal exprimés"));
        break;
      case ALT_PROVOQUE:
        alt.action = c.text();
        break;
      default:  // the text before the type, REPARE
        return ClauseUse::Kept;
    }
    return ClauseUse::Taken;
  });
  // The alternative is kept with type -1 after the message. The dialog then shows no type and asks
  // for one before accepting.
  if (alt.type < 0)
    CLogManager::instance()->error(
        QCoreApplication::translate(kContext, "L'alterative ne définit pas son type (TRANSITION,DEFAILLANCE...)"));
}

COccurrenceDecl* parseOccurrenceDecl(const QString& text) {
  auto* decl = new COccurrenceDecl;
  const QString refused = QCoreApplication::translate(kContext, "Mot clé %1 interdit dans une règle d'occurrence");
  // An alternative's own label is no clause of the rule.
  const std::map<int, std::set<int>> inactive{{KW_IL_PEUT_SE_PRODUIRE, {KW_LIBELLE}}, {KW_OU_BIEN, {KW_LIBELLE}}};
  // The label left inactive here is picked up by parseOccurrenceAlt, which reads the alternative's
  // text with its own keyword table.
  readClauses(*decl, prepareDeclText(text), ruleKeys(), inactive, refused, [decl](const CDeclClause& c) {
    if (readRuleClause(*decl, c)) return ClauseUse::Taken;
    if (c.keyword != KW_IL_PEUT_SE_PRODUIRE && c.keyword != KW_OU_BIEN) return ClauseUse::Refused;
    COccurrenceAlt alt;
    // alternativesText later takes the spacing from this clause, and its keyword marks the
    // alternative as read rather than new.
    alt.opening = c;
    parseOccurrenceAlt(c.text(), alt);
    decl->alternatives.append(alt);
    return ClauseUse::Taken;
  });
  return decl;
}

QString occurrenceDeclText(const COccurrenceDecl& decl) {
  const std::vector<CDeclField> fields{
      nameField(decl.name),
      labelField(KW_LIBELLE, "LIBELLE", decl.label),
      namesField(KW_GROUPE, "GROUPE", decl.list),
      textField(KW_SI, "SI", decl.text),
  };
  // The alternatives go in as one block under both keywords instead of one field each, since their
  // number can differ from what was read.
  const CDeclBlock alternatives{{KW_IL_PEUT_SE_PRODUIRE, KW_OU_BIEN}, alternativesText(decl)};
  return rewriteDecl(decl.clauses, fields, kLine, &alternatives);
}
