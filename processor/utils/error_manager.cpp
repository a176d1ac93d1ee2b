// error_manager.cpp: formatting and output of reports and error contexts.
#include "utils/error_manager.h"

#include "utils/invariant.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "utils/file_names.h"
#include "utils/process_globals.h"
#include "utils/system_utils.h"
#include "utils/xml_node.h"

namespace {

// The severity keywords, registered into the manager's catalogue.
const DISPLAY_ROW SEVERITY_KEYWORDS[] = {
    {"ERR_info_keyword", "Info   ", "Info   "},
    {"ERR_warning_keyword", "Warning", "Warning"},
    {"ERR_error_keyword", "Erreur ", "Error  "},
    {nullptr, nullptr, nullptr}};

// The messages every manager knows.
const ERROR_ROW BASE_MESSAGES[] = {
    {"ALL_error_in_open_file", 6, "Ouverture du fichier %s impossible.", "The file %s can't be open."},
    {"ALL_error_in_create_file", 6, "Creation du fichier %s impossible.", "The file %s can't be created."},
    {"ALL_error_in_write_file", 6, "Ecriture du fichier %s impossible : %s.", "The file %s can't be written: %s."},
    {"ALL_file_is_link", 6, "Le fichier %s est un lien symbolique : il n'est ni lu ni ecrit.",
     "The file %s is a symbolic link: it is neither read nor written."},
    {"ALL_parameter_error", 6, "Erreur sur le %dème paramètre : %s", "Error in the %dth parameter : %s"},
    {"ALL_waiting_for_parameter", 6, "On attend un paramètre supplémentaire après %s",
     "Wainting for another parameter after %s"},
    {nullptr, 0, nullptr, nullptr}};

// Copies at most size - 1 characters of `text` into `field`.
void copy_bounded(char* field, std::size_t size, const char* text) {
  // The text goes through "%s", so a percent sign in it is copied as it stands. With PREFIX_SIZE
  // 5, four characters and the terminator fit.
  std::snprintf(field, size, "%s", text ? text : "");
}

// Sets `slot` to `text` cut to `limit` - 1 characters. Reused slots mostly receive the text
// they hold already (nested contexts of one file), which then stays.
void set_slot_text(std::string& slot, const char* text, std::size_t limit) {
  if (!*text) {
    slot.clear();
    return;
  }
  std::size_t length = std::strlen(text);
  // A limit of `npos` is never reached, so file names and arguments are kept whole.
  if (length >= limit) length = limit - 1;
  if (length == slot.size() && std::memcmp(slot.data(), text, length) == 0) return;
  slot.assign(text, length);
}

}  // namespace

ERROR_MANAGER::ERROR_MANAGER(DISPLAY_CATALOGUE* catalogue, const ERROR_ROW* rows, std::ostream* output)
    : catalogue_(catalogue), output_(output) {
  // The caller's rows come last: since a known id is overwritten, they can replace the level and
  // texts of a base message.
  catalogue_->add_messages(SEVERITY_KEYWORDS);
  add_messages(BASE_MESSAGES);
  if (rows) add_messages(rows);
}

std::uint32_t ERROR_MANAGER::id_of(const char* id) { return SYMBOL_ID(id).id; }

void ERROR_MANAGER::add_messages(const ERROR_ROW* rows) {
  for (const ERROR_ROW* row = rows; row && row->id; ++row) {
    ERROR_MESSAGE message;
    message.level = row->level;
    message.french = row->french ? row->french : UNDEFINED_MESSAGE;
    // A row without English text shows its French one in both languages.
    message.english = row->english ? row->english : message.french;
    std::uint32_t id = SYMBOL_ID(row->id);
    if (ERROR_MESSAGE* known = messages_.find_value(id))
      *known = message;
    else
      messages_.add(id, message);
  }
}

bool ERROR_MANAGER::set_language(const char* word) {
  if (!word || !*word) {
    catalogue_->language = 0;
    return true;
  }
  // The first letter alone decides, and it must be lower case: "francais" and "f" both give 1.
  switch (word[0]) {
    case 'f':
      catalogue_->language = 1;
      return true;
    case 'a':
    case 'e':
      catalogue_->language = 2;
      return true;
    default:
      return false;
  }
}

const char* ERROR_MANAGER::format(std::uint32_t id, int* level) const {
  const ERROR_MESSAGE* message = messages_.lookup(id);
  if (level) *level = message->level;
  return text_in_language(*message, catalogue_->language);
}

// The format is found at run time, so the compiler cannot match it with the arguments: they must
// agree with its conversions in number, order and type. The static_assert in the callers just
// keeps out class objects.
bool ERROR_MANAGER::report_id(KIND kind, std::uint32_t id, ...) {
  int level = 0;
  const char* message_format = format(id, &level);
  va_list args;
  va_start(args, id);
  bool result = emit(kind, level, message_format, args);
  va_end(args);
  return result;
}

bool ERROR_MANAGER::report_text(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool result = emit(PLAIN, level, format, args);
  va_end(args);
  return result;
}

bool ERROR_MANAGER::emit(KIND kind, int level, const char* message_format, va_list args) {
  ++report_count_;
  // The filter comes before the formatting, so a dropped report costs no vsnprintf, yet level 6
  // still returns true. An open recording that keeps filtered reports whole makes
  // `record_filtered` return false; the message is then formatted and `deliver` stores it before
  // dropping it.
  if (level < threshold_ && (!recording_ || record_filtered(kind, level))) return level >= 6;
  char message[MESSAGE_SIZE];
  std::vsnprintf(message, sizeof message, message_format ? message_format : "", args);
  return deliver(kind, level, message);
}

bool ERROR_MANAGER::deliver(KIND kind, int level, const char* message) {
  bool is_error = level >= 6;
  // Tested again because `replay` calls this method directly, without passing through `emit`.
  if (level < threshold_ && recording_ && record_filtered(kind, level)) return is_error;
  if (recording_) {
    RECORDING::REPORT& report = recording_->reports_.emplace_back();
    report.kind = kind;
    report.level = level;
    report.message = message;
    // A depth under the base means that a context the recording started under has been popped.
    if (depth_ < recording_base_) recording_->standalone_ = false;
    // Copies just the contexts pushed since the recording opened: with a base of 2 and a depth of
    // 4, slots 2 and 3.
    for (std::size_t k = recording_base_; k < depth_; ++k) {
      const CONTEXT& context = contexts_[k];
      CONTEXT& copy = report.contexts.emplace_back();
      // The name is read out of the pool here and the copy's `file_pool` stays null, so the
      // recording does not depend on the pool's lifetime.
      copy.file = file_of(context);
      copy.line = context.line;
      copy.id = context.id;
      copy.text = context.text;
      // The vector may be longer than `arg_count`: what lies beyond is left from an earlier use of
      // the slot.
      copy.args.assign(context.args.begin(), context.args.begin() + static_cast<std::ptrdiff_t>(context.arg_count));
      copy.arg_count = context.arg_count;
      // A recording outlives the sources of deferred texts: it keeps their texts.
      for (CONTEXT_ARG& arg : copy.args) {
        if (arg.kind != CONTEXT_ARG::DEFERRED) continue;
        arg.text = arg_text(arg);
        arg.kind = CONTEXT_ARG::TEXT;
      }
    }
  }
  // A filtered report that was recorded whole ends here, before the counters and the output.
  if (level < threshold_) return is_error;
  ++shown_count_;

  char keyword[100] = "";
  const char* prefix = "";
  // Level 2 is information and changes neither counter, levels 3 to 5 are warnings, level 6 is an
  // error. Other levels get no keyword and no prefix.
  if (level >= 2 && level <= 6) {
    const char* keyword_id = "ERR_info_keyword";
    prefix = info_prefix_;
    if (level == 6) {
      keyword_id = "ERR_error_keyword";
      prefix = error_prefix_;
      ++error_count_;
    } else if (level >= 3) {
      keyword_id = "ERR_warning_keyword";
      prefix = warning_prefix_;
      ++warning_count_;
    }
    std::snprintf(keyword, sizeof keyword, "%s : ", catalogue_->text(SYMBOL_ID(keyword_id)));
  }

  if (answer_)
    write_xml(kind, level, keyword, message);
  else
    write_text(kind, level, keyword, prefix, message);
  return is_error;
}

// True means the report has been dealt with and the caller must stop; false means nothing was
// stored and the caller has to record it in full.
bool ERROR_MANAGER::record_filtered(KIND kind, int level) {
  if (recording_filtered_ == FILTERED::KEPT) return false;
  add_filtered(kind, level);
  return true;
}

void ERROR_MANAGER::add_filtered(KIND kind, int level) {
  RECORDING::REPORT& report = recording_->reports_.emplace_back();
  report.kind = kind;
  report.level = level;
  report.filtered = true;
  if (depth_ < recording_base_) recording_->standalone_ = false;
}

bool ERROR_MANAGER::start_recording(RECORDING& recording, FILTERED filtered) {
  // One recording at a time. A caller that gets false must not call `stop_recording`, which would
  // close the recording opened by someone else. The manager holds just a pointer, so `recording`
  // must live until it is stopped.
  if (recording_) return false;
  recording.reports_.clear();
  recording.standalone_ = true;
  recording_ = &recording;
  recording_base_ = depth_;
  recording_filtered_ = filtered;
  return true;
}

void ERROR_MANAGER::stop_recording() {
  // Checked here too, so that the mark is set even when no report followed the pop.
  if (recording_ && depth_ < recording_base_) recording_->standalone_ = false;
  recording_ = nullptr;
}

void ERROR_MANAGER::replay(const RECORDING& recording) {
  for (const RECORDING::REPORT& report : recording.reports_) {
    if (report.filtered) {
      // Filtered out again; an open recording keeps it as it was given.
      if (recording_ && report.level < threshold_) add_filtered(report.kind, report.level);
      continue;
    }
    // The recorded contexts go on top of those in force and are removed after each report, so the
    // next one starts from the same depth.
    const std::size_t depth = depth_;
    for (const CONTEXT& context : report.contexts) push_copy(context);
    // The message is already formatted: going through `emit` would read its percent signs as
    // conversions.
    deliver(report.kind, report.level, report.message.c_str());
    pop_contexts_to(static_cast<int>(depth));
  }
}

void ERROR_MANAGER::push_copy(const CONTEXT& context) {
  CONTEXT* slot = push_raw(context.file.c_str(), context.line, context.text.c_str());
  // Set after `push_raw`, which resets the id to 0. The slot pointer stays good in the loop,
  // because `next_arg` can grow the slot's own argument vector but not the stack of contexts.
  slot->id = context.id;
  for (std::size_t k = 0; k < context.arg_count; ++k) next_arg(*slot, context.args[k].kind) = context.args[k];
}

void ERROR_MANAGER::write_text(KIND kind, int level, const char* keyword, const char* prefix,
                               const char* message) {
  (void)level;
  if (!output_) return;
  // Only the two standard streams get the terminal's encoding; another stream receives the text
  // unchanged.
  bool convert = output_ == &std::cerr || output_ == &std::cout;
  auto console = [this, convert](const char* text) { return convert ? console_text(text) : std::string(text); };

  std::string indent;
  for (std::size_t k = 0; k < depth_; ++k) {
    const CONTEXT& context = contexts_[k];
    std::string line;
    if (context.line != 0) line = std::string(file_of(context)) + "(" + std::to_string(context.line) + ") : ";
    line += context_text(context);
    line += '\n';
    *output_ << prefix << indent << console(line.c_str());
    // The indent stops at 99 characters, so `room` cannot go below zero. With a 4-character step
    // it reaches 96 after 24 contexts, gains 3 at the next one and then stays.
    std::size_t room = INDENT_SIZE - 1 - indent.size();
    indent.append(context_indent_, std::min(room, std::strlen(context_indent_)));
  }
  *output_ << prefix << indent << (kind == KEYWORD ? keyword : "") << console(message) << '\n';
  if (kind == KEYWORD) output_->flush();
}

std::string ERROR_MANAGER::console_text(const char* text) const {
  if (no_oem_ || environment_has("MMI_SIMU")) return text;
  // Console text is Latin-1 inside; the terminal reads the locale's encoding.
  return system_spelling(text);
}

void ERROR_MANAGER::write_xml(KIND kind, int level, const char* keyword, const char* message) {
  // Warnings also become ERROR elements, told apart by CRITICITY: MAJOR for levels 3 to 5, FATAL
  // from 6. An INFO element has its label alone, without code or contexts.
  XML_NODE element(level > 2 ? "ERROR" : "INFO");
  if (level > 2) element.add_child("CODE", "-1");
  std::string label = kind == KEYWORD ? std::string(keyword) + message : std::string(message);
  element.add_child("LABEL", label.c_str());
  if (level > 2) {
    element.add_child("CRITICITY", level >= 6 ? "FATAL" : "MAJOR");
    for (std::size_t k = 0; k < depth_; ++k) {
      const CONTEXT& context = contexts_[k];
      XML_NODE* item = element.add_child("ERROR_ITEM", nullptr);
      if (const char* file = file_of(context); *file) item->add_child("FILENAME", file);
      if (context.line != 0) item->add_child_int("LINE", context.line);
      item->add_child("TEXT_ERROR", context_text(context).c_str());
    }
  }
  answer_->add_copy(element);
}

ERROR_MANAGER::CONTEXT* ERROR_MANAGER::push_raw(const char* file, int line, const char* text) {
  // The slot may have served before, so each field is set again; a `file_pool` left over would
  // hide the new file name in `file_of`. The returned pointer holds until a later push makes the
  // vector grow.
  CONTEXT* context = push_slot();
  set_slot_text(context->file, file ? file : "", std::string::npos);
  context->file_pool = nullptr;
  context->line = line;
  context->id = 0;
  set_slot_text(context->text, text ? text : "", CONTEXT_TEXT_SIZE);
  return context;
}

ERROR_MANAGER::CONTEXT* ERROR_MANAGER::push_message(bool inherit, const char* file, int line, std::uint32_t id) {
  if (inherit && !file && depth_ > 0) {
    // The enclosing context was pushed before the recording opened, so the position taken from it
    // comes from outside the recording.
    if (recording_ && depth_ <= recording_base_) recording_->standalone_ = false;
    // The new slot is made first, so the enclosing context stays where it is.
    if (depth_ == contexts_.size()) contexts_.emplace_back();
    const CONTEXT& enclosing = contexts_[depth_ - 1];
    CONTEXT* context = push_raw(enclosing.file.c_str(), enclosing.line, "");
    // `push_raw` has just cleared the pool. When the enclosing file is a pooled name, its `file`
    // text is empty and these two fields carry the name.
    context->file_pool = enclosing.file_pool;
    context->file_name = enclosing.file_name;
    context->id = id;
    return context;
  }
  CONTEXT* context = push_raw(file, line, "");
  context->id = id;
  return context;
}

const char* ERROR_MANAGER::file_of(const CONTEXT& context) {
  return context.file_pool ? context.file_pool->text_or_empty(context.file_name) : context.file.c_str();
}

void ERROR_MANAGER::store_arg(CONTEXT& context, const char* text) {
  set_slot_text(next_arg(context, CONTEXT_ARG::TEXT).text, text ? text : "(null)", std::string::npos);
}

ERROR_MANAGER::CONTEXT_ARG& ERROR_MANAGER::next_arg(CONTEXT& context, CONTEXT_ARG::KIND kind) {
  // Argument slots are kept between uses, like context slots, to reuse their storage. Fields of an
  // earlier kind may remain in one, so `kind` must be read before a value is taken.
  if (context.arg_count == context.args.size()) context.args.emplace_back();
  CONTEXT_ARG& arg = context.args[context.arg_count++];
  arg.kind = kind;
  return arg;
}

namespace {
// The pool travels as an untyped address to fit `DEFERRED_TEXT::make`; `pool_text` pairs this
// function with a pool, which makes the cast valid.
std::string text_of_pool(const void* pool, std::uint32_t name) {
  return static_cast<const SYMBOL_POOL*>(pool)->text_or_empty(name);
}

std::string text_at(const void* text, std::uint32_t) { return static_cast<const char*>(text); }
}  // namespace

DEFERRED_TEXT pool_text(const SYMBOL_POOL& pool, std::uint32_t name) { return DEFERRED_TEXT{&text_of_pool, &pool, name}; }
DEFERRED_TEXT stable_text(const char* text) { return DEFERRED_TEXT{&text_at, text ? text : "(null)", 0}; }

std::string ERROR_MANAGER::arg_text(const CONTEXT_ARG& arg) {
  if (arg.kind == CONTEXT_ARG::TEXT) return arg.text;
  if (arg.kind == CONTEXT_ARG::DEFERRED && arg.deferred.make)
    return arg.deferred.make(arg.deferred.source, arg.deferred.value);
  // A number has no text form here: a "%s" matched with one prints nothing.
  return std::string();
}

std::string ERROR_MANAGER::context_text(const CONTEXT& context) const {
  if (context.id == 0) return context.text;
  // The formats of the message tables use %s, %d, %c, %g, %% and precisions: each conversion
  // is formatted alone with the argument stored for it.
  const char* format_text = format(context.id);
  // For "%s, line %d" with "a.txt" and 12, "%s" is formatted alone to "a.txt", ", line " is
  // copied, and "%d" is formatted alone to "12".
  std::string text;
  std::size_t next = 0;
  char piece[CONTEXT_TEXT_SIZE];
  for (const char* p = format_text ? format_text : ""; *p && text.size() < CONTEXT_TEXT_SIZE; ++p) {
    if (*p != '%') {
      text += *p;
      continue;
    }
    if (p[1] == '%') {
      text += '%';
      ++p;
      continue;
    }
    // `start` stays on the percent sign while `p` moves on to the conversion letter, so flags,
    // width and precision, as in "%.3g", stay in the piece given to snprintf.
    const char* start = p++;
    while (*p && !std::strchr("sdicguxeEfFGX", *p)) ++p;
    // The format ends inside a conversion: the unfinished piece is dropped.
    if (!*p) break;
    const std::string spec(start, p + 1);
    const CONTEXT_ARG* arg = next < context.arg_count ? &context.args[next++] : nullptr;
    piece[0] = '\0';
    if (!arg) {
      // A missing argument prints nothing rather than read what is not there.
    } else if (*p == 's') {
      std::snprintf(piece, sizeof piece, spec.c_str(), arg_text(*arg).c_str());
    } else if (std::strchr("eEfFgG", *p)) {
      // The stored kind may differ from the one the format wants, so the value is converted to the
      // type that the conversion reads: an integer becomes a double here.
      std::snprintf(piece, sizeof piece, spec.c_str(),
                    arg->kind == CONTEXT_ARG::REAL ? arg->real : static_cast<double>(arg->integer));
    } else {
      // These conversions read an int from the argument list, hence the cast; a real loses its
      // fraction, so 2.7 prints as 2.
      std::snprintf(piece, sizeof piece, spec.c_str(),
                    static_cast<int>(arg->kind == CONTEXT_ARG::REAL ? static_cast<long long>(arg->real) : arg->integer));
    }
    text += piece;
  }
  // The loop tests the length before adding a piece, so the last one can go past the limit: 1100
  // characters plus 100 are cut back to 1123.
  if (text.size() >= CONTEXT_TEXT_SIZE) text.resize(CONTEXT_TEXT_SIZE - 1);
  return text;
}

int ERROR_MANAGER::pop_context() {
  // The slot itself stays in the vector for the next push. Popping an empty stack leaves the depth
  // at 0.
  if (depth_ > 0) --depth_;
  if (recording_ && depth_ < recording_base_) recording_->standalone_ = false;
  return context_depth();
}

void ERROR_MANAGER::pop_contexts_to(int depth) {
  // A negative depth empties the stack; one above the current depth changes nothing.
  const std::size_t keep = depth < 0 ? 0 : static_cast<std::size_t>(depth);
  if (depth_ > keep) depth_ = keep;
  if (recording_ && depth_ < recording_base_) recording_->standalone_ = false;
}

void ERROR_MANAGER::set_warning_prefix(const char* text) { copy_bounded(warning_prefix_, PREFIX_SIZE, text); }
void ERROR_MANAGER::set_info_prefix(const char* text) { copy_bounded(info_prefix_, PREFIX_SIZE, text); }
void ERROR_MANAGER::set_context_indent(const char* text) { copy_bounded(context_indent_, PREFIX_SIZE, text); }

int threshold_for_level_option(char c) {
  switch (c) {
    case '0': return 1;
    case '1': return 2;
    case '2': return 3;
    case '3': return 6;
    // The caller must test for -1: set as a threshold, it would let levels 0 and up through.
    default: return -1;
  }
}

namespace {

#ifdef NDEBUG
// The starting value follows the build: with NDEBUG the process carries on after a broken
// invariant, otherwise it aborts, until `set_invariants_stop` changes it.
bool stop_on_broken_invariant = false;
#else
bool stop_on_broken_invariant = true;
#endif

/// The checks already reported through the main reporter: each is reported once.
struct REPORTED_CHECK {
  // The address is kept, not a copy, so it must be a text that lasts as long as the process, such
  // as a literal.
  const char* source;
  unsigned line;
};
constexpr std::size_t MOST_REPORTED_CHECKS = 64;
REPORTED_CHECK reported_checks[MOST_REPORTED_CHECKS];
std::size_t reported_check_count = 0;
// True while `internal_check` is inside the reporter, which may itself meet a broken invariant.
bool reporting_check = false;

/// Whether the check at `source`, `line` was not reported yet; it is from now on.
bool first_report(const char* source, unsigned line) {
  // Names are compared by content, as one file's name may exist at several addresses.
  for (std::size_t k = 0; k < reported_check_count; ++k)
    if (reported_checks[k].line == line && std::strcmp(reported_checks[k].source, source) == 0) return false;
  // Once the table is full, a new check counts as already reported and appears on the standard
  // error stream alone.
  if (reported_check_count == MOST_REPORTED_CHECKS) return false;
  reported_checks[reported_check_count++] = {source, line};
  return true;
}

}  // namespace

bool invariants_stop() { return stop_on_broken_invariant; }

bool set_invariants_stop(bool stop) {
  // The former value is returned so that a caller can put it back after a temporary change.
  const bool previous = stop_on_broken_invariant;
  stop_on_broken_invariant = stop;
  return previous;
}

void internal_check(const char* source, unsigned line, const char* name) {
  // Printed before the reporter is involved, so the line comes out even when the process stops or
  // the reporter is already busy.
  std::fprintf(stderr, "%s line %u: Assertion <%s> failed\n", source, line, name);
  if (stop_on_broken_invariant) {
    // abort need not flush the streams.
    std::fflush(stderr);
    std::abort();
  }
  // On the console the line is the report; a check met while one is reported is printed only.
  if (main_reporter().answer_element() == nullptr || reporting_check || !first_report(source, line)) return;
  // `first_report` is the last of the tests above because it records the check: one met while
  // there is no answer element is not used up and can still be reported later.
  reporting_check = true;
  char text[256];
  std::snprintf(text, sizeof text, "%s line %u: Assertion <%s> failed", source, line, name);
  // The line is passed as an argument, so a percent sign in the assertion's text, such as a
  // modulo, is not read as a conversion.
  main_reporter().report("XML_free_error", text);
  reporting_check = false;
}
