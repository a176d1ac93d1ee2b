// compiled_model_compare.h: expects two compiled models to hold the same sections.
#ifndef VRL_TESTS_PROCESSOR_COMPILED_MODEL_COMPARE_H
#define VRL_TESTS_PROCESSOR_COMPILED_MODEL_COMPARE_H

#include <gtest/gtest.h>

#include "order0/compiled_model.h"

/// Every section but the pool and the simulation's two, record by record.
inline void expect_same_sections(const COMPILED_MODEL& actual, const COMPILED_MODEL& expected) {
  EXPECT_EQ(actual.objects, expected.objects);
  EXPECT_EQ(actual.named_lists, expected.named_lists);
  EXPECT_EQ(actual.stages, expected.stages);
  EXPECT_EQ(actual.systems, expected.systems);
  EXPECT_EQ(actual.equations, expected.equations);
  EXPECT_EQ(actual.inter_rules, expected.inter_rules);
  EXPECT_EQ(actual.occ_rules, expected.occ_rules);
  EXPECT_EQ(actual.groups, expected.groups);
  EXPECT_EQ(actual.group_sets, expected.group_sets);
  EXPECT_TRUE(actual.expressions.actions().equals(expected.expressions.actions()));
  ASSERT_EQ(actual.expressions.count(), expected.expressions.count());
  for (std::uint32_t k = 1; k <= actual.expressions.count(); ++k)
    EXPECT_EQ(actual.expressions.node(k), expected.expressions.node(k)) << "node " << k;
}

#endif
