// Tests of the declaration texts: declarations of every element kind read into records and
// written back, in French and English, with comments, strings and quoted names; records
// changed or created and written; refused keywords; whole sample knowledge bases rewritten
// declaration by declaration and verified by vrlp.
#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>

#include "eltdialogtestenv.h"
#include "varlanide/eltdialogs/eltdecl.h"
#include "varlanide/eltdialogs/ruledecl.h"

namespace {

// Put between clauses of the sample texts, where the expected result shows a plain '\n' in its
// place, with the tabs and spaces after it gone.
const QChar kPara = QChar::ParagraphSeparator;  // line break of an editor selection

/// Record kind of the generic element kinds 0 to 3.
int recordKind(int kind) { return kind == 2 ? 3 : kind == 3 ? 2 : kind; }

// The comma is not escaped, so a list item that holds one shows unchanged: the parameters 2 and
// MAX(a, b) give "2,MAX(a, b)".
QString list(const QStringList& items) { return items.join(u','); }

/// A declaration of element `kind` read, shown field by field, and written back.
struct CReadWritten {
  // Record fields joined with '|', in an order that depends on the kind. An unset text leaves
  // nothing between two bars, so a step with a condition but no label gives "e2||x > 0|".
  QString fields;
  // Text the writer makes from the record when no field was changed, so it shows what reading and
  // writing alone do to a declaration.
  QString written;
};

// The kind picks the parser and its matching writer: 0 to 3 simple elements, 5 interfaces, 6 to 9
// variables, 10 interaction rules. Any other number falls through to the occurrence rule, so
// callers must keep 4 and 12 out. Each parser returns a raw pointer that the caller owns, hence
// the unique_ptr in each branch.
CReadWritten readAndWrite(int kind, const QString& text) {
  if (kind <= 3) {
    // The generic kind has to be translated first, because types and systems swap places: generic
    // 3 is record kind 2 and generic 2 is record kind 3.
    std::unique_ptr<CSimpleEltDecl> d(parseSimpleEltDecl(text, recordKind(kind)));
    return {QStringList{d->name, d->label, d->text, list(d->list)}.join(u'|'), simpleEltDeclText(*d)};
  }
  if (kind == 5) {
    std::unique_ptr<CInterfaceDecl> d(parseInterfaceDecl(text));
    // Order is name, label, kind, lower bound, upper bound, reference role, edition. "aval
    // CARDINAL 1 JUSQUA INFINI GENRE Pompe LIBELLE "Pompes"" shows as
    // "aval|Pompes|Pompe|1|-1|-1|-1": the first -1 is the infinite bound, the other two mean that
    // no role and no edition were given.
    return {QStringList{d->name, d->label, d->kind, QString::number(d->cardMin), QString::number(d->cardMax),
                        QString::number(d->reference), QString::number(d->edition)}
                .join(u'|'),
            interfaceDeclText(*d)};
  }
  if (kind >= 6 && kind <= 9) {
    // The parser numbers variables from 0: constant 0, attribute 1, failure 2, effect 3.
    std::unique_ptr<CVariableDecl> d(parseVariableDecl(text, kind - 6));
    // The last four numbers are value kind (-1 none, 0 default, 1 re-initialisation), design role,
    // edition and domain. In the expected rows, domain is 0 when absent, 1 boolean, 2 integer, 3
    // real and 4 enumerated; edition is 0 not visible, 1 visible, 2 modifiable and 3 mandatory.
    return {QStringList{d->name, d->label, d->text, list(d->list), QString::number(d->valueKind),
                        QString::number(d->design), QString::number(d->edition), QString::number(d->domain)}
                .join(u'|'),
            variableDeclText(*d)};
  }
  if (kind == 10) {
    std::unique_ptr<CInteractionDecl> d(parseInteractionDecl(text));
    // Groups come before stages whatever their order in the text, so "ETAPE propagation GROUPE
    // exploitation" shows as "exploitation|propagation".
    return {QStringList{d->name, d->label, list(d->list), list(d->stages), d->given, d->text, d->thenText,
                        d->elseText}
                .join(u'|'),
            interactionDeclText(*d)};
  }
  // Reached by kind 11 in these tests; no check is made here, so a wrong kind would be read as an
  // occurrence rule too.
  std::unique_ptr<COccurrenceDecl> d(parseOccurrenceDecl(text));
  QStringList fields{d->name, d->label, list(d->list), d->text};
  // Each alternative adds one bracketed item, for instance "[1 failure||lost|EXP(lambda)]": type
  // 1, name, no label, action, then law and parameters. Types are 0 transition, 1 failure, 2
  // repair and 3 unavailability. The five strings go into a single arg() call, which fills them in
  // one pass, so a '%1' inside a value is not taken for a placeholder.
  for (const COccurrenceAlt& alt : d->alternatives)
    fields << QStringLiteral("[%1 %2|%3|%4|%5(%6)]")
                  .arg(alt.type)
                  .arg(alt.name, alt.label, alt.action, alt.law, list(alt.lawParams));
  return {fields.join(u'|'), occurrenceDeclText(*d)};
}

/// A record changed before it is written.
struct CEdit {
  // Also serves as the row name in the test report, so it should stay unique within the table.
  const char* name;
  bool english;
  // Used for simple elements and variables, whose parsers need it; for the three other families
  // the callback that is set picks the parser.
  int kind;
  // UTF-8 text to start from. An empty string starts from an empty record, so the whole
  // declaration is then built from the fields.
  const char* text;
  // Exactly one of the five callbacks is set in each row, the others being empty. The one that is
  // set decides which parser, record and writer are used.
  std::function<void(CSimpleEltDecl&)> simple;
  std::function<void(CInterfaceDecl&)> interface;
  std::function<void(CVariableDecl&)> variable;
  std::function<void(CInteractionDecl&)> interaction;
  std::function<void(COccurrenceDecl&)> occurrence;
  // UTF-8 text the writer must give, without the closing semicolon.
  const char* expected;
};

// Reads the text, lets the row's callback change the record, then writes the same record. The
// callbacks are tried in the order of the fields of CEdit, and an empty std::function tests as
// false.
QString editAndWrite(const CEdit& edit) {
  const QString text = QString::fromUtf8(edit.text);
  if (edit.simple) {
    std::unique_ptr<CSimpleEltDecl> d(parseSimpleEltDecl(text, recordKind(edit.kind)));
    edit.simple(*d);
    return simpleEltDeclText(*d);
  }
  if (edit.interface) {
    std::unique_ptr<CInterfaceDecl> d(parseInterfaceDecl(text));
    edit.interface(*d);
    return interfaceDeclText(*d);
  }
  if (edit.variable) {
    std::unique_ptr<CVariableDecl> d(parseVariableDecl(text, edit.kind - 6));
    edit.variable(*d);
    return variableDeclText(*d);
  }
  if (edit.interaction) {
    std::unique_ptr<CInteractionDecl> d(parseInteractionDecl(text));
    edit.interaction(*d);
    return interactionDeclText(*d);
  }
  std::unique_ptr<COccurrenceDecl> d(parseOccurrenceDecl(text));
  // Called without a test, as the last possibility: a row with no callback at all would throw
  // std::bad_function_call here.
  edit.occurrence(*d);
  return occurrenceDeclText(*d);
}

// Builds an alternative as a dialog could add it, with no source text behind it; the label keeps
// its default. An empty law with a parameter is expected to be written as INS, so ("t2", "",
// {"0.9"}) gives "TRANSITION t2 LOI INS(0.9)".
COccurrenceAlt alternative(int type, const QString& name, const QString& law, const QStringList& params,
                           const QString& action = QString()) {
  COccurrenceAlt alt;
  alt.type = type;
  alt.name = name;
  alt.law = law;
  alt.lawParams = params;
  alt.action = action;
  return alt;
}

// Two sorts of rows. Those starting from an empty text fix the order and the line breaks the
// writer chooses by itself. Those starting from a declaration check that only the changed clause
// differs, with comments, clause order and data that have no field left in place. Removing the
// first alternative also drops the OU_BIEN that introduced the second.
const CEdit kEdits[] = {
    {"new step with a condition", false, 0, "", [](CSimpleEltDecl& d) { d.name = "e2"; d.text = "x > 0"; },
     {}, {}, {}, {}, "e2 CONDITION x > 0"},
    {"new group with a label holding quotes", false, 1, "",
     [](CSimpleEltDecl& d) { d.name = "g1"; d.label = "dit \"oui\""; }, {}, {}, {}, {},
     "g1 LIBELLE \"dit \"\"oui\"\"\""},
    {"new type with parents", false, 3, "", [](CSimpleEltDecl& d) { d.name = "pompe"; d.list = {"a", "b"}; },
     {}, {}, {}, {}, "pompe SORTE_DE a b"},
    {"type keeps its description", false, 3, "pompe SORTE_DE composant DESCRIPTION \"Pompe\";",
     [](CSimpleEltDecl& d) { d.list = {"materiel"}; }, {}, {}, {}, {},
     "pompe SORTE_DE materiel DESCRIPTION \"Pompe\""},
    {"renamed type keeps its graphic form and comment", false, 3, "Pompe GR_NOEUD (* rotative *) SORTE_DE A;",
     [](CSimpleEltDecl& d) { d.name = "Turbine"; }, {}, {}, {}, {},
     "Turbine GR_NOEUD (* rotative *) SORTE_DE A"},
    {"new interface", false, 5, "", {},
     [](CInterfaceDecl& d) {
       // The order of these assignments has no effect on the text: the reference role comes out
       // last, after the edition, as the expected string shows.
       d.name = "amont";
       d.kind = "pompe";
       d.cardMin = 1;
       // With a lower bound of 1, an upper bound of -1 is written as "1 JUSQUA INFINI".
       d.cardMax = -1;
       d.edition = 2;
       d.reference = 1;
     },
     {}, {}, {}, "amont GENRE pompe CARDINAL 1 JUSQUA INFINI EDITION MODIFIABLE ROLE REFERENCE"},
    {"interface bound changed in place", false, 5, "aval CARDINAL 1 JUSQUA INFINI (* au moins une *) GENRE Pompe;",
     {}, [](CInterfaceDecl& d) { d.cardMax = 3; }, {}, {}, {},
     "aval CARDINAL 1 JUSQUA 3 (* au moins une *) GENRE Pompe"},
    {"interface edition removed, its objects kept", false, 5, "e GENRE T EDITION MODIFIABLE = a b;", {},
     [](CInterfaceDecl& d) { d.edition = -1; }, {}, {}, {}, "e GENRE T = a b"},
    {"interface in English", true, 5, "", {},
     [](CInterfaceDecl& d) {
       d.name = "sources";
       d.kind = "Equipment";
       d.cardMin = 0;
       d.cardMax = -1;
       // Zero is a real value, written "NOT VISIBLE"; it is -1 that leaves the edition clause out,
       // as the row that removes an edition shows.
       d.edition = 0;
       // Set last but written first, just after the name.
       d.label = "Sources";
     },
     {}, {}, {}, "sources LABEL \"Sources\" KIND Equipment CARDINAL 0 TO INFINITY EDITION NOT VISIBLE"},
    {"new attribute", false, 7, "", {}, {},
     [](CVariableDecl& d) {
       d.name = "niveau";
       d.domain = 2;
       // Selects the keyword put before the value: 1 gives "REINITIALISATION 3", while 0 would
       // give PAR_DEFAUT.
       d.valueKind = 1;
       d.text = "3";
       d.edition = 0;
     },
     {}, {}, "niveau DOMAINE ENTIER REINITIALISATION 3 EDITION NON VISIBLE"},
    {"attribute becomes a constant", false, 7, "niveau DOMAINE ENTIER REINITIALISATION 3;", {}, {},
     [](CVariableDecl& d) {
       // The value kind has to change along with the variable kind, since REINITIALISATION is
       // refused in a constant. The value 3 and the domain are not touched and stay where they
       // were; the role has no clause yet and is added at the end.
       d.varKind = 0;
       d.valueKind = 0;
       d.design = 1;
     },
     {}, {}, "niveau DOMAINE ENTIER PAR_DEFAUT 3 ROLE CONCEPTION"},
    {"enumerated values changed", false, 7, "niveau DOMAINE 'bas' 'haut' (* deux *) PAR_DEFAUT 'bas';", {}, {},
     [](CVariableDecl& d) { d.list << "moyen"; }, {}, {},
     "niveau DOMAINE 'bas' 'haut' 'moyen' (* deux *) PAR_DEFAUT 'bas'"},
    {"failure keeps its reliability data when relabelled", false, 8,
     "hs LIBELLE \"Hors service\" DONNEES_FIABILISTES GROUPE g SI x MODELE_GLM GAMMA 0.0;", {}, {},
     [](CVariableDecl& d) { d.label = "HS"; }, {}, {},
     "hs LIBELLE \"HS\" DONNEES_FIABILISTES GROUPE g SI x MODELE_GLM GAMMA 0.0"},
    {"effect in English", true, 9, "", {}, {},
     [](CVariableDecl& d) {
       // No domain or value is set, and none is written, although the record of an empty effect
       // already holds a boolean domain and a re-initialisation.
       d.name = "supplying";
       d.label = "Supplying";
       d.edition = 3;
     },
     {}, {}, "supplying LABEL \"Supplying\" EDITION MANDATORY"},
    {"new interaction rule", false, 10, "", {}, {}, {},
     [](CInteractionDecl& d) {
       // Every clause of a new rule goes on its own line, in the fixed order label, groups,
       // stages, given, condition, conclusion, alternative conclusion.
       d.name = "r";
       d.label = "Regle";
       d.list = {"g1", "g2"};
       d.stages = {"e1"};
       d.given = "p UN amont";
       d.text = "x";
       d.thenText = "y";
       d.elseText = "NON y";
     },
     {}, "r\nLIBELLE \"Regle\"\nGROUPE g1 g2\nETAPE e1\nSOIT p UN amont\nSI x\nALORS y\nSINON NON y"},
    {"interaction condition changed in place", false, 10, "r ETAPE e1 SI x ALORS y;", {}, {}, {},
     [](CInteractionDecl& d) {
       // The condition exists in the text and is replaced on the spot. There was no SINON clause,
       // so that one is appended on a new line after ALORS.
       d.text = "x ET z";
       d.elseText = "NON y";
     },
     {}, "r ETAPE e1 SI x ET z ALORS y\nSINON NON y"},
    {"new occurrence rule", false, 11, "", {}, {}, {}, {},
     [](COccurrenceDecl& d) {
       // The first alternative is introduced by IL_PEUT_SE_PRODUIRE and the next by OU_BIEN. The
       // action, when there is one, takes a line of its own under its alternative.
       d.name = "r1";
       d.text = "marche";
       d.alternatives << alternative(1, "d1", "INS", {"0.1"}, "panne") << alternative(0, "t2", "", {"0.9"});
     },
     "r1\nSI marche\nIL_PEUT_SE_PRODUIRE DEFAILLANCE d1 LOI INS(0.1)\nPROVOQUE panne\n"
     "OU_BIEN TRANSITION t2 LOI INS(0.9)"},
    {"occurrence law changed on both alternatives", false, 11,
     "r IL_PEUT_SE_PRODUIRE DEFAILLANCE a LOI INS(p) (* p *) OU_BIEN TRANSITION b LOI INS(1.0 - p);", {}, {}, {}, {},
     [](COccurrenceDecl& d) {
       // Only the law names change: the parameters p and 1.0 - p, and the comment standing between
       // the two alternatives, must survive.
       d.alternatives[0].law = "EXP";
       d.alternatives[1].law = "EXP";
     },
     "r IL_PEUT_SE_PRODUIRE DEFAILLANCE a LOI EXP(p) (* p *) OU_BIEN TRANSITION b LOI EXP(1.0 - p)"},
    {"alternative added after a repair", false, 11,
     "r SI hs IL_PEUT_SE_PRODUIRE REPARATION rep LOI INS(0.5) REPARE hs PROVOQUE NON hs;", {}, {}, {}, {},
     [](COccurrenceDecl& d) {
       // The new label goes in after the condition and before IL_PEUT_SE_PRODUIRE, not at the end,
       // where it would belong to the last alternative. "REPARE hs" has to stay in the untouched
       // repair.
       d.label = "Remise";
       d.alternatives << alternative(0, "rien", "", {"0.5"});
     },
     "r SI hs\nLIBELLE \"Remise\"\nIL_PEUT_SE_PRODUIRE REPARATION rep LOI INS(0.5) REPARE hs PROVOQUE NON hs\n"
     "OU_BIEN TRANSITION rien LOI INS(0.5)"},
    {"first alternative removed", false, 11,
     "IL_PEUT_SE_PRODUIRE DEFAILLANCE a LOI INS(p)\nOU_BIEN TRANSITION b LOI INS(q) PROVOQUE x;", {}, {}, {}, {},
     [](COccurrenceDecl& d) { d.alternatives.removeFirst(); },
     "IL_PEUT_SE_PRODUIRE TRANSITION b LOI INS(q) PROVOQUE x"},
    {"occurrence in English", true, 11, "", {}, {}, {}, {},
     [](COccurrenceDecl& d) {
       // Neither a condition nor a label is set, so both are left out and the group clause is
       // followed directly by the alternative.
       d.name = "stop";
       d.list = {"operation"};
       d.alternatives << alternative(3, "off", "C_T", {"10.0"});
     },
     "stop\nGROUP operation\nMAY_OCCUR UNAVAILABILITY off DIST C_T(10.0)"},
};

}  // namespace

class DeclTextTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before all tests. The directory is a member so that it lasts for the whole run;
  // QTemporaryDir deletes it when the test object goes.
  void initTestCase() { prepareEltDialogTests(dir_); }
  // Runs before every data row. The log is a shared instance, so without this the error counts of
  // earlier rows would add up and break the checks for exactly 0 or 1 error.
  void init() { CLogManager::instance()->clear(); }
  // Runs after every row, even a failed one. The keyword language is global, and several tests use
  // French texts without selecting a language, so an English row must not leave its setting
  // behind.
  void cleanup() { setKeywordLanguage(false); }
  void readThenWritten_data();
  void readThenWritten();
  void edited_data();
  void edited();
  void refusedKeywordsAreReportedAndKept_data();
  void refusedKeywordsAreReportedAndKept();
  void malformedLawIsReportedAndKept();
  void emptyTextsGiveEmptyRecords();
  void largeAndBrokenTextsKeptAsWritten_data();
  void largeAndBrokenTextsKeptAsWritten();
  void sampleBasesRewrittenVerify_data();
  void sampleBasesRewrittenVerify();

 private:
  QTemporaryDir dir_;
};

// Each row gives a text, the record fields in the order of readAndWrite, and the text expected
// back. Leading blanks and the closing semicolon are dropped, editor line breaks become '\n'
// without indentation, and the rest must come back character for character.
void DeclTextTest::readThenWritten_data() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("fields");
  QTest::addColumn<QString>("written");

  const QString p(kPara);
  QTest::newRow("step with condition") << false << 0 << "\te2 CONDITION x > 0 ;"
                                       << "e2||x > 0|" << "e2 CONDITION x > 0";
  QTest::newRow("step with label") << false << 0 << "  propagation LIBELLE \"Propagation de l'eau\" ;"
                                   << "propagation|Propagation de l'eau||"
                                   << "propagation LIBELLE \"Propagation de l'eau\"";
  QTest::newRow("group") << false << 1 << "exploitation LIBELLE \"Regles d'exploitation\";"
                         << "exploitation|Regles d'exploitation||"
                         << "exploitation LIBELLE \"Regles d'exploitation\"";
  QTest::newRow("system in English") << true << 2 << "balance LABEL \"Flow balance\";" << "balance|Flow balance||"
                                     << "balance LABEL \"Flow balance\"";
  // GR_NOEUD fills none of the fields shown, yet it must be written back in its place.
  QTest::newRow("type with form and parent") << false << 3 << "Pompe GR_NOEUD SORTE_DE Composant ;"
                                             << "Pompe|||Composant" << "Pompe GR_NOEUD SORTE_DE Composant";
  // The keyword and the semicolon inside the comment must neither open a clause nor end the
  // declaration. The bars around the second parent are part of its name and are kept.
  QTest::newRow("type with comments and quoted parent")
      << false << 3 << "Pompe (* SORTE_DE rien ; *) SORTE_DE Composant |Materiel roulant| (* fin *);"
      << "Pompe|||Composant,|Materiel roulant|"
      << "Pompe (* SORTE_DE rien ; *) SORTE_DE Composant |Materiel roulant| (* fin *)";
  QTest::newRow("type in English, other spelling") << true << 3 << "Pump GR_NODE KIND_OF Equipment;"
                                                   << "Pump|||Equipment" << "Pump GR_NODE KIND_OF Equipment";
  QTest::newRow("interface") << false << 5 << "aval CARDINAL 1 JUSQUA INFINI GENRE Pompe LIBELLE \"Pompes\" ;"
                             << "aval|Pompes|Pompe|1|-1|-1|-1"
                             << "aval CARDINAL 1 JUSQUA INFINI GENRE Pompe LIBELLE \"Pompes\"";
  QTest::newRow("interface on two lines") << false << 5
                                          << "\tisolement CARDINAL 0 JUSQUA 1" + p + "\t\tGENRE Vanne EDITION VISIBLE;"
                                          << "isolement||Vanne|0|1|-1|1"
                                          << "isolement CARDINAL 0 JUSQUA 1\nGENRE Vanne EDITION VISIBLE";
  // A single cardinal sets both bounds, so "CARDINAL 150" shows as 150|150.
  QTest::newRow("interface with role and quoted name")
      << false << 5 << "|amont 2| GENRE Bache CARDINAL 150 ROLE REFERENCE EDITION OBLIGATOIRE;"
      << "|amont 2|||Bache|150|150|1|3" << "|amont 2| GENRE Bache CARDINAL 150 ROLE REFERENCE EDITION OBLIGATOIRE";
  QTest::newRow("interface in English") << true << 5 << "sources CARDINAL 1 TO INFINITY KIND Equipment ;"
                                        << "sources||Equipment|1|-1|-1|-1"
                                        << "sources CARDINAL 1 TO INFINITY KIND Equipment";
  QTest::newRow("constant") << false << 6 << "repere DOMAINE ENTIER PAR_DEFAUT 0 EDITION VISIBLE LIBELLE \"Repere\" ;"
                            << "repere|Repere|0||0|-1|1|2"
                            << "repere DOMAINE ENTIER PAR_DEFAUT 0 EDITION VISIBLE LIBELLE \"Repere\"";
  QTest::newRow("constant with role in English") << true << 6 << "lambda DEFAULT 2.0E-5 ROLE DESIGN LABEL \"Rate\";"
                                                 << "lambda|Rate|2.0E-5||0|1|-1|0"
                                                 << "lambda DEFAULT 2.0E-5 ROLE DESIGN LABEL \"Rate\"";
  // The domain values lose their quotes in the record, whereas the default keeps them. 'SI'
  // between quotes is a value, not the start of a condition.
  QTest::newRow("attribute with enumerated domain")
      << false << 7 << "niveau DOMAINE 'bas' 'SI' 'haut' PAR_DEFAUT 'normal' ;"
      << "niveau||'normal'|bas,SI,haut|0|-1|-1|4" << "niveau DOMAINE 'bas' 'SI' 'haut' PAR_DEFAUT 'normal'";
  // The value after '=' does not go into the text field and leaves the value kind at -1; it is
  // found again only in the written text.
  QTest::newRow("attribute with a value facet") << false << 7 << "debit_total = 0.0 DOMAINE REEL;"
                                                << "debit_total||||-1|-1|-1|3" << "debit_total = 0.0 DOMAINE REEL";
  // The record holds a single edition, here 2 for MODIFIABLE, but both terms and their comma must
  // come back.
  QTest::newRow("attribute re-initialised, two edition terms")
      << true << 7 << "connected DOMAIN BOOLEAN REINITIALISATION TRUE EDITION VISIBLE, MODIFIABLE ;"
      << "connected||TRUE||1|-1|2|1" << "connected DOMAIN BOOLEAN REINITIALISATION TRUE EDITION VISIBLE, MODIFIABLE";
  // A doubled quote inside a string stands for one quote, so the label reads SI "marche" ALORS (*
  // non *) ; and is doubled again when written. Keywords, comment marks and semicolons in a string
  // do not count.
  QTest::newRow("label holding keywords, quotes and a comment")
      << false << 7 << "etat LIBELLE \"SI \"\"marche\"\" ALORS (* non *) ;\" DOMAINE BOOLEEN ;"
      << "etat|SI \"marche\" ALORS (* non *) ;|||-1|-1|-1|1"
      << "etat LIBELLE \"SI \"\"marche\"\" ALORS (* non *) ;\" DOMAINE BOOLEEN";
  QTest::newRow("comment holding a keyword") << false << 7 << "x (* LIBELLE \"y\" ; *) LIBELLE \"z\" ;"
                                             << "x|z|||-1|-1|-1|0" << "x (* LIBELLE \"y\" ; *) LIBELLE \"z\"";
  // The reliability data contain GROUPE and SI, which are clauses elsewhere. Here they must not be
  // read as such: the list and text fields stay empty and the whole block comes back as written.
  QTest::newRow("failure with reliability data")
      << false << 8
      << "hs ROLE STANDARD LIBELLE \"Hors service\"" + p + "       DONNEES_FIABILISTES" + p + "  GROUPE exploitation" +
             p + " SI NON demarree MODELE_GLM GAMMA 0.0 LAMBDA lambda" + p + " MODELE_PAR_DEFAUT MODELE_GLM ;"
      << "hs|Hors service|||-1|-1|-1|1"
      << "hs ROLE STANDARD LIBELLE \"Hors service\"\nDONNEES_FIABILISTES\nGROUPE exploitation\n"
         "SI NON demarree MODELE_GLM GAMMA 0.0 LAMBDA lambda\nMODELE_PAR_DEFAUT MODELE_GLM";
  // Value kind 1 and domain 1 do not come from the text; an effect has them from the start, and
  // they are not written.
  QTest::newRow("effect") << false << 9 << "vide LIBELLE \"Bache vide\" ;" << "vide|Bache vide|||1|-1|-1|1"
                          << "vide LIBELLE \"Bache vide\"";
  QTest::newRow("interaction rule")
      << false << 10 << "assechement ETAPE propagation GROUPE exploitation" + p + "      SI niveau = 'bas' OU hs" + p +
             "      ALORS vide ;"
      << "assechement||exploitation|propagation||niveau = 'bas' OU hs|vide|"
      << "assechement ETAPE propagation GROUPE exploitation\nSI niveau = 'bas' OU hs\nALORS vide";
  // A rule may start directly with a clause. STEP must then be taken as a keyword and the name
  // left empty.
  QTest::newRow("nameless interaction rule in English")
      << true << 10 << "STEP supply" + p + "  IF connected AND NOT supplying OF charger" + p + "  THEN supplying ;"
      << "|||supply||connected AND NOT supplying OF charger|supplying|"
      << "STEP supply\nIF connected AND NOT supplying OF charger\nTHEN supplying";
  QTest::newRow("occurrence rule with a repair")
      << false << 11 << "remise SI hs" + p + "  IL_PEUT_SE_PRODUIRE" + p + "    REPARATION reparation LOI EXP(mu) REPARE hs PROVOQUE NON hs ;"
      << "remise|||hs|[2 reparation||NON hs|EXP(mu)]"
      << "remise SI hs\nIL_PEUT_SE_PRODUIRE\nREPARATION reparation LOI EXP(mu) REPARE hs PROVOQUE NON hs";
  QTest::newRow("occurrence rule with two alternatives")
      << false << 11 << "refus IL_PEUT_SE_PRODUIRE DEFAILLANCE refus_sollicitation LOI INS(gamma_s)" + p +
             "  OU_BIEN TRANSITION succes LIBELLE \"Succes\" LOI INS(1.0 - gamma_s) ;"
      << "refus|||" "|[1 refus_sollicitation|||INS(gamma_s)]|[0 succes|Succes||INS(1.0 - gamma_s)]"
      << "refus IL_PEUT_SE_PRODUIRE DEFAILLANCE refus_sollicitation LOI INS(gamma_s)\n"
         "OU_BIEN TRANSITION succes LIBELLE \"Succes\" LOI INS(1.0 - gamma_s)";
  QTest::newRow("occurrence rule in English")
      << true << 11 << "breakdown IF NOT lost LABEL \"Breakdown\" MAY_OCCUR FAULT failure DIST EXP(lambda) INDUCING lost;"
      << "breakdown|Breakdown||NOT lost|[1 failure||lost|EXP(lambda)]"
      << "breakdown IF NOT lost LABEL \"Breakdown\" MAY_OCCUR FAULT failure DIST EXP(lambda) INDUCING lost";
  // A comma separates parameters only at the outer level: those inside MAX(a, b) and 'x,y' do not
  // split, which leaves four parameters. Blanks around each one are trimmed in the record but kept
  // in the written text.
  QTest::newRow("law parameters split outside parentheses")
      << false << 11 << "r IL_PEUT_SE_PRODUIRE TRANSITION t LOI WEI(2, MAX(a, b) , 'x,y', 3);"
      << "r||||[0 t|||WEI(2,MAX(a, b),'x,y',3)]" << "r IL_PEUT_SE_PRODUIRE TRANSITION t LOI WEI(2, MAX(a, b) , 'x,y', 3)";
}

void DeclTextTest::readThenWritten() {
  QFETCH(bool, english);
  QFETCH(int, kind);
  QFETCH(QString, text);
  // Must come before the reading, as the same language setting serves the parser and the writer.
  setKeywordLanguage(english);
  const CReadWritten result = readAndWrite(kind, text);
  QTEST(result.fields, "fields");
  QTEST(result.written, "written");
  // Writing must be stable: a text already written once, read again, has to come back identical,
  // so repeated openings of a declaration do not make it drift.
  QCOMPARE(readAndWrite(kind, result.written).written, result.written);
}

void DeclTextTest::edited_data() {
  QTest::addColumn<int>("edit");
  // The row holds only an index into kEdits, since a test column needs a type known to Qt's
  // meta-type system and an int is one.
  for (int i = 0; i < int(std::size(kEdits)); ++i) QTest::newRow(kEdits[i].name) << i;
}

void DeclTextTest::edited() {
  QFETCH(int, edit);
  setKeywordLanguage(kEdits[edit].english);
  QCOMPARE(editAndWrite(kEdits[edit]), QString::fromUtf8(kEdits[edit].expected));
  // Edits start from valid or empty texts, so neither reading nor writing them may report an
  // error.
  QCOMPARE(CLogManager::instance()->errorCount(), 0);
}

// One misplaced keyword per row, in French. The wording of the message depends on the family:
// simple element, interface, variable, interaction rule or occurrence rule.
void DeclTextTest::refusedKeywordsAreReportedAndKept_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  QTest::newRow("label of a type") << 3 << "t LIBELLE \"x\" SORTE_DE a;"
                                   << "Mot clé LIBELLE interdit dans cet élément";
  QTest::newRow("description of a step") << 0 << "e DESCRIPTION \"x\";"
                                         << "Mot clé DESCRIPTION interdit dans cet élément";
  QTest::newRow("domain of an interface") << 5 << "i DOMAINE ENTIER GENRE t;"
                                          << "Mot clé DOMAINE interdit dans une interface";
  QTest::newRow("role of a failure") << 8 << "p ROLE CONCEPTION;"
                                     << "Mot clé ROLE interdit dans une variable de ce type";
  QTest::newRow("domain of an effect") << 9 << "e DOMAINE BOOLEEN;"
                                       << "Mot clé DOMAINE interdit dans une variable de ce type";
  QTest::newRow("re-initialisation of a constant") << 6 << "c REINITIALISATION 3;"
                                                   << "Mot clé REINITIALISATION interdit dans une variable de ce type";
  QTest::newRow("alternative in an interaction rule")
      << 10 << "r SI x ALORS y IL_PEUT_SE_PRODUIRE z;"
      << "Mot clé IL_PEUT_SE_PRODUIRE interdit dans une règle d'interaction";
  QTest::newRow("stage of an occurrence rule") << 11 << "r ETAPE e IL_PEUT_SE_PRODUIRE TRANSITION t;"
                                               << "Mot clé ETAPE interdit dans une règle d'occurrence";
}

void DeclTextTest::refusedKeywordsAreReportedAndKept() {
  QFETCH(int, kind);
  QFETCH(QString, text);
  QFETCH(QString, message);
  const QString written = readAndWrite(kind, text).written;
  // Exactly one, so that a refused keyword does not set off further errors in the clauses after
  // it.
  QCOMPARE(CLogManager::instance()->errorCount(), 1);
  QVERIFY2(CLogManager::instance()->text().contains(message), qPrintable(CLogManager::instance()->text()));
  // A refused clause is reported but not dropped. The written text equals the prepared source, so
  // a user loses nothing by opening a faulty declaration.
  QCOMPARE(written, prepareDeclText(text));
}

// Covers two faults in an alternative, a law that cannot be read and a missing type. Both must be
// reported and both must leave the text as it was.
void DeclTextTest::malformedLawIsReportedAndKept() {
  std::unique_ptr<COccurrenceDecl> d(parseOccurrenceDecl(QStringLiteral("r IL_PEUT_SE_PRODUIRE TRANSITION t LOI exp(1) PROVOQUE x;")));
  QCOMPARE(CLogManager::instance()->errorCount(), 1);
  QVERIFY(CLogManager::instance()->text().contains(QStringLiteral("Loi et paramètres mal exprimés")));
  QCOMPARE(d->alternatives.size(), 1);
  // The law stays empty instead of receiving a guess.
  QCOMPARE(d->alternatives[0].law, QString());
  QVERIFY(d->alternatives[0].lawParams.isEmpty());
  // An empty law does not become INS here: as long as the record is unchanged, the unread "exp(1)"
  // is written back.
  QCOMPARE(occurrenceDeclText(*d), QStringLiteral("r IL_PEUT_SE_PRODUIRE TRANSITION t LOI exp(1) PROVOQUE x"));
  // Once law and parameters are set, they replace the unreadable piece in place, and the action
  // after it is kept.
  d->alternatives[0].law = QStringLiteral("EXP");
  d->alternatives[0].lawParams = QStringList{QStringLiteral("1")};
  QCOMPARE(occurrenceDeclText(*d), QStringLiteral("r IL_PEUT_SE_PRODUIRE TRANSITION t LOI EXP(1) PROVOQUE x"));

  // The first error must go, so that the next check sees only messages about the second
  // declaration.
  CLogManager::instance()->clear();
  std::unique_ptr<COccurrenceDecl> untyped(parseOccurrenceDecl(QStringLiteral("r IL_PEUT_SE_PRODUIRE t LOI EXP(1);")));
  QVERIFY(CLogManager::instance()->text().contains(
      QStringLiteral("L'alterative ne définit pas son type (TRANSITION,DEFAILLANCE...)")));
  QCOMPARE(occurrenceDeclText(*untyped), QStringLiteral("r IL_PEUT_SE_PRODUIRE t LOI EXP(1)"));
}

void DeclTextTest::emptyTextsGiveEmptyRecords() {
  // Kind 4 is left out because readAndWrite has no branch for it.
  for (int kind : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11}) {
    const CReadWritten result = readAndWrite(kind, QString());
    QCOMPARE(result.written, QString());
  }
  // 3 is the variable number of an effect, the generic kind 9 less 6. Its defaults are present in
  // the record even though the empty text is written back empty.
  std::unique_ptr<CVariableDecl> effect(parseVariableDecl(QString(), 3));
  QCOMPARE(effect->valueKind, 1);
  QCOMPARE(effect->domain, 1);
  std::unique_ptr<CInterfaceDecl> interface(parseInterfaceDecl(QString()));
  // For an empty text, -1 means not given in both bounds; after a lower bound has been read, -1 in
  // the upper one means infinity.
  QCOMPARE(interface->cardMin, -1);
  QCOMPARE(interface->cardMax, -1);
  QCOMPARE(interface->reference, -1);
  QCOMPARE(interface->edition, -1);
  QCOMPARE(CLogManager::instance()->errorCount(), 0);
}

// Oversized or unfinished texts. A hundred thousand open comments or parentheses would exhaust the
// stack of a reader that recursed at each level, and twenty thousand repeated clauses would make a
// reader that rescans the text from the start very slow.
void DeclTextTest::largeAndBrokenTextsKeptAsWritten_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("text");
  QTest::newRow("comments nested without end") << 7 << "a LIBELLE \"x\" " + QStringLiteral("(* ").repeated(100000);
  QTest::newRow("string without end") << 5 << "a GENRE t LIBELLE \"" + QStringLiteral("SI ").repeated(100000);
  QTest::newRow("law parentheses without end")
      << 11 << "r IL_PEUT_SE_PRODUIRE TRANSITION t LOI EXP" + QStringLiteral("(").repeated(100000);
  QTest::newRow("many alternatives")
      << 11 << "r IL_PEUT_SE_PRODUIRE TRANSITION t LOI INS(0.5)" +
             QStringLiteral(" OU_BIEN TRANSITION u LIBELLE \"v\" LOI INS(0.1)").repeated(20000);
  QTest::newRow("many clauses and separators")
      << 10 << "r" + QStringLiteral(" GROUPE g SI x ALORS y ; , |z| 'w'").repeated(20000);
  // Decoded from UTF-8 because the euro and infinity signs lie outside Latin-1; the two control
  // characters must be kept as well.
  QTest::newRow("control and non-Latin-1 characters") << 6 << QString::fromUtf8("c\x01 LIBELLE \"€\x7f\" DOMAINE '∞' ;");
}

void DeclTextTest::largeAndBrokenTextsKeptAsWritten() {
  QFETCH(int, kind);
  QFETCH(QString, text);
  const CReadWritten result = readAndWrite(kind, text);
  // Errors may be logged and are not checked; what counts is that nothing beyond the usual
  // preparation of the text is altered.
  QCOMPARE(result.written, prepareDeclText(text));
}

// Each marker is a piece of text that points to one declaration of the sample base. Some begin
// with a clause keyword, and some include indentation or a line break, so they depend on the
// layout of the sample and must be adapted when it changes.
void DeclTextTest::sampleBasesRewrittenVerify_data() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<QStringList>("markers");
  QTest::newRow("French") << false
                          << QStringList{"exploitation LIB", "maintenance LIB", "propagation LIB", "bilan LIB",
                                         "equilibre LIB", "refus IL_", "TYPE Compo", "repere DOM", "hs ROLE",
                                         "casse SI", "remise SI", "TYPE Bache", "capacite DOM", "niveau DOM",
                                         "vide LIB", "aval CARD", "assechement ETAPE", "TYPE Pompe",
                                         "debit_nominal DOM", "debit DOM", "demarree DOM", "    alimentee",
                                         "amont CARD", "isolement CARD", "aspiration ETAPE", "refoulement ETAPE",
                                         "SI demarree ET", "TYPE Vanne", "ouverte DOM", "blocage SI",
                                         "TYPE Circuit", "debit_total DOM", "pompes CARD", "duree_mission DOM"};
  QTest::newRow("English") << true
                           << QStringList{"operation LAB", "tests LAB", "supply LAB", "  consumption", "on_demand MAY",
                                          "CLASS Equip", "tag DOM", "supplying LAB", "lost ROLE", "breakdown IF",
                                          "repair IF", "CLASS Charger", "output_voltage DOM", "bus CARD",
                                          "charge STEP", "CLASS Battery", "capacity DOM", "state DOM",
                                          "connected DOM", "charger CARD", "STEP supply\n      IF conn",
                                          "IF state =", "CLASS Bus", "load DOM", "fed DOM", "sources CARD",
                                          "powered STEP", "mission_time DOM"};
}

void DeclTextTest::sampleBasesRewrittenVerify() {
  QFETCH(bool, english);
  QFETCH(QStringList, markers);
  const QString original = sampleText(english);
  QVERIFY(!original.isEmpty());
  CKbText kb(original, english);
  // Declarations are replaced one after the other in the same editor, so each request works on a
  // text that already holds the earlier rewrites.
  for (const QString& marker : markers) {
    const int kind = kb.request(marker);
    // Kinds 4 and 12 are rejected because readAndWrite would treat them as occurrence rules. The
    // marker is the failure message, which tells which declaration was not found.
    QVERIFY2(kind >= 0 && kind != 4 && kind != 12, qPrintable(marker));
    const QString written = readAndWrite(kind, kb.taken).written;
    QVERIFY2(!written.isEmpty(), qPrintable(marker));
    kb.replace(written, kind);
  }
  QString before = original, after = kb.editor.toPlainText();
  // Rewriting may change line breaks and indentation, so all white space is removed from both
  // texts; every other character, semicolons and comments included, has to match.
  before.remove(QRegularExpression(QStringLiteral("\\s")));
  after.remove(QRegularExpression(QStringLiteral("\\s")));
  QCOMPARE(after, before);
  // An empty string means that the verification found nothing to report on the rewritten base.
  QCOMPARE(kb.verify(), QString());
}

QTEST_MAIN(DeclTextTest)
#include "decltext_test.moc"
