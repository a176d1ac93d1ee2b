// vrl1_parser.cpp: reading a knowledge-base text through the order-1 grammar.
#include "readers/vrl1_parser.h"

#include "expressions/vrl1_expression.h"
#include "readers/Vrl1yacc/order1_grammar.h"
#include "readers/scanner.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/precompiler.h"
#include "utils/process_globals.h"

// Runs one read of an order-1 text for each way the text can be held: a string, a buffer, a
// preprocessed text or an open file. The public methods differ only in the function that starts
// the scan; they pass it to parse, which ties the process-wide grammar and scanner to this object
// before calling it. The outcome joins what the grammar returns, the scanner's error flag and the
// object's own success flag.
bool VRL1_PARSER::parse_text(const char* text, const char* file) {
  return parse([&] { scan_start_text(text != nullptr ? text : "", file); });
}

bool VRL1_PARSER::parse_buffer(char* text, std::size_t size, const char* file) {
  const bool parsed = parse([&] { scan_start_buffer(text, size, file); });
  scan_release_buffer();  // the scan must not outlive the buffer
  return parsed;
}

bool VRL1_PARSER::parse_preprocessed(PREPROCESSED_TEXT& text, const char* file) {
  if (!text.held_in_pieces()) return parse_buffer(text.data(), text.size(), file);
  const bool parsed =
      parse([&] { scan_start_reader([&text](char* buffer, std::size_t size) { return text.read(buffer, size); }, file); });
  scan_release_buffer();  // the scan must not outlive the text
  return parsed;
}

bool VRL1_PARSER::parse_stream(std::FILE* stream, const char* file) {
  if (stream == nullptr) return false;
  bool parsed = parse([&] { scan_start_file(stream, file); });
  // The next parse hands this language back to the scanner, so a failed read leaves the catalogue
  // in the language the scan had reached.
  if (!parsed) keyword_catalogue().language = scan_language();
  return parsed;
}

bool VRL1_PARSER::parse(const std::function<void()>& start_scan) {
  ORDER1_STATE& grammar = order1_state();
  grammar.mode = PARSE_KNOWLEDGE_BASE;
  scan_set_reporter(&main_reporter());
  scan_set_catalogue(&keyword_catalogue());
  grammar.parser = this;
  grammar.names = &names_;
  scan_set_name_pool(&names_);
  grammar.table = &table_;
  // Set before reading, because actions called during order1_read may clear it through set_failed.
  success_ = true;
  scan_set_language(keyword_catalogue().language);
  start_scan();
  scan_set_source_path(source_path_.empty() ? nullptr : source_path_.c_str());
  int result = order1_read();
  return result == 0 && !scan_error() && success_;
}

NODE_NUMBER VRL1_PARSER::expression_number(NODE_NUMBER node) const {
  return node != 0 && table_.is_valid(node) ? node : 0;
}
