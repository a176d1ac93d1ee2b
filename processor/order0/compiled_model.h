// compiled_model.h: the compiled order-0 model file: a 128-byte header of 14 section
// records and the sections, with the in-memory image that is written and read back.
//
// Every integer is 32-bit little-endian; a list is its count followed by its values.
// Numbers of records are 1-based positions in their section (0 none); names, labels and
// descriptions are handles of the model's pool, saved in section 13.
#ifndef VRLP_ORDER0_COMPILED_MODEL_H
#define VRLP_ORDER0_COMPILED_MODEL_H

#include <cstdint>
#include <ios>
#include <ostream>
#include <string>
#include <vector>

#include "order0/vrl_expr.h"
#include "utils/symbol_pool.h"

class BINFILE;

/// Section numbers.
enum RIR_SECTION_NUMBER : int {
  RS_EMPTY = 0,
  RS_EXPRESSIONS = 1,
  RS_EQUATIONS = 2,
  RS_ACTIONS = 3,
  RS_SIMULATION_DATA = 4,
  RS_NAMED_LISTS = 5,
  RS_OBJECTS = 6,
  RS_STAGES = 7,
  RS_INTERACTION_RULES = 8,
  RS_OCCURRENCE_RULES = 9,
  RS_GROUPS = 10,
  RS_GROUP_SETS = 11,
  RS_SIMULATION_RECORDS = 12,
  RS_POOL = 13,
  RS_COUNT = 14,
};

constexpr std::uint32_t RIR_HEADER_SIZE = 128;  ///< Bytes of the header.

/// Where one section began in the stream being written, and its length.
struct RIR_SECTION {
  std::uint64_t start = 0;
  std::uint64_t length = 0;
  /// Start := the current write position of `file`.
  void begin(BINFILE& file);
  /// Length := the current write position of `file` minus the start.
  void end(BINFILE& file);
};

/// The header of a file being written: 14 section records and the stream.
class RIR_SECTION_TABLE {
 public:
  explicit RIR_SECTION_TABLE(BINFILE& file) : file_(file) {}
  void set(int k, const RIR_SECTION& section) { sections_[k] = section; }
  const RIR_SECTION& section(int k) const { return sections_[k]; }
  /// Writes the header at position 0 (3, 2, 2, 14, then start and length of sections 0 to
  /// 13, low 32 bits); the write position is left at 128.
  void write();
  BINFILE& file() { return file_; }

 private:
  BINFILE& file_;
  RIR_SECTION sections_[RS_COUNT];
};

// Records of the sections; those the order-1 compilation fills are in expressions/order0_target.h.

struct RIR_SYSTEM {  ///< Section 2: an equation system.
  std::uint32_t name = 0;
  std::uint32_t label = 0;
  RIR_LIST equations;  ///< Equation numbers.
  bool operator==(const RIR_SYSTEM&) const = default;
};
struct RIR_NAMED_LIST {  ///< Section 5: an id and a list (a type and its parents, for the reader).
  std::uint32_t id = 0;
  RIR_LIST values;
  bool operator==(const RIR_NAMED_LIST&) const = default;
};
struct RIR_INTERFACE {  ///< Section 6: the objects connected through an interface.
  std::uint32_t name = 0;
  RIR_LIST objects;  ///< Object numbers (0 for a name that is no object).
  bool operator==(const RIR_INTERFACE&) const = default;
};
struct RIR_OBJECT {  ///< Section 6.
  std::uint32_t name = 0;
  std::uint32_t second_id = 0;   ///< The type name.
  std::uint32_t description = 0;
  std::vector<RIR_ATTRIBUTE> attributes;
  std::vector<RIR_INTERFACE> interfaces;
  bool operator==(const RIR_OBJECT&) const = default;
};
struct RIR_GROUP {  ///< Section 10.
  std::uint32_t name = 0;
  std::uint32_t label = 0;
  RIR_LIST sets;  ///< Numbers of the group sets that hold the group.
  bool operator==(const RIR_GROUP&) const = default;
};

class COMPILED_MODEL;

/// The expression table of a compiled model: attribute references are named after the
/// model's objects and attributes.
class COMPILED_EXPR_TAB : public VRL_EXPR_TAB {
 public:
  COMPILED_EXPR_TAB(const SYMBOL_POOL* pool, const COMPILED_MODEL* model) : VRL_EXPR_TAB(pool), model_(model) {}
  std::pair<std::uint32_t, std::uint32_t> attribute_names(std::uint32_t object,
                                                          std::uint32_t attribute) const override;

 private:
  const COMPILED_MODEL* model_;  ///< The model the table belongs to.
};

/// Why a compiled model file was refused: an order-0 message id whose arguments are the
/// file's path and the numbers given here (a section, a record or node, a limit).
struct COMPILED_REFUSAL {
  const char* id = nullptr;  ///< Null when nothing was refused.
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  bool empty() const { return id == nullptr; }
  friend std::ostream& operator<<(std::ostream& out, const COMPILED_REFUSAL& refusal) {
    return out << (refusal.id ? refusal.id : "") << ' ' << refusal.first << ' ' << refusal.second;
  }
};

/// The whole content of a compiled model file. Sections 4 and 12 belong to the simulation
/// and are kept as their bytes.
class COMPILED_MODEL {
 public:
  /// An empty model naming things in `names` (not owned), or in a pool of its own.
  explicit COMPILED_MODEL(SYMBOL_POOL* names = nullptr)
      : pool_(names != nullptr ? names : &own_pool_), expressions(pool_, this) {}
  COMPILED_MODEL(const COMPILED_MODEL&) = delete;
  COMPILED_MODEL& operator=(const COMPILED_MODEL&) = delete;
  virtual ~COMPILED_MODEL() = default;

  /// The section order of the order-0 reader's writer (4 and 12 not written).
  static const std::vector<int> READER_ORDER;
  /// The section order of the instantiation's writer.
  static const std::vector<int> INSTANTIATION_ORDER;

  /// Writes the header, the sections of `order` (each bracketed and recorded), then the
  /// header again. False when the stream failed.
  bool write(BINFILE& file, const std::vector<int>& order) const;
  /// Writes section `k`'s content at the current position.
  void write_section(BINFILE& file, int k) const;

  /// Why `read` refused a file; empty after a success.
  const COMPILED_REFUSAL& refusal() const { return refusal_; }
  /// Replaces the content by the file at `path`. Every count, offset, length and number is
  /// checked against the file before it is used: a short, damaged or hostile file is
  /// refused (false, `refusal` says why) and the model is left empty. The header must
  /// start with 3, 2, 2; the section count is not read. The pool is replaced by the file's.
  /// Sub-expressions refer to earlier nodes only and no expression is deeper than
  /// MAX_COMPILED_DEPTH, so walks over the loaded nodes end and fit the stack.
  bool read(const char* path);
  /// Empties every section, and the pool when it is the model's own.
  void clear();

  /// The pool of names (section 13).
  SYMBOL_POOL& pool() { return *pool_; }
  const SYMBOL_POOL& pool() const { return *pool_; }

 private:
  SYMBOL_POOL own_pool_;
  SYMBOL_POOL* pool_;

 public:
  COMPILED_EXPR_TAB expressions;             ///< Section 1, with the actions of section 3.
  std::vector<RIR_SYSTEM> systems;           ///< Section 2.
  std::vector<RIR_EQUATION> equations;       ///< Section 2.
  std::vector<std::uint8_t> simulation_data; ///< Section 4, as its bytes.
  std::vector<RIR_NAMED_LIST> named_lists;   ///< Section 5.
  std::vector<RIR_OBJECT> objects;           ///< Section 6.
  std::vector<RIR_STAGE> stages;             ///< Section 7.
  std::vector<RIR_INTER_RULE> inter_rules;   ///< Section 8.
  std::vector<RIR_OCC_RULE> occ_rules;       ///< Section 9.
  std::vector<RIR_GROUP> groups;             ///< Section 10.
  std::vector<RIR_LIST> group_sets;          ///< Section 11: ascending group numbers.
  std::vector<std::uint8_t> simulation_records;  ///< Section 12, as its bytes.

 private:
  bool refuse(const char* id, std::uint32_t first = 0, std::uint32_t second = 0);
  bool check_references();

  COMPILED_REFUSAL refusal_;
};

/// Section table of a file, as the header gives it.
struct RIR_HEADER {
  std::int32_t words[4] = {};            ///< 3, 2, 2, section count.
  std::uint32_t offset[RS_COUNT] = {};
  std::uint32_t length[RS_COUNT] = {};
};

/// Reads the header of the file at `path`; false when it is shorter than 128 bytes or does
/// not start with 3, 2, 2.
bool read_rir_header(const char* path, RIR_HEADER& header);

#endif
