// vrl_expr.cpp: printing, comparing, writing and reading order-0 nodes.
#include "order0/vrl_expr.h"

#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "utils/binfile.h"
#include "utils/error_manager.h"
#include "utils/symbol_pool.h"

namespace {

const char* pool_text(const SYMBOL_POOL* pool, std::uint32_t handle) {
  return pool != nullptr ? pool->text_or_empty(handle) : "";
}


// Prints the operands that hold no node: constants and attribute references.
void print_leaf(std::ostream& stream, const VRL_OPERAND& operand, int domain, const BASE_EXPR_TAB& table,
                          const SYMBOL_POOL* pool) {
  switch (operand.kind) {
    case OK_CONSTANT:
      print_constant(stream, operand, domain, pool);
      break;
    case OK_ATTRIBUTE:
    case OK_RESOLVED_ATTRIBUTE: {
      // Both kinds carry object and attribute numbers, so a resolved reference prints the same
      // text as before it was resolved.
      auto names = table.attribute_names(operand.object_number(), operand.attribute_number());
      stream << pool_text(pool, names.second) << '(' << pool_text(pool, names.first) << ')';
      break;
    }
    case OK_NAMED_ATTRIBUTE:
      // Here the two words are already name handles, object first, and the table is not needed.
      stream << pool_text(pool, operand.word2) << '(' << pool_text(pool, operand.word1) << ')';
      break;
    default:
      break;
  }
}

/// One piece of printing work: a text, an operand in a domain, or a node.
struct PRINT_STEP {
  enum KIND { TEXT, OPERAND, NODE } kind = TEXT;
  // Only the pointer is held, so the text must live until the step has been printed.
  const char* text = "";
  VRL_OPERAND operand;
  int domain = 0;
  VRL_EXPR node;
  bool top = false;

  // Null becomes an empty text, so a node without an infix can be expanded without testing for it.
  static PRINT_STEP of_text(const char* text) { return {TEXT, text ? text : "", {}, 0, {}, false}; }
  static PRINT_STEP of_operand(const VRL_OPERAND& operand, int domain) { return {OPERAND, "", operand, domain, {}, false}; }
  static PRINT_STEP of_node(const VRL_EXPR& node, bool top) { return {NODE, "", {}, 0, node, top}; }
};

/// The pieces of `node`, in printing order.
void expand(const VRL_EXPR& node, bool top, std::vector<PRINT_STEP>& out) {
  // Operands are queued as steps and not printed here, which leaves the nesting to the loop in
  // print_order0_node.
  const char* function = node.function_text();
  const char* infix = node.infix_text();
  int operand_domain = node.operand_domain();
  auto text = [&out](const char* piece) { out.push_back(PRINT_STEP::of_text(piece)); };
  switch (node.arity()) {
    case 0:
      text(" ");
      text(function);
      text(" ");
      break;
    case 1: {
      bool open = function != nullptr && node.parenthesized();
      if (function != nullptr) {
        text(function);
        text(open ? "(" : " ");
      }
      out.push_back(PRINT_STEP::of_operand(node.first, operand_domain));
      if (open) text(")");
      break;
    }
    case 3:
      if (!top) text("(");
      out.push_back(PRINT_STEP::of_operand(node.first, operand_domain));
      text(" ");
      text(infix);
      text("(");
      // The second operand is printed in the result domain of the node, while the first uses the
      // operand domain; the two may differ, and a constant printed in the wrong domain would be
      // misread.
      out.push_back(PRINT_STEP::of_operand(node.second, node.result_domain()));
      text(")");
      if (!top) text(")");
      break;
    default: {
      // Only an outermost node without a function name goes bare, as in "a + b". Inside another
      // expression the same node becomes "(a + b)" if it is parenthesized, and otherwise gets just
      // a leading space.
      bool bare = top && function == nullptr;
      bool open = !bare && node.parenthesized();
      if (function != nullptr) text(function);
      if (open)
        text("(");
      else if (!bare)
        text(" ");
      out.push_back(PRINT_STEP::of_operand(node.first, operand_domain));
      text(" ");
      text(infix);
      text(" ");
      // For these codes the second operand has parentheses of its own, inside the outer ones if
      // there are any.
      bool listed = node.code == OC_AT_LEAST || node.code == 99;
      if (listed) text("(");
      out.push_back(PRINT_STEP::of_operand(node.second, operand_domain));
      if (listed) text(")");
      if (open) text(")");
      break;
    }
  }
}

}  // namespace

void print_operand(std::ostream& stream, const VRL_OPERAND& operand, int domain, const BASE_EXPR_TAB& table,
                   const SYMBOL_POOL* pool) {
  // A nested node is printed by the table itself and never as the outermost one, so it keeps its
  // parentheses.
  if (operand.kind == OK_SUB_EXPRESSION || operand.kind == OK_RESOLVED_NODE)
    table.print_number(stream, operand.word1, false);
  else
    print_leaf(stream, operand, domain, table, pool);
}

void print_constant(std::ostream& stream, const VRL_OPERAND& operand, int domain, const SYMBOL_POOL* pool) {
  // A constant does not say what it holds, so the caller's domain alone decides how its words are
  // read.
  switch (domain) {
    case OD_BOOLEAN:
      stream << order0_keyword_text(operand.boolean() ? "VRL0_VRAI" : "VRL0_FAUX");
      break;
    case OD_INTEGER:
      stream << operand.integer();
      break;
    case OD_REAL:
      // The precision is the one set on the stream; a caller that needs the exact value back must
      // set it beforehand.
      stream << operand.real();
      break;
    case OD_SYMBOL:
      stream << '\'' << pool_text(pool, operand.symbol()) << '\'';
      break;
    default:
      internal_check("vrl_expr", __LINE__, "incorrect_domain");
      break;
  }
}

bool values_differ(const VRL_OPERAND& one, const VRL_OPERAND& other, int domain) {
  switch (domain) {
    case OD_BOOLEAN:
      // Only the low byte of a boolean counts, so words 0x100 and 0 are equal.
      return (one.word1 & 0xFFu) != (other.word1 & 0xFFu);
    case OD_REAL:
      // Reals are compared by value and not by bits: 0.0 equals -0.0, and a NaN differs even from
      // itself.
      return one.real() != other.real();
    case OD_NONE:
      internal_check("vrl_expr", __LINE__, "incorrect_domain");
      return false;
    default:
      // Symbols are compared by handle, without looking at their text.
      return one.word1 != other.word1;
  }
}

void VRL_EXPR::write(BINFILE& file) const {
  // The code is stored low byte first on any machine: 258 becomes the bytes 2 and 1.
  unsigned char bytes[2] = {static_cast<unsigned char>(static_cast<std::uint16_t>(code) & 0xFF),
                            static_cast<unsigned char>(static_cast<std::uint16_t>(code) >> 8)};
  file.write_bytes(bytes, 2);
  int operands = operator_operand_count(code);
  for (const VRL_OPERAND* operand : {&first, &second}) {
    // Only the operands the operator uses are written, so the code alone tells the reader how many
    // follow.
    if (operands-- <= 0) break;
    file.write_char(static_cast<char>(operand->kind));
    file.write_int(operand->word1);
    file.write_int(operand->word2);
  }
}

bool VRL_EXPR::read(BINFILE& file) {
  unsigned char bytes[2];
  if (file.read_bytes(bytes, 2) != 2) return false;
  std::int16_t read_code = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
  // The code must be checked first, because it determines how many operands are read next.
  if (read_code < 0 || read_code > OC_LAST_TYPED) return false;
  // Reading goes into a local node, so a failure part way leaves this one unchanged.
  VRL_EXPR node(read_code);
  int operands = operator_operand_count(read_code);
  for (VRL_OPERAND* operand : {&node.first, &node.second}) {
    if (operands-- <= 0) break;
    unsigned char kind = 0;
    file.read_char(kind);
    file.read_int(operand->word1);
    file.read_int(operand->word2);
    // One test after the three reads covers them all, and it comes before the kind is stored, so a
    // node never takes a kind outside the file's range.
    if (file.read_failed() || kind < OK_CONSTANT || kind > OK_SUB_EXPRESSION) return false;
    operand->kind = kind;
  }
  *this = node;
  return true;
}

// Two bytes of code, then one byte of kind and two 4-byte words per operand: 2, 11 or 20 bytes for
// none, one or two operands. It must stay in step with write and read, since the table reader
// counts its remaining bytes with it.
std::uint32_t VRL_EXPR::file_size(int code) { return 2 + 9 * static_cast<std::uint32_t>(operator_operand_count(code)); }

VRL_EXPR_TAB::VRL_EXPR_TAB(const SYMBOL_POOL* pool, std::uint32_t capacity) : pool_(pool) {
  if (capacity > 0) nodes_.reserve(capacity);
}

std::pair<std::uint32_t, std::uint32_t> VRL_EXPR_TAB::attribute_names(std::uint32_t, std::uint32_t) const {
  // This table knows no objects, so both name handles are 0.
  return {0, 0};
}

void VRL_EXPR_TAB::print_number(std::ostream& stream, std::uint32_t number, bool top) const {
  if (contains(number)) print_node(stream, node(number), top);
}

bool VRL_EXPR_TAB::node_view(std::uint32_t number, VRL_EXPR& out) const {
  if (!contains(number)) return false;
  // The caller gets a copy, which stays valid if the table changes later; on an unknown number it
  // is left untouched.
  out = node(number);
  return true;
}

void VRL_EXPR_TAB::print_node(std::ostream& stream, const VRL_EXPR& node, bool top) const {
  print_order0_node(stream, node, top, *this, pool_);
}

// Printing keeps its own stack of work, so that deep expressions cannot exhaust the
// program's stack.
void print_order0_node(std::ostream& stream, const VRL_EXPR& node, bool top, const BASE_EXPR_TAB& table,
                       const SYMBOL_POOL* pool) {
  std::vector<PRINT_STEP> work{PRINT_STEP::of_node(node, top)};
  std::vector<PRINT_STEP> pieces;
  while (!work.empty()) {
    // The step is copied because the pop destroys the original and the insertion below may move
    // the whole stack.
    PRINT_STEP step = work.back();
    work.pop_back();
    if (step.kind == PRINT_STEP::TEXT) {
      stream << step.text;
    } else if (step.kind == PRINT_STEP::NODE) {
      pieces.clear();
      expand(step.node, step.top, pieces);
      // Pieces go on in reverse so that the first one is on top. For "a + b", a is popped first,
      // and if it is a node, its own pieces are all printed before the "+".
      work.insert(work.end(), pieces.rbegin(), pieces.rend());
    } else if (step.operand.kind == OK_SUB_EXPRESSION || step.operand.kind == OK_RESOLVED_NODE) {
      VRL_EXPR sub;
      // A number the table does not know prints nothing. The loop ends only if no node leads back
      // to itself through its operands.
      if (table.node_view(step.operand.word1, sub)) work.push_back(PRINT_STEP::of_node(sub, false));
    } else {
      print_leaf(stream, step.operand, step.domain, table, pool);
    }
  }
  stream.flush();
}

void VRL_EXPR_TAB::write(BINFILE& file) const {
  // The count goes first, but read takes it as an argument, so the caller must have read it from
  // the file already.
  file.write_int(nodes_.count());
  for (const VRL_EXPR& node : nodes_) node.write(file);
}

bool VRL_EXPR_TAB::read(BINFILE& file, std::uint32_t count, std::uint64_t size) {
  nodes_.set_capacity(0);
  // Every node takes at least 2 bytes: a count that cannot fit is refused before allocating.
  if (static_cast<std::uint64_t>(count) * 2 > size) return false;
  nodes_.reserve(count);
  std::uint64_t left = size;
  for (std::uint32_t k = 0; k < count; ++k) {
    VRL_EXPR node;
    // The size of a node is known only once its code is read, so it is compared with the remaining
    // bytes afterwards: a 20-byte node with 11 bytes left is refused. Any failure drops the nodes
    // read so far, so a partial table is never kept.
    if (left < 2 || !node.read(file) || VRL_EXPR::file_size(node.code) > left) {
      nodes_.set_capacity(0);
      return false;
    }
    left -= VRL_EXPR::file_size(node.code);
    nodes_.push_back(node);
  }
  return true;
}

std::string VRL_EXPR_TAB::text(std::uint32_t number) const {
  std::ostringstream stream;
  // Printed as the outermost node, so a plain infix expression comes without enclosing
  // parentheses.
  print_number(stream, number, true);
  return stream.str();
}

std::pair<std::uint32_t, std::uint32_t> EVAL_EXPR_TAB::attribute_names(std::uint32_t object,
                                                                       std::uint32_t attribute) const {
  return source_ != nullptr ? source_->attribute_names(object, attribute) : std::pair<std::uint32_t, std::uint32_t>{};
}

// Operands are rewritten in place, and a result of 0 means that every reference looked at was
// found. Resolved operands have a new kind, so a second call passes over them. Attribute
// references are neither resolved nor counted when attributes is false.
std::uint32_t EVAL_EXPR_TAB::resolve(bool attributes) {
  std::uint32_t unresolved = 0;
  for (VRL_EXPR& node : nodes()) {
    for (VRL_OPERAND* operand : {&node.first, &node.second}) {
      if (operand->kind == OK_SUB_EXPRESSION) {
        // Only the kind changes and the number stays in word1, where printing still finds it. The
        // new kind records that the number was found, so the node must not be removed afterwards.
        if (contains(operand->word1))
          operand->kind = OK_RESOLVED_NODE;
        else
          ++unresolved;
      } else if (operand->kind == OK_ATTRIBUTE && attributes) {
        std::uint32_t slot = 0;
        // The slot is packed together with the object and attribute numbers, which is why the
        // attribute number has an upper limit.
        if (source_ == nullptr || !source_->value_slot(operand->word1, operand->word2, slot))
          ++unresolved;
        else if (operand->word2 <= VRL_OPERAND::MAX_RESOLVED_ATTRIBUTE)
          *operand = VRL_OPERAND::resolved_attribute(slot, operand->word1, operand->word2);
        // Beyond, the reference is sound and stays as it is, found by its numbers.
      }
    }
  }
  return unresolved;
}
