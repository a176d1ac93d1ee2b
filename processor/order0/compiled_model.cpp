// compiled_model.cpp: writing the sections of a compiled model and reading a file back
// with every count and reference checked.
#include "order0/compiled_model.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "utils/binfile.h"
#include "utils/file_names.h"

namespace {

// Written first in each header by RIR_SECTION_TABLE::write() and compared word by word in
// read_rir_header(), so changing a value here makes every file already written unreadable.
constexpr std::int32_t MAGIC[3] = {3, 2, 2};
/// Bucket counts above this are refused: the pool allocates one word per bucket.
constexpr std::uint32_t MAX_POOL_BUCKETS = 1u << 20;

// SECTION_READER::list() reads this layout back. An empty list still takes 4 bytes for its count,
// which is why the minimum record sizes given to count() include 4 for each list.
void write_list(BINFILE& file, const RIR_LIST& list) {
  file.write_int(static_cast<std::uint32_t>(list.size()));
  for (std::uint32_t value : list) file.write_int(value);
}

/// Reads the content of one section, never past its length.
class SECTION_READER {
 public:
  // Reading starts wherever `file` stands, so the caller seeks to the section first. `left_` is
  // the number of bytes of the section not yet used.
  SECTION_READER(BINFILE& file, std::uint64_t length) : file_(file), left_(length) {}

  bool failed() const { return failed_; }
  std::uint64_t left() const { return left_; }

  // Failure is sticky: once a read fails or would pass the end of the section, each later call
  // returns 0 without touching the file. Loops in the section bodies can therefore run on without
  // testing every field; the caller tests failed() at the end.
  std::uint32_t word() {
    std::uint32_t value = 0;
    if (failed_ || left_ < 4) {
      failed_ = true;
      return 0;
    }
    file_.read_int(value);
    left_ -= 4;
    if (file_.read_failed()) failed_ = true;
    return value;
  }
  std::int32_t integer() { return static_cast<std::int32_t>(word()); }
  std::uint8_t byte() {
    unsigned char value = 0;
    if (failed_ || left_ < 1) {
      failed_ = true;
      return 0;
    }
    file_.read_char(value);
    left_ -= 1;
    if (file_.read_failed()) failed_ = true;
    return value;
  }
  /// A count of records of at least `record_size` bytes each: refused when they cannot fit.
  std::uint32_t count(std::uint64_t record_size) {
    // This check comes before the caller resizes a vector, so a false count cannot cause a huge
    // allocation. With 50 bytes left after the count and 20-byte records, 2 is accepted (40) and 3
    // is refused (60). The product is taken in 64 bits so that it cannot wrap, and a refused count
    // becomes 0.
    std::uint32_t n = word();
    if (!failed_ && static_cast<std::uint64_t>(n) * record_size > left_) failed_ = true;
    return failed_ ? 0 : n;
  }
  void list(RIR_LIST& values) {
    std::uint32_t n = count(4);
    values.resize(n);
    for (std::uint32_t& value : values) value = word();
  }
  void bytes(std::vector<std::uint8_t>& out) {
    // Takes all that remains of the section; no count is stored in front of these bytes. The size
    // is bounded because read() has checked the section's end against the file size.
    out.resize(static_cast<std::size_t>(left_));
    if (!out.empty() && file_.read_bytes(out.data(), out.size()) != out.size()) failed_ = true;
    left_ = 0;
  }
  /// Hands the rest of the section to a reader of its own, which uses `used` bytes.
  void consumed(std::uint64_t used) {
    // Using more than is left counts as a failure. The section bodies in read() rely on this: they
    // pass ~0ull, which exceeds any 32-bit section length, to mark a section as damaged.
    if (used > left_) failed_ = true;
    left_ = used > left_ ? 0 : left_ - used;
  }

 private:
  BINFILE& file_;
  std::uint64_t left_;
  bool failed_ = false;
};

// Five words, 20 bytes, in the same order as write_head(). Both rule sections count these 20 bytes
// in their minimum record size, so a field added here must be added in write_head() and in those
// sizes.
void read_head(SECTION_READER& in, RIR_RULE_HEAD& head) {
  head.name = in.word();
  head.object = in.word();
  head.label = in.word();
  head.group_set = in.word();
  head.condition = in.word();
}

void write_head(BINFILE& file, const RIR_RULE_HEAD& head) {
  file.write_int(head.name);
  file.write_int(head.object);
  file.write_int(head.label);
  file.write_int(head.group_set);
  file.write_int(head.condition);
}

}  // namespace

// Both numbers count from 1. An unknown object gives {0, 0}; a known object with an unknown
// attribute still gives the object's name, with 0 for the attribute.
std::pair<std::uint32_t, std::uint32_t> COMPILED_EXPR_TAB::attribute_names(std::uint32_t object,
                                                                           std::uint32_t attribute) const {
  if (object == 0 || object > model_->objects.size()) return {0, 0};
  const RIR_OBJECT& found = model_->objects[object - 1];
  if (attribute == 0 || attribute > found.attributes.size()) return {found.name, 0};
  return {found.name, found.attributes[attribute - 1].name};
}

// A negative position means the stream could not tell where it stands; it is stored as 0 rather
// than converted to a huge unsigned value.
void RIR_SECTION::begin(BINFILE& file) {
  std::streamoff position = file.write_position();
  start = position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

void RIR_SECTION::end(BINFILE& file) {
  std::streamoff position = file.write_position();
  std::uint64_t now = position < 0 ? 0 : static_cast<std::uint64_t>(position);
  // The subtraction is made only when it cannot go below zero; otherwise the unsigned result would
  // wrap to a huge length.
  length = now >= start ? now - start : 0;
}

// The size is fixed: 4 words and 14 pairs of words give 16 + 112 = 128 bytes, which is
// RIR_HEADER_SIZE. COMPILED_MODEL::write() calls this twice, and both calls must cover exactly the
// same bytes.
void RIR_SECTION_TABLE::write() {
  file_.seek_write(0);
  for (std::int32_t word : MAGIC) file_.write_int(word);
  file_.write_int(static_cast<std::int32_t>(RS_COUNT));
  for (const RIR_SECTION& section : sections_) {
    file_.write_int(static_cast<std::uint32_t>(section.start));
    file_.write_int(static_cast<std::uint32_t>(section.length));
  }
}

// The order only decides where the sections lie in the file, since reading finds them through the
// header. Section 0 has no content and is recorded with length 0; a section left out keeps the
// record 0, 0, which read() takes as empty.
const std::vector<int> COMPILED_MODEL::READER_ORDER = {0, 2, 5, 6, 7, 8, 9, 3, 10, 11, 1, 13};
const std::vector<int> COMPILED_MODEL::INSTANTIATION_ORDER = {0, 2, 4, 5, 6, 7, 8, 9, 3, 10, 11, 1, 13, 12};

bool COMPILED_MODEL::write(BINFILE& file, const std::vector<int>& order) const {
  RIR_SECTION_TABLE table(file);
  // The sections are not known yet, so this first header holds zeros. It reserves the first 128
  // bytes and leaves the write position just behind them, where the first section starts.
  table.write();
  for (int k : order) {
    RIR_SECTION section;
    section.begin(file);
    write_section(file, k);
    section.end(file);
    table.set(k, section);
  }
  // Now that each start and length is recorded, the real table replaces the zeros. The write
  // position is then back at 128, not at the end of the file, so anything written afterwards would
  // overwrite the sections.
  table.write();
  return !file.write_failed();
}

// The field order and widths of each case must match the body for the same section in read(). A
// section number without a case writes nothing.
void COMPILED_MODEL::write_section(BINFILE& file, int k) const {
  switch (k) {
    case RS_EXPRESSIONS:
      expressions.write(file);
      break;
    case RS_EQUATIONS:
      file.write_int(static_cast<std::uint32_t>(systems.size()));
      for (const RIR_SYSTEM& system : systems) {
        file.write_int(system.name);
        file.write_int(system.label);
        write_list(file, system.equations);
      }
      // The section holds two counted tables in a row, systems and then equations.
      // check_references() numbers their records in one sequence in the same order.
      file.write_int(static_cast<std::uint32_t>(equations.size()));
      for (const RIR_EQUATION& equation : equations) {
        file.write_int(equation.name);
        file.write_int(equation.object);
        file.write_int(equation.label);
        file.write_int(equation.kind);
        file.write_int(equation.condition);
        file.write_int(equation.constant);
        file.write_int(static_cast<std::uint32_t>(equation.terms.size()));
        for (const RIR_TERM& term : equation.terms) {
          file.write_int(term.object);
          file.write_int(term.attribute);
          file.write_int(term.coefficient);
        }
      }
      break;
    case RS_ACTIONS:
      file.write_int(expressions.actions().count());
      for (const VRL_ACTION& action : expressions.actions()) {
        // The nature takes one byte and three zero bytes fill the word, so a record has 4 + 3 * 4
        // = 16 bytes, the size read() passes to count().
        const char record[4] = {static_cast<char>(action.nature), 0, 0, 0};
        file.write_bytes(record, 4);
        file.write_int(action.object);
        file.write_int(action.attribute);
        file.write_int(action.value);
      }
      break;
    case RS_SIMULATION_DATA:
      // No count is written: the length in the header is the only record of how many bytes there
      // are.
      if (!simulation_data.empty()) file.write_bytes(simulation_data.data(), simulation_data.size());
      break;
    case RS_NAMED_LISTS:
      file.write_int(static_cast<std::uint32_t>(named_lists.size()));
      for (const RIR_NAMED_LIST& entry : named_lists) {
        file.write_int(entry.id);
        write_list(file, entry.values);
      }
      break;
    case RS_OBJECTS:
      file.write_int(static_cast<std::uint32_t>(objects.size()));
      for (const RIR_OBJECT& object : objects) {
        file.write_int(object.name);
        file.write_int(object.second_id);
        file.write_int(object.description);
        file.write_int(static_cast<std::uint32_t>(object.attributes.size()));
        for (const RIR_ATTRIBUTE& attribute : object.attributes) {
          file.write_int(attribute.name);
          file.write_int(attribute.label);
          file.write_int(attribute.value);
          // The symbol list is present only for the symbol domain. The reader asks domain() right
          // after reading the flags, so both sides make the same choice; an attribute without the
          // list takes 3 * 4 + 1 = 13 bytes.
          file.write_char(static_cast<char>(attribute.flags));
          if (attribute.domain() == OD_SYMBOL) write_list(file, attribute.symbols);
        }
        file.write_int(static_cast<std::uint32_t>(object.interfaces.size()));
        for (const RIR_INTERFACE& interface : object.interfaces) {
          file.write_int(interface.name);
          write_list(file, interface.objects);
        }
      }
      break;
    case RS_STAGES:
      file.write_int(static_cast<std::uint32_t>(stages.size()));
      for (const RIR_STAGE& stage : stages) {
        file.write_int(stage.condition);
        file.write_int(stage.turn_limit);
        file.write_int(stage.label);
        write_list(file, stage.names);
        write_list(file, stage.rules);
      }
      break;
    case RS_INTERACTION_RULES:
      file.write_int(static_cast<std::uint32_t>(inter_rules.size()));
      for (const RIR_INTER_RULE& rule : inter_rules) {
        write_head(file, rule);
        write_list(file, rule.then_actions);
        write_list(file, rule.else_actions);
      }
      break;
    case RS_OCCURRENCE_RULES:
      file.write_int(static_cast<std::uint32_t>(occ_rules.size()));
      for (const RIR_OCC_RULE& rule : occ_rules) {
        write_head(file, rule);
        file.write_int(rule.law);
        file.write_int(static_cast<std::uint32_t>(rule.alternatives.size()));
        for (const RIR_ALTERNATIVE& alternative : rule.alternatives) {
          file.write_int(alternative.name);
          file.write_int(alternative.second_id);
          file.write_int(alternative.kind);
          write_list(file, alternative.parameters);
          write_list(file, alternative.actions);
        }
      }
      break;
    case RS_GROUPS:
      file.write_int(static_cast<std::uint32_t>(groups.size()));
      for (const RIR_GROUP& group : groups) {
        file.write_int(group.name);
        file.write_int(group.label);
        write_list(file, group.sets);
      }
      break;
    case RS_GROUP_SETS:
      file.write_int(static_cast<std::uint32_t>(group_sets.size()));
      for (const RIR_LIST& set : group_sets) write_list(file, set);
      break;
    case RS_SIMULATION_RECORDS:
      if (!simulation_records.empty()) file.write_bytes(simulation_records.data(), simulation_records.size());
      break;
    case RS_POOL:
      pool_->save(file);
      break;
    default:
      break;
  }
}

void COMPILED_MODEL::clear() {
  // A pool handed to the constructor belongs to someone else and is left as it is. `refusal_` is
  // not reset here either, which lets refuse() clear the model and still report a reason.
  if (pool_ == &own_pool_) pool_->clear(false);
  expressions.clear();
  systems.clear();
  equations.clear();
  simulation_data.clear();
  named_lists.clear();
  objects.clear();
  stages.clear();
  inter_rules.clear();
  occ_rules.clear();
  groups.clear();
  group_sets.clear();
  simulation_records.clear();
}

// Returns false in every case so that callers can write `return refuse(...)`. The clear() destroys
// the records, so references into them are dead afterwards; the record numbers are passed by value
// and computed before the call for that reason.
bool COMPILED_MODEL::refuse(const char* id, std::uint32_t first, std::uint32_t second) {
  clear();
  refusal_ = COMPILED_REFUSAL{id, first, second};
  return false;
}

bool read_rir_header(const char* path, RIR_HEADER& header) {
  BINFILE file;
  if (path == nullptr || file.open(SYSTEM_NAME(path).c_str(), std::ios::in | std::ios::binary) == nullptr) return false;
  if (!file.seek_read(12) || !file.seek_read(0)) return false;
  // The fourth word is stored but not compared. The loop below goes by RS_COUNT, whatever section
  // count the file states.
  for (std::int32_t& word : header.words) file.read_int(word);
  for (int k = 0; k < RS_COUNT; ++k) {
    file.read_int(header.offset[k]);
    file.read_int(header.length[k]);
  }
  // The failure flag is tested once, after all the reads, so a file that ends inside the header is
  // refused even if its first three words match.
  return !file.read_failed() && header.words[0] == MAGIC[0] && header.words[1] == MAGIC[1] &&
         header.words[2] == MAGIC[2];
}

bool COMPILED_MODEL::read(const char* path) {
  // Emptying comes before the file is opened, so a path that cannot be opened also leaves no
  // content from an earlier read.
  clear();
  refusal_ = COMPILED_REFUSAL();
  BINFILE file;
  if (path == nullptr || file.open(SYSTEM_NAME(path).c_str(), std::ios::in | std::ios::binary) == nullptr)
    return refuse("VRL_rir_unreadable");
  // Seeking to the end gives the file size, which bounds each section below. The read position is
  // put back to 0 afterwards.
  std::streamoff end = file.pubseekoff(0, std::ios::end, std::ios::in);
  if (end < 0) return refuse("VRL_rir_unreadable");
  const std::uint64_t size = static_cast<std::uint64_t>(end);
  if (!file.seek_read(12) || !file.seek_read(0)) return refuse("VRL_rir_unreadable");
  RIR_HEADER header;
  // read_rir_header() opens the path through a stream of its own, so the position of `file` does
  // not move here.
  if (size < RIR_HEADER_SIZE || !read_rir_header(path, header))
    return refuse("VRL_rir_unreadable");
  for (int k = 0; k < RS_COUNT; ++k) {
    // The sum is made in 64 bits. In 32 bits, offset 0xFFFFFFF0 with length 0x20 would wrap to
    // 0x10 and pass as lying inside the file. A section of length 0 may have any offset, since it
    // is never sought.
    std::uint64_t last = static_cast<std::uint64_t>(header.offset[k]) + header.length[k];
    if (header.length[k] != 0 && (header.offset[k] < RIR_HEADER_SIZE || last > size))
      return refuse("VRL_rir_section_damaged", k);
  }

  // Reads section k with `body`; a section of length 0 is empty.
  auto section = [&](int k, auto body) -> bool {
    if (header.length[k] == 0) return true;
    // Flags left by earlier reads are reset before the seek, so that a failure seen by
    // SECTION_READER concerns this section.
    file.clear_failures();
    if (!file.seek_read(header.offset[k])) return refuse("VRL_rir_section_damaged", k);
    SECTION_READER in(file, header.length[k]);
    body(in);
    // The body must use exactly the recorded length. Bytes left over mean that the content and the
    // header disagree, and are refused just like a section that is too short.
    if (in.failed() || in.left() != 0)
      return refuse("VRL_rir_section_damaged", k);
    return true;
  };

  // The && chain stops at the first refused section. Numbers that point from one section to
  // another are not tested here but in check_references(), once all are loaded, so a section may
  // refer to one that is read later in the chain.
  bool sound =
      section(RS_POOL,
              [&](SECTION_READER& in) {
                // The text length and the bucket count are checked before the pool reads them.
                std::uint32_t length = in.word();
                // The section is a text length, the text and a bucket count. In a section of 108
                // bytes, 104 remain after the first word, so the length must be 100 to leave 4
                // bytes for the bucket count.
                if (in.failed() || static_cast<std::uint64_t>(length) + 4 != in.left()) return in.consumed(~0ull);
                std::uint32_t buckets = 0;
                // Skips the length word and the text to look at the bucket count directly, outside
                // the SECTION_READER and its accounting.
                file.seek_read(static_cast<std::streamoff>(header.offset[RS_POOL]) + 4 + length);
                file.read_int(buckets);
                if (file.read_failed() || buckets == 0 || buckets > MAX_POOL_BUCKETS) return in.consumed(~0ull);
                // The pool loads the section from its first byte, so the position must go back
                // over what was looked at above.
                file.seek_read(header.offset[RS_POOL]);
                if (!pool_->load(file)) return in.consumed(~0ull);
                // The pool read the file itself, so the remaining bytes are declared used by hand;
                // otherwise section() would refuse them as left over.
                in.consumed(in.left());
              }) &&
      section(RS_EXPRESSIONS,
              [&](SECTION_READER& in) {
                std::uint32_t count = in.word();
                if (in.failed() || !expressions.read(file, count, in.left())) return in.consumed(~0ull);
                std::uint64_t used = 0;
                // Nodes differ in size according to their code, so the bytes used are summed node
                // by node. The sum must equal what remained after the count, or the section is
                // refused.
                for (std::uint32_t k = 1; k <= expressions.count(); ++k)
                  used += VRL_EXPR::file_size(expressions.node(k).code);
                in.consumed(used);
              }) &&
      section(RS_ACTIONS,
              [&](SECTION_READER& in) {
                std::uint32_t count = in.count(16);
                expressions.actions().reserve(count);
                for (std::uint32_t k = 0; k < count && !in.failed(); ++k) {
                  VRL_ACTION action;
                  action.nature = in.byte();
                  // The three filler bytes are read only to keep the position and the remaining
                  // length in step; their values are dropped.
                  in.byte();
                  in.byte();
                  in.byte();
                  action.object = in.integer();
                  action.attribute = in.integer();
                  action.value = in.integer();
                  expressions.actions().push_back(action);
                }
              }) &&
      section(RS_OBJECTS,
              [&](SECTION_READER& in) {
                // The smallest object has 20 bytes: three words and the two counts of its
                // attributes and interfaces.
                objects.resize(in.count(20));
                for (RIR_OBJECT& object : objects) {
                  object.name = in.word();
                  object.second_id = in.word();
                  object.description = in.word();
                  // 13 bytes is an attribute without a symbol list; a list, when present, is
                  // checked by its own count.
                  object.attributes.resize(in.count(13));
                  for (RIR_ATTRIBUTE& attribute : object.attributes) {
                    attribute.name = in.word();
                    attribute.label = in.word();
                    attribute.value = in.word();
                    attribute.flags = in.byte();
                    if (attribute.domain() == OD_SYMBOL) in.list(attribute.symbols);
                  }
                  object.interfaces.resize(in.count(8));
                  for (RIR_INTERFACE& interface : object.interfaces) {
                    interface.name = in.word();
                    in.list(interface.objects);
                  }
                  // Stops at the damaged object instead of running through the rest of the table,
                  // which would only receive zeros.
                  if (in.failed()) return;
                }
              }) &&
      section(RS_GROUP_SETS,
              [&](SECTION_READER& in) {
                group_sets.resize(in.count(4));
                for (RIR_LIST& set : group_sets) in.list(set);
              }) &&
      section(RS_GROUPS,
              [&](SECTION_READER& in) {
                groups.resize(in.count(12));
                for (RIR_GROUP& group : groups) {
                  group.name = in.word();
                  group.label = in.word();
                  in.list(group.sets);
                }
              }) &&
      section(RS_INTERACTION_RULES,
              [&](SECTION_READER& in) {
                // 20 bytes of head and two list counts make 28.
                inter_rules.resize(in.count(28));
                for (RIR_INTER_RULE& rule : inter_rules) {
                  read_head(in, rule);
                  in.list(rule.then_actions);
                  in.list(rule.else_actions);
                }
              }) &&
      section(RS_OCCURRENCE_RULES,
              [&](SECTION_READER& in) {
                // Also 28 bytes, but made up differently: 20 of head, the law and the count of
                // alternatives. An alternative needs at least 20: three words and two list counts.
                occ_rules.resize(in.count(28));
                for (RIR_OCC_RULE& rule : occ_rules) {
                  read_head(in, rule);
                  rule.law = in.integer();
                  rule.alternatives.resize(in.count(20));
                  for (RIR_ALTERNATIVE& alternative : rule.alternatives) {
                    alternative.name = in.word();
                    alternative.second_id = in.word();
                    alternative.kind = in.integer();
                    in.list(alternative.parameters);
                    in.list(alternative.actions);
                  }
                  if (in.failed()) return;
                }
              }) &&
      section(RS_EQUATIONS,
              [&](SECTION_READER& in) {
                systems.resize(in.count(12));
                for (RIR_SYSTEM& system : systems) {
                  system.name = in.word();
                  system.label = in.word();
                  in.list(system.equations);
                }
                // The equations follow the systems directly, so this count is checked against what
                // the systems left. The minimum of 28 bytes is six words and the count of terms.
                equations.resize(in.count(28));
                for (RIR_EQUATION& equation : equations) {
                  equation.name = in.word();
                  equation.object = in.word();
                  equation.label = in.word();
                  equation.kind = in.integer();
                  equation.condition = in.word();
                  equation.constant = in.word();
                  equation.terms.resize(in.count(12));
                  for (RIR_TERM& term : equation.terms) {
                    term.object = in.word();
                    term.attribute = in.word();
                    term.coefficient = in.word();
                  }
                  if (in.failed()) return;
                }
              }) &&
      section(RS_STAGES,
              [&](SECTION_READER& in) {
                stages.resize(in.count(20));
                for (RIR_STAGE& stage : stages) {
                  stage.condition = in.word();
                  stage.turn_limit = in.integer();
                  stage.label = in.word();
                  in.list(stage.names);
                  in.list(stage.rules);
                }
              }) &&
      section(RS_NAMED_LISTS,
              [&](SECTION_READER& in) {
                named_lists.resize(in.count(8));
                for (RIR_NAMED_LIST& entry : named_lists) {
                  entry.id = in.word();
                  in.list(entry.values);
                }
              }) &&
      section(RS_SIMULATION_DATA, [&](SECTION_READER& in) { in.bytes(simulation_data); }) &&
      section(RS_SIMULATION_RECORDS, [&](SECTION_READER& in) { in.bytes(simulation_records); });
  // refuse() has already emptied the model and stored the reason.
  if (!sound) return false;
  return check_references();
}

// Every number a record holds designates a record of the file, every handle a text of the
// pool, and sub-expressions refer to earlier nodes only, so that no walk can loop. Every
// expression is used in the domain of its result (operands, initial and assigned values,
// conditions, coefficients), as the evaluation reads it.
bool COMPILED_MODEL::check_references() {
  const std::uint32_t nodes = expressions.count();
  auto handle = [&](std::uint32_t h) { return h == 0 || pool_->contains(h); };
  // An expression number (0 none) whose node gives `domain`.
  auto expression_of = [&](std::uint32_t n, int domain) {
    // 0 passes as "no expression", so places that require one also test within(). The range test
    // must stay in front of node(n).
    return n == 0 || (n <= nodes && operator_result_domain(expressions.node(n).code) == domain);
  };
  auto within = [](std::uint32_t n, std::size_t count) { return n >= 1 && n <= count; };
  auto optional = [](std::uint32_t n, std::size_t count) { return n <= count; };
  auto all = [](const RIR_LIST& list, auto test) { return std::all_of(list.begin(), list.end(), test); };
  // The object is checked first because its number is used as an index for the attribute test.
  // Both numbers count from 1.
  auto attribute_of = [&](std::uint32_t object, std::uint32_t attribute) {
    return within(object, objects.size()) && within(attribute, objects[object - 1].attributes.size());
  };

  // Record n (from 1) of section `section` is damaged.
  auto damaged = [&](int section, std::size_t n) {
    return refuse("VRL_rir_record_damaged", static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(section));
  };
  // The number (from 1) of a record of a vector section.
  auto number = [](const auto& records, const auto& record) {
    // Works on addresses, so `record` must be the element itself and not a copy; the loops below
    // therefore iterate by reference. The third element gives 3.
    return static_cast<std::size_t>(&record - records.data()) + 1;
  };

  std::vector<std::uint32_t> depth(nodes + 1, 0);
  // Ascending order matters: a sub-expression must have a number below k, so its depth is already
  // final when it is used here. Node 1 can have no sub-expression, since within(n, 0) is false.
  for (std::uint32_t k = 1; k <= nodes; ++k) {
    const VRL_EXPR& node = expressions.node(k);
    int operands = operator_operand_count(node.code);
    int domains[2] = {operator_operand_domain(node.code), operator_operand_domain(node.code)};
    // With arity 3 the first operand keeps the operator's operand domain, while the second must
    // have the domain of the result.
    if (operator_arity(node.code) == 3) domains[1] = operator_result_domain(node.code);
    const VRL_OPERAND* operand[2] = {&node.first, &node.second};
    for (int i = 0; i < operands; ++i) {
      const VRL_OPERAND& o = *operand[i];
      // First only existence is tested: a symbol constant needs a known handle, an attribute must
      // exist and a node must come earlier. Constants of other domains need no test.
      bool good = o.kind == OK_CONSTANT ? (domains[i] != OD_SYMBOL || handle(o.symbol()))
                  : o.kind == OK_ATTRIBUTE ? attribute_of(o.word1, o.word2)
                                           : within(o.word1, k - 1);
      if (!good) return refuse("VRL_rir_node_undefined", k);
      // The domain test indexes objects and nodes with the numbers just checked, so it cannot be
      // moved before the existence test.
      good = o.kind == OK_CONSTANT ? true
             : o.kind == OK_ATTRIBUTE ? objects[o.word1 - 1].attributes[o.word2 - 1].domain() == domains[i]
                                      : expression_of(o.word1, domains[i]);
      if (!good) return refuse("VRL_rir_node_domain", k);
      if (o.kind == OK_SUB_EXPRESSION) depth[k] = std::max(depth[k], depth[o.word1]);
    }
    // A node without sub-expressions has depth 1, and a node has one more than its deepest
    // sub-expression: if node 1 holds constants only and node 2 uses it, their depths are 1 and 2.
    if (++depth[k] > MAX_COMPILED_DEPTH) return refuse("VRL_rir_node_too_deep", k, MAX_COMPILED_DEPTH);
  }
  const std::size_t action_count = expressions.actions().count();
  std::size_t action_number = 0;
  for (const VRL_ACTION& action : expressions.actions()) {
    ++action_number;
    // A negative number in the file becomes a very large unsigned one and fails the range tests.
    const auto object = static_cast<std::uint32_t>(action.object);
    const auto attribute = static_cast<std::uint32_t>(action.attribute);
    const auto value = static_cast<std::uint32_t>(action.value);
    // Nature 1 assigns an expression to an attribute, so the expression must exist and have that
    // attribute's domain; attribute_of() must come first because the domain is looked up by index.
    // For nature 2 the value is the number of an equation system. Other natures are refused.
    bool good = action.nature == 1 ? attribute_of(object, attribute) && within(value, nodes) &&
                                         expression_of(value, objects[object - 1].attributes[attribute - 1].domain())
                : action.nature == 2 ? within(value, systems.size())
                                     : false;
    if (!good) return damaged(RS_ACTIONS, action_number);
  }
  // An empty list passes, but a 0 inside a list does not.
  auto action_list = [&](const RIR_LIST& list) {
    return all(list, [&](std::uint32_t n) { return within(n, action_count); });
  };
  for (const RIR_OBJECT& object : objects) {
    if (!handle(object.name) || !handle(object.second_id) || !handle(object.description))
      return damaged(RS_OBJECTS, number(objects, object));
    for (const RIR_ATTRIBUTE& attribute : object.attributes) {
      int domain = attribute.domain();
      if (!handle(attribute.name) || !handle(attribute.label) || !expression_of(attribute.value, domain) ||
          (domain != OD_BOOLEAN && domain != OD_INTEGER && domain != OD_REAL && domain != OD_SYMBOL) ||
          !all(attribute.symbols, handle))
        return damaged(RS_OBJECTS, number(objects, object));
    }
    for (const RIR_INTERFACE& interface : object.interfaces)
      if (!handle(interface.name) ||
          !all(interface.objects, [&](std::uint32_t n) { return optional(n, objects.size()); }))
        return damaged(RS_OBJECTS, number(objects, object));
  }
  // is_sorted accepts equal neighbours, so {2, 5, 5} passes and {5, 2} is refused.
  for (const RIR_LIST& set : group_sets)
    if (!all(set, [&](std::uint32_t n) { return within(n, groups.size()); }) || !std::is_sorted(set.begin(), set.end()))
      return damaged(RS_GROUP_SETS, number(group_sets, set));
  for (const RIR_GROUP& group : groups)
    if (!handle(group.name) || !handle(group.label) ||
        !all(group.sets, [&](std::uint32_t n) { return within(n, group_sets.size()); }))
      return damaged(RS_GROUPS, number(groups, group));
  auto head = [&](const RIR_RULE_HEAD& rule) {
    return handle(rule.name) && handle(rule.object) && handle(rule.label) &&
           optional(rule.group_set, group_sets.size()) && expression_of(rule.condition, OD_BOOLEAN);
  };
  for (const RIR_INTER_RULE& rule : inter_rules)
    if (!head(rule) || !action_list(rule.then_actions) || !action_list(rule.else_actions))
      return damaged(RS_INTERACTION_RULES, number(inter_rules, rule));
  for (const RIR_OCC_RULE& rule : occ_rules) {
    // An occurrence rule needs at least one alternative, whereas an interaction rule may have two
    // empty action lists.
    if (!head(rule) || rule.law < 0 || rule.law >= LAW_COUNT || rule.alternatives.empty())
      return damaged(RS_OCCURRENCE_RULES, number(occ_rules, rule));
    for (const RIR_ALTERNATIVE& alternative : rule.alternatives)
      if (!handle(alternative.name) || !handle(alternative.second_id) ||
          !all(alternative.parameters, [&](std::uint32_t n) { return within(n, nodes); }) ||
          !action_list(alternative.actions))
        return damaged(RS_OCCURRENCE_RULES, number(occ_rules, rule));
  }
  for (const RIR_SYSTEM& system : systems)
    if (!handle(system.name) || !handle(system.label) ||
        !all(system.equations, [&](std::uint32_t n) { return within(n, equations.size()); }))
      return damaged(RS_EQUATIONS, number(systems, system));
  // Equations are numbered after the systems of the same section: with 2 systems, a damaged third
  // equation is reported as record 5.
  for (const RIR_EQUATION& equation : equations) {
    if (!handle(equation.name) || !handle(equation.object) || !handle(equation.label) ||
        !expression_of(equation.condition, OD_BOOLEAN) || !expression_of(equation.constant, OD_REAL))
      return damaged(RS_EQUATIONS, systems.size() + number(equations, equation));
    // A coefficient is mandatory, hence within() in front of expression_of(), which alone would
    // accept 0. The equation's condition and constant may be 0.
    for (const RIR_TERM& term : equation.terms)
      if (!attribute_of(term.object, term.attribute) || !within(term.coefficient, nodes) ||
          !expression_of(term.coefficient, OD_REAL))
        return damaged(RS_EQUATIONS, systems.size() + number(equations, equation));
  }
  for (const RIR_STAGE& stage : stages)
    if (!expression_of(stage.condition, OD_BOOLEAN) || !handle(stage.label) || !all(stage.names, handle) ||
        !all(stage.rules, [&](std::uint32_t n) { return within(n, inter_rules.size()); }))
      return damaged(RS_STAGES, number(stages, stage));
  // The simulation's targets (section 12, 16-byte records after their count) it will read.
  if (simulation_records.size() >= 4) {
    // Copied with memcpy because the byte vector gives no alignment for an integer. A negative
    // count is treated as 0 below.
    std::int32_t count = 0;
    std::memcpy(&count, simulation_records.data(), 4);
    // Only whole records count: 40 bytes hold (40 - 4) / 16 = 2. If the stated count is 5, just
    // those 2 are checked.
    const std::size_t held = (simulation_records.size() - 4) / 16;
    const std::size_t read = count > 0 ? std::min<std::size_t>(static_cast<std::size_t>(count), held) : 0;
    for (std::size_t k = 0; k < read; ++k) {
      std::int32_t condition = 0;
      // The condition is the second word of a record, so for k = 1 it starts at byte 4 + 16 + 4 =
      // 24. The value 0 means no condition and passes.
      std::memcpy(&condition, simulation_records.data() + 4 + 16 * k + 4, 4);
      if (condition < 0 || !expression_of(static_cast<std::uint32_t>(condition), OD_BOOLEAN))
        return damaged(RS_SIMULATION_RECORDS, k + 1);
    }
  }
  // Section 5 is read by no one here: its lists are kept as they are.
  return true;
}
