/* kbgrammar.y: the grammar of the declarative skeleton reader. It accepts the declarations
   the workbench keeps and passes over everything else (rule bodies, expressions, laws)
   through error recovery; syntax errors are not reported. */
%require "3.0"
%define api.pure full
%define api.prefix {kb}
%define api.value.type {KBValue}
%parse-param {CKBParser& reader}
%lex-param {CKBParser& reader}

%code requires {
#include "kb/kbparser.h"
}

%code provides {
/// Runs the grammar over the reader's input: 0 accepted, 1 abandoned, 2 stacks exhausted.
int kbparse(CKBParser& reader);
}

%code {
/// The member kind of a member-kind token: one bit per token from INTERFACE on.
#define MEMBER_KIND(token) (1 << ((token) - INTERFACE))

namespace {
int kblex(KBValue* value, CKBParser& reader) { return reader.lex(value); }
void kberror(CKBParser&, const char*) {}  // syntax errors are absorbed by the recovery
}  // namespace
}

%token <integer> LITERAL_INTEGER 258
%token <real> LITERAL_REAL 259
%token <text> ID 260
%token <text> QUOTID 261
%token FIN 262
%token <text> LITERAL_STRING 263
%token ORDREETAPES 264
%token NOMS_DES_GROUPES 265
%token NOMS_DES_SYSTEMES 266
%token DESCRIPTION 267
%token DESCRIPTION_BDC 268
%token LIBELLE 269
%token DOMAINE 270
%token TYPE 271
%token OBJET_SYSTEME 272
%token SORTE_DE 273
%token LIEN 274
%token NOEUD 275
%token EST_UN 276
%token INTERFACE 277
%token CONSTANTE 278
%token PARAMETRE 279
%token ATTRIBUT 280
%token EFFET 281
%token PANNE 282
%token INTERACTION 283
%token OCCURRENCE 284
%token EQUATION 285
%token GROUPE 286
%token ETAPE 287
%token SI 288
%token SOIT 289
%token ALORS 290
%token SINON 291
%token POSSIBLE 292

%type <text> idorrien

%%

debut: liste ;

liste: %empty
     | liste ORDREETAPES { reader.setKind(CKBParser::KIND_STEPS); } liste_etapes { reader.closeClass(); }
     | liste NOMS_DES_GROUPES { reader.setKind(CKBParser::KIND_GROUPS); } liste_groupes { reader.closeClass(); }
     | liste NOMS_DES_SYSTEMES { reader.setKind(CKBParser::KIND_SYSTEMS); } liste_systemes { reader.closeClass(); }
     | liste type
     | liste OBJET_SYSTEME ID EST_UN ID { reader.addSystemObject($3, $5); } FIN
     | liste DESCRIPTION_BDC LITERAL_STRING FIN { reader.closeClass(); reader.setDescription($3); }
     | error FIN
     ;

liste_etapes: ID { reader.addMember($1); } error FIN
            | liste_etapes ID { reader.addMember($2); } error FIN
            ;

liste_groupes: ID { reader.addMember($1); } error FIN
             | liste_groupes ID { reader.addMember($2); } error FIN
             ;

liste_systemes: ID { reader.addMember($1); } error FIN
              | liste_systemes ID { reader.addMember($2); } error FIN
              ;

type: TYPE ID { reader.openClass($2); } forme_gr sorte_de FIN champs
    | TYPE error { reader.closeClass(); } FIN champs
    ;

forme_gr: %empty
        | LIEN { reader.setClassShape(-1); }
        | NOEUD { reader.setClassShape(1); }
        | error
        ;

sorte_de: %empty
        | SORTE_DE enum_ids
        | SORTE_DE error
        ;

enum_ids: ID { reader.addParent($1); }
        | enum_ids ID { reader.addParent($2); }
        ;

idorrien: GROUPE { $$ = nullptr; }
        | ETAPE { $$ = nullptr; }
        | SI { $$ = nullptr; }
        | ALORS { $$ = nullptr; }
        | ID { $$ = $1; }
        ;

champs: %empty
      | champs CONSTANTE { reader.setKind(MEMBER_KIND(CONSTANTE)); } variables
      | champs ATTRIBUT { reader.setKind(MEMBER_KIND(ATTRIBUT)); } variables
      | champs EFFET { reader.setKind(MEMBER_KIND(EFFET)); } variables
      | champs PANNE { reader.setKind(MEMBER_KIND(PANNE)); } variables
      | champs PARAMETRE { reader.setKind(MEMBER_KIND(PARAMETRE)); } variables
      | champs INTERFACE { reader.setKind(MEMBER_KIND(INTERFACE)); } interfaces
      | champs OCCURRENCE { reader.setKind(MEMBER_KIND(OCCURRENCE)); } occurrences
      | champs INTERACTION { reader.setKind(MEMBER_KIND(INTERACTION)); } interactions
      | champs EQUATION { reader.setKind(MEMBER_KIND(EQUATION)); } equations
      | champs DESCRIPTION LITERAL_STRING { reader.setDescription($3); } FIN
      | error FIN
      ;

variables: %empty
         | variables ID { reader.addMember($2); } facettesvar FIN
         ;

interfaces: %empty
          | interfaces ID { reader.addMember($2); } facettes FIN
          ;

occurrences: %empty
           | occurrences idorrien { reader.addMember($2); } facettes FIN
           ;

interactions: %empty
            | interactions idorrien { reader.addMember($2); } facettes FIN
            ;

equations: %empty
         | equations ID { reader.addMember($2); } facettes FIN
         ;

facettesvar: %empty
           | facettesvar LIBELLE LITERAL_STRING { reader.setDescription($3); }
           | facettesvar domaine LITERAL_STRING { reader.setDescription($3); }
           | error
           ;

domaine: DOMAINE ID
       | DOMAINE enum_quote_ids
       ;

enum_quote_ids: QUOTID { reader.addValue($1); }
              | enum_quote_ids QUOTID { reader.addValue($2); }
              ;

facettes: %empty
        | facettes LIBELLE LITERAL_STRING { reader.setDescription($3); }
        | error
        ;

%%
