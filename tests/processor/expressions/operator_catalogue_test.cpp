// operator_catalogue_test.cpp: every operator instance against the catalogue as the
// language defines it, and the resolution of generic operators to typed variants.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "expressions/operators.h"
#include "expressions/vrl1_expression.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace {

// Holds the operator instances against hand-written tables: their constants, their words in both
// languages, how quantifiers expand, which constants absorb or are neutral, how a generic operator
// resolves to a typed one, and what the typed ones compute. Operators are shared objects compared
// by address, so the tables are keyed by pointer. The first test proves that the main table covers
// each instance once. Two later tests walk the indexes from 1 to OPERATOR_COUNT and expect the
// default answer from an operator their maps do not mention, so the maps list only exceptions.
constexpr int COMPUTED = D_COMPUTED;

// In the last two columns -1 means that the operator has no such number. A generic operator has
// neither; its typed variants carry the opcode, as OP_GEN_PLUS has -1 while OP_INTEGER_PLUS has 14
// and OP_REAL_PLUS has 37.
struct CATALOGUE_ROW {
  const VRL1_OPERATOR* op;
  // This is the message key, not the word shown to a user. Keys do not identify an operator:
  // binary and unary minus both use INST_op_minus_keyword and differ by arity.
  const char* keyword;
  int arity;
  int domain;  // COMPUTED: the class computes it.
  int opcode;
  // No row has both an opcode and an access kind: wherever this is 0 or more, the opcode is -1. A
  // kind can be shared, as OP_PARAM_ACCESS and OP_VARIABLE_ACCESS both have 8.
  int access;
};

// Written from the language's operator table, one row per instance.
const CATALOGUE_ROW EXPECTED[] = {
    {&OP_BOOL_INTO_REAL,               "INST_op_no_name",                    1, D_REAL,    2,  -1},
    {&OP_INTEGER_INTO_REAL,            "INST_op_no_name",                    1, D_REAL,    12, -1},
    {&OP_PARAM_ACCESS,                 "INST_op_no_name",                    0, D_NONE,    -1, 8},
    {&OP_WRITE,                        "INST_op_write_keyword",              1, D_NONE,    -1, -1},
    {&OP_FORMAT,                       "INST_op_no_name",                    0, D_SYMBOL,  -1, -1},
    {&OP_BOOLEAN_ACCESS,               "INST_op_no_name",                    0, D_BOOLEAN, -1, 2},
    {&OP_FAILURE,                      "INST_op_failure_keyword",            1, D_BOOLEAN, -1, -1},
    {&OP_GEN_CARTESIAN_PRODUCT,        "INST_op_cartesian_product_keyword",  2, D_NONE,    -1, -1},
    {&OP_REAL_POWER,                   "INST_op_pow_keyword",                2, D_REAL,    39, -1},
    {&OP_GEN_MUL,                      "INST_op_mul_keyword",                2, D_NONE,    -1, -1},
    {&OP_INTEGER_MUL,                  "INST_op_mul_keyword",                2, D_INTEGER, 13, -1},
    {&OP_REAL_MUL,                     "INST_op_mul_keyword",                2, D_REAL,    35, -1},
    {&OP_GEN_MINUS,                    "INST_op_minus_keyword",              2, D_NONE,    -1, -1},
    {&OP_INTEGER_MINUS,                "INST_op_minus_keyword",              2, D_INTEGER, 15, -1},
    {&OP_REAL_MINUS,                   "INST_op_minus_keyword",              2, D_REAL,    38, -1},
    {&OP_BOOLEAN_NOT,                  "INST_op_not_keyword",                1, D_BOOLEAN, 7,  -1},
    {&OP_REAL_INTEGRAL,                "INST_op_integral_keyword",           1, D_REAL,    67, -1},
    {&OP_BOOLEAN_ST_TIME,              "INST_op_st_time_keyword",            1, D_REAL,    69, -1},
    {&OP_BOOLEAN_REALIZED,             "INST_op_realized_keyword",           1, D_BOOLEAN, 68, -1},
    {&OP_RAND,                         "INST_op_rand_keyword",               1, D_REAL,    65, -1},
    {&OP_REAL_CEIL,                    "INST_op_ceil_keyword",               1, D_INTEGER, 32, -1},
    {&OP_REAL_FLOOR,                   "INST_op_floor_keyword",              1, D_INTEGER, 33, -1},
    {&OP_INTEGER_FACT,                 "INST_op_fact_keyword",               1, D_INTEGER, 29, -1},
    {&OP_INTEGER_LFACT,                "INST_op_lfact_keyword",              1, D_REAL,    30, -1},
    {&OP_RND_EXP,                      "INST_op_rnd_exp_keyword",            1, D_REAL,    70, -1},
    {&OP_RND_WEI,                      "INST_op_rnd_wei_keyword",            1, D_REAL,    71, -1},
    {&OP_RND_CYC,                      "INST_op_rnd_cyc_keyword",            1, D_REAL,    72, -1},
    {&OP_RND_PPP,                      "INST_op_rnd_ppp_keyword",            1, D_REAL,    73, -1},
    {&OP_RND_UNI,                      "INST_op_rnd_uni_keyword",            1, D_REAL,    74, -1},
    {&OP_RND_TRI,                      "INST_op_rnd_tri_keyword",            1, D_REAL,    75, -1},
    {&OP_RND_GUM,                      "INST_op_rnd_gum_keyword",            1, D_REAL,    76, -1},
    {&OP_RND_FRE,                      "INST_op_rnd_fre_keyword",            1, D_REAL,    77, -1},
    {&OP_RND_PAR,                      "INST_op_rnd_par_keyword",            1, D_REAL,    78, -1},
    {&OP_RND_NOR,                      "INST_op_rnd_nor_keyword",            1, D_REAL,    79, -1},
    {&OP_RND_ERL,                      "INST_op_rnd_erl_keyword",            1, D_REAL,    80, -1},
    {&OP_RND_LGN,                      "INST_op_rnd_lgn_keyword",            1, D_REAL,    81, -1},
    {&OP_RND_GAMMA,                    "INST_op_rnd_gamma_keyword",          1, D_REAL,    82, -1},
    {&OP_RND_BETA,                     "INST_op_rnd_beta_keyword",           1, D_REAL,    83, -1},
    {&OP_REAL_SINUS,                   "INST_op_sinus_keyword",              1, D_REAL,    52, -1},
    {&OP_REAL_COSINUS,                 "INST_op_cosinus_keyword",            1, D_REAL,    53, -1},
    {&OP_REAL_TANGENT,                 "INST_op_tangent_keyword",            1, D_REAL,    54, -1},
    {&OP_REAL_SQRT,                    "INST_op_sqrt_keyword",               1, D_REAL,    59, -1},
    {&OP_REAL_LN,                      "INST_op_ln_keyword",                 1, D_REAL,    57, -1},
    {&OP_REAL_LOG,                     "INST_op_log_keyword",                1, D_REAL,    58, -1},
    {&OP_GEN_PLUS,                     "INST_op_plus_keyword",               2, D_NONE,    -1, -1},
    {&OP_INTEGER_PLUS,                 "INST_op_plus_keyword",               2, D_INTEGER, 14, -1},
    {&OP_REAL_PLUS,                    "INST_op_plus_keyword",               2, D_REAL,    37, -1},
    {&OP_GEN_PRODUCT,                  "INST_op_product_keyword",            2, D_NONE,    -1, -1},
    {&OP_INTEGER_PRODUCT,              "INST_op_product_keyword",            2, D_INTEGER, -1, -1},
    {&OP_REAL_PRODUCT,                 "INST_op_product_keyword",            2, D_REAL,    -1, -1},
    {&OP_GEN_SUM,                      "INST_op_sum_keyword",                2, D_NONE,    -1, -1},
    {&OP_INTEGER_SUM,                  "INST_op_sum_keyword",                2, D_INTEGER, -1, -1},
    {&OP_REAL_SUM,                     "INST_op_sum_keyword",                2, D_REAL,    -1, -1},
    {&OP_GEN_MAXIMUM,                  "INST_op_maximum_keyword",            2, D_NONE,    -1, -1},
    {&OP_INTEGER_MAXIMUM,              "INST_op_maximum_keyword",            2, D_INTEGER, -1, -1},
    {&OP_REAL_MAXIMUM,                 "INST_op_maximum_keyword",            2, D_REAL,    -1, -1},
    {&OP_GEN_MINIMUM,                  "INST_op_minimum_keyword",            2, D_NONE,    -1, -1},
    {&OP_INTEGER_MINIMUM,              "INST_op_minimum_keyword",            2, D_INTEGER, -1, -1},
    {&OP_REAL_MINIMUM,                 "INST_op_minimum_keyword",            2, D_REAL,    -1, -1},
    {&OP_GEN_UNARY_MINUS,              "INST_op_minus_keyword",              1, D_NONE,    -1, -1},
    {&OP_INTEGER_UNARY_MINUS,          "INST_op_minus_keyword",              1, D_INTEGER, 17, -1},
    {&OP_REAL_UNARY_MINUS,             "INST_op_minus_keyword",              1, D_REAL,    40, -1},
    {&OP_GEN_ABS,                      "INST_op_abs_keyword",                1, D_NONE,    -1, -1},
    {&OP_INTEGER_ABS,                  "INST_op_abs_keyword",                1, D_INTEGER, 28, -1},
    {&OP_REAL_ABS,                     "INST_op_abs_keyword",                1, D_REAL,    51, -1},
    {&OP_GEN_IF,                       "INST_op_if_keyword",                 2, D_NONE,    -1, -1},
    {&OP_BOOLEAN_IF,                   "INST_op_if_keyword",                 2, D_BOOLEAN, 9,  -1},
    {&OP_SYMBOL_IF,                    "INST_op_if_keyword",                 2, D_SYMBOL,  63, -1},
    {&OP_INTEGER_IF,                   "INST_op_if_keyword",                 2, D_INTEGER, 24, -1},
    {&OP_REAL_IF,                      "INST_op_if_keyword",                 2, D_REAL,    47, -1},
    {&OP_GEN_MIN,                      "INST_op_min_keyword",                1, D_NONE,    -1, -1},
    {&OP_INTEGER_MIN,                  "INST_op_min_keyword",                1, D_INTEGER, 26, -1},
    {&OP_REAL_MIN,                     "INST_op_min_keyword",                1, D_REAL,    49, -1},
    {&OP_INCLUDED_IN,                  "INST_op_included_in_keyword",        2, D_BOOLEAN, -1, -1},
    {&OP_INTEGER_ACCESS,               "INST_op_no_name",                    0, D_INTEGER, -1, 3},
    {&OP_IT_EXISTS,                    "INST_op_it_exists_keyword",          2, D_BOOLEAN, -1, -1},
    {&OP_WITHIN,                       "INST_op_at_least_keyword",           2, D_BOOLEAN, 8,  -1},
    {&OP_INTERFACE_DEL,                "INST_op_del_keyword",                2, D_NONE,    -1, -1},
    {&OP_K_OUT_OF_N,                   "INST_op_at_least_keyword",           2, D_NONE,    -1, -1},
    {&OP_OF_TYPE,                      "INST_op_of_type_keyword",            2, D_NONE,    -1, -1},
    {&OP_REAL_ACCESS,                  "INST_op_no_name",                    0, D_REAL,    -1, 4},
    {&OP_RESOLVE_SYSTEM,               "INST_op_resolve_system_keyword",     0, D_NONE,    -1, 6},
    {&OP_STOP,                         "INST_op_stop_keyword",               1, D_NONE,    -1, -1},
    {&OP_TRANSFERT_TO,                 "INST_op_transfert_to_keyword",       1, D_NONE,    -1, -1},
    {&OP_DESTROY,                      "INST_op_destroy_keyword",            1, D_NONE,    -1, -1},
    {&OP_SEPARATION,                   "INST_op_separation_keyword",         2, D_NONE,    -1, -1},
    {&OP_FREE_SEPARATION,              "INST_op_separation_keyword",         2, D_NONE,    -1, -1},
    {&OP_BOOL_SEPARATION,              "INST_op_separation_keyword",         2, D_BOOLEAN, -1, -1},
    {&OP_ACTION_SEPARATION,            "INST_op_separation_keyword",         2, D_NONE,    -1, -1},
    {&OP_FOR_ALL,                      "INST_op_for_all_keyword",            2, D_NONE,    -1, -1},
    {&OP_CREATE,                       "INST_op_create_keyword",             2, D_NONE,    -1, -1},
    {&OP_UNKNOWN_ACCESS,               "INST_op_unknown_access_keyword",     1, D_REAL,    -1, 0},
    {&OP_UNRESOLVED_ANY,               "INST_op_no_name",                    0, D_NONE,    -1, 11},
    {&OP_UNRESOLVED_NOT_VARIABLE,      "INST_op_no_name",                    0, D_NONE,    -1, 11},
    {&OP_UNRESOLVED_PRECOMP,           "INST_op_no_name",                    0, D_NONE,    -1, 11},
    {&OP_CONTEXT,                      "INST_op_context_keyword",            2, COMPUTED,  -1, -1},
    {&OP_VARIABLE_ACCESS,              "INST_op_no_name",                    0, COMPUTED,  -1, 8},
    {&OP_VERIFYING,                    "INST_op_verifying_keyword",          2, D_NONE,    -1, -1},
    {&OP_BOOL_INTO_INTEGER,            "INST_op_no_name",                    1, D_INTEGER, 1,  -1},
    {&OP_OBJECT_ACCESS,                "INST_op_no_name",                    0, COMPUTED,  -1, 9},
    {&OP_ALIAS_ACCESS,                 "INST_op_no_name",                    0, D_OBJECT,  -1, 5},
    {&OP_ALIAS_CREATION,               "INST_op_a_keyword",                  0, D_NONE,    -1, -1},
    {&OP_K_OUT_OF_N_ALIAS_CREATION,    "INST_op_included_in_keyword",        0, D_NONE,    -1, -1},
    {&OP_ASSIGNATION,                  "INST_op_assignation_keyword",        2, COMPUTED,  -1, -1},
    {&OP_NAME,                         "INST_op_name_keyword",               2, D_NONE,    -1, -1},
    {&OP_CARDINAL,                     "INST_op_cardinal_keyword",           1, D_INTEGER, -1, -1},
    {&OP_BOOLEAN_OR,                   "INST_op_or_keyword",                 2, D_BOOLEAN, 6,  -1},
    {&OP_WORKING,                      "INST_op_working_keyword",            1, D_BOOLEAN, -1, -1},
    {&OP_FOR_ANY,                      "INST_op_for_any_keyword",            2, D_BOOLEAN, -1, -1},
    {&OP_INTEGER_MODULO,               "INST_op_mod_keyword",                2, D_INTEGER, 16, -1},
    {&OP_GEN_DIV,                      "INST_op_div_keyword",                2, D_REAL,    -1, -1},
    {&OP_REAL_DIV,                     "INST_op_div_keyword",                2, D_REAL,    36, -1},
    {&OP_GEN_EQUAL,                    "INST_op_equal_keyword",              2, D_BOOLEAN, -1, -1},
    {&OP_BOOLEAN_EQUAL,                "INST_op_equal_keyword",              2, D_BOOLEAN, 3,  -1},
    {&OP_INTEGER_EQUAL,                "INST_op_equal_keyword",              2, D_BOOLEAN, 18, -1},
    {&OP_REAL_EQUAL,                   "INST_op_equal_keyword",              2, D_BOOLEAN, 41, -1},
    {&OP_OBJECT_EQUAL,                 "INST_op_equal_keyword",              2, D_BOOLEAN, -1, -1},
    {&OP_SYMBOL_EQUAL,                 "INST_op_equal_keyword",              2, D_BOOLEAN, 61, -1},
    {&OP_GEN_GREATER,                  "INST_op_greater_keyword",            2, D_BOOLEAN, -1, -1},
    {&OP_INTEGER_GREATER,              "INST_op_greater_keyword",            2, D_BOOLEAN, 22, -1},
    {&OP_REAL_GREATER,                 "INST_op_greater_keyword",            2, D_BOOLEAN, 45, -1},
    {&OP_GEN_GREATER_OR_EQ,            "INST_op_greater_or_eq_keyword",      2, D_BOOLEAN, -1, -1},
    {&OP_INTEGER_GREATER_OR_EQ,        "INST_op_greater_or_eq_keyword",      2, D_BOOLEAN, 23, -1},
    {&OP_REAL_GREATER_OR_EQ,           "INST_op_greater_or_eq_keyword",      2, D_BOOLEAN, 46, -1},
    {&OP_GEN_LESS,                     "INST_op_less_keyword",               2, D_BOOLEAN, -1, -1},
    {&OP_INTEGER_LESS,                 "INST_op_less_keyword",               2, D_BOOLEAN, 20, -1},
    {&OP_REAL_LESS,                    "INST_op_less_keyword",               2, D_BOOLEAN, 43, -1},
    {&OP_GEN_LESS_OR_EQ,               "INST_op_less_or_equal_keyword",      2, D_BOOLEAN, -1, -1},
    {&OP_INTEGER_LESS_OR_EQ,           "INST_op_less_or_equal_keyword",      2, D_BOOLEAN, 21, -1},
    {&OP_REAL_LESS_OR_EQ,              "INST_op_less_or_equal_keyword",      2, D_BOOLEAN, 44, -1},
    {&OP_GEN_NOT_EQUAL,                "INST_op_not_equal_keyword",          2, D_BOOLEAN, -1, -1},
    {&OP_BOOLEAN_NOT_EQUAL,            "INST_op_not_equal_keyword",          2, D_BOOLEAN, 4,  -1},
    {&OP_INTEGER_NOT_EQUAL,            "INST_op_not_equal_keyword",          2, D_BOOLEAN, 19, -1},
    {&OP_REAL_NOT_EQUAL,               "INST_op_not_equal_keyword",          2, D_BOOLEAN, 42, -1},
    {&OP_OBJECT_NOT_EQUAL,             "INST_op_not_equal_keyword",          2, D_BOOLEAN, -1, -1},
    {&OP_SYMBOL_NOT_EQUAL,             "INST_op_not_equal_keyword",          2, D_BOOLEAN, 62, -1},
    {&OP_DATE,                         "INST_op_date_keyword",               1, D_REAL,    66, -1},
    {&OP_REAL_NINT,                    "INST_op_nint_keyword",               1, D_INTEGER, 34, -1},
    {&OP_REAL_EXP,                     "INST_op_exp_keyword",                1, D_REAL,    56, -1},
    {&OP_GEN_MAX,                      "INST_op_max_keyword",                1, D_NONE,    -1, -1},
    {&OP_INTEGER_MAX,                  "INST_op_max_keyword",                1, D_INTEGER, 27, -1},
    {&OP_REAL_MAX,                     "INST_op_max_keyword",                1, D_REAL,    50, -1},
    {&OP_INTERFACE_ACCESS,             "INST_op_no_name",                    0, D_NONE,    -1, 7},
    {&OP_INTERFACE_ADD,                "INST_op_add_keyword",                2, D_NONE,    -1, -1},
    {&OP_TYPE_ACCESS,                  "INST_op_no_name",                    0, COMPUTED,  -1, 10},
    {&OP_SYMBOL_ACCESS,                "INST_op_no_name",                    0, COMPUTED,  -1, 1},
    {&OP_BOOLEAN_AND,                  "INST_op_and_keyword",                2, D_BOOLEAN, 5,  -1},
};

// Gives a dash for null, so that building a trace label never dereferences a missing operator.
std::string name_of(const VRL1_OPERATOR* op) { return op ? op->traits().name : "-"; }

// Three checks together make the table exhaustive: it has OPERATOR_COUNT rows, no instance appears
// twice, and each instance is found again at its own index. A new operator therefore needs a new
// row here, or the test stops at the size check.
TEST(OperatorCatalogue, EveryInstanceAnswersItsRow) {
  // Fatal, because with a row missing or in excess the loop below could no longer prove that the
  // whole catalogue is covered.
  ASSERT_EQ(sizeof EXPECTED / sizeof EXPECTED[0], OPERATOR_COUNT);
  std::set<const VRL1_OPERATOR*> seen;
  for (const CATALOGUE_ROW& row : EXPECTED) {
    SCOPED_TRACE(name_of(row.op));
    // insert returns false in second when the pointer is already in the set, which catches a row
    // copied without changing its operator.
    EXPECT_TRUE(seen.insert(row.op).second) << "listed twice";
    // Round trip through the index: if two instances shared one index, operator_at could return
    // only one of them and the other row would fail.
    EXPECT_EQ(operator_at(row.op->index()), row.op);
    EXPECT_STREQ(row.op->keyword().text(), row.keyword);
    EXPECT_EQ(row.op->arity(), row.arity);
    EXPECT_EQ(row.op->traits().domain, row.domain);
    EXPECT_EQ(row.op->opcode(), row.opcode);
    EXPECT_EQ(row.op->access_kind(), row.access);
    // The family follows the arity.
    EXPECT_EQ(row.op->as_two_exprs() != nullptr, row.arity == 2);
    // Together with the check above, this makes the families exclusive. OP_WRITE, of arity 1, must
    // pass this cast and give null from as_two_exprs; OP_PARAM_ACCESS, of arity 0, must fail both.
    EXPECT_EQ(dynamic_cast<const VOP_WITH_ONE_EXPR*>(row.op) != nullptr, row.arity == 1);
  }
  // Indexes start at 1, so these are the nearest values outside the range on either side, and both
  // must give null instead of reading past the catalogue.
  EXPECT_EQ(operator_at(0), nullptr);
  EXPECT_EQ(operator_at(OPERATOR_COUNT + 1), nullptr);
}

TEST(OperatorCatalogue, KeywordIsInternedOnceAndKept) {
  // Bound as a reference so that the next check compares addresses: keyword() has to hand out the
  // same object on each call, not an equal copy.
  const SYMBOL_ID& first = OP_GEN_PLUS.keyword();
  EXPECT_EQ(&OP_GEN_PLUS.keyword(), &first);
  // The id must be the one the global pool gives for the key text, so an id found by looking up
  // the text can be compared directly with an operator's keyword id.
  EXPECT_EQ(first.id, global_pool().find("INST_op_plus_keyword"));
  // Typed variants share the generic's keyword id.
  EXPECT_EQ(OP_REAL_PLUS.keyword().id, first.id);
}

// Words of the operators in the keyword catalogue, French then English.
TEST(OperatorCatalogue, WordsInBothLanguages) {
  // One word can belong to two operators. In English both OP_FOR_ANY and OP_FOR_ALL begin with
  // FOR_ALL, and only the second word, WE_HAVE or DO, separates them; in French the first words
  // already differ, QQSOIT and POUR_TOUT. An operator without a word of its own has the empty text
  // in both languages.
  struct CASE {
    const SYMBOL_ID& keyword;
    const char* french;
    const char* english;
  } cases[] = {
      {OP_INTEGER_FACT.keyword(), "FACT", "FACT"},
      {OP_INTEGER_LFACT.keyword(), "LFACT", "LFACT"},
      {OP_FOR_ANY.keyword(), "QQSOIT", "FOR_ALL"},
      {OP_FOR_ANY.second_keyword(), "ON_A", "WE_HAVE"},
      {OP_FOR_ALL.keyword(), "POUR_TOUT", "FOR_ALL"},
      {OP_FOR_ALL.second_keyword(), "FAIRE", "DO"},
      {OP_WITHIN.keyword(), "AU_MOINS", "AT_LEAST"},
      {OP_WITHIN.second_keyword(), "PARMI", "WITHIN"},
      {OP_K_OUT_OF_N.keyword(), "AU_MOINS", "AT_LEAST"},
      {OP_K_OUT_OF_N.second_keyword(), "", ""},
      {OP_GEN_SUM.keyword(), "SOMME POUR_TOUT", "SUM FOR_ALL"},
      {OP_RND_TRI.keyword(), "RAND_TRIANG", "RAND_TRIANG"},
      {OP_BOOL_INTO_REAL.keyword(), "", ""},
  };
  DISPLAY_CATALOGUE& catalogue = keyword_catalogue();
  // The catalogue is shared by the whole process. The checks in the loop are not fatal, so the
  // line that restores this value is reached even when a word is wrong.
  int saved = catalogue.language;
  for (int language : {1, 2}) {
    // The cases hold ids, and the text is looked up on each call, so the same table serves both
    // languages.
    catalogue.language = language;
    for (const CASE& c : cases)
      EXPECT_STREQ(catalogue.text(c.keyword.id), language == 2 ? c.english : c.french) << c.keyword.text();
  }
  catalogue.language = saved;
  // Only WITHIN of the two k-out-of-n operators has an order-0 code.
  EXPECT_EQ(OP_WITHIN.opcode(), 8);
  EXPECT_EQ(OP_K_OUT_OF_N.opcode(), -1);
}

// Laws are numbered from 0 to 13 and their opcodes follow in the same order from 70: law 5 has 75
// and law 13 has 83. Inserting a law in the middle would shift the opcodes of those after it. 14
// is the first number outside the range and gives null.
TEST(OperatorCatalogue, RandomLawsAndUnresolvedInstances) {
  for (std::uint32_t law = 0; law < 14; ++law) {
    const VOP_REAL_RND_FCT* op = VOP_REAL_RND_FCT::of_law(law);
    // Fatal, because the lines below dereference the operator.
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->law(), law);
    EXPECT_EQ(op->opcode(), static_cast<int>(70 + law));
    EXPECT_EQ(op->operand_domain(), D_REAL);
  }
  EXPECT_EQ(VOP_REAL_RND_FCT::of_law(14), nullptr);
  EXPECT_EQ(VOP_REAL_RND_FCT::of_law(13), &OP_RND_BETA);
  EXPECT_EQ(OP_RND_BETA.opcode(), 83);
  EXPECT_STREQ(OP_RND_BETA.keyword().text(), "INST_op_rnd_beta_keyword");

  // The three unresolved instances have the same key, arity, domain and access kind 11 in the main
  // table; the search mode is what tells them apart here.
  EXPECT_EQ(OP_UNRESOLVED_ANY.search_mode(), 0);
  EXPECT_EQ(OP_UNRESOLVED_NOT_VARIABLE.search_mode(), 4);
  EXPECT_EQ(OP_UNRESOLVED_PRECOMP.search_mode(), 6);
}

// The constant answers beyond the main columns; every instance not named answers the
// default.
TEST(OperatorCatalogue, OtherConstantAnswers) {
  // These four share one keyword, so a test on the keyword cannot tell them apart;
  // is_bool_separation picks out a single one.
  const std::set<const VRL1_OPERATOR*> separations = {&OP_SEPARATION, &OP_FREE_SEPARATION, &OP_BOOL_SEPARATION,
                                                      &OP_ACTION_SEPARATION};
  // Lists the exceptions: these do not absorb from both sides. For division, 0 / x can become 0
  // but x / 0 cannot. Other two-operand operators must answer true, even one with no absorbing
  // constant at all, such as OP_INTEGER_PLUS.
  const std::set<const VRL1_OPERATOR*> one_sided = {&OP_REAL_POWER, &OP_INTEGER_MODULO, &OP_REAL_DIV};
  // The values are domains: 1 boolean, 2 integer, 3 real. The operand's domain is not the
  // result's: OP_REAL_CEIL takes a real and gives an integer, OP_INTEGER_LFACT takes an integer
  // and gives a real.
  const std::map<const VRL1_OPERATOR*, int> operand_domains = {
      {&OP_BOOLEAN_NOT, 1},  {&OP_BOOLEAN_ST_TIME, 1}, {&OP_BOOLEAN_REALIZED, 1}, {&OP_INTEGER_FACT, 2},
      {&OP_INTEGER_LFACT, 2}, {&OP_REAL_INTEGRAL, 3},  {&OP_REAL_CEIL, 3},        {&OP_REAL_FLOOR, 3},
      {&OP_REAL_NINT, 3},    {&OP_REAL_SINUS, 3},      {&OP_REAL_COSINUS, 3},     {&OP_REAL_TANGENT, 3},
      {&OP_REAL_SQRT, 3},    {&OP_REAL_LN, 3},         {&OP_REAL_LOG, 3},         {&OP_REAL_EXP, 3}};
  // Being in this map also decides that an instance must be a VOP_PREFIXED. Typed variants repeat
  // the key of their generic operator, and OP_CREATE uses the same key as OP_FOR_ALL.
  // OP_K_OUT_OF_N and OP_NAME are prefixed too, but with the no-name key, whose word is empty.
  const std::map<const VRL1_OPERATOR*, std::string> second_keywords = {
      {&OP_WITHIN, "INST_op_within_keyword"},
      {&OP_INTERFACE_ADD, "INST_op_in_keyword"},
      {&OP_INTERFACE_DEL, "INST_op_in_keyword"},
      {&OP_K_OUT_OF_N, "INST_op_no_name"},
      {&OP_NAME, "INST_op_no_name"},
      {&OP_GEN_PRODUCT, "INST_op_product_last_keyword"},
      {&OP_INTEGER_PRODUCT, "INST_op_product_last_keyword"},
      {&OP_REAL_PRODUCT, "INST_op_product_last_keyword"},
      {&OP_GEN_SUM, "INST_op_sum_last_keyword"},
      {&OP_INTEGER_SUM, "INST_op_sum_last_keyword"},
      {&OP_REAL_SUM, "INST_op_sum_last_keyword"},
      {&OP_GEN_MAXIMUM, "INST_op_maximum_last_keyword"},
      {&OP_INTEGER_MAXIMUM, "INST_op_maximum_last_keyword"},
      {&OP_REAL_MAXIMUM, "INST_op_maximum_last_keyword"},
      {&OP_GEN_MINIMUM, "INST_op_minimum_last_keyword"},
      {&OP_INTEGER_MINIMUM, "INST_op_minimum_last_keyword"},
      {&OP_REAL_MINIMUM, "INST_op_minimum_last_keyword"},
      {&OP_IT_EXISTS, "INST_op_it_exists_last_keyword"},
      {&OP_FOR_ALL, "INST_op_for_all_last_keyword"},
      {&OP_CREATE, "INST_op_for_all_last_keyword"},
      {&OP_FOR_ANY, "INST_op_for_any_last_keyword"}};
  // Walking by index rather than over a list means that a newly added operator is held to the
  // defaults below until it is entered as an exception.
  for (std::uint32_t i = 1; i <= OPERATOR_COUNT; ++i) {
    const VRL1_OPERATOR* op = operator_at(i);
    SCOPED_TRACE(name_of(op));
    EXPECT_EQ(op->is_separation(), separations.count(op) == 1);
    EXPECT_EQ(op->is_bool_separation(), op == &OP_BOOL_SEPARATION);
    if (const VOP_WITH_TWO_EXPRS* two = op->as_two_exprs()) {
      EXPECT_EQ(two->absorbs_both_sides(), one_sided.count(op) == 0);
    }
    if (auto unary = dynamic_cast<const VOP_UNARY_COMPUTATION*>(op)) {
      auto it = operand_domains.find(op);
      // The random laws are left out because the map does not hold them and the lookup would
      // expect 0; their operand domain, D_REAL, is checked law by law in the test above.
      if (!dynamic_cast<const VOP_REAL_RND_FCT*>(op)) {
        // An operator outside the map must answer 0, meaning that it fixes no operand domain.
        EXPECT_EQ(unary->operand_domain(), it == operand_domains.end() ? 0 : it->second);
      }
    }
    auto prefixed = dynamic_cast<const VOP_PREFIXED*>(op);
    auto it = second_keywords.find(op);
    // Checked in both directions, and fatal: a prefixed operator absent from the map would make
    // the next block dereference the end iterator.
    ASSERT_EQ(prefixed != nullptr, it != second_keywords.end());
    if (prefixed) {
      // The expected side is a std::string, so the characters are compared and not the pointers.
      EXPECT_EQ(prefixed->second_keyword().text(), it->second);
    }
    // Code that tells these classes by index relies on their instances being these.
    EXPECT_EQ(dynamic_cast<const VOP_INTERFACE_MODIFY*>(op) != nullptr,
              op == &OP_INTERFACE_ADD || op == &OP_INTERFACE_DEL);
    EXPECT_EQ(dynamic_cast<const VOP_EXPAND_ON_OBJECT_FAILURE*>(op) != nullptr,
              op == &OP_FAILURE || op == &OP_WORKING);
    // One variable serves both bounds, because the minimum and the maximum must agree: exactly 1
    // for object and alias access, 0 for the others.
    int max = op == &OP_OBJECT_ACCESS || op == &OP_ALIAS_ACCESS ? 1 : 0;
    EXPECT_EQ(op->traits().max_cardinality, max);
    EXPECT_EQ(op->traits().min_cardinality, max);
  }
}

// The joining operator links the terms a quantifier expands into, and the empty value is the node
// that stands for an expansion without terms. It is the joining operator's neutral value where
// there is one: 0 for a sum, 1 for a product, false for OP_IT_EXISTS, true for OP_FOR_ANY. The
// typed maximum and minimum give 0 of their own type, and their terms are joined by
// OP_FREE_SEPARATION.
TEST(OperatorCatalogue, ExpansionOperatorsAndEmptyValues) {
  struct CASE {
    const VOP_ALIAS_AND_EXPR* op;
    const VRL1_OPERATOR* joining;
    // 0 means that there is no such node. The generic forms have none because the type of the
    // value is not settled yet, and OP_FOR_ALL and OP_CREATE have none either.
    NODE_NUMBER empty;
  } cases[] = {
      {&OP_GEN_PRODUCT, nullptr, 0},         {&OP_INTEGER_PRODUCT, &OP_INTEGER_MUL, CN_INT1},
      {&OP_REAL_PRODUCT, &OP_REAL_MUL, CN_REAL1}, {&OP_GEN_SUM, nullptr, 0},
      {&OP_INTEGER_SUM, &OP_INTEGER_PLUS, CN_INT0}, {&OP_REAL_SUM, &OP_REAL_PLUS, CN_REAL0},
      {&OP_GEN_MAXIMUM, &OP_FREE_SEPARATION, 0}, {&OP_INTEGER_MAXIMUM, &OP_FREE_SEPARATION, CN_INT0},
      {&OP_REAL_MAXIMUM, &OP_FREE_SEPARATION, CN_REAL0}, {&OP_GEN_MINIMUM, &OP_FREE_SEPARATION, 0},
      {&OP_INTEGER_MINIMUM, &OP_FREE_SEPARATION, CN_INT0}, {&OP_REAL_MINIMUM, &OP_FREE_SEPARATION, CN_REAL0},
      {&OP_IT_EXISTS, &OP_BOOLEAN_OR, CN_FALSE}, {&OP_FOR_ANY, &OP_BOOLEAN_AND, CN_TRUE},
      {&OP_FOR_ALL, &OP_ACTION_SEPARATION, 0},   {&OP_CREATE, &OP_SEPARATION, 0},
  };
  // A new table already holds the constant nodes, so CN_INT0, CN_TRUE and the others can be used
  // as node numbers before any node is made.
  VRL1_EXPRESSION_TAB table(11);
  for (const CASE& c : cases) {
    SCOPED_TRACE(name_of(c.op));
    EXPECT_EQ(c.op->expansion_operator(), c.joining);
    EXPECT_EQ(c.op->empty_value(table), c.empty);
  }
  // The two expand with opposite operators: terms joined by OR hold as soon as one of them does,
  // terms joined by AND only when each of them does.
  EXPECT_EQ(OP_FAILURE.expansion_operator(), &OP_BOOLEAN_OR);
  EXPECT_EQ(OP_WORKING.expansion_operator(), &OP_BOOLEAN_AND);
  EXPECT_TRUE(OP_FAILURE.is_failure());
  EXPECT_FALSE(OP_WORKING.is_failure());
}

// The constant nodes each operator absorbs or is neutral for, by node number
// (1 false, 2 integer 0, 3 real 0.0, 4 true, 5 integer 1, 6 real 1.0, 7 and 8 the real
// conversions of 0 and 1).
TEST(OperatorCatalogue, AbsorbingAndNeutralConstants) {
  using NODES = std::set<NODE_NUMBER>;
  // An absorbing constant fixes the result whatever the other operand is, as 0 does in a product,
  // false in an AND and true in an OR. The real operators list two nodes for zero, 3 and 7,
  // because 0.0 and the converted integer 0 are different nodes with the same value.
  const std::map<const VRL1_OPERATOR*, NODES> absorbing = {
      {&OP_INTEGER_MUL, {2}},    {&OP_REAL_MUL, {3, 7}},        {&OP_REAL_DIV, {3, 7}},
      {&OP_REAL_POWER, {3, 7}},  {&OP_INTEGER_MODULO, {3, 7}},  {&OP_BOOLEAN_AND, {1}},
      {&OP_BOOLEAN_OR, {4}}};
  // Neutral here does not promise the same effect on both sides: x - 0 is x, but 0 - x is not. The
  // left-hand case goes through neutral_left_result, which the last test covers. As with zero, the
  // real 1.0 and the converted integer 1 are separate nodes, 6 and 8.
  const std::map<const VRL1_OPERATOR*, NODES> neutral = {
      {&OP_INTEGER_PLUS, {2}},       {&OP_INTEGER_MINUS, {2}},   {&OP_INTEGER_UNARY_MINUS, {2}},
      {&OP_REAL_PLUS, {3}},          {&OP_REAL_MINUS, {3, 7}},   {&OP_REAL_UNARY_MINUS, {3, 7}},
      {&OP_BOOL_INTO_REAL, {3, 7}},  {&OP_INTEGER_INTO_REAL, {3, 7}}, {&OP_BOOL_INTO_INTEGER, {3, 7}},
      {&OP_INTEGER_MUL, {5}},        {&OP_REAL_MUL, {6, 8}},     {&OP_REAL_DIV, {6, 8}},
      {&OP_REAL_POWER, {6, 8}},      {&OP_INTEGER_MODULO, {6, 8}}, {&OP_BOOLEAN_AND, {4}},
      {&OP_BOOLEAN_OR, {1}}};
  VRL1_EXPRESSION_TAB table(11);
  // An ordinary access node, which none of the operators may take for an absorbing constant.
  NODE_NUMBER other = OP_INTEGER_ACCESS.make_word_node(table, 7);
  for (std::uint32_t i = 1; i <= OPERATOR_COUNT; ++i) {
    const VRL1_OPERATOR* op = operator_at(i);
    SCOPED_TRACE(name_of(op));
    auto a = absorbing.find(op);
    auto n = neutral.find(op);
    // Tries the eight constants on each operator, so an absent number is checked as strictly as a
    // listed one: OP_INTEGER_MUL must accept 2, the integer 0, and refuse 3, the real 0.0.
    for (NODE_NUMBER k = 1; k <= 8; ++k) {
      // The comparison with end comes first because the end iterator must not be dereferenced;
      // count then gives 0 or 1, which the && turns into a bool.
      EXPECT_EQ(op->is_absorbing_element(table.node(k), table), a != absorbing.end() && a->second.count(k)) << k;
      EXPECT_EQ(op->is_neutral_element(table.node(k), table), n != neutral.end() && n->second.count(k)) << k;
    }
    EXPECT_FALSE(op->is_absorbing_element(table.node(other), table));
  }
  // A node equal to a constant but stored in another table is not that table's constant.
  VRL1_EXPRESSION_TAB other_table(11);
  EXPECT_FALSE(OP_INTEGER_MUL.is_absorbing_element(other_table.node(CN_INT0), table));
}

// Typed resolution: one row per operator, one cell per operand domain -1 to 6.
// A cell names the operator answered and the domain it leaves, "-" a refusal (null, -1).
struct RESOLUTION_ROW {
  const VRL1_OPERATOR* op;
  // The index is the domain plus one: cell 0 is domain -1, cell 2 is boolean (1), cell 3 integer
  // (2), cell 4 real (3), cell 5 object (4) and cell 6 symbol (5).
  const char* cells[8];
};

// Arithmetic widens booleans: OP_GEN_PLUS on domain 1 gives INTEGER_PLUS and leaves 2. Equality
// keeps a boolean variant, while the order comparisons refuse booleans. Division answers REAL_DIV
// even for integers. An operator already typed can still change, as OP_INTEGER_PLUS on domain 3
// gives REAL_PLUS. Domain 0 has no common rule: OP_GEN_MIN takes it as integer, OP_GEN_ABS refuses
// it. OP_SEPARATION, OP_ACTION_SEPARATION, OP_FOR_ALL and OP_FOR_ANY accept each domain tried and
// leave it unchanged.
const RESOLUTION_ROW RESOLUTIONS[] = {
    {&OP_GEN_PLUS, {"-", "-", "INTEGER_PLUS/2", "INTEGER_PLUS/2", "REAL_PLUS/3", "-", "-", "-"}},
    {&OP_INTEGER_PLUS, {"-", "-", "INTEGER_PLUS/2", "INTEGER_PLUS/2", "REAL_PLUS/3", "-", "-", "-"}},
    {&OP_GEN_MINUS, {"-", "-", "INTEGER_MINUS/2", "INTEGER_MINUS/2", "REAL_MINUS/3", "-", "-", "-"}},
    {&OP_GEN_MUL, {"-", "-", "INTEGER_MUL/2", "INTEGER_MUL/2", "REAL_MUL/3", "-", "-", "-"}},
    {&OP_GEN_UNARY_MINUS,
     {"-", "-", "INTEGER_UNARY_MINUS/2", "INTEGER_UNARY_MINUS/2", "REAL_UNARY_MINUS/3", "-", "-", "-"}},
    {&OP_GEN_ABS, {"-", "-", "INTEGER_ABS/2", "INTEGER_ABS/2", "REAL_ABS/3", "-", "-", "-"}},
    {&OP_GEN_PRODUCT, {"-", "-", "INTEGER_PRODUCT/2", "INTEGER_PRODUCT/2", "REAL_PRODUCT/3", "-", "-", "-"}},
    {&OP_GEN_SUM, {"-", "-", "INTEGER_SUM/2", "INTEGER_SUM/2", "REAL_SUM/3", "-", "-", "-"}},
    {&OP_GEN_MAXIMUM, {"-", "-", "INTEGER_MAXIMUM/2", "INTEGER_MAXIMUM/2", "REAL_MAXIMUM/3", "-", "-", "-"}},
    {&OP_GEN_MINIMUM, {"-", "-", "INTEGER_MINIMUM/2", "INTEGER_MINIMUM/2", "REAL_MINIMUM/3", "-", "-", "-"}},
    {&OP_GEN_MIN, {"-", "INTEGER_MIN/2", "INTEGER_MIN/2", "INTEGER_MIN/2", "REAL_MIN/3", "-", "-", "-"}},
    {&OP_GEN_MAX, {"-", "INTEGER_MAX/2", "INTEGER_MAX/2", "INTEGER_MAX/2", "REAL_MAX/3", "-", "-", "-"}},
    {&OP_GEN_DIV, {"-", "-", "REAL_DIV/3", "REAL_DIV/3", "REAL_DIV/3", "-", "-", "-"}},
    {&OP_REAL_DIV, {"-", "-", "REAL_DIV/3", "REAL_DIV/3", "REAL_DIV/3", "-", "-", "-"}},
    {&OP_REAL_POWER, {"-", "-", "REAL_POWER/3", "REAL_POWER/3", "REAL_POWER/3", "-", "-", "-"}},
    {&OP_INTEGER_MODULO, {"-", "-", "INTEGER_MODULO/2", "INTEGER_MODULO/2", "-", "-", "-", "-"}},
    {&OP_GEN_EQUAL,
     {"-", "-", "BOOLEAN_EQUAL/1", "INTEGER_EQUAL/2", "REAL_EQUAL/3", "OBJECT_EQUAL/4", "SYMBOL_EQUAL/5", "-"}},
    {&OP_GEN_NOT_EQUAL,
     {"-", "-", "BOOLEAN_NOT_EQUAL/1", "INTEGER_NOT_EQUAL/2", "REAL_NOT_EQUAL/3", "OBJECT_NOT_EQUAL/4",
      "SYMBOL_NOT_EQUAL/5", "-"}},
    {&OP_GEN_GREATER, {"-", "-", "-", "INTEGER_GREATER/2", "REAL_GREATER/3", "-", "-", "-"}},
    {&OP_GEN_GREATER_OR_EQ, {"-", "-", "-", "INTEGER_GREATER_OR_EQ/2", "REAL_GREATER_OR_EQ/3", "-", "-", "-"}},
    {&OP_GEN_LESS, {"-", "-", "-", "INTEGER_LESS/2", "REAL_LESS/3", "-", "-", "-"}},
    {&OP_GEN_LESS_OR_EQ, {"-", "-", "-", "INTEGER_LESS_OR_EQ/2", "REAL_LESS_OR_EQ/3", "-", "-", "-"}},
    {&OP_BOOLEAN_AND, {"-", "-", "BOOLEAN_AND/1", "-", "-", "-", "-", "-"}},
    {&OP_BOOLEAN_OR, {"-", "-", "BOOLEAN_OR/1", "-", "-", "-", "-", "-"}},
    {&OP_IT_EXISTS, {"-", "-", "IT_EXISTS/1", "-", "-", "-", "-", "-"}},
    {&OP_BOOL_SEPARATION, {"-", "-", "BOOL_SEPARATION/1", "-", "-", "-", "-", "-"}},
    {&OP_FAILURE, {"-", "-", "-", "-", "-", "FAILURE/4", "-", "-"}},
    {&OP_WORKING, {"-", "-", "-", "-", "-", "WORKING/4", "-", "-"}},
    {&OP_BOOLEAN_NOT, {"-", "BOOLEAN_NOT/1", "BOOLEAN_NOT/1", "-", "-", "-", "-", "-"}},
    {&OP_INTEGER_FACT, {"-", "INTEGER_FACT/2", "INTEGER_FACT/2", "INTEGER_FACT/2", "-", "-", "-", "-"}},
    {&OP_REAL_SINUS, {"-", "REAL_SINUS/3", "REAL_SINUS/3", "REAL_SINUS/3", "REAL_SINUS/3", "-", "-", "-"}},
    {&OP_REAL_NINT, {"-", "REAL_NINT/3", "REAL_NINT/3", "REAL_NINT/3", "REAL_NINT/3", "-", "-", "-"}},
    {&OP_RND_BETA, {"-", "RND_BETA/3", "RND_BETA/3", "RND_BETA/3", "RND_BETA/3", "-", "-", "-"}},
    {&OP_CARDINAL, {"-", "CARDINAL/0", "-", "-", "-", "-", "-", "-"}},
    {&OP_RAND, {"-", "RAND/0", "-", "-", "-", "-", "-", "-"}},
    {&OP_SEPARATION,
     {"SEPARATION/-1", "SEPARATION/0", "SEPARATION/1", "SEPARATION/2", "SEPARATION/3", "SEPARATION/4",
      "SEPARATION/5", "SEPARATION/6"}},
    {&OP_ACTION_SEPARATION,
     {"ACTION_SEPARATION/-1", "ACTION_SEPARATION/0", "ACTION_SEPARATION/1", "ACTION_SEPARATION/2",
      "ACTION_SEPARATION/3", "ACTION_SEPARATION/4", "ACTION_SEPARATION/5", "ACTION_SEPARATION/6"}},
    {&OP_FOR_ALL,
     {"FOR_ALL/-1", "FOR_ALL/0", "FOR_ALL/1", "FOR_ALL/2", "FOR_ALL/3", "FOR_ALL/4", "FOR_ALL/5", "FOR_ALL/6"}},
    {&OP_FOR_ANY,
     {"FOR_ANY/-1", "FOR_ANY/0", "FOR_ANY/1", "FOR_ANY/2", "FOR_ANY/3", "FOR_ANY/4", "FOR_ANY/5", "FOR_ANY/6"}},
};

// The typed operator and resulting domain of `op` for `domain`, as "NAME/d" or "-".
std::string resolve(const VRL1_OPERATOR* op, int domain) {
  // Stays null when the operator belongs to none of the three classes below. The domain is then
  // unchanged as well, so the returned text names it and the mistake shows in the failure message.
  const VRL1_OPERATOR* typed = nullptr;
  // typed_operator both reads and rewrites the domain: it enters as the operand's and leaves as
  // the one the operator settled on. Since resolve takes its parameter by value, the caller's loop
  // counter is not disturbed.
  if (auto unary = dynamic_cast<const VOP_UNARY_COMPUTATION*>(op))
    typed = unary->typed_operator(domain);
  else if (auto quantifier = dynamic_cast<const VOP_ALIAS_AND_EXPR*>(op))
    typed = quantifier->typed_operator(domain);
  else if (auto binary = dynamic_cast<const VOP_BINARY_COMPUTATION*>(op))
    typed = binary->typed_operator(domain);
  // A refusal has two parts, a null operator and a domain set to -1. If only the pointer is null,
  // the text becomes something like "- but domain 2" and cannot match the plain dash in the table.
  if (!typed) return domain == -1 ? "-" : "- but domain " + std::to_string(domain);
  // Prints the domain as it stands after the call: OP_GEN_PLUS asked about 1 gives INTEGER_PLUS/2,
  // not INTEGER_PLUS/1.
  return std::string(typed->traits().name) + "/" + std::to_string(domain);
}

// Domains -1 to 6 fall on cells 0 to 7, so a row needs its eight texts. A cell left out would be a
// null pointer, which must not be compared with a std::string.
TEST(OperatorCatalogue, GenericToTypedResolution) {
  for (const RESOLUTION_ROW& row : RESOLUTIONS)
    for (int domain = -1; domain <= 6; ++domain)
      EXPECT_EQ(resolve(row.op, domain), row.cells[domain + 1]) << name_of(row.op) << " on domain " << domain;
}

// Unlike the resolutions above, this one is a static function that needs no instance, and it has
// no refusal: a domain other than 1, 2 or 3 gives OP_SYMBOL_IF, even -1 or 9.
TEST(OperatorCatalogue, TypedIfByResultDomain) {
  EXPECT_EQ(VOP_GEN_IF::typed_operator(1), &OP_BOOLEAN_IF);
  EXPECT_EQ(VOP_GEN_IF::typed_operator(2), &OP_INTEGER_IF);
  EXPECT_EQ(VOP_GEN_IF::typed_operator(3), &OP_REAL_IF);
  for (int other : {-1, 0, 4, 5, 9}) EXPECT_EQ(VOP_GEN_IF::typed_operator(other), &OP_SYMBOL_IF) << other;
}

// Calls the typed operators directly on values, without any expression table. Integer arithmetic
// wraps silently to 32 bits, whereas the real operations return a value together with a status, so
// a caller has to look at the status before using the value.
TEST(OperatorCatalogue, OperationsOfTypedOperators) {
  constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(OP_INTEGER_PLUS.integer_operation(MAX, 1), MIN);  // 32-bit wrap-around
  // The same wrap in the other direction: one below the smallest 32-bit integer is the largest.
  EXPECT_EQ(OP_INTEGER_MINUS.integer_operation(MIN, 1), MAX);
  // The product is 2 to the power 32, whose low 32 bits are zero, so nothing of it remains.
  EXPECT_EQ(OP_INTEGER_MUL.integer_operation(65536, 65536), 0);
  EXPECT_EQ(OP_INTEGER_MUL.integer_operation(-3, 7), -21);
  EXPECT_DOUBLE_EQ(OP_REAL_MINUS.real_operation(1.5, 4.0).value, -2.5);
  EXPECT_DOUBLE_EQ(OP_REAL_DIV.real_operation(1.0, 2.0).value, 0.5);
  // A zero divisor is reported through the status; the value that comes with it is not checked
  // here.
  EXPECT_EQ(OP_REAL_DIV.real_operation(1.0, 0.0).status, NUMERIC_STATUS::division_by_zero);
  // The exact product, 1e600, is beyond the largest double, about 1.8e308, and must be reported as
  // an overflow instead of passing as an infinity.
  EXPECT_EQ(OP_REAL_MUL.real_operation(1e300, 1e300).status, NUMERIC_STATUS::real_overflow);
  EXPECT_EQ(OP_INTEGER_MODULO.integer_operation(7, 2), 0);
  EXPECT_TRUE(OP_REAL_LESS.real_operation(0.5, 1.0));
  // Shows that the comparison is signed: read as unsigned, -1 would be the largest value and the
  // answer would be true.
  EXPECT_FALSE(OP_INTEGER_GREATER_OR_EQ.integer_operation(-1, 0));
  EXPECT_FALSE(OP_REAL_EQUAL.real_operation(1.0, 0.9999999));  // exact
  // Symbols and objects are compared by their numbers, so neither check needs a pool or a table.
  EXPECT_TRUE(OP_SYMBOL_NOT_EQUAL.symbol_operation(3, 4));
  EXPECT_TRUE(OP_OBJECT_EQUAL.object_operation(5, 5));
  EXPECT_FALSE(OP_BOOLEAN_AND.boolean_operation(true, false));
  EXPECT_TRUE(OP_BOOLEAN_OR.boolean_operation(false, true));
}

// Covers the case where the left operand is the neutral constant and only x remains. 0 + x is x
// itself, 0 - x becomes a unary minus, 1 / x has to stay a quotient, and 1 to the power x is 1
// without looking at x.
TEST(OperatorCatalogue, NeutralLeftResults) {
  VRL1_EXPRESSION_TAB table(11);
  // An unresolved node is enough as the operand, since the results are compared by node number and
  // x is never evaluated.
  NODE_NUMBER x = OP_UNRESOLVED_ANY.make_node(table, 1000, 0);
  EXPECT_EQ(OP_INTEGER_PLUS.neutral_left_result(table, x), x);
  // The expected node is built by a separate call, so the two numbers agree only if the table
  // gives equal nodes one number. The same holds for the real minus and the quotient below.
  EXPECT_EQ(OP_INTEGER_MINUS.neutral_left_result(table, x), OP_INTEGER_UNARY_MINUS.make_node(table, x));
  EXPECT_EQ(OP_REAL_MINUS.neutral_left_result(table, x), OP_REAL_UNARY_MINUS.make_node(table, x));
  // Nothing is simplified here: the result is a full division node with the constant 1.0 put back
  // on the left.
  EXPECT_EQ(OP_REAL_DIV.neutral_left_result(table, x), OP_REAL_DIV.make_node(table, CN_REAL1, x));
  EXPECT_EQ(OP_REAL_POWER.neutral_left_result(table, x), CN_REAL1);
  EXPECT_EQ(OP_INTEGER_MODULO.neutral_left_result(table, x), CN_REAL1);
}

}  // namespace
