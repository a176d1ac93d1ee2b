// operator_instances.cpp: the static operator instances, constant-initialised so that
// they exist before any other code runs, and the index-to-instance table.
#include "expressions/operators.h"

#define OPERATOR(id, cls, keyword, arity, domain, code, access, param) constinit const cls OP_##id{OPI_##id};
#define OPERATOR_N(id, cls, keyword, arity, domain, code, access, param) \
  constinit const cls OP_##id{OPI_##id, param};
#include "expressions/operator_catalogue.def"

namespace {

constinit const VRL1_OPERATOR* const INSTANCES[OPI_END] = {
    nullptr,
#define OPERATOR(id, cls, keyword, arity, domain, code, access, param) &OP_##id,
#include "expressions/operator_catalogue.def"
};

}  // namespace

const VRL1_OPERATOR* operator_at(std::uint32_t index) { return index < OPI_END ? INSTANCES[index] : nullptr; }
