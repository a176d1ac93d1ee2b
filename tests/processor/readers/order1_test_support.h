// order1_test_support.h: what the order-1 grammar tests share: the structure of a node as
// text, a parser recording the grammar's calls, and the main reporter's output captured.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "expressions/vrl1_expression.h"
#include "readers/scanner.h"
#include "readers/vrl1_parser.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

// The structure of node `n`: operators by catalogue name with their operands, names as
// written, "obj:" before an object access, "const:" before a precompilation constant,
// "-" for no node.
inline std::string structure(const VRL1_EXPRESSION_TAB& table, const SYMBOL_POOL& names, NODE_NUMBER n) {
  if (n == 0) return "-";
  const VRL1_EXPRESSION& node = table.node(n);
  const OPERATOR_TRAITS& traits = operator_traits(node.op);
  std::string name = traits.name;
  auto sub = [&](NODE_NUMBER k) { return structure(table, names, k); };
  auto text = [&](std::uint32_t handle) { return std::string(names.text_or_empty(handle)); };
  auto access = [&](const char* prefix) {
    std::string out = prefix + text(node.first);
    return node.second ? out + "[" + sub(node.second) + "]" : out;
  };
  switch (node.op) {
    case OPI_INTEGER_ACCESS: return std::to_string(static_cast<std::int32_t>(node.first));
    case OPI_REAL_ACCESS: {
      double value = std::bit_cast<double>((static_cast<std::uint64_t>(node.second) << 32) | node.first);
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%gR", value);
      return buffer;
    }
    case OPI_BOOLEAN_ACCESS: return node.first ? "VRAI" : "FAUX";
    case OPI_SYMBOL_ACCESS: return "'" + text(node.first) + "'";
    case OPI_TYPE_ACCESS: return "type:" + text(node.first);
    case OPI_RESOLVE_SYSTEM: return "RESOLVE_SYSTEM(" + text(node.first) + ")";
    case OPI_UNRESOLVED_ANY: return access("");
    case OPI_UNRESOLVED_NOT_VARIABLE: return node.first ? access("obj:") : "obj:MOI_MEME";
    case OPI_UNRESOLVED_PRECOMP: return access("const:");
    case OPI_ALIAS_CREATION:
    case OPI_K_OUT_OF_N_ALIAS_CREATION: return name + "(" + text(node.first) + ", " + sub(node.second) + ")";
    case OPI_FORMAT: return "FORMAT(\"" + text(node.first) + "\", " + sub(node.second) + ")";
    default: break;
  }
  if (traits.arity == 1) return name + "(" + sub(node.first) + ")";
  return name + "(" + sub(node.first) + ", " + sub(node.second) + ")";
}

// Records every call of the grammar as one line: the operation, then its arguments (a
// position as its line, names as text, expressions by structure).
class RECORDING_PARSER : public VRL1_PARSER {
 public:
  RECORDING_PARSER(SYMBOL_POOL& names, VRL1_EXPRESSION_TAB& table) : VRL1_PARSER(names, table) {}

#define PARSER_ACTION(name, signature)         \
  bool name PARSER_PARAMS_##signature override { \
    calls_ << #name;                            \
    write_##signature PARSER_ARGS_##signature;  \
    calls_ << '\n';                             \
    return false;                               \
  }
#include "readers/vrl1_parser_actions.def"
#undef PARSER_ACTION

  std::string calls() const { return calls_.str(); }

 private:
  std::string name(std::uint32_t handle) const { return handle ? names().text(handle) : "0"; }
  std::string list(const NAME_LIST& names) const {
    std::string out = "[";
    for (std::uint32_t handle : names) out += (out.size() > 1 ? " " : "") + name(handle);
    return out + "]";
  }
  std::string expr(NODE_NUMBER node) const { return structure(table(), names(), node); }
  void args(const std::string& text) { calls_ << "(" << text << ")"; }

  void write_NONE() {}
  void write_POS(const SOURCE_POSITION& pos) { args(std::to_string(pos.line)); }
  void write_NAME(std::uint32_t n) { args(name(n)); }
  void write_NAMES(const NAME_LIST& n) { args(list(n)); }
  void write_EXPR(NODE_NUMBER e) { args(expr(e)); }
  void write_INT(int code) { args(std::to_string(code)); }
  void write_INT_INT(int a, int b) { args(std::to_string(a) + ", " + std::to_string(b)); }
  void write_POS_EXPR(const SOURCE_POSITION& pos, NODE_NUMBER e) { args(std::to_string(pos.line) + ", " + expr(e)); }
  void write_POS_NAME(const SOURCE_POSITION& pos, std::uint32_t n) { args(std::to_string(pos.line) + ", " + name(n)); }
  void write_POS_INT(const SOURCE_POSITION& pos, int code) {
    args(std::to_string(pos.line) + ", " + std::to_string(code));
  }
  void write_NAME_NAME(std::uint32_t a, std::uint32_t b) { args(name(a) + ", " + name(b)); }
  void write_NAME_EXPR(std::uint32_t n, NODE_NUMBER e) { args(name(n) + ", " + expr(e)); }
  void write_POS_NAMES_EXPR_NAME(const SOURCE_POSITION& pos, const NAME_LIST& n, NODE_NUMBER e, std::uint32_t label) {
    args(std::to_string(pos.line) + ", " + list(n) + ", " + expr(e) + ", " + name(label));
  }
  void write_POS_NAMES_INT(const SOURCE_POSITION& pos, const NAME_LIST& n, int code) {
    args(std::to_string(pos.line) + ", " + list(n) + ", " + std::to_string(code));
  }
  void write_POS_NAME_NAME_INT(const SOURCE_POSITION& pos, std::uint32_t a, std::uint32_t b, int code) {
    args(std::to_string(pos.line) + ", " + name(a) + ", " + name(b) + ", " + std::to_string(code));
  }
  void write_POS_NAME_NAME_EXPR(const SOURCE_POSITION& pos, std::uint32_t object, std::uint32_t n, NODE_NUMBER e) {
    args(std::to_string(pos.line) + ", " + name(object) + ", " + name(n) + ", " + expr(e));
  }

  std::ostringstream calls_;
};

// Captures what the main reporter writes on the standard error stream, in one language,
// and puts the scanner back into an undecided language.
class MAIN_REPORTER_CAPTURE {
 public:
  explicit MAIN_REPORTER_CAPTURE(int language = 1)
      : saved_(std::cerr.rdbuf(output_.rdbuf())), depth_(main_reporter().context_depth()) {
    main_catalogue().language = language;
    keyword_catalogue().language = 0;
    scan_set_language(0);
  }
  // Contexts left by productions that error recovery abandoned are popped here (a
  // knowledge-base read pops them when it ends).
  ~MAIN_REPORTER_CAPTURE() {
    main_reporter().pop_contexts_to(depth_);
    std::cerr.rdbuf(saved_);
    main_catalogue().language = 0;
    keyword_catalogue().language = 0;
  }
  std::string text() const { return output_.str(); }
  void clear() { output_.str(""); }

 private:
  std::ostringstream output_;
  std::streambuf* saved_;
  int depth_;  ///< Context depth of the main reporter at the start.
};
