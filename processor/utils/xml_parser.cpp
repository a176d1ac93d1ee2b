// xml_parser.cpp: the hand-written XML reader.
#include "utils/xml_parser.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>

#include "utils/atomic_file.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/message_tables.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {

// Outside the byte range 0 to 255, so a byte 0xFF in the stream is not mistaken for the end.
constexpr int END = std::char_traits<char>::eof();

bool is_white(int c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Expects the value of get(), where bytes are 0 to 255. '-' and '.' are not included, so the name
// read from "a-b" is "a".
bool is_name_char(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ':' || c == '_' ||
         (c >= 0xC0 && c <= 0xFE);
}

// Replaces the six entities; any other '&' stays as it is.
std::string decode_entities(const std::string& text, std::size_t from) {
  static const struct {
    const char* name;
    char replacement;
  } entities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", ' '}};
  std::string out;
  // A single pass that does not rescan its output, so "&amp;lt;" gives the text "&lt;" and not
  // '<'.
  for (std::size_t i = from; i < text.size(); ++i) {
    char c = text[i];
    if (c == '&') {
      bool replaced = false;
      for (const auto& entity : entities) {
        std::size_t length = std::strlen(entity.name);
        if (text.compare(i, length, entity.name) == 0) {
          out += entity.replacement;
          i += length - 1;
          replaced = true;
          break;
        }
      }
      if (replaced) continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

XML_PARSER::XML_PARSER(ERROR_MANAGER* reporter) : reporter_(reporter) {
  reporter_->add_messages(XML_READER_MESSAGE_TABLE);
}

XML_PARSER::~XML_PARSER() { free_tree(); }

// Nulling root_ is what lets parse_stream accept another document.
void XML_PARSER::free_tree() {
  delete root_;
  root_ = nullptr;
}

bool XML_PARSER::check_file(const char* path) {
  if (!path) return false;
  const SYSTEM_NAME spelled(path);
  std::ifstream in(spelled.c_str(), std::ios::binary);
  // On Linux a directory can be opened as a stream, so a good stream alone does not prove a
  // readable file.
  if (in && !std::filesystem::is_directory(spelled.str())) return true;
  reporter_->report("XML_file_does_not_exist", path);
  return false;
}

bool XML_PARSER::parse_file(const char* path, bool through_link) {
  path_ = path ? path : "";
  if (!through_link) {
    std::string text;
    if (!read_file_no_follow(path, text)) {
      reporter_->report(errno == ELOOP ? "ALL_file_is_link" : "XML_error_on_loading_file", path_.c_str());
      return false;
    }
    return parse_text(std::move(text), path);
  }
  std::ifstream in;
  std::error_code error;
  const SYSTEM_NAME spelled(path);
  // The error_code form keeps a failed lookup from throwing. A directory leaves the stream closed
  // and so gets the same report as a file that does not open.
  if (path && !std::filesystem::is_directory(spelled.str(), error)) in.open(spelled.c_str(), std::ios::binary);
  if (!in.is_open()) {
    reporter_->report("XML_error_on_loading_file", path_.c_str());
    return false;
  }
  return parse_stream(in, false);
}

bool XML_PARSER::parse_text(std::string text, const char* path) {
  path_ = path ? path : "";
  std::istringstream in(std::move(text));
  return parse_stream(in, false);
}

bool XML_PARSER::report_here(const char* id, const char* argument, const char* second) {
  return reporter_->report_at(path_.c_str(), line_, id, argument, second);
}

// Lines are counted here, so reading past a newline must go through this method; peek() leaves the
// count as it is.
int XML_PARSER::get() {
  int c = in_->get();
  if (c == '\n') ++line_;
  return c;
}

int XML_PARSER::get_skipping_white() {
  int c = get();
  while (is_white(c)) c = get();
  return c;
}

bool XML_PARSER::parse_stream(std::istream& in, bool clear_path) {
  if (clear_path) path_.clear();
  if (root_) {
    reporter_->report("XML_parser_not_empty");
    return false;
  }
  in_ = &in;
  line_ = 1;
  bool ok = false;
  try {
    // On a false result a partial tree stays in root_, and free_tree must be called before the
    // next parse. Only running out of memory drops it.
    ok = read_document();
  } catch (const std::bad_alloc&) {
    // What was read goes: its memory is what the answer saying so needs.
    free_tree();
    report_here("XML_out_of_memory");
  }
  in_ = nullptr;
  return ok;
}

bool XML_PARSER::read_document() {
  std::istream& in = *in_;
  file_ = xml_pool().intern(path_.c_str());

  // Text before the first '<': white space only, and its lines are not counted.
  bool unknown = false;
  for (int c = in.peek(); c != END && c != '<'; c = in.peek()) {
    if (!is_white(in.get())) unknown = true;
  }
  if (unknown) report_here("XML_unknown_char");

  ITEM item;
  // Passes over what precedes the root: comments, declarations and processing instructions come
  // back without a symbol, CDATA with '!'. A document holding only those runs into END and is
  // refused.
  do {
    item = read_item();
    if (item.end == END) {
      report_here("XML_no_tag_ending");
      return false;
    }
  } while (!item.symbol || item.end == '!');

  // Stored before its content is read, so that free_tree can reach it and a later error leaves the
  // root with the children finished so far.
  root_ = new XML_NODE();
  root_->set_name_symbol(item.symbol);
  root_->source_file = file_;
  root_->line = line_;
  bool ok = true;
  // After '/' read_item has already consumed the '>', so neither attributes nor content are left
  // to read.
  bool closed = item.end == '/';
  if (item.end != '/' && item.end != '>') ok = read_attributes(root_, &closed);
  if (ok && !closed) ok = read_content(root_, 1);
  if (ok) ok = read_after_root();
  return ok;
}

bool XML_PARSER::read_after_root() {
  // White space, comments and processing instructions may follow; text is warned about once.
  bool unknown = false;
  for (int c = get_skipping_white(); c != END; c = get_skipping_white()) {
    if (c != '<') {
      unknown = true;
      continue;
    }
    const int next = in_->peek();
    if (next == '!' || next == '?') {
      for (c = get(); c != END && c != '>'; c = get()) {
      }
      continue;
    }
    // Another element, or an end tag with nothing open.
    const bool end_tag = next == '/';
    // read_item would stop at the '/', so it is consumed first to get at the name: "</a>" is
    // reported as "/a".
    if (end_tag) get();
    const ITEM item = read_item();
    const std::string tag = (end_tag ? "/" : "") + std::string(item.symbol ? xml_symbol_text(item.symbol) : "");
    report_here("XML_second_root", tag.c_str());
    return false;
  }
  if (unknown) report_here("XML_unknown_char");
  return true;
}

// Consumes one item and the character that ended it; symbol 0 means that no name was found. For
// <MOT A="x"/> the first call gives MOT ending in a space, the next A ending in '='; once the
// value is read, another gives no symbol and '/'.
XML_PARSER::ITEM XML_PARSER::read_item() {
  ITEM item;
  int c = get_skipping_white();
  if (c == '<') c = get();

  if (c == '!' || c == '?') {
    std::string text;
    for (c = get(); c != END && c != '>'; c = get()) text += static_cast<char>(c);
    // The loop above stopped at the first '>', which may be content. For <![CDATA[a>b]]> text is
    // "a" after the erase and "a>b]]" after one round, and "a>b" is interned. It is taken raw: no
    // entities decoded, no blanks trimmed.
    if (text.compare(0, 7, "[CDATA[") == 0) {
      text.erase(0, 7);
      // Each piece is searched once (from the byte before it: "]]" may straddle the join).
      std::size_t close = text.find("]]");
      while (close == std::string::npos && c != END) {
        const std::size_t from = text.empty() ? 0 : text.size() - 1;
        text += static_cast<char>(c);  // the '>' belongs to the content
        for (c = get(); c != END && c != '>'; c = get()) text += static_cast<char>(c);
        close = text.find("]]", from);
      }
      if (close != std::string::npos) {
        item.symbol = xml_pool().intern(text.substr(0, close).c_str());
        item.end = '!';
        return item;
      }
    }
    item.end = c == END ? END : '>';
    return item;
  }

  std::string name;
  while (is_name_char(c)) {
    name += static_cast<char>(c);
    c = get();
  }
  item.end = c;
  if (!name.empty()) {
    item.symbol = xml_pool().intern(name.c_str());
    // For <a/> the rest through '>' is consumed here, so a named item ending in '/' is complete.
    // Without a name, what follows the '/' stays unread for the caller.
    if (c == '/') {
      int d = get();
      while (d != END && d != '>') d = get();
    }
  }
  return item;
}

// True means that the '>' is consumed; *closed then tells whether it was "/>", in which case the
// caller must not read content.
bool XML_PARSER::read_attributes(XML_NODE* node, bool* closed) {
  *closed = false;
  for (;;) {
    ITEM item = read_item();
    if (!item.symbol) {
      if (item.end == '>') return true;
      if (item.end == '/') {
        if (get_skipping_white() == '>') {
          *closed = true;
          return true;
        }
        report_here("XML_no_tag_ending");
        return false;
      }
      report_here("XML_attr_without_value");
      return false;
    }
    int c = item.end;
    if (c != '=') {
      if (is_white(c)) c = get_skipping_white();
      if (c != '=') {
        report_here("XML_attr_without_value");
        return false;
      }
    }
    if (get_skipping_white() != '"') {
      report_here("XML_attr_without_value");
      return false;
    }
    XML_ITEM attribute;
    attribute.name_symbol = item.symbol;
    // read_text stops in front of the quote, hence the get() after it. When the quote is missing,
    // both reach the end of the stream and the next item gives XML_attr_without_value.
    attribute.value_symbol = read_text('"');
    get();  // the closing quote
    attribute.source_file = file_;
    attribute.line = line_;
    node->add_attribute_item(attribute);
  }
}

// Called just after the '>' of the start tag; returns true once the matching end tag is consumed.
bool XML_PARSER::read_content(XML_NODE* node, int depth) {
  node->value_symbol = read_text('<');
  for (;;) {
    ITEM item = read_item();
    if (item.symbol && item.end == '!') {
      // A CDATA section replaces the value held so far, so the last one counts.
      node->value_symbol = item.symbol;
      continue;
    }
    if (item.symbol) {
      // The unique_ptr owns the child until it is complete: a failure inside deletes it with
      // whatever it holds, so only finished children join the tree.
      auto child = std::make_unique<XML_NODE>();
      child->set_name_symbol(item.symbol);
      child->source_file = file_;
      child->line = line_;
      if (item.end == '/') {
        node->append_child(child.release());
        continue;
      }
      bool closed = false;
      if (item.end != '>' && !read_attributes(child.get(), &closed)) return false;
      if (!closed) {
        // The root's content has depth 1. An element at level 1000 is still read, but a child of
        // it that opens content is refused before the recursion. One closed by "/>" is not tested.
        if (depth >= MAX_DEPTH) {
          report_here("XML_too_deep", xml_symbol_text(item.symbol), std::to_string(MAX_DEPTH).c_str());
          return false;
        }
        if (!read_content(child.get(), depth + 1)) return false;
      }
      node->append_child(child.release());
      continue;
    }
    // '/' without a name means that "</" was consumed, so the end tag's name comes next.
    if (item.end == '/') break;
    if (item.end == '>') continue;
    report_here("XML_no_ending_tag", node->name());
    return false;
  }

  // The end tag: its name, then '>' after optional blanks.
  ITEM end = read_item();
  int c = end.end;
  if (is_white(c)) c = get_skipping_white();
  // Compares handles, not text, which relies on the pool giving equal names one handle.
  if (end.symbol && end.symbol == node->name_symbol && c == '>') return true;
  report_here("XML_no_good_ending_tag", node->name(), xml_symbol_text(end.symbol));
  return false;
}

// Leaves the delimiter unread and returns 0 when no text remains. Leading blanks and quotes go
// before entities are decoded, so a leading &quot; survives; trailing spaces go afterwards, so a
// trailing &nbsp; is lost too.
std::uint32_t XML_PARSER::read_text(int delimiter) {
  std::string raw;
  for (int c = in_->peek(); c != END && c != delimiter; c = in_->peek()) raw += static_cast<char>(get());
  std::size_t start = 0;
  while (start < raw.size() && (is_white(static_cast<unsigned char>(raw[start])) || raw[start] == '"')) ++start;
  std::string text = decode_entities(raw, start);
  // Folding makes a '?' of each character Latin-1 lacks, and only of those.
  const auto marks = std::count(text.begin(), text.end(), '?');
  utf8_to_latin1_in_place(text.data());
  // Folding can shorten the text: 'é' takes two bytes in UTF-8 and one in Latin-1.
  text.resize(std::strlen(text.c_str()));
  // "a?€" has one '?' before folding and two after, so it is lossy.
  const bool lossy = std::count(text.begin(), text.end(), '?') != marks;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) return 0;
  const std::uint32_t handle = xml_pool().intern(text.c_str());
  if (lossy) mark_xml_text_lossy(handle);
  return handle;
}
