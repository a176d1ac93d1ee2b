// operators.h: every operator class and its instances, named OP_<id> after the catalogue
// rows (OP_GEN_PLUS, OP_RND_BETA, OP_UNRESOLVED_ANY ...).
#ifndef VRLP_EXPRESSIONS_OPERATORS_H
#define VRLP_EXPRESSIONS_OPERATORS_H

#include "expressions/vop_access.h"
#include "expressions/vop_one_expr.h"
#include "expressions/vop_two_exprs.h"

#define OPERATOR(id, cls, keyword, arity, domain, code, access, param) extern const cls OP_##id;
#include "expressions/operator_catalogue.def"

#endif
