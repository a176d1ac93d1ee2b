// compiled_model_test.cpp: the compiled model file as the instantiation's builder writes it,
// its group tables and lookups, and the loader's refusal of damaged or hostile files.
#include "order0/compiled_model_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "compiled_model_compare.h"
#include "file_bytes.h"
#include "scratch_dir.h"
#include "utils/binfile.h"

namespace {

// Rebuilds a signed 32-bit word from four bytes stored low byte first. The loop starts at the
// highest byte and shifts, so 0E 00 00 00 gives 14. The cast to unsigned char keeps a byte such as
// 0xF0 from being sign-extended over the bits already gathered. The caller must see to it that
// offset + 3 lies inside the string.
std::int32_t word_at(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return static_cast<std::int32_t>(value);
}

// The inverse of word_at: stores a word low byte first over four bytes already present, so
// 0x7FFFFFF0 becomes F0 FF FF 7F. The string keeps its length, so the other sections stay where
// the header places them.
void put_word(std::string& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A builder holding one object o {b boolean, x real = 1.5, s symbol 'on'}, a system S,
// a stage with a rule, an occurrence rule with an action, groups and an equation.
class Builder : public testing::Test {
 protected:
  // Items refer to each other by numbers that start at 1 and follow the order of the calls here.
  // The expressions become 1 (1.5), 2 (b of o) and 3 (0.25), and x is attribute 2 of object 1.
  // Tests below damage items by these numbers, so a new expression or attribute belongs after the
  // present ones.
  void SetUp() override {
    builder.init_groups(id("TOUT"), id("SANS_NOM"));
    std::uint32_t o = builder.add_object(id("o"), id("Pump"), id("a pump"));
    RIR_ATTRIBUTE b{id("b"), 0, 0, RIR_ATTRIBUTE::make_flags(true, true, OD_BOOLEAN, 4, true), {}};
    builder.add_attribute(o, b);
    std::uint32_t value = builder.expressions.add(VRL_EXPR(OC_REAL_OPERAND, VRL_OPERAND::real_constant(1.5)));
    builder.add_attribute(o, {id("x"), id("flow"), value, RIR_ATTRIBUTE::make_flags(false, false, OD_REAL, 1, false), {}});
    builder.add_attribute(o, {id("s"), 0, 0, RIR_ATTRIBUTE::make_flags(false, false, OD_SYMBOL, 4, false),
                              {id("on"), id("off")}});
    builder.add_system(id("S"), 0);
    // A node of code 0 that reads attribute 1 of object 1, which is b. The stage and rule r share
    // it as their condition, and the loaded stage prints it as b(o).
    std::uint32_t condition = builder.expressions.add(VRL_EXPR(0, VRL_OPERAND::attribute(1, 1)));
    builder.stages.push_back({condition, 0, 0, {id("e")}, {1}});
    // Nature 2 solves the system numbered in the last field, here S. The action is number 1 and
    // sits at index 1, because index 0 of the list is taken before this push.
    builder.expressions.actions().push_back({2, 0, 0, 1});
    builder.inter_rules.push_back({{id("r"), id("o"), 0, 1, condition}, {1}, {}});
    RIR_LIST set;
    builder.add_group(id("G"), id("a group"));
    // G (3) is added before TOUT (2), yet the set ends as {2, 3}: add_group_to_set keeps the
    // numbers ascending, and the loader refuses a set stored as {3, 2}.
    ASSERT_TRUE(builder.add_group_to_set(set, id("G")));
    ASSERT_TRUE(builder.add_group_to_set(set, id("TOUT")));
    std::uint32_t law = builder.expressions.add(VRL_EXPR(OC_REAL_OPERAND, VRL_OPERAND::real_constant(0.25)));
    // The set found or added here is number 2, since init_groups already made set 1. The rule has
    // law 2, and its single alternative takes expression 3 as parameter and runs action 1.
    builder.occ_rules.push_back({{id("d"), id("o"), 0, builder.find_or_add_set(set), 0}, 2, {{id("t"), 0, 2, {law}, {1}}}});
    builder.equations.push_back({id("q"), id("o"), 0, 1, 0, value, {{1, 2, value}}});
    // Closes the chain from a rule to action 1, system 1 and equation 1. A number one too high at
    // a link, such as equation 2, names nothing and must be refused on loading.
    builder.systems[0].equations.push_back(1);
  }

  // Interning the same text again gives the same number, so a test can compare a stored name with
  // id() of its text.
  std::uint32_t id(const char* text) { return names.intern(text); }

  // Writes the model to model.rir in the scratch folder and returns the bytes. The file is closed
  // before it is read back, so buffered output has reached it. It also stays in the folder, where
  // a test can load it by the same path.
  std::string written() {
    std::string path = dir.file("model.rir");
    BINFILE file;
    EXPECT_NE(file.open(path, std::ios::out | std::ios::binary | std::ios::trunc), nullptr);
    EXPECT_TRUE(builder.write(file));
    file.close();
    return read_bytes(path);
  }

  SCRATCH_DIR dir;
  // Declared before the builder, which is constructed on this pool; members are destroyed in
  // reverse order, so the pool outlives it.
  SYMBOL_POOL names;
  COMPILED_MODEL_BUILDER builder{names};
};

TEST_F(Builder, GroupTablesAndLookups) {
  ASSERT_EQ(builder.groups.size(), 3u);
  EXPECT_EQ(builder.groups[0].name, id("SANS_NOM"));  // group 1: rules without a group
  EXPECT_EQ(builder.groups[1].name, id("TOUT"));
  EXPECT_EQ(builder.group_sets[0], (RIR_LIST{1, 2}));
  EXPECT_EQ(builder.group_sets[1], (RIR_LIST{2, 3}));
  // A group also lists the sets that hold it: TOUT (2) is in {1, 2} and {2, 3}, G (3) in the
  // second alone.
  EXPECT_EQ(builder.groups[1].sets, (RIR_LIST{1, 2}));
  EXPECT_EQ(builder.groups[2].sets, (RIR_LIST{2}));
  // An empty list means a rule without a group and gives set 1. A set already stored is found
  // again instead of being added, so the count stays at 2.
  EXPECT_EQ(builder.find_or_add_set({}), 1u);
  EXPECT_EQ(builder.find_or_add_set({2, 3}), 2u);
  EXPECT_EQ(builder.group_sets.size(), 2u);
  // A group already in the set and an unknown name both give false and leave the set as it was. A
  // new member goes to its sorted place, so 1 lands before 2.
  RIR_LIST set{2};
  EXPECT_FALSE(builder.add_group_to_set(set, id("TOUT")));
  EXPECT_FALSE(builder.add_group_to_set(set, id("nothing")));
  EXPECT_TRUE(builder.add_group_to_set(set, id("SANS_NOM")));
  EXPECT_EQ(set, (RIR_LIST{1, 2}));
  EXPECT_EQ(builder.object_number(id("o")), 1u);
  // These lookups answer 0 for not found, a value that stays free because numbering starts at 1.
  EXPECT_EQ(builder.object_number(id("p")), 0u);
  EXPECT_EQ(builder.attribute_index(1, id("s")), 3u);
  EXPECT_EQ(builder.attribute_index(2, id("s")), 0u);
  EXPECT_EQ(builder.system_number(id("S")), 1u);
  EXPECT_EQ(builder.find_list_containing(id("e")), 1u);
  EXPECT_EQ(builder.find_list_containing(id("f")), 0u);
}

TEST_F(Builder, AttributeFlags) {
  // Kind 4, boolean, variable, reinitialised and mutable: 1 + 2 + 8 + 192.
  const RIR_ATTRIBUTE& b = builder.objects[0].attributes[0];
  EXPECT_EQ(b.flags, 203);
  EXPECT_EQ(b.kind(), 4);
  EXPECT_TRUE(b.is_mutable());
  EXPECT_TRUE(b.reinitialised());
  EXPECT_TRUE(b.variable());
  EXPECT_EQ(b.domain(), OD_BOOLEAN);
  // The kind is held as kind minus one, times 64: kind 4 gives 192 above and kind 2 gives 64 here,
  // next to 24 for the symbol domain.
  EXPECT_EQ(RIR_ATTRIBUTE::make_flags(false, false, OD_SYMBOL, 2, false), 64 + 24);
  // Attribute 2, x, was built without the variable flag; marking it assigned sets that flag.
  builder.mark_assigned(1, 2);
  EXPECT_TRUE(builder.attribute(1, 2)->variable());
  EXPECT_EQ(builder.attribute(1, 9), nullptr);
}

TEST_F(Builder, TheInstantiationWritesEverySectionInItsOrder) {
  std::string bytes = written();
  ASSERT_GE(bytes.size(), RIR_HEADER_SIZE);
  EXPECT_EQ(word_at(bytes, 0), 3);
  EXPECT_EQ(word_at(bytes, 4), 2);
  EXPECT_EQ(word_at(bytes, 8), 2);
  EXPECT_EQ(word_at(bytes, 12), 14);
  // After four header words comes a pair for each of the 14 sections, an offset and then a length,
  // eight bytes in all. Section 2 thus has its offset at byte 32 and its length at byte 36, and
  // the first section starts at 16 + 14 * 8 = 128.
  auto offset = [&](int k) { return static_cast<std::uint32_t>(word_at(bytes, 16 + 8 * k)); };
  auto length = [&](int k) { return static_cast<std::uint32_t>(word_at(bytes, 20 + 8 * k)); };
  EXPECT_EQ(offset(0), 128u);
  EXPECT_EQ(length(0), 0u);
  // Sections 4, 5 and 12 are a single 0; the sections follow each other without gaps.
  for (int k : {4, 5, 12}) {
    EXPECT_EQ(length(k), 4u) << k;
    EXPECT_EQ(word_at(bytes, offset(k)), 0) << k;
  }
  // Walks the sections in the order they are written, which is not the order of their numbers in
  // the header. Each must start where the previous one ended, and the last must end with the file.
  // An empty section such as 0 does not move the position.
  std::uint32_t next = 128;
  for (int k : COMPILED_MODEL::INSTANTIATION_ORDER) {
    EXPECT_EQ(offset(k), next) << k;
    next += length(k);
  }
  EXPECT_EQ(next, bytes.size());

  COMPILED_MODEL read;
  ASSERT_TRUE(read.read(dir.file("model.rir").c_str())) << read.refusal();
  expect_same_sections(read, builder);
  EXPECT_EQ(read.simulation_data, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(read.simulation_records, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  // The number of the description is looked up in the loaded model's own pool, not in the
  // fixture's names.
  EXPECT_STREQ(read.pool().text(read.objects[0].description), "a pump");
  EXPECT_EQ(read.expressions.text(read.stages[0].condition), "b(o)");
}

TEST_F(Builder, AStreamThatCannotBeWrittenFailsTheWrite) {
  // This stream is never opened, so the write has nowhere to go and must report it through its
  // result.
  BINFILE closed;
  EXPECT_FALSE(builder.write(closed));
}

TEST(CompiledModel, AModelWithoutExpressionsHasAFourByteSectionOne) {
  SCRATCH_DIR dir;
  SYMBOL_POOL names;
  COMPILED_MODEL_BUILDER builder(names);
  builder.init_groups(names.intern("TOUT"), names.intern("SANS_NOM"));
  BINFILE file;
  ASSERT_NE(file.open(dir.file("m.rir"), std::ios::out | std::ios::binary | std::ios::trunc), nullptr);
  ASSERT_TRUE(builder.write(file));
  file.close();
  std::string bytes = read_bytes(dir.file("m.rir"));
  // The length of section 1 is at byte 28 and its offset at byte 24. Its four bytes are the node
  // count, 0.
  EXPECT_EQ(word_at(bytes, 20 + 8 * 1), 4);
  EXPECT_EQ(word_at(bytes, word_at(bytes, 16 + 8 * 1)), 0);
  // A section count other than 14 is not read: the file still loads.
  put_word(bytes, 12, 99);
  write_bytes(dir.file("m.rir"), bytes);
  COMPILED_MODEL read;
  EXPECT_TRUE(read.read(dir.file("m.rir").c_str())) << read.refusal();
  EXPECT_EQ(read.groups.size(), 2u);
}

// Damaged files: the loader refuses them with a reason and leaves the model empty.
class DamagedFiles : public Builder {
 protected:
  // Loads the bytes into a new model and checks the whole contract of a refusal: false, a reason,
  // and no objects or expressions left. The last two matter when the damage lies behind sections
  // that were already read. The trace puts the name of the case into a failure message.
  void expect_refused(const std::string& bytes, const char* what) {
    SCOPED_TRACE(what);
    write_bytes(dir.file("damaged.rir"), bytes);
    COMPILED_MODEL read;
    EXPECT_FALSE(read.read(dir.file("damaged.rir").c_str()));
    EXPECT_FALSE(read.refusal().empty());
    EXPECT_TRUE(read.objects.empty());
    EXPECT_EQ(read.expressions.count(), 0u);
  }
};

TEST_F(DamagedFiles, EveryTruncationIsRefused) {
  std::string bytes = written();
  // Runs from an empty file to one byte short of the whole. Sizes below 128 cut the header itself;
  // the full size is left out because that file loads.
  for (std::size_t size = 0; size < bytes.size(); ++size)
    expect_refused(bytes.substr(0, size), ("cut at " + std::to_string(size)).c_str());
  COMPILED_MODEL read;
  EXPECT_FALSE(read.read(dir.file("nothing.rir").c_str()));
}

TEST_F(DamagedFiles, HostileHeadersAndCounts) {
  const std::string good = written();
  // Offsets come from the undamaged bytes, so a case can aim at a field inside a section. For
  // example, offset(1) is the node count and offset(1) + 4 the first byte behind it, which one
  // case sets to 100.
  auto offset = [&](int k) { return static_cast<std::uint32_t>(word_at(good, 16 + 8 * k)); };
  struct CASE {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"not 3 2 2", [](std::string& b) { put_word(b, 8, 3); }},
      {"a section beyond the file", [&](std::string& b) { put_word(b, 16 + 8 * 6, 0x7FFFFFF0); }},
      {"a section inside the header", [&](std::string& b) { put_word(b, 16 + 8 * 6, 8); }},
      {"a section length that does not match", [&](std::string& b) { put_word(b, 20 + 8 * 7, word_at(b, 20 + 8 * 7) - 4); }},
      {"a huge object count", [&](std::string& b) { put_word(b, offset(6), 0x7FFFFFFF); }},
      {"a huge node count", [&](std::string& b) { put_word(b, offset(1), 0xFFFFFFFF); }},
      {"a huge list count", [&](std::string& b) { put_word(b, offset(11) + 4, 0x40000000); }},
      {"a huge pool text", [&](std::string& b) { put_word(b, offset(13), 0xFFFFFFF0); }},
      {"a huge pool bucket count",
       [&](std::string& b) { put_word(b, offset(13) + 8 + static_cast<std::uint32_t>(word_at(b, offset(13))) - 4, 0xFFFFFFFF); }},
      {"a node code out of the catalogue", [&](std::string& b) { b[offset(1) + 4] = static_cast<char>(100); }},
  };
  for (const CASE& c : cases) {
    // Each case starts from a fresh copy, so a refusal is due to its own damage and not to that of
    // an earlier case.
    std::string bytes = good;
    c.damage(bytes);
    expect_refused(bytes, c.what);
  }
}

TEST_F(DamagedFiles, ReferencesToNothingAreRefused) {
  struct CASE {
    const char* what;
    // Changes the model before it is written, so the file is well formed in its header and lengths
    // and the loader has to find the wrong reference itself.
    std::function<void(COMPILED_MODEL_BUILDER&)> damage;
  } cases[] = {
      {"a node refers to a later node",
       [](COMPILED_MODEL_BUILDER& m) { m.expressions.node(1) = VRL_EXPR(40, VRL_OPERAND::sub_expression(2)); }},
      {"a node refers to itself",
       [](COMPILED_MODEL_BUILDER& m) { m.expressions.node(2) = VRL_EXPR(7, VRL_OPERAND::sub_expression(2)); }},
      {"an attribute reference beyond the object",
       [](COMPILED_MODEL_BUILDER& m) { m.expressions.node(2).first = VRL_OPERAND::attribute(1, 9); }},
      {"an attribute of a missing object", [](COMPILED_MODEL_BUILDER& m) { m.expressions.node(2).first = VRL_OPERAND::attribute(2, 1); }},
      {"a symbol outside the pool",
       [](COMPILED_MODEL_BUILDER& m) { m.expressions.add(VRL_EXPR(60, VRL_OPERAND::symbol_constant(900000))); }},
      {"an action of an unknown nature", [](COMPILED_MODEL_BUILDER& m) { m.expressions.actions().at(1).nature = 3; }},
      {"an action solving a missing system", [](COMPILED_MODEL_BUILDER& m) { m.expressions.actions().at(1).value = 2; }},
      {"a rule running a missing action", [](COMPILED_MODEL_BUILDER& m) { m.inter_rules[0].then_actions = {7}; }},
      {"a stage naming a missing rule", [](COMPILED_MODEL_BUILDER& m) { m.stages[0].rules = {2}; }},
      {"a group set out of order", [](COMPILED_MODEL_BUILDER& m) { m.group_sets[1] = {3, 2}; }},
      {"a group set naming a missing group", [](COMPILED_MODEL_BUILDER& m) { m.group_sets[1] = {2, 4}; }},
      {"a rule in a missing group set", [](COMPILED_MODEL_BUILDER& m) { m.occ_rules[0].group_set = 3; }},
      {"an unknown law", [](COMPILED_MODEL_BUILDER& m) { m.occ_rules[0].law = 40; }},
      {"a rule without transition", [](COMPILED_MODEL_BUILDER& m) { m.occ_rules[0].alternatives.clear(); }},
      {"a parameter that is no expression", [](COMPILED_MODEL_BUILDER& m) { m.occ_rules[0].alternatives[0].parameters = {0}; }},
      {"an attribute of the object domain",
       [](COMPILED_MODEL_BUILDER& m) { m.objects[0].attributes[1].flags = RIR_ATTRIBUTE::make_flags(false, false, 4, 1, false); }},
      {"an initial value that is no expression", [](COMPILED_MODEL_BUILDER& m) { m.objects[0].attributes[1].value = 99; }},
      {"an interface to a missing object", [](COMPILED_MODEL_BUILDER& m) { m.objects[0].interfaces.push_back({0, {2}}); }},
      {"an equation term of a missing attribute", [](COMPILED_MODEL_BUILDER& m) { m.equations[0].terms[0].attribute = 4; }},
      {"a system naming a missing equation", [](COMPILED_MODEL_BUILDER& m) { m.systems[0].equations = {2}; }},
  };
  for (const CASE& c : cases) {
    // Built on the same pool as the fixture's builder, so the name numbers in the copied tables
    // keep their meaning.
    COMPILED_MODEL_BUILDER damaged(names);
    damaged.objects = builder.objects;
    damaged.stages = builder.stages;
    damaged.inter_rules = builder.inter_rules;
    damaged.occ_rules = builder.occ_rules;
    damaged.groups = builder.groups;
    damaged.group_sets = builder.group_sets;
    damaged.systems = builder.systems;
    damaged.equations = builder.equations;
    // Adding the nodes in ascending order gives each its old number, which the references between
    // nodes and from the tables rely on. A node may refer only to lower numbers, which rules out
    // cycles.
    for (std::uint32_t k = 1; k <= builder.expressions.count(); ++k) damaged.expressions.add(builder.expressions.node(k));
    damaged.expressions.actions() = builder.expressions.actions();
    c.damage(damaged);
    BINFILE file;
    ASSERT_NE(file.open(dir.file("damaged.rir"), std::ios::out | std::ios::binary | std::ios::trunc), nullptr);
    damaged.write(file);
    file.close();
    expect_refused(read_bytes(dir.file("damaged.rir")), c.what);
  }
}

TEST_F(DamagedFiles, ExpressionsDeeperThanTheLimitAreRefused) {
  // Tries both sides of the limit: the limit itself must load, one more must not.
  for (std::uint32_t depth : {MAX_COMPILED_DEPTH, MAX_COMPILED_DEPTH + 1}) {
    SYMBOL_POOL pool;
    COMPILED_MODEL_BUILDER chain(pool);
    chain.add_object(pool.intern("o"), 0, 0);
    chain.expressions.add(VRL_EXPR(OC_REAL_OPERAND, VRL_OPERAND::real_constant(1.0)));
    // Node k + 1 negates node k, so the number of a node equals its depth. With depth 3 the nodes
    // are the constant 1, 2 over 1, and 3 over 2.
    for (std::uint32_t k = 1; k < depth; ++k) chain.expressions.add(VRL_EXPR(40, VRL_OPERAND::sub_expression(k)));
    // The initial value is the last node, so the attribute holds the whole chain.
    chain.objects[0].attributes.push_back({pool.intern("a"), 0, depth, RIR_ATTRIBUTE::make_flags(0, 0, OD_REAL, 4, 0), {}});
    BINFILE file;
    ASSERT_NE(file.open(dir.file("deep.rir"), std::ios::out | std::ios::binary | std::ios::trunc), nullptr);
    ASSERT_TRUE(chain.write(file));
    file.close();
    COMPILED_MODEL read;
    EXPECT_EQ(read.read(dir.file("deep.rir").c_str()), depth == MAX_COMPILED_DEPTH) << depth;
    // The refusal names the node and the limit.
    if (depth > MAX_COMPILED_DEPTH) {
      EXPECT_STREQ(read.refusal().id, "VRL_rir_node_too_deep");
      // Every earlier node is within the limit, so the one reported is the last, whose number is
      // the depth.
      EXPECT_EQ(read.refusal().first, depth);
      EXPECT_EQ(read.refusal().second, MAX_COMPILED_DEPTH);
    }
    // Printing the deepest expression fits the stack.
    if (depth == MAX_COMPILED_DEPTH) {
      // Each negation adds three characters to the one of the constant: a depth of 3 would print 3
      // * 2 + 1 = 7.
      EXPECT_EQ(read.expressions.text(depth).size(), 3 * (depth - 1) + 1);
    }
  }
}

TEST_F(DamagedFiles, NoSingleByteChangeCrashesTheLoader) {
  const std::string good = written();
  for (std::size_t at = 0; at < good.size(); ++at) {
    // Tries a zero byte, the largest positive signed byte and all bits set at each position. As
    // the top byte of a count or offset these give a small, a huge positive and a negative or huge
    // unsigned value.
    for (unsigned char value : {0x00, 0x7F, 0xFF}) {
      std::string bytes = good;
      bytes[at] = static_cast<char>(value);
      write_bytes(dir.file("changed.rir"), bytes);
      COMPILED_MODEL read;
      // A changed byte may be harmless, for instance in a text, or equal to the old one, so
      // loading may succeed. The contents are checked only on a refusal, which needs a reason and
      // an empty model.
      if (!read.read(dir.file("changed.rir").c_str())) {
        EXPECT_FALSE(read.refusal().empty());
        EXPECT_TRUE(read.objects.empty());
      }
    }
  }
}

}  // namespace
