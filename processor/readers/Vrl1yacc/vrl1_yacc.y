/* vrl1_yacc.y: the order-1 grammar of Varlan text. Knowledge bases, configurations and fact
   bases call the operations of the current action object (VRL1_PARSER) in text order; the
   expression part builds hash-consed nodes in the current expression table and needs no
   action object, so single expressions parse with none.

   Error recovery resumes at the next ";" of a section (the element gets its discard call),
   after a bad type header, at the end of reliability elements, at the ")" of a parenthesised
   term, or at the top at the next ";". */

%define api.prefix {order1_}
%define api.pure full
%define parse.error custom
%define api.value.type {PARSE_VALUE}

%code requires {
#include <cstdint>

#include "readers/scanner.h"
#include "readers/Vrl1yacc/order1_grammar.h"

/* The value of one stack entry: the token's value, then what the grammar builds. A symbol
   carries one of the built values, in the token value's tail padding: the parser copies each
   entry on every shift and reduction. Lists are built in the one shared list (state.name_list). */
struct PARSE_VALUE : TOKEN_VALUE {
  union {
    NODE_NUMBER node;  /* expression built by the expression part */
    int model_kind;    /* reliability-model kind of type_modele */
    int flags;         /* role bits, edition flag */
  };
};
static_assert(sizeof(PARSE_VALUE) == sizeof(TOKEN_VALUE), "the built value fits in the token value's padding");
}

%code {
#include <cstring>
#include <string>

#include "expressions/function_names.h"
#include "expressions/operators.h"
#include "expressions/vrl1_expression.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

/* Stacks of 200 entries, doubled when full up to 10,000. */
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

/* Bison's one fixed text is its stack-exhaustion message. */
#define YY_(text) order1_text(text)

namespace {

const char* order1_text(const char* text) {
  return std::strcmp(text, "memory exhausted") == 0 ? "parser stack overflow" : text;
}

ORDER1_STATE state;

int order1_lex(PARSE_VALUE* value);

SOURCE_POSITION pos(const PARSE_VALUE& value) { return {value.file, value.line}; }

VRL1_EXPRESSION_TAB& table() { return *state.table; }

/* The action object's number of an expression (0 without one). */
NODE_NUMBER number(NODE_NUMBER node) { return state.parser ? state.parser->expression_number(node) : 0; }

/* The shared name list, restarted with `name` (in the array it has) or extended by it. */
void start_list(std::uint32_t name) {
  NAME_LIST& list = state.name_list;
  if (list.count() == 0) {
    list.push_back(name);
  } else {
    list.truncate(1);
    list[0] = name;
  }
}
void extend_list(std::uint32_t name) { state.name_list.push_back(name); }
const NAME_LIST& name_list() { return state.name_list; }

void push_context(std::uint32_t id) { main_reporter().push_context_no_position(id); }
void pop_context() { main_reporter().pop_context(); }
/* The reporter's context depth when the read started: a declaration abandoned by error
   recovery leaves none of its contexts behind for the next one to nest under. */
int top_context_depth = 0;

/* Access to a name: the precompilation-constant access in mode 5, else any access. */
const VRL1_OPERATOR& access_operator() {
  return state.mode == PARSE_PRECOMPILATION ? static_cast<const VRL1_OPERATOR&>(OP_UNRESOLVED_PRECOMP)
                                            : static_cast<const VRL1_OPERATOR&>(OP_UNRESOLVED_ANY);
}
NODE_NUMBER object_access(std::uint32_t name, NODE_NUMBER object) {
  return OP_UNRESOLVED_NOT_VARIABLE.make_node(table(), name, object);
}
NODE_NUMBER variable_access(std::uint32_t name, NODE_NUMBER object) {
  return OP_UNRESOLVED_ANY.make_node(table(), name, object);
}

/* name(arguments): a function call, a variable of the object named by a bare argument, or
   an access with the argument list as its object part. */
NODE_NUMBER call_or_access(const PARSE_VALUE& name, NODE_NUMBER arguments) {
  if (!name.quoted) {
    if (const VOP_WITH_ONE_EXPR* function = find_function_operator(state.names->text(name.value.handle)))
      return function->make_node(table(), arguments);
  }
  const VRL1_EXPRESSION& argument = table().node(arguments);
  if (argument.op == OPI_UNRESOLVED_ANY)
    return access_operator().make_node(table(), name.value.handle, object_access(argument.first, argument.second));
  return access_operator().make_node(table(), name.value.handle, arguments);
}

/* S of a binding: the object set filtered by type, then by the condition when given. */
NODE_NUMBER binding_set(NODE_NUMBER objects, NODE_NUMBER type, NODE_NUMBER condition) {
  NODE_NUMBER set = OP_OF_TYPE.make_node(table(), objects, type);
  return condition ? OP_VERIFYING.make_node(table(), set, condition) : set;
}

}  /* namespace */

/* Calls the action object when there is one. */
#define CALL(operation, ...) do { if (state.parser) state.parser->operation(__VA_ARGS__); } while (0)
}

%vrl_tokens

/* Binary operators from the loosest to the tightest. "=" sits below the other comparisons:
   the "=" facet and a reliability parameter's value end before a further "=", yet take a
   comparison such as a < b. The bodies of the quantifiers reach to the end of the term,
   stopping before "::"; the body of SOMME ... DES_TERMES binds tighter than any operator. */
%right CONTEXT
%right ONA TQ
%left OU
%left ET
%nonassoc EQ
%nonassoc GT GE LT LE NE
%left PLUS MOINS
%left FOIS DIV MODULO
%precedence NON UNARYMINUS
%precedence EXPR_COND
%left PUISSANCE
%precedence DES_TERMES

/* Actions: a list with "," is left-nested; the body after FAIRE is one element. */
%left SEP
%precedence FAIRE

/* Shift defaults: after PAR_DEFAUT, REINITIALISATION, SI and MODELE_REMPLACE REMPLACE a
   following "=" belongs to the term, and after a VERIFIANT condition a following ET does. */
%expect 5

%start debut

%%

debut
  : liste {
      if (state.mode != PARSE_KNOWLEDGE_BASE) {
        main_reporter().report("VER_must_scan_expr");
        scan_set_error();
      }
    }
  | term { if (state.mode == PARSE_KNOWLEDGE_BASE) { main_reporter().report("VER_not_able_to_scan_expr"); scan_set_error(); } state.result = $1.node; }
  | soit { if (state.mode == PARSE_KNOWLEDGE_BASE) { main_reporter().report("VER_not_able_to_scan_expr"); scan_set_error(); } state.result = $1.node; }
  | ALORS action { if (state.mode == PARSE_KNOWLEDGE_BASE) { main_reporter().report("VER_not_able_to_scan_expr"); scan_set_error(); } state.result = $2.node; }
  | FORMULE term EQ term {
      if (state.mode == PARSE_KNOWLEDGE_BASE) { main_reporter().report("VER_not_able_to_scan_expr"); scan_set_error(); }
      state.result = OP_GEN_EQUAL.make_node(table(), $2.node, $4.node);
    }
  ;

liste
  : %empty
  | liste etapes
  | liste groupes
  | liste systemes
  | liste configuration
  | liste type
  | liste modele_fiab
  | liste objet
  | liste global
  | liste DESCRIPTION_BDC libelle_string FIN { CALL(set_description, $3.value.handle); }
  | error FIN { main_reporter().pop_contexts_to(top_context_depth); }
  ;

libelle_string : LITERAL_STRING ;

description : DESCRIPTION libelle_string FIN { CALL(set_description, $2.value.handle); } ;

/* Stages, groups and equation systems. */

etapes : ORDREETAPES { push_context(VER_ID(ALL_def_stages)); } listeetapes { pop_context(); } ;

listeetapes
  : %empty
  | listeetapes liste_ids FIN { CALL(declare_stages, pos($3), name_list(), 0, 0); }
  | listeetapes liste_ids LIBELLE libelle_string CONDITION term FIN {
      CALL(declare_stages, pos($7), name_list(), number($6.node), $4.value.handle);
    }
  | listeetapes liste_ids LIBELLE libelle_string FIN { CALL(declare_stages, pos($5), name_list(), 0, $4.value.handle); }
  | listeetapes liste_ids CONDITION term libelleorrien FIN {
      CALL(declare_stages, pos($6), name_list(), number($4.node), $5.value.handle);
    }
  | listeetapes ETAPE LITERAL_INTEGER liste_ids FIN { CALL(declare_numbered_stage, pos($5), name_list(), $3.value.integer); }
  ;

libelleorrien
  : %empty { $$.value.handle = 0; }
  | LIBELLE libelle_string { $$.value.handle = $2.value.handle; }
  ;

liste_ids
  : ID { start_list($1.value.handle); }
  | liste_ids SEP ID { extend_list($3.value.handle); }
  ;

groupes : NOMS_DES_GROUPES { push_context(VER_ID(ALL_def_groups)); } liste_groupes FIN { pop_context(); } ;

liste_groupes : groupe_def | liste_groupes FIN groupe_def ;

groupe_def : ID libelleorrien { CALL(declare_group, $1.value.handle, $2.value.handle); } ;

systemes : NOMS_DES_SYSTEMES { push_context(VER_ID(ALL_def_systems)); } liste_systemes FIN { pop_context(); } ;

liste_systemes : systeme_def | liste_systemes FIN systeme_def ;

systeme_def : ID libelleorrien { CALL(declare_system, $1.value.handle, $2.value.handle); } ;

/* Configurations: accepted everywhere, refused by the knowledge-base reader. */

configuration
  : CONFIGURATION idorrien { CALL(begin_configuration, pos($1), $2.value.handle); } champsconfig { CALL(end_configuration); }
  ;

champsconfig
  : %empty
  | champsconfig description
  | champsconfig VALEURS { CALL(begin_values, pos($2)); } valeurs { CALL(end_values); }
  ;

valeurs
  : %empty
  | valeurs assigneq FIN
  | error FIN { CALL(discard_values); }
  ;

assigneq
  : ID DE ID EQ term { CALL(assign_value, pos($1), $3.value.handle, $1.value.handle, number($5.node)); }
  | ID LPAR ID RPAR EQ term { CALL(assign_value, pos($1), $3.value.handle, $1.value.handle, number($6.node)); }
  | ID EQ term { CALL(assign_value, pos($1), 0, $1.value.handle, number($3.node)); }
  ;

idorrien
  : %empty { $$.value.handle = 0; $$.file = scan_file(); $$.line = scan_line(); }
  | ID
  ;

/* Types, the global paragraph and objects. */

type
  : TYPE ID { CALL(begin_type, pos($1), $2.value.handle); } forme_gr sortede FIN champs { CALL(end_type); }
  | TYPE { CALL(begin_type, pos($1), 0); } error FIN champs { CALL(end_type); }
  ;

global : GLOBAL { CALL(begin_type, pos($1), 0); } champs { CALL(end_type); } ;

forme_gr
  : %empty
  | error
  | LIEN { CALL(set_form, 1); }
  | NOEUD { CALL(set_form, 2); }
  ;

sortede
  : %empty
  | SORTE_DE error
  | SORTE_DE { push_context(VER_ID(ALL_in_SORT_OF)); } enum_ids { CALL(set_parent_types, name_list()); pop_context(); }
  ;

champs
  : %empty
  | champs const
  | champs attribut
  | champs effet
  | champs panne
  | champs param_loi
  | champs interface
  | champs occurrence
  | champs interaction
  | champs equation
  | champs description
  | error FIN
  ;

objet
  : OBJET ID ESTUN ID FIN { CALL(begin_object, pos($1), $2.value.handle, $4.value.handle, 0); } champsobj { CALL(end_object); }
  | OBJET_SYSTEM ID ESTUN ID FIN { CALL(begin_object, pos($1), $2.value.handle, $4.value.handle, 1); } champsobj {
      CALL(end_object);
    }
  ;

champsobj
  : %empty
  | champsobj description
  | champsobj const
  | champsobj attribut
  | champsobj effet
  | champsobj panne
  | champsobj param_loi
  | champsobj interface
  | champsobj occurrence
  | champsobj interaction
  | champsobj equation
  ;

/* Reliability models and data. */

modele_fiab
  : MMODELE_FIABILISTE type_modele FIN { CALL(begin_reliability_model, pos($1), $2.model_kind); } champs {
      CALL(end_reliability_model);
    }
  ;

type_modele
  : MODELE_FIGE { $$.model_kind = 1; }
  | MODELE_GLM { $$.model_kind = 2; }
  | MODELE_GLTM { $$.model_kind = 3; }
  | MODELE_G { $$.model_kind = 4; }
  | MODELE_F { $$.model_kind = 5; }
  | MODELE_TA { $$.model_kind = 6; }
  | MODELE_TPE { $$.model_kind = 7; }
  | MODELE_WB { $$.model_kind = 8; }
  ;

fiabilite
  : DONNEES_FIABILISTES { CALL(begin_reliability_data, pos($1)); } fiab_elements { CALL(end_reliability_data); }
  ;

fiab_elements
  : %empty
  | fiab_elements condition
  | fiab_elements groupe
  | fiab_elements modele_remplace
  | fiab_elements fiab_modele
  | fiab_elements error
  | fiab_elements MODELE_PAR_DEFAUT type_modele { CALL(set_default_model, $3.model_kind); }
  ;

modele_remplace : MODELE_REMPLACE REMPLACE term { CALL(set_replaced_failure, number($3.node)); } ;

fiab_modele
  : type_modele { CALL(begin_data_model, pos($1), $1.model_kind); } fiab_parametres { CALL(end_data_model); }
  ;

fiab_parametres : %empty | fiab_parametres fiab_parametre ;

/* The value ends before a further "=" (LAMBDA 1 = 2 is an error). */
fiab_parametre : ID term %prec EQ { CALL(set_model_parameter, $1.value.handle, number($2.node)); } ;

/* Variables. */

attribut : ATTRIBUT attributs ;

attributs
  : %empty
  | attributs ID { CALL(begin_attribute, pos($2), $2.value.handle); } fattribut FIN { CALL(end_attribute); }
  | attributs error FIN { CALL(discard_attribute); }
  ;

fattribut
  : %empty
  | fattribut edition
  | fattribut role
  | fattribut domaine
  | fattribut defaut_term
  | fattribut reinit_term
  | fattribut affecte_term
  | fattribut libelle
  ;

const : CONSTANTE constantes ;

constantes
  : %empty
  | constantes ID { CALL(begin_constant, pos($2), $2.value.handle); } fconstante FIN { CALL(end_constant); }
  | constantes error FIN { CALL(discard_constant); }
  ;

fconstante
  : %empty
  | fconstante domaine
  | fconstante edition
  | fconstante role
  | fconstante defaut_term
  | fconstante affecte_term
  | fconstante libelle
  ;

panne : PANNE pannes ;

pannes
  : %empty
  | pannes ID { CALL(begin_failure, pos($2), $2.value.handle); } fpanne FIN { CALL(end_failure); }
  | pannes error FIN { CALL(discard_failure); }
  ;

fpanne
  : %empty
  | fpanne edition
  | fpanne role
  | fpanne fiabilite
  | fpanne defaut_term
  | fpanne affecte_term
  | fpanne libelle
  ;

effet : EFFET effets ;

effets
  : %empty
  | effets ID { CALL(begin_effect, pos($2), $2.value.handle); } feffet FIN { CALL(end_effect); }
  | effets error FIN { CALL(discard_effect); }
  ;

feffet
  : %empty
  | feffet edition
  | feffet role
  | feffet affecte_term
  | feffet libelle
  ;

param_loi : PARAMETRE params_lois ;

params_lois
  : %empty
  | params_lois ID { CALL(begin_law_parameter, pos($2), $2.value.handle); } fparam_loi FIN { CALL(end_law_parameter); }
  | params_lois error FIN { CALL(discard_law_parameter); }
  ;

fparam_loi
  : %empty
  | fparam_loi edition
  | fparam_loi role
  | fparam_loi affecte_term
  | fparam_loi defaut_term
  | fparam_loi libelle
  ;

/* The "=" facet's value ends before a further "=" (x = a = b is an error). */
affecte_term : EQ term { CALL(set_value, pos($1), number($2.node)); } ;

defaut_term : DEFAUT term { CALL(set_default, pos($1), number($2.node)); } ;

reinit_term : REINITIALISATION term { CALL(set_reinit, pos($1), number($2.node)); } ;

domaine
  : DOMAINE ENTIER { CALL(set_domain, 2); }
  | DOMAINE REEL { CALL(set_domain, 3); }
  | DOMAINE BOOLEEN { CALL(set_domain, 1); }
  | DOMAINE enum_quote_ids { CALL(set_enum_domain, name_list()); }
  ;

enum_quote_ids
  : QUOTID { start_list($1.value.handle); }
  | enum_quote_ids QUOTID { extend_list($2.value.handle); }
  ;

enum_ids
  : ID { start_list($1.value.handle); }
  | enum_ids ID { extend_list($2.value.handle); }
  ;

edition : EDITION { CALL(begin_edition); } termes_edition ;

termes_edition
  : terme_ed { CALL(set_edition_flag, $1.flags); }
  | termes_edition SEP terme_ed { CALL(set_edition_flag, $3.flags); }
  | NON terme_ed { CALL(clear_edition_flag, $2.flags); }
  | termes_edition SEP NON terme_ed { CALL(clear_edition_flag, $4.flags); }
  ;

terme_ed
  : VISIBLE { $$.flags = 2; }
  | MODIFIABLE { $$.flags = 4; }
  | OBLIGATOIRE { $$.flags = 8; }
  ;

role : ROLE type_role { CALL(set_role, $2.flags); } ;

type_role
  : STANDARD { $$.flags = 1; }
  | CONCEPTION { $$.flags = 2; }
  | REFERENCE { $$.flags = 4; }
  | PROVISOIRE { $$.flags = 8; }
  ;

libelle : LIBELLE libelle_string { CALL(set_label, $2.value.handle); } ;

/* Interfaces. */

interface : INTERFACE interfaces ;

interfaces
  : %empty
  | interfaces ID { CALL(begin_interface, pos($2), $2.value.handle); } finterface FIN { CALL(end_interface); }
  | interfaces error FIN { CALL(discard_interface); }
  ;

finterface
  : %empty
  | finterface edition
  | finterface genre
  | finterface cardinal
  | finterface affecte_ids
  | finterface libelle
  | finterface role
  ;

affecte_ids : EQ enum_ids { CALL(set_interface_objects, name_list()); } ;

genre : GENRE ID { CALL(set_interface_kind, $2.value.handle); } ;

cardinal
  : CARDINAL LITERAL_INTEGER { CALL(set_cardinal, $2.value.integer, $2.value.integer); }
  | CARDINAL LITERAL_INTEGER JUSQUA LITERAL_INTEGER { CALL(set_cardinal, $2.value.integer, $4.value.integer); }
  | CARDINAL LITERAL_INTEGER JUSQUA INFINI { CALL(set_cardinal, $2.value.integer, -1); }
  ;

/* Occurrence rules and transitions. */

occurrence : OCCURRENCE occurrences ;

occurrences
  : %empty
  | occurrences idorrien { CALL(begin_occurrence_rule, pos($2), $2.value.handle); } foccurrence alternatives_possibles FIN {
      CALL(end_occurrence_rule);
    }
  | occurrences error FIN { CALL(discard_occurrence_rule); }
  ;

foccurrence
  : %empty
  | foccurrence groupe
  | foccurrence condition
  | foccurrence libelle
  ;

condition : SI { push_context(VER_ID(ALL_in_if)); } term { pop_context(); CALL(set_condition, number($3.node)); } ;

alternatives_possibles : %empty | POSSIBLE alternatives ;

alternatives : alternative | alternatives OUBIEN alternative ;

alternative
  : TRANSITION ID { CALL(begin_transition, pos($2), $2.value.handle); } ftransition { CALL(end_transition); }
  | DEFAILLANCE ID { CALL(begin_failure_transition, pos($2), $2.value.handle); } fdefaillance { CALL(end_transition); }
  | REPARATION ID { CALL(begin_repair_transition, pos($2), $2.value.handle); } freparation { CALL(end_transition); }
  | INDISPONIBILITE ID { CALL(begin_unavailability_transition, pos($2), $2.value.handle); } findisp { CALL(end_transition); }
  ;

ftransition : %empty | ftransition libelle | ftransition loi | ftransition provoque ;
fdefaillance : %empty | fdefaillance libelle | fdefaillance loi | fdefaillance provoque ;
findisp : %empty | findisp libelle | findisp loi | findisp provoque ;
freparation : %empty | freparation libelle | freparation loi | freparation repare | freparation provoque ;

loi : LOI ID LPAR liste_free_term RPAR { CALL(set_law, $2.value.handle, number($4.node)); } ;

provoque : PROVOQUE action { CALL(set_caused_action, number($2.node)); } ;

repare : REPARE enum_ids { CALL(set_repaired, name_list()); } ;

/* Interaction rules and equations. */

interaction : INTERACTION interactions ;

interactions
  : %empty
  | interactions idorrien { CALL(begin_interaction_rule, pos($2), $2.value.handle); } finteraction FIN {
      CALL(end_interaction_rule);
    }
  | interactions error FIN { CALL(discard_interaction_rule); }
  ;

finteraction
  : %empty
  | finteraction etape
  | finteraction groupe
  | finteraction condition
  | finteraction libelle
  | finteraction soit { CALL(set_given, number($2.node)); }
  | finteraction alors { CALL(set_then, number($2.node)); }
  | finteraction sinon { CALL(set_else, number($2.node)); }
  ;

etape : ETAPE enum_ids { for (std::uint32_t name : name_list()) CALL(set_stage, name); } ;

groupe : GROUPE enum_ids { CALL(set_groups, name_list()); } ;

alors : ALORS { push_context(VER_ID(ALL_in_then)); } action { pop_context(); $$.node = $3.node; } ;

sinon : SINON { push_context(VER_ID(ALL_in_else)); } action { pop_context(); $$.node = $3.node; } ;

equation : EQUATION equations { state.formula = false; } ;

equations
  : %empty
  | equations ID { CALL(begin_equation, pos($2), $2.value.handle); } fequation FIN { CALL(end_equation); }
  | equations error FIN { CALL(discard_equation); }
  ;

fequation
  : %empty
  | fequation genre_eq
  | fequation systeme_eq
  | fequation libelle
  | fequation condition
  | fequation formule_eq
  ;

genre_eq : GENRE LINEAIRE { CALL(set_equation_kind, 1); } ;

systeme_eq : SYSTEME_EQUATIONS ID { CALL(set_equation_system, $2.value.handle); } ;

formule_eq
  : FORMULE { state.formula = true; } term EQ term {
      CALL(set_formula, number(OP_GEN_EQUAL.make_node(table(), $3.node, $5.node)));
      state.formula = false;
    }
  ;

/* Terms. */

term
  : constante
  | var_obj_operator
  | enmarche
  | enpanne
  | inconnue_eq
  | term GT term { $$.node = OP_GEN_GREATER.make_node(table(), $1.node, $3.node); }
  | term GE term { $$.node = OP_GEN_GREATER_OR_EQ.make_node(table(), $1.node, $3.node); }
  | term EQ term { $$.node = OP_GEN_EQUAL.make_node(table(), $1.node, $3.node); }
  | term LT term { $$.node = OP_GEN_LESS.make_node(table(), $1.node, $3.node); }
  | term LE term { $$.node = OP_GEN_LESS_OR_EQ.make_node(table(), $1.node, $3.node); }
  | term NE term { $$.node = OP_GEN_NOT_EQUAL.make_node(table(), $1.node, $3.node); }
  | term ET term { $$.node = OP_BOOLEAN_AND.make_node(table(), $1.node, $3.node); }
  | term OU term { $$.node = OP_BOOLEAN_OR.make_node(table(), $1.node, $3.node); }
  | NON term { $$.node = OP_BOOLEAN_NOT.make_node(table(), $2.node); }
  | term CONTEXT term { $$.node = OP_CONTEXT.make_node(table(), $1.node, $3.node); }
  | QQSOIT unobjet ONA term { $$.node = OP_FOR_ANY.make_node(table(), $2.node, $4.node); }
  | POURTOUT unobjet ONA term { $$.node = OP_FOR_ANY.make_node(table(), $2.node, $4.node); }
  | EXISTE unobjet TQ term { $$.node = OP_IT_EXISTS.make_node(table(), $2.node, $4.node); }
  | EXISTE AUMOINS term unobjetdans TQ term {
      $$.node = OP_IT_EXISTS.make_node(table(), OP_K_OUT_OF_N.make_node(table(), $3.node, $4.node), $6.node);
    }
  | AUMOINS term PARMI LPAR liste_sep_terme RPAR { $$.node = OP_WITHIN.make_node(table(), $2.node, $5.node); }
  | var_obj_operator INCLUSDANS obj { $$.node = OP_INCLUDED_IN.make_node(table(), $1.node, $3.node); }
  | CARDINAL DE obj { $$.node = OP_CARDINAL.make_node(table(), $3.node); }
  | CARDINAL LPAR obj RPAR { $$.node = OP_CARDINAL.make_node(table(), $3.node); }
  | term PLUS term { $$.node = OP_GEN_PLUS.make_node(table(), $1.node, $3.node); }
  | term MOINS term { $$.node = OP_GEN_MINUS.make_node(table(), $1.node, $3.node); }
  | term FOIS term { $$.node = OP_GEN_MUL.make_node(table(), $1.node, $3.node); }
  | term DIV term { $$.node = OP_GEN_DIV.make_node(table(), $1.node, $3.node); }
  | term PUISSANCE term { $$.node = OP_REAL_POWER.make_node(table(), $1.node, $3.node); }
  | term MODULO term { $$.node = OP_INTEGER_MODULO.make_node(table(), $1.node, $3.node); }
  | term EXPR_COND LPAR liste_free_term RPAR { $$.node = OP_GEN_IF.make_node(table(), $1.node, $4.node); }
  | LPAR term RPAR { $$.node = $2.node; }
  | LPAR error RPAR { $$.node = OP_SYMBOL_ACCESS.make_word_node(table(), state.names->intern("Erreur")); }
  | MOINS term %prec UNARYMINUS { $$.node = OP_GEN_UNARY_MINUS.make_node(table(), $2.node); }
  | SOMME POURTOUT unobjet DES_TERMES term { $$.node = OP_GEN_SUM.make_node(table(), $3.node, $5.node); }
  | PRODUIT POURTOUT unobjet DES_TERMES term { $$.node = OP_GEN_PRODUCT.make_node(table(), $3.node, $5.node); }
  | MAXIMUM POURTOUT unobjet DES_TERMES term { $$.node = OP_GEN_MAXIMUM.make_node(table(), $3.node, $5.node); }
  | MINIMUM POURTOUT unobjet DES_TERMES term { $$.node = OP_GEN_MINIMUM.make_node(table(), $3.node, $5.node); }
  | RAND { $$.node = OP_RAND.make_node(table(), 0); }
  | DATE_COURANTE { $$.node = OP_DATE.make_node(table(), 0); }
  | INTEGRALE LPAR term RPAR { $$.node = OP_REAL_INTEGRAL.make_node(table(), $3.node); }
  | DEJA_REALISE LPAR term RPAR { $$.node = OP_BOOLEAN_REALIZED.make_node(table(), $3.node); }
  | TEMPS_DE_SEJOUR LPAR term RPAR { $$.node = OP_BOOLEAN_ST_TIME.make_node(table(), $3.node); }
  ;

enmarche
  : MARCHE { $$.node = OP_WORKING.make_node(table(), 0); }
  | MARCHE LPAR obj RPAR { $$.node = OP_WORKING.make_node(table(), $3.node); }
  | MARCHE DE obj { $$.node = OP_WORKING.make_node(table(), $3.node); }
  ;

enpanne
  : PANNE { $$.node = OP_FAILURE.make_node(table(), 0); }
  | PANNE LPAR obj RPAR { $$.node = OP_FAILURE.make_node(table(), $3.node); }
  | PANNE DE obj { $$.node = OP_FAILURE.make_node(table(), $3.node); }
  ;

/* "?" outside a formula never reaches here: the token reader refuses it. */
inconnue_eq : POINTINT var { $$.node = OP_UNKNOWN_ACCESS.make_node(table(), $2.node); } ;

constante
  : LITERAL_INTEGER { $$.node = OP_INTEGER_ACCESS.make_word_node(table(), static_cast<std::uint32_t>($1.value.integer)); }
  | LITERAL_REAL { $$.node = OP_REAL_ACCESS.make_real_node(table(), $1.value.real); }
  | VRAI { $$.node = OP_BOOLEAN_ACCESS.make_bool_node(table(), true); }
  | FAUX { $$.node = OP_BOOLEAN_ACCESS.make_bool_node(table(), false); }
  | QUOTID { $$.node = OP_SYMBOL_ACCESS.make_word_node(table(), $1.value.handle); }
  ;

obj
  : ID { $$.node = object_access($1.value.handle, 0); }
  | ID LPAR obj RPAR { $$.node = object_access($1.value.handle, $3.node); }
  | ID DE obj { $$.node = object_access($1.value.handle, $3.node); }
  | MOI_MEME { $$.node = object_access(0, 0); }
  ;

var
  : ID { $$.node = variable_access($1.value.handle, 0); }
  | ID LPAR obj RPAR { $$.node = variable_access($1.value.handle, $3.node); }
  | ID DE obj { $$.node = variable_access($1.value.handle, $3.node); }
  ;

var_obj_operator
  : ID { $$.node = access_operator().make_node(table(), $1.value.handle, 0); }
  | ID DE obj { $$.node = access_operator().make_node(table(), $1.value.handle, $3.node); }
  | MOI_MEME { $$.node = object_access(0, 0); }
  | ID LPAR liste_free_term RPAR { $$.node = call_or_access($1, $3.node); }
  ;

liste_free_term
  : term
  | liste_free_term SEP term { $$.node = OP_FREE_SEPARATION.make_node(table(), $1.node, $3.node); }
  ;

liste_sep_terme
  : term
  | liste_sep_terme SEP term { $$.node = OP_BOOL_SEPARATION.make_node(table(), $1.node, $3.node); }
  ;

format
  : LITERAL_STRING LPAR liste_free_term RPAR { $$.node = OP_FORMAT.make_node(table(), $1.value.handle, $3.node); }
  | LITERAL_STRING LPAR RPAR { $$.node = OP_FORMAT.make_node(table(), $1.value.handle, 0); }
  ;

/* Bindings. */

unobjet
  : ID UN obj detype verifiant {
      $$.node = OP_ALIAS_CREATION.make_node(table(), $1.value.handle, binding_set($3.node, $4.node, $5.node));
    }
  | ID UN OBJET DETYPE ID verifiant {
      NODE_NUMBER type = OP_TYPE_ACCESS.make_word_node(table(), $5.value.handle);
      $$.node = OP_ALIAS_CREATION.make_node(table(), $1.value.handle, binding_set(0, type, $6.node));
    }
  ;

unobjetdans
  : ID INCLUSDANS obj detype verifiant {
      $$.node = OP_K_OUT_OF_N_ALIAS_CREATION.make_node(table(), $1.value.handle, binding_set($3.node, $4.node, $5.node));
    }
  ;

detype
  : %empty { $$.node = 0; }
  | DETYPE ID { $$.node = OP_TYPE_ACCESS.make_word_node(table(), $2.value.handle); }
  ;

verifiant
  : %empty { $$.node = 0; }
  | VERIFIANT term { $$.node = $2.node; }
  ;

soit
  : SOIT { push_context(VER_ID(ALL_in_given)); } unobjet { pop_context(); $$.node = $3.node; }
  | soit ET { push_context(VER_ID(ALL_in_given)); } unobjet {
      pop_context();
      $$.node = OP_GEN_CARTESIAN_PRODUCT.make_node(table(), $1.node, $4.node);
    }
  | soit SEP SOIT { push_context(VER_ID(ALL_in_given)); } unobjet {
      pop_context();
      $$.node = OP_GEN_CARTESIAN_PRODUCT.make_node(table(), $1.node, $5.node);
    }
  ;

/* Actions. */

action
  : action_elem
  | LPAR action RPAR { $$.node = $2.node; }
  | obj CONTEXT action_elem { $$.node = OP_CONTEXT.make_node(table(), $1.node, $3.node); }
  | action SEP action { $$.node = OP_ACTION_SEPARATION.make_node(table(), $1.node, $3.node); }
  ;

action_elem
  : assign
  | CONSTRUIRE unobjet FAIRE action %prec FAIRE { $$.node = OP_CREATE.make_node(table(), $2.node, $4.node); }
  | POURTOUT unobjet FAIRE action %prec FAIRE { $$.node = OP_FOR_ALL.make_node(table(), $2.node, $4.node); }
  | DETRUIRE obj { $$.node = OP_DESTROY.make_node(table(), $2.node); }
  | AJOUTER obj DANS obj { $$.node = OP_INTERFACE_ADD.make_node(table(), $2.node, $4.node); }
  | SUPPRIMER obj DANS obj { $$.node = OP_INTERFACE_DEL.make_node(table(), $2.node, $4.node); }
  | NOMMER obj format { $$.node = OP_NAME.make_node(table(), $2.node, $3.node); }
  | ECRIRE format { $$.node = OP_WRITE.make_node(table(), $2.node); }
  | ARRET { $$.node = OP_STOP.make_node(table(), 0); }
  | ARRET LPAR term RPAR { $$.node = OP_STOP.make_node(table(), $3.node); }
  | ARRET LPAR format RPAR { $$.node = OP_STOP.make_node(table(), $3.node); }
  | ARRET_ERREUR format { $$.node = OP_STOP.make_node(table(), $2.node); }
  | ARRET_ALGO { $$.node = OP_STOP.make_node(table(), OP_INTEGER_ACCESS.make_word_node(table(), 1)); }
  | ARRET_ALGOS { $$.node = OP_STOP.make_node(table(), OP_INTEGER_ACCESS.make_word_node(table(), 2)); }
  | TRANSFERT_VERS obj { $$.node = OP_TRANSFERT_TO.make_node(table(), $2.node); }
  | RESOUDRE_SYSTEME LPAR ID RPAR {
      if ($3.value.handle == 0) std::fprintf(stderr, "%s line %u: Assertion <%s> failed\n", __FILE__, __LINE__, "system name");
      CALL(make_solve_system, $3.value.handle);
      $$.node = OP_RESOLVE_SYSTEM.make_word_node(table(), $3.value.handle);
    }
  ;

assign
  : var ASSIGN term { $$.node = OP_ASSIGNATION.make_node(table(), $1.node, $3.node); }
  | var { $$.node = OP_ASSIGNATION.make_node(table(), $1.node, OP_BOOLEAN_ACCESS.make_bool_node(table(), true)); }
  | NON var { $$.node = OP_ASSIGNATION.make_node(table(), $2.node, OP_BOOLEAN_ACCESS.make_bool_node(table(), false)); }
  ;

%%

namespace {

/* Reports the first expression of a statement refused for its depth, at the scanner's
   position (the reduction that refused it has just read the token there). */
void report_new_depth_refusals();
inline void report_depth_refusals() {
  if (state.table && state.table->depth_refusals() != state.depth_refusals) report_new_depth_refusals();
}
void report_new_depth_refusals() {
  state.depth_refusals = state.table->depth_refusals();
  if (state.depth_reported) return;
  state.depth_reported = true;
  const int limit = static_cast<int>(VRL1_EXPRESSION_TAB::MAX_READ_DEPTH);
  if (scan_file() != 0)
    main_reporter().report_plain("SCAN_expression_too_deep", state.names->text_or_empty(scan_file()), scan_line(),
                                 limit);
  else
    main_reporter().report_plain("SCAN_expression_too_deep_expr", limit);
  scan_set_error();
}

/* The next token; "?" outside a formula is a syntax error that starts error recovery. */
int order1_lex(PARSE_VALUE* value) {
  report_depth_refusals();
  int code = scan_next_token(value);
  if (code == FIN) state.depth_reported = false;
  if (code == POINTINT && !state.formula) {
    order1_error("syntax error");
    return ORDER1_error;
  }
  return code;
}

/* Symbol name of an internal symbol number as messages show it. */
const char* symbol_text(yysymbol_kind_t symbol) {
  if (symbol == YYSYMBOL_YYEOF) return "$";
  return yysymbol_name(symbol);
}

}  /* namespace */

/* "parse error", with the terminals acceptable in the state where the error was found when
   there are fewer than five, in code order (the error symbol included). */
static int yyreport_syntax_error(const yypcontext_t* context) {
  std::string message = "parse error";
  yysymbol_kind_t expected[YYNTOKENS];
  int count = yypcontext_expected_tokens(context, expected + 1, YYNTOKENS - 1);
  int state_base = yypact[+*context->yyssp];
  int error_entry = state_base + YYSYMBOL_YYerror;
  bool takes_error = !yypact_value_is_default(state_base) && 0 <= error_entry && error_entry <= YYLAST &&
                     yycheck[error_entry] == YYSYMBOL_YYerror;
  yysymbol_kind_t* first = expected + 1;
  if (takes_error) {
    /* The end of input comes before the error symbol, every other terminal after it. */
    int at = count > 0 && expected[1] == YYSYMBOL_YYEOF ? 1 : 0;
    for (int i = 0; i < at; ++i) expected[i] = expected[i + 1];
    expected[at] = YYSYMBOL_YYerror;
    first = expected;
    ++count;
  }
  if (count < 5) {
    for (int i = 0; i < count; ++i) {
      message += i == 0 ? ", expecting `" : " or `";
      message += symbol_text(first[i]);
      message += "'";
    }
  }
  order1_error(message.c_str());
  return 0;
}

ORDER1_STATE& order1_state() { return state; }

int order1_read() {
  VRL1_EXPRESSION_TAB& nodes = *state.table;
  const std::uint32_t limit = nodes.depth_limit();
  nodes.set_depth_limit(VRL1_EXPRESSION_TAB::MAX_READ_DEPTH);
  state.depth_refusals = nodes.depth_refusals();
  state.depth_reported = false;
  top_context_depth = main_reporter().context_depth();
  const int result = order1_parse();
  report_depth_refusals();
  nodes.set_depth_limit(limit);
  return result;
}

int order1_error(const char* message) {
  ERROR_MANAGER& reporter = main_reporter();
  const char* token = scan_token_text();
  if (scan_file() != 0)
    reporter.report_plain("SCAN_parse_error", state.names->text_or_empty(scan_file()), scan_line(), token, message);
  else
    reporter.report_plain("SCAN_parse_error_expr", token, message);
  scan_set_error();
  return 0;
}
