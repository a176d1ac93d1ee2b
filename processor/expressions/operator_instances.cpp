// operator_instances.cpp: the static operator instances, constant-initialised so that
// they exist before any other code runs, and the index-to-instance table.
#include "expressions/operators.h"

#define OPERATOR(id, cls, keyword, arity, domain, code, access, param) constinit const cls OP_##id{OPI_##id};
#define OPERATOR_N(id, cls, keyword, arity, domain, code, access, param) \
  constinit const cls OP_##id{OPI_##id, param};
#include "expressions/operator_catalogue.def"

constinit const VRL1_OPERATOR* const OPERATOR_INSTANCES[OPI_END] = {
    nullptr,
#define OPERATOR(id, cls, keyword, arity, domain, code, access, param) &OP_##id,
#include "expressions/operator_catalogue.def"
};
