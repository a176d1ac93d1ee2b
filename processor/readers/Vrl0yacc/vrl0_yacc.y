/* vrl0_yacc.y: the grammar of Varlan order-0 text, the flat instantiated form of a model. Its
   actions fill the records of the current reading context (PARSE_PARAM) and build parse-time
   expressions in its table; cross-references and types are checked after the parse. There
   are no error productions: the first syntax error ends the parse. */

%define api.prefix {order0_}
%define parse.error simple
%define api.value.type {ORDER0_VALUE}

%code requires {
#include <cstdint>

#include "order0/order0_globals.h"
#include "readers/Vrl0yacc/order0_grammar.h"
#include "readers/parse_expr.h"
#include "readers/scanner.h"

/* The value of one stack entry: the token's value, then what the grammar builds. */
struct ORDER0_VALUE : TOKEN_VALUE {
  PARSE_LIST* list;        /* the shared name list */
  PARSE_OPERAND operand;   /* an expression or an ident */
  std::uint32_t unknown;   /* number of an equation unknown */
  ORDER0_SIDE side;        /* an equation side */
  std::uint32_t group_set; /* number of a group set */
};
}

%code {
#include <cstdlib>
#include <cstring>

#include "readers/parse_param.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

/* Stacks of 1,000 entries, doubled when full up to 100,000. */
#define YYINITDEPTH 1000
#define YYMAXDEPTH 100000

/* Bison's fixed texts: every syntax error is "parse error", the stack overflow says so. */
#define YY_(text) order0_text(text)

namespace {

const char* order0_text(const char* text) {
  if (std::strcmp(text, "memory exhausted") == 0) return "parser stack overflow";
  return std::strcmp(text, "syntax error") == 0 ? "parse error" : text;
}

ORDER0_STATE state;

int order0_lex();

PARSE_PARAM& context() { return *state.context; }
PARSE_EXPR_TAB& table() { return context().expressions; }
ERROR_MANAGER& reporter() { return order0_reporter(); }
const char* text(std::uint32_t handle) { return context().names.text_or_empty(handle); }
int line() { return scan_line(); }

/* An error context {current file, line, element name}. */
void push_context(const char* id, std::uint32_t name) {
  reporter().push_context(text(scan_file()), line(), id, text(name));
}
void pop_context() { reporter().pop_context(); }

PARSE_OPERAND node(int code, const PARSE_OPERAND& first = PARSE_OPERAND(), const PARSE_OPERAND& second = PARSE_OPERAND()) {
  return table().make_node(code, first, second, 0);
}
std::uint32_t number(const PARSE_OPERAND& operand) { return table().expression_number(operand); }
PARSE_OPERAND sub(std::uint32_t number) { return PARSE_OPERAND::sub_expression(number, 0); }

PARSE_LIST* start_list(std::uint32_t name) {
  state.name_list = PARSE_LIST();
  state.name_list.push_back(name);
  return &state.name_list;
}

/* The label of a record: a second label is reported and replaces the first. */
void set_label(std::uint32_t label) {
  PARSE_ATTRIBUTE& a = state.attribute;
  if (a.label != 0)
    reporter().report("SCAN_attribute_label_declared_twice", a.line, text(a.name), text(a.label));
  a.label = label;
}

/* The value of the attribute being read: the first value facet wins. */
void set_value(std::uint32_t value, bool reinitialised) {
  PARSE_ATTRIBUTE& a = state.attribute;
  if (a.reinitialised) {
    reporter().report("SCAN_attribute_reinit_declared_twice", a.line, text(a.name));
  } else if (a.value != 0) {
    reporter().report("SCAN_attribute_value_declared_twice", a.line, text(a.name),
                      reinitialised ? "de reinitialisation" : "par defaut");
  } else {
    a.value = a.source_value = value;
    a.reinitialised = reinitialised ? 1 : 0;
  }
}

void start_attribute(std::uint32_t name, int kind, int domain) {
  state.attribute = PARSE_ATTRIBUTE();
  state.attribute.line = line();
  state.attribute.name = name;
  state.attribute.object = state.object.name;
  state.attribute.kind = kind;
  state.attribute.domain = domain;
}

/* The group set of a rule: a second group facet is reported and the first kept. */
void set_group_set(std::uint32_t& current, std::uint32_t given) {
  if (current != 0) {
    reporter().report("SCAN_subset_declared_twice", line());
  } else {
    current = given != 0 ? given : context().default_group_set();
  }
}

/* The object and attribute names of an ident that is a reference; a function call in a
   place that names a variable is a syntax error. */
bool reference_names(const PARSE_OPERAND& ident, std::uint32_t& object, std::uint32_t& attribute) {
  if (ident.kind != PK_REFERENCE) {
    order0_error("parse error");
    return false;
  }
  object = ident.object_name();
  attribute = ident.attribute_name();
  return true;
}

/* name(arguments): a function, the attribute of the object named by a bare argument, or an
   unknown operator. */
PARSE_OPERAND call(const ORDER0_VALUE& name, const PARSE_OPERAND& arguments) {
  if (!name.quoted) {
    int code = operator_by_function_name(text(name.value.handle));
    if (code >= 0) return node(code, arguments);
  }
  if (arguments.kind == PK_REFERENCE && arguments.object_name() == 0)
    return PARSE_OPERAND::reference(arguments.attribute_name(), name.value.handle, 0);
  reporter().report("SCAN_unknown_operator", line(), text(name.value.handle));
  return PARSE_OPERAND::reference(0, name.value.handle, 0);
}

/* A bare name: a function without operand, else an attribute without object name. */
PARSE_OPERAND bare_name(const ORDER0_VALUE& name) {
  if (!name.quoted) {
    int code = operator_by_function_name(text(name.value.handle));
    if (code >= 0) return node(code);
  }
  return PARSE_OPERAND::reference(0, name.value.handle, 0);
}

/* Equation sides. */
std::int64_t signed_sum(std::int64_t e, std::int64_t a) {
  if (e == 0) return a;
  if (a == 0) return e;
  std::uint32_t absolute_e = static_cast<std::uint32_t>(e < 0 ? -e : e);
  std::uint32_t absolute_a = static_cast<std::uint32_t>(a < 0 ? -a : a);
  if ((e < 0) == (a < 0)) {
    std::int64_t sum = number(node(87, sub(absolute_e), sub(absolute_a)));
    return e < 0 ? -sum : sum;
  }
  std::uint32_t positive = e > 0 ? absolute_e : absolute_a;
  std::uint32_t negative = e > 0 ? absolute_a : absolute_e;
  return number(node(88, sub(positive), sub(negative)));
}

PARSE_UNKNOWN& unknown(std::uint32_t k) { return state.unknowns.at(k); }

ORDER0_SIDE negated(ORDER0_SIDE side) {
  side.expression = -side.expression;
  for (std::uint32_t k = side.first; k != 0; k = unknown(k).next) unknown(k).negated ^= 1;
  return side;
}

ORDER0_SIDE with_expression(ORDER0_SIDE side, std::int64_t e) {
  side.expression = signed_sum(side.expression, e);
  return side;
}

/* Merges `other` into `side`: an unknown of the same object and attribute name folds its
   coefficient into the partner's; the others are linked at the end. */
ORDER0_SIDE merged(ORDER0_SIDE side, ORDER0_SIDE other) {
  side.expression = signed_sum(side.expression, other.expression);
  for (std::uint32_t k = other.first; k != 0;) {
    std::uint32_t next = unknown(k).next;
    unknown(k).next = 0;
    std::uint32_t partner = 0, last = 0;
    for (std::uint32_t j = side.first; j != 0; j = unknown(j).next) {
      last = j;
      if (partner == 0 && unknown(j).object == unknown(k).object && unknown(j).attribute == unknown(k).attribute)
        partner = j;
    }
    if (partner != 0) {
      PARSE_UNKNOWN& p = unknown(partner);
      const PARSE_UNKNOWN& u = unknown(k);
      if (p.negated == u.negated) {
        p.coefficient = number(node(87, sub(p.coefficient), sub(u.coefficient)));
      } else {
        std::uint32_t plus = p.negated ? u.coefficient : p.coefficient;
        std::uint32_t minus = p.negated ? p.coefficient : u.coefficient;
        p.coefficient = number(node(88, sub(plus), sub(minus)));
        p.negated = 0;
      }
    } else if (last == 0) {
      side.first = k;
    } else {
      unknown(last).next = k;
    }
    k = next;
  }
  return side;
}

}  /* namespace */
}

%vrl_tokens

/* After REINITIALISATION e a following "=" belongs to e; after the "=" facet it does not. */
%precedence REINITIALISATION
%left OU
%left ET
%nonassoc EQ NE GT GE LT LE
%left PLUS MOINS
%left FOIS DIV MODULO
%precedence NON UNARYMINUS
%left PUISSANCE EXPR_COND
%precedence PARMI

%start varlan0

%%

varlan0
  : liste
  | expression
  ;

liste
  : %empty
  | liste paragraphe_etape
  | liste paragraphe_systemes
  | liste paragraphe_groupe
  | liste paragraphe_type
  | liste paragraphe_objet
  | liste paragraphe_global
  ;

libelleorrien
  : %empty { $$.value.handle = 0; }
  | facette_libelle
  ;

facette_libelle
  : LIBELLE LITERAL_STRING { $$.value.handle = $2.value.handle; }
  ;

/* Stages. */

paragraphe_etape
  : ORDREETAPES etapes
  ;

etapes
  : %empty
  | etapes etape
  ;

etape
  : etape_ids libelleorrien FIN { context().add_step(*$1.list, line(), 0, 0, $2.value.handle); }
  | etape_ids libelleorrien LITERAL_INTEGER FIN {
      context().add_step(*$1.list, line(), 0, $3.value.integer, $2.value.handle);
    }
  | etape_ids libelleorrien CONDITION expression FIN {
      context().add_step(*$1.list, line(), number($4.operand), 0, $2.value.handle);
    }
  | etape_ids libelleorrien LITERAL_INTEGER CONDITION expression FIN {
      context().add_step(*$1.list, line(), number($5.operand), $3.value.integer, $2.value.handle);
    }
  ;

etape_ids
  : ID { $$.list = start_list($1.value.handle); }
  | etape_ids SEP ID { $1.list->push_back($3.value.handle); $$.list = $1.list; }
  ;

/* Systems and groups. */

paragraphe_systemes
  : NOMS_DES_SYSTEMES nom_systemes
  ;

nom_systemes
  : %empty
  | nom_systemes ID libelleorrien FIN {
      if (!context().add_system($2.value.handle, $3.value.handle))
        reporter().report("SCAN_system_declared_twice", line(), text($2.value.handle));
    }
  ;

paragraphe_groupe
  : NOMS_DES_GROUPES groupes
  ;

groupes
  : %empty
  | groupes ID libelleorrien FIN { context().add_group($2.value.handle, $3.value.handle, line()); }
  ;

/* Types. */

paragraphe_type
  : TYPE ID FIN description_type {
      PARSE_TYPE type;
      type.name = $2.value.handle;
      type.description = $4.value.handle;
      state.type_parents = PARSE_LIST();
      context().types.push_back(type);
    }
  | TYPE ID SORTE_DE sur_types FIN description_type {
      PARSE_TYPE type;
      type.parents = state.type_parents;
      type.name = $2.value.handle;
      type.description = $6.value.handle;
      context().types.push_back(type);
    }
  ;

sur_types
  : %empty { state.type_parents = PARSE_LIST(); }
  | sur_types ID { if (state.type_parents.index_of($2.value.handle) == 0) state.type_parents.push_back($2.value.handle); }
  ;

description_type
  : %empty { $$.value.handle = 0; }
  | DESCRIPTION LITERAL_STRING { $$.value.handle = $2.value.handle; }
  ;

/* Objects. */

paragraphe_global
  : GLOBAL {
      state.object = PARSE_OBJECT();
      state.object.line = line();
      state.object.name = state.object.type = context().names.intern("GLOBAL");
      push_context("SCAN_in_scanning_object", state.object.name);
    }
    champs {
      context().objects.add(state.object);
      table().set_global_object(state.object.name);
      pop_context();
    }
  ;

paragraphe_objet
  : OBJET ID {
      state.object = PARSE_OBJECT();
      state.object.line = line();
      push_context("SCAN_in_scanning_object", $2.value.handle);
      state.object.name = $2.value.handle;
    }
    estun FIN champs {
      context().objects.add(state.object);
      pop_context();
    }
  ;

estun
  : %empty
  | ESTUN ID { state.object.type = $2.value.handle; }
  ;

champs
  : %empty
  | champs paragraphe_description
  | champs paragraphe_interface
  | champs paragraphe_attribut
  | champs paragraphe_effet
  | champs paragraphe_parametre
  | champs paragraphe_constante
  | champs paragraphe_occurrence
  | champs paragraphe_interaction
  | champs paragraphe_equation
  | champs FIN
  ;

paragraphe_description
  : DESCRIPTION LITERAL_STRING FIN {
      if (state.object.description != 0) reporter().report("SCAN_description_declared_twice", line());
      state.object.description = $2.value.handle;
    }
  ;

/* Interfaces. */

paragraphe_interface
  : INTERFACE interfaces
  ;

interfaces
  : %empty
  | interfaces ID {
      state.interface = PARSE_INTERFACE();
      state.interface.name = $2.value.handle;
      state.interface.line = line();
    }
    EQ itf_id_list FIN { state.object.interfaces.push_back(state.interface); }
  ;

itf_id_list
  : ID { state.interface.objects.push_back($1.value.handle); }
  | itf_id_list ID { state.interface.objects.push_back($2.value.handle); }
  ;

/* Attributes, effects, constants and law parameters. */

paragraphe_attribut
  : ATTRIBUT attributs
  ;

attributs
  : %empty
  | attributs ID { start_attribute($2.value.handle, 4, 0); }
    facettes_attribut FIN { context().add_attribute(state.object, state.attribute); }
  ;

facettes_attribut
  : %empty
  | facettes_attribut facette_init_attribut
  | facettes_attribut facette_reinit_attribut
  | facettes_attribut facette_domaine
  | facettes_attribut facette_libelle { set_label($2.value.handle); }
  | facettes_attribut MUTABLE { state.attribute.mutable_flag = 1; }
  ;

facette_init_attribut
  : EQ expression { set_value(number($2.operand), false); }
  ;

facette_reinit_attribut
  : REINITIALISATION expression { set_value(number($2.operand), true); }
  ;

facette_domaine
  : DOMAINE quotids { state.attribute.domain = OD_SYMBOL; }
  | DOMAINE REEL { state.attribute.domain = OD_REAL; }
  | DOMAINE ENTIER { state.attribute.domain = OD_INTEGER; }
  | DOMAINE BOOLEEN { state.attribute.domain = OD_BOOLEAN; }
  ;

quotids
  : QUOTID { state.attribute.symbols.push_back($1.value.handle); }
  | quotids QUOTID { state.attribute.symbols.push_back($2.value.handle); }
  ;

paragraphe_effet
  : EFFET effets
  ;

effets
  : %empty
  | effets ID { start_attribute($2.value.handle, 4, OD_BOOLEAN); }
    facettes_effet FIN {
      state.attribute.domain = OD_BOOLEAN;
      set_value(number(PARSE_OPERAND::boolean_constant(false, state.attribute.line)), true);
      context().add_attribute(state.object, state.attribute);
    }
  ;

facettes_effet
  : %empty
  | facette_libelle { set_label($1.value.handle); }
  ;

paragraphe_constante
  : CONSTANTE constantes
  ;

constantes
  : %empty
  | constantes ID { start_attribute($2.value.handle, 1, 0); }
    facettes_constante FIN { context().add_attribute(state.object, state.attribute); }
  ;

facettes_constante
  : %empty
  | facettes_constante facette_init_attribut
  | facettes_constante facette_domaine
  | facettes_constante facette_libelle { set_label($2.value.handle); }
  ;

paragraphe_parametre
  : PARAMETRE parametres
  ;

parametres
  : %empty
  | parametres ID { start_attribute($2.value.handle, 2, OD_REAL); }
    facettes_parametre FIN { context().add_attribute(state.object, state.attribute); }
  ;

facettes_parametre
  : %empty
  | facettes_parametre facette_init_attribut
  | facettes_parametre facette_libelle { set_label($2.value.handle); }
  ;

/* Equations. */

paragraphe_equation
  : EQUATION equations
  ;

equations
  : %empty
  | equations ID {
      state.equation = PARSE_EQUATION();
      state.equation.line = line();
      state.equation.object = state.object.name;
      state.equation.name = $2.value.handle;
      state.unknowns = DYNTAB<PARSE_UNKNOWN>();
      push_context("SCAN_in_scanning_equation", $2.value.handle);
    }
    facettes_equation FIN {
      if (state.equation.terms.count() > 0) context().equations.push_back(state.equation);
      pop_context();
    }
  ;

facettes_equation
  : %empty
  | facettes_equation facette_equation
  ;

facette_equation
  : GENRE LINEAIRE { state.equation.linear = 1; }
  | SI expression { state.equation.condition = number($2.operand); }
  | SYSTEME_EQUATIONS id_list { state.equation.systems = *$2.list; }
  | FORMULE equa_exp {
      std::int64_t e = $2.side.expression;
      if (e < 0) e = number(node(89, sub(static_cast<std::uint32_t>(-e))));
      state.equation.rhs = static_cast<std::uint32_t>(e);
      for (std::uint32_t k = $2.side.first; k != 0; k = unknown(k).next) {
        const PARSE_UNKNOWN& u = unknown(k);
        PARSE_TERM term;
        term.coefficient = u.negated ? number(node(89, sub(u.coefficient))) : u.coefficient;
        term.line = u.line;
        term.object = u.object;
        term.attribute = u.attribute;
        state.equation.terms.push_back(term);
      }
    }
  | facette_libelle { state.equation.label = $1.value.handle; }
  ;

id_list
  : ID { $$.list = start_list($1.value.handle); }
  | id_list ID { $1.list->push_back($2.value.handle); $$.list = $1.list; }
  ;

equa_exp
  : equa_comp EQ equa_comp { $$.side = merged($1.side, negated($3.side)); }
  | equa_comp EQ expression { $$.side = with_expression($1.side, number($3.operand)); }
  | expression EQ equa_comp { $$.side = with_expression($3.side, number($1.operand)); }
  | expression EQ expression {
      reporter().report("SCAN_skiped_equation", line());
      $$.side = ORDER0_SIDE();
    }
  ;

equa_comp
  : inconnue_coef { $$.side = ORDER0_SIDE{0, $1.unknown}; }
  | LPAR equa_comp RPAR { $$.side = $2.side; }
  | MOINS equa_comp { $$.side = negated($2.side); }
  | equa_comp PLUS equa_comp { $$.side = merged($1.side, $3.side); }
  | equa_comp MOINS equa_comp { $$.side = merged($1.side, negated($3.side)); }
  | expression PLUS equa_comp { $$.side = with_expression($3.side, -static_cast<std::int64_t>(number($1.operand))); }
  | equa_comp PLUS expression { $$.side = with_expression($1.side, -static_cast<std::int64_t>(number($3.operand))); }
  | expression MOINS equa_comp {
      $$.side = with_expression(negated($3.side), -static_cast<std::int64_t>(number($1.operand)));
    }
  | equa_comp MOINS expression { $$.side = with_expression($1.side, number($3.operand)); }
  ;

inconnue_coef
  : inconnue {
      unknown($1.unknown).coefficient = number(PARSE_OPERAND::real_constant(1.0, 0));
      $$.unknown = $1.unknown;
    }
  | inconnue FOIS expression %prec PLUS { unknown($1.unknown).coefficient = number($3.operand); $$.unknown = $1.unknown; }
  | expression FOIS inconnue { unknown($3.unknown).coefficient = number($1.operand); $$.unknown = $3.unknown; }
  | inconnue DIV expression %prec PLUS {
      unknown($1.unknown).coefficient = number(node(86, PARSE_OPERAND::real_constant(1.0, 0), $3.operand));
      $$.unknown = $1.unknown;
    }
  ;

inconnue
  : POINTINT ident {
      PARSE_UNKNOWN u;
      if (!reference_names($2.operand, u.object, u.attribute)) YYABORT;
      u.line = line();
      $$.unknown = state.unknowns.push_back(u);
    }
  ;

/* Occurrence rules. */

paragraphe_occurrence
  : OCCURRENCE occurrences
  ;

occurrences
  : %empty
  | occurrences ID {
      state.occurrence_rule = PARSE_OCC_RULE();
      state.occurrence_rule.line = line();
      state.occurrence_rule.object = state.object.name;
      state.occurrence_rule.name = $2.value.handle;
      push_context("SCAN_in_scanning_occurrence_rule", $2.value.handle);
    }
    facettes_occurrence facette_action {
      if (state.occurrence_rule.group_set == 0) state.occurrence_rule.group_set = context().default_group_set();
      context().occurrence_rules.push_back(state.occurrence_rule);
      state.occurrence_rule = PARSE_OCC_RULE();
      pop_context();
    }
    FIN
  ;

facettes_occurrence
  : %empty
  | facettes_occurrence facette_occurrence
  ;

facette_occurrence
  : SI expression {
      if (state.occurrence_rule.condition != 0)
        reporter().report("SCAN_condition_declared_twice", line());
      else
        state.occurrence_rule.condition = number($2.operand);
    }
  | facette_groupe { set_group_set(state.occurrence_rule.group_set, $1.group_set); }
  | facette_libelle { state.occurrence_rule.label = $1.value.handle; }
  ;

facette_action
  : POSSIBLE evenements
  ;

evenements
  : evenement
  | evenements OUBIEN evenement
  ;

evenement
  : en_tete_evenement ID {
      state.transition.line = line();
      state.transition.name = $2.value.handle;
    }
    facettes_evenement_opt { state.occurrence_rule.transitions.append(state.transition); }
  ;

en_tete_evenement
  : TRANSITION { state.transition = PARSE_TRANSITION(); state.transition.kind = 1; state.consequents = &state.transition.consequents; }
  | DEFAILLANCE { state.transition = PARSE_TRANSITION(); state.transition.kind = 2; state.consequents = &state.transition.consequents; }
  | REPARATION { state.transition = PARSE_TRANSITION(); state.transition.kind = 3; state.consequents = &state.transition.consequents; }
  ;

facettes_evenement_opt
  : %empty
  | facettes_evenement
  ;

facettes_evenement
  : facette_evenement
  | facettes_evenement facette_evenement
  ;

facette_evenement
  : facette_libelle { state.transition.label = $1.value.handle; }
  | LOI ID LPAR facette_arguments RPAR {
      state.transition.law = law_by_name(text($2.value.handle));
      if (state.transition.law == 0) reporter().report("SCAN_unknown_law", line(), text($2.value.handle));
    }
  | PROVOQUE consequents
  ;

facette_arguments
  : expression { state.transition.parameters.push_back(number($1.operand)); }
  | facette_arguments SEP expression { state.transition.parameters.push_back(number($3.operand)); }
  ;

/* Group facets. */

facette_groupe
  : GROUPE {
      state.group_list = PARSE_LIST();
      context().insert_group(state.group_list, context().group_all(), line());
    }
    group_ids { $$.group_set = context().find_or_add_group_set(state.group_list); }
  ;

group_ids
  : group_id
  | group_ids group_id
  ;

group_id
  : ID { context().insert_group(state.group_list, $1.value.handle, line()); }
  ;

/* Interaction rules and consequents. */

paragraphe_interaction
  : INTERACTION interactions
  ;

interactions
  : %empty
  | interactions ID {
      state.interaction_rule = PARSE_INTER_RULE();
      state.interaction_rule.name = $2.value.handle;
      state.interaction_rule.object = state.object.name;
      state.interaction_rule.line = line();
      push_context("SCAN_in_scanning_interaction_rule", $2.value.handle);
    }
    facettes_interaction FIN {
      PARSE_INTER_RULE& rule = state.interaction_rule;
      if (rule.steps.count() == 0) {
        reporter().report("SCAN_rule_without_step", line());
        rule.steps.push_back(1);
      }
      if (rule.group_set == 0) rule.group_set = context().default_group_set();
      context().interaction_rules.push_back(rule);
      pop_context();
    }
  ;

facettes_interaction
  : facette_interaction
  | facettes_interaction facette_interaction
  ;

facette_interaction
  : ETAPE id_list {
      for (std::uint32_t name : *$2.list) {
        std::uint32_t step = context().step_number(name);
        if (step != 0)
          state.interaction_rule.steps.push_back(step);
        else
          reporter().report("SCAN_step_unknown", line(), text(name));
      }
    }
  | ETAPE LITERAL_INTEGER
  | facette_libelle { state.interaction_rule.label = $1.value.handle; }
  | facette_groupe { set_group_set(state.interaction_rule.group_set, $1.group_set); }
  | facette_condition_interaction
  | facette_alors
  | facette_sinon
  ;

facette_condition_interaction
  : SI expression {
      if (state.interaction_rule.condition != 0)
        reporter().report("SCAN_condition_declared_twice", line());
      else
        state.interaction_rule.condition = number($2.operand);
    }
  ;

facette_alors
  : ALORS {
      state.consequents = &state.interaction_rule.then_list;
      if (state.consequents->count() > 0) reporter().report("SCAN_then_declared_twice", line());
    }
    consequents
  ;

facette_sinon
  : SINON {
      state.consequents = &state.interaction_rule.else_list;
      if (state.consequents->count() > 0) reporter().report("SCAN_else_declared_twice", line());
    }
    consequents
  ;

consequents
  : consequent { state.consequents->push_back(state.consequent); }
  | consequents SEP consequent { state.consequents->push_back(state.consequent); }
  ;

consequent
  : ident ASSIGN expression {
      state.consequent = PARSE_CONSEQUENT();
      state.consequent.line = line();
      if (!reference_names($1.operand, state.consequent.object, state.consequent.attribute)) YYABORT;
      state.consequent.value = number($3.operand);
    }
  | ident {
      state.consequent = PARSE_CONSEQUENT();
      state.consequent.line = line();
      if (!reference_names($1.operand, state.consequent.object, state.consequent.attribute)) YYABORT;
      state.consequent.value = number(PARSE_OPERAND::boolean_constant(true, 0));
    }
  | RESOUDRE_SYSTEME LPAR ID RPAR {
      state.consequent = PARSE_CONSEQUENT();
      state.consequent.line = line();
      state.consequent.object = $3.value.handle;
    }
  ;

/* Expressions. */

expression
  : LITERAL_INTEGER { $$.operand = PARSE_OPERAND::integer_constant($1.value.integer, 0); }
  | LITERAL_REAL { $$.operand = PARSE_OPERAND::real_constant($1.value.real, 0); }
  | QUOTID { $$.operand = PARSE_OPERAND::symbol_constant($1.value.handle, 0); }
  | VRAI { $$.operand = PARSE_OPERAND::boolean_constant(true, 0); }
  | FAUX { $$.operand = PARSE_OPERAND::boolean_constant(false, 0); }
  | ident { $$.operand = $1.operand; }
  | LPAR expression RPAR { $$.operand = $2.operand; }
  | expression OU expression { $$.operand = node(97, $1.operand, $3.operand); }
  | expression ET expression { $$.operand = node(96, $1.operand, $3.operand); }
  | expression EQ expression { $$.operand = node(90, $1.operand, $3.operand); }
  | expression NE expression { $$.operand = node(91, $1.operand, $3.operand); }
  | expression GT expression { $$.operand = node(94, $1.operand, $3.operand); }
  | expression GE expression { $$.operand = node(95, $1.operand, $3.operand); }
  | expression LT expression { $$.operand = node(92, $1.operand, $3.operand); }
  | expression LE expression { $$.operand = node(93, $1.operand, $3.operand); }
  | expression PLUS expression { $$.operand = node(87, $1.operand, $3.operand); }
  | expression MOINS expression { $$.operand = node(88, $1.operand, $3.operand); }
  | expression FOIS expression { $$.operand = node(85, $1.operand, $3.operand); }
  | expression DIV expression { $$.operand = node(86, $1.operand, $3.operand); }
  | expression MODULO expression { $$.operand = node(101, $1.operand, $3.operand); }
  | expression PUISSANCE expression { $$.operand = node(102, $1.operand, $3.operand); }
  | expression EXPR_COND LPAR liste_sep_expression RPAR { $$.operand = node(103, $1.operand, $4.operand); }
  | AUMOINS expression PARMI LPAR liste_sep_expressions RPAR { $$.operand = node(99, $2.operand, $5.operand); }
  | AUMOINS expression PARMI expression %prec PARMI { $$.operand = node(99, $2.operand, $4.operand); }
  | MOINS expression %prec UNARYMINUS { $$.operand = node(89, $2.operand); }
  | NON expression { $$.operand = node(98, $2.operand); }
  | RAND { $$.operand = node(120); }
  | DATE_COURANTE { $$.operand = node(121); }
  | INTEGRALE LPAR expression RPAR { $$.operand = node(122, $3.operand); }
  | DEJA_REALISE LPAR expression RPAR { $$.operand = node(123, $3.operand); }
  | TEMPS_DE_SEJOUR LPAR expression RPAR { $$.operand = node(124, $3.operand); }
  ;

liste_sep_expression
  : expression { $$.operand = $1.operand; }
  | liste_sep_expressions { $$.operand = $1.operand; }
  ;

liste_sep_expressions
  : expression SEP liste_sep_expression { $$.operand = node(100, $1.operand, $3.operand); }
  ;

/* References and function calls. */

ident
  : ID LPAR liste_sep_expression RPAR { $$.operand = call($1, $3.operand); }
  | ID DE ID { $$.operand = PARSE_OPERAND::reference($3.value.handle, $1.value.handle, 0); }
  | ID DE GLOBAL { $$.operand = PARSE_OPERAND::reference(context().names.intern("GLOBAL"), $1.value.handle, 0); }
  | ID LPAR GLOBAL RPAR { $$.operand = PARSE_OPERAND::reference(context().names.intern("GLOBAL"), $1.value.handle, 0); }
  | ID { $$.operand = bare_name($1); }
  ;

%%

namespace {

int order0_lex() { return scan_next_token(&order0_lval); }

}  /* namespace */

ORDER0_STATE& order0_state() { return state; }

void ORDER0_STATE::clear() {
  name_list = PARSE_LIST();
  type_parents = PARSE_LIST();
  object = PARSE_OBJECT();
  interface = PARSE_INTERFACE();
  attribute = PARSE_ATTRIBUTE();
  equation = PARSE_EQUATION();
  unknowns = DYNTAB<PARSE_UNKNOWN>();
  occurrence_rule = PARSE_OCC_RULE();
  transition = PARSE_TRANSITION();
  interaction_rule = PARSE_INTER_RULE();
  group_list = PARSE_LIST();
  consequent = PARSE_CONSEQUENT();
  consequents = nullptr;
}

int order0_error(const char* message) {
  ERROR_MANAGER& reporter = order0_reporter();
  const char* token = scan_token_text();
  if (scan_file() != 0)
    reporter.report_plain("SCAN_parse_error", state.context->names.text_or_empty(scan_file()), scan_line(), token,
                          message);
  else
    reporter.report_plain("SCAN_parse_error_expr", token, message);
  scan_set_error();
  return 0;
}
