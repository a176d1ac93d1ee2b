// error_manager.h: the error reporter: messages by id, error contexts, console or XML answer.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <type_traits>
#include <vector>

#include "utils/message_catalogue.h"
#include "utils/symbol_pool.h"

class XML_NODE;

namespace error_manager_detail {
// Arguments that may go through a printf argument list.
template <class... A>
constexpr bool printf_arguments() {
  return ((std::is_arithmetic_v<std::decay_t<A>> || std::is_enum_v<std::decay_t<A>> ||
           std::is_pointer_v<std::decay_t<A>> || std::is_null_pointer_v<std::decay_t<A>>) && ...);
}
}  // namespace error_manager_detail

/// A text argument of an error context made only when the context is printed or a
/// recording keeps it: `make(source, value)`. `source` must live while the context is
/// pushed. Most contexts are never printed, so a costly text costs nothing there.
struct DEFERRED_TEXT {
  std::string (*make)(const void* source, std::uint32_t value) = nullptr;
  const void* source = nullptr;
  std::uint32_t value = 0;
};

/// A deferred text argument: the text of `name` in `pool` when the context is printed.
DEFERRED_TEXT pool_text(const SYMBOL_POOL& pool, std::uint32_t name);
/// A deferred text argument: `text` itself, read when the context is printed, so it must
/// stay as it is while the context is pushed (a static text).
DEFERRED_TEXT stable_text(const char* text);

/// The id of message `name`, interned on first use and kept in a static of the call site.
#define VER_ID(name)                      \
  ([]() -> std::uint32_t {                \
    static const SYMBOL_ID message(#name); \
    return message.id;                    \
  }())

namespace error_manager_detail {
// Arguments that may fill a context's message: those of printf and deferred texts.
template <class... A>
constexpr bool context_arguments() {
  return ((printf_arguments<A>() || std::is_same_v<std::decay_t<A>, DEFERRED_TEXT>) && ...);
}
}  // namespace error_manager_detail

/// Reports messages by id: looks up their level and French or English format,
/// filters them by a threshold, counts errors and warnings, and writes them
/// after the stack of error contexts, as text lines on a console stream or as
/// ERROR / INFO elements of an XML answer. A report returns true for an error
/// (level 6 or more), even when the threshold filtered it out.
///
/// Message formats come only from the message tables; outside text is always
/// an argument. Formatted texts are cut to their fields (1023 characters for
/// a message, 1123 for a context text).
class ERROR_MANAGER {
 public:
  static constexpr int MESSAGE_SIZE = 1024;      ///< Bytes of a formatted message.
  static constexpr int CONTEXT_TEXT_SIZE = 1124; ///< Bytes of a context text.
  static constexpr int PREFIX_SIZE = 5;          ///< Bytes of a prefix or indent.
  static constexpr int INDENT_SIZE = 100;        ///< Bytes of the accumulated indent.

  /// Binds the reporter to `catalogue` (not owned; its language chooses the
  /// texts and it receives the severity keywords), registers the base
  /// messages, then `rows` when given. `output` is the console stream, null
  /// for none.
  ERROR_MANAGER(DISPLAY_CATALOGUE* catalogue, const ERROR_ROW* rows, std::ostream* output);
  ERROR_MANAGER(const ERROR_MANAGER&) = delete;
  ERROR_MANAGER& operator=(const ERROR_MANAGER&) = delete;

  /// Registers rows (null-id-ended); an id already known has its level and
  /// texts replaced. Null texts as in `DISPLAY_CATALOGUE::add_messages`.
  void add_messages(const ERROR_ROW* rows);
  /// Sets the catalogue's language from a word: null or empty 0, a word
  /// beginning with 'f' 1, with 'a' or 'e' 2; false (unchanged) otherwise.
  bool set_language(const char* word);

  /// Reports message `id` with its severity keyword.
  template <class... A>
  bool report(std::uint32_t id, A... args) {
    static_assert(error_manager_detail::printf_arguments<A...>(), "printf arguments only");
    return report_id(KEYWORD, id, args...);
  }
  template <class... A>
  bool report(const char* id, A... args) {
    return report(id_of(id), args...);
  }
  /// Reports message `id` without keyword (traces, free texts, level 1).
  template <class... A>
  bool report_plain(std::uint32_t id, A... args) {
    static_assert(error_manager_detail::printf_arguments<A...>(), "printf arguments only");
    return report_id(PLAIN, id, args...);
  }
  template <class... A>
  bool report_plain(const char* id, A... args) {
    return report_plain(id_of(id), args...);
  }
  /// Reports a text that is in no table, at `level`, without keyword. The
  /// format is a literal; outside text goes through "%s".
  bool report_text(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  /// Reports `id` under a context {file, line, no text}, popped afterwards.
  template <class... A>
  bool report_at(const char* file, int line, std::uint32_t id, A... args) {
    static_assert(error_manager_detail::printf_arguments<A...>(), "printf arguments only");
    push_raw(file, line, "");
    bool result = report_id(KEYWORD, id, args...);
    pop_context();
    return result;
  }
  template <class... A>
  bool report_at(const char* file, int line, const char* id, A... args) {
    return report_at(file, line, id_of(id), args...);
  }

  /// Pushes a context whose text is `id`'s format filled with the arguments
  /// (a `DEFERRED_TEXT` fills a "%s").
  /// Without a file, the context takes the file and line of the enclosing
  /// context when there is one (`line` is then ignored). Returns the new
  /// context's 0-based index.
  template <class... A>
  int push_context(const char* file, int line, std::uint32_t id, A... args) {
    static_assert(error_manager_detail::context_arguments<A...>(), "printf arguments or deferred texts only");
    return push_deferred(true, file, line, id, args...);
  }
  template <class... A>
  int push_context(const char* file, int line, const char* id, A... args) {
    return push_context(file, line, id_of(id), args...);
  }
  /// Pushes a context whose file is the name `file` of `pool`, read only when the context
  /// is printed (the pool must live while the context is pushed).
  template <class... A>
  int push_context(const SYMBOL_POOL& pool, std::uint32_t file, int line, std::uint32_t id, A... args) {
    static_assert(error_manager_detail::context_arguments<A...>(), "printf arguments or deferred texts only");
    push_pooled(pool, file, line, id, args...);
    return context_depth() - 1;
  }
  /// Pushes a context without file and line.
  template <class... A>
  int push_context_no_position(std::uint32_t id, A... args) {
    static_assert(error_manager_detail::printf_arguments<A...>(), "printf arguments only");
    return push_deferred(false, nullptr, 0, id, args...);
  }
  template <class... A>
  int push_context_no_position(const char* id, A... args) {
    return push_context_no_position(id_of(id), args...);
  }
  /// Removes the innermost context; returns the new depth.
  int pop_context();
  /// Removes contexts until at most `depth` remain.
  void pop_contexts_to(int depth);
  /// Number of contexts pushed.
  int context_depth() const { return static_cast<int>(depth_); }

  /// Prefixes of every output line of warnings and of information, and the
  /// indent added per context; at most 4 characters are kept.
  void set_warning_prefix(const char* text);
  void set_info_prefix(const char* text);
  void set_context_indent(const char* text);

  /// Reports with a lower level are neither output nor counted; 1 at start.
  int threshold() const { return threshold_; }
  void set_threshold(int level) { threshold_ = level; }
  /// When set, console text stays Latin-1 (no UTF-8 conversion).
  bool no_oem() const { return no_oem_; }
  void set_no_oem(bool flag) { no_oem_ = flag; }
  /// The console form of a Latin-1 text: UTF-8, unless no_oem or MMI_SIMU keeps Latin-1.
  std::string console_text(const char* text) const;
  /// The answer element that reports are added to, null for the console.
  XML_NODE* answer_element() const { return answer_; }
  void set_answer_element(XML_NODE* answer) { answer_ = answer; }
  /// The console stream, null for none.
  std::ostream* output() const { return output_; }

  /// Errors (level 6) and warnings (levels 3 to 5) reported past the
  /// threshold; they only grow.
  std::uint32_t error_count() const { return error_count_; }
  std::uint32_t warning_count() const { return warning_count_; }
  /// Reports of every level made past the threshold (output or answered); it only grows.
  std::uint64_t shown_count() const { return shown_count_; }
  /// Reports made, shown or filtered out; it only grows.
  std::uint64_t report_count() const { return report_count_; }

  /// The reports made while it was open (`start_recording`), each with the contexts pushed
  /// since it opened, to be made again elsewhere (`replay`).
  class RECORDING;
  /// What a recording keeps of a report that the threshold filters out: all of it, or its
  /// level only (neither formatted nor with its contexts), for a recording replayed under
  /// the threshold it was made under or a higher one, which filters it out again.
  enum class FILTERED { KEPT, LEVEL_ONLY };
  /// Records every report from now on, with the contexts pushed from now on, into
  /// `recording` (emptied first) until `stop_recording`; reports go on as usual. False,
  /// recording nothing, when a recording is already open.
  bool start_recording(RECORDING& recording, FILTERED filtered = FILTERED::KEPT);
  void stop_recording();
  /// Makes the reports of `recording` again, each under the contexts pushed now and its
  /// own recorded ones: output, counts and the threshold as for a new report. A report kept
  /// as its level only is filtered out again (an open recording keeps it so); under a
  /// lower threshold than it was made under it cannot be shown.
  void replay(const RECORDING& recording);

  DISPLAY_CATALOGUE* catalogue() const { return catalogue_; }
  const CORRESP_TAB<ERROR_MESSAGE>& messages() const { return messages_; }
  /// The format of `id` in the catalogue's language, with its level.
  const char* format(std::uint32_t id, int* level = nullptr) const;

 private:
  /// One argument of a context's message, kept until the context is printed.
  struct CONTEXT_ARG {
    enum KIND { INTEGER, REAL, TEXT, DEFERRED } kind = INTEGER;
    long long integer = 0;
    double real = 0.0;
    std::string text;  ///< A copy: the caller's text may not outlive the context.
    DEFERRED_TEXT deferred;
  };
  /// One error context. Its text is formatted only when a report prints it, in the
  /// language of the report: a context pushed before the text being read decided the
  /// language reads in the language of the messages under it, and the many contexts
  /// that no report prints cost no formatting.
  struct CONTEXT {
    std::string file;       ///< File name, empty when none or when `file_pool` holds it.
    const SYMBOL_POOL* file_pool = nullptr;  ///< When set, the file is `file_name` in it.
    std::uint32_t file_name = 0;
    std::int32_t line = 0;  ///< Line, 0 when none.
    std::uint32_t id = 0;   ///< Message of the text, 0 when `text` is the text itself.
    std::string text;       ///< The text when `id` is 0.
    std::vector<CONTEXT_ARG> args;  ///< The message's arguments; the first `arg_count` hold.
    std::size_t arg_count = 0;
  };
  enum KIND { KEYWORD, PLAIN };
  friend class ERROR_CONTEXT;

  static std::uint32_t id_of(const char* id);
  bool report_id(KIND kind, std::uint32_t id, ...);
  bool emit(KIND kind, int level, const char* format, va_list args);
  /// Counts, records and outputs a formatted report; true for an error.
  bool deliver(KIND kind, int level, const char* message);
  /// Records a report that the threshold filters out; false when the recording keeps it
  /// whole and the report must be formatted for it.
  bool record_filtered(KIND kind, int level);
  /// Records a filtered report as its level only.
  void add_filtered(KIND kind, int level);
  /// Pushes a copy of `context`.
  void push_copy(const CONTEXT& context);
  template <class... A>
  int push_deferred(bool inherit, const char* file, int line, std::uint32_t id, A... args) {
    [[maybe_unused]] CONTEXT* context = push_message(inherit, file, line, id);
    (store_arg(*context, args), ...);
    return context_depth() - 1;
  }
  /// Pushes a context whose file is `file` of `pool`, its text made when printed.
  template <class... A>
  void push_pooled(const SYMBOL_POOL& pool, std::uint32_t file, int line, std::uint32_t id, A... args) {
    [[maybe_unused]] CONTEXT* context = push_slot();
    context->file.clear();
    context->file_pool = &pool;
    context->file_name = file;
    context->line = line;
    context->id = id;
    context->text.clear();
    (store_arg(*context, args), ...);
  }
  /// The next context slot, in use from now on; its arguments emptied.
  CONTEXT* push_slot() {
    // Slots are kept when popped: a push reuses one and its texts' storage.
    if (depth_ == contexts_.size()) contexts_.emplace_back();
    CONTEXT* context = &contexts_[depth_++];
    context->arg_count = 0;
    return context;
  }
  /// The file name of `context`.
  static const char* file_of(const CONTEXT& context);
  CONTEXT* push_message(bool inherit, const char* file, int line, std::uint32_t id);
  CONTEXT* push_raw(const char* file, int line, const char* text);
  CONTEXT_ARG& next_arg(CONTEXT& context, CONTEXT_ARG::KIND kind);
  void store_arg(CONTEXT& context, const char* text);
  void store_arg(CONTEXT& context, char* text) { store_arg(context, static_cast<const char*>(text)); }
  void store_arg(CONTEXT& context, double value) { next_arg(context, CONTEXT_ARG::REAL).real = value; }
  void store_arg(CONTEXT& context, float value) { store_arg(context, static_cast<double>(value)); }
  void store_arg(CONTEXT& context, DEFERRED_TEXT value) { next_arg(context, CONTEXT_ARG::DEFERRED).deferred = value; }
  template <class V>
  void store_arg(CONTEXT& context, V value) {
    if constexpr (std::is_pointer_v<V>)
      next_arg(context, CONTEXT_ARG::INTEGER).integer = static_cast<long long>(reinterpret_cast<std::uintptr_t>(value));
    else
      next_arg(context, CONTEXT_ARG::INTEGER).integer = static_cast<long long>(value);
  }
  /// The text of a text argument.
  static std::string arg_text(const CONTEXT_ARG& arg);
  /// The text of `context` in the catalogue's language now in force.
  std::string context_text(const CONTEXT& context) const;
  void write_text(KIND kind, int level, const char* keyword, const char* prefix, const char* message);
  void write_xml(KIND kind, int level, const char* keyword, const char* message);

  DISPLAY_CATALOGUE* catalogue_;           ///< Language and severity keywords; not owned.
  CORRESP_TAB<ERROR_MESSAGE> messages_;    ///< Message formats by id.
  std::vector<CONTEXT> contexts_;          ///< Context slots, innermost last; reused.
  std::size_t depth_ = 0;                  ///< Contexts in use: the first `depth_` slots.
  int threshold_ = 1;                      ///< Lowest level output.
  char error_prefix_[PREFIX_SIZE] = {};    ///< Starts each line of an error.
  char warning_prefix_[PREFIX_SIZE] = {};  ///< Starts each line of a warning.
  char info_prefix_[PREFIX_SIZE] = {};     ///< Starts each line of an information.
  char context_indent_[PREFIX_SIZE] = {};  ///< Added per context printed.
  std::uint32_t error_count_ = 0;
  std::uint32_t warning_count_ = 0;
  std::uint64_t shown_count_ = 0;
  std::uint64_t report_count_ = 0;
  RECORDING* recording_ = nullptr;         ///< Open recording, null when none; not owned.
  std::size_t recording_base_ = 0;         ///< Contexts pushed when it opened.
  FILTERED recording_filtered_ = FILTERED::KEPT;  ///< What it keeps of filtered reports.
  std::ostream* output_;                   ///< Console stream, null for none.
  XML_NODE* answer_ = nullptr;             ///< Answer element; not owned.
  bool no_oem_ = false;                    ///< Keeps console text in Latin-1.
};

class ERROR_MANAGER::RECORDING {
 public:
  bool empty() const { return reports_.empty(); }
  /// False when a recorded context took its position from a context pushed before the
  /// recording opened, or such a context was popped: the reports then do not stand alone.
  bool standalone() const { return standalone_; }
  /// Each report's level and message, in order (no message for a report kept as its level).
  std::vector<std::pair<int, std::string>> reports() const {
    std::vector<std::pair<int, std::string>> list;
    for (const REPORT& report : reports_) list.emplace_back(report.level, report.message);
    return list;
  }

 private:
  friend class ERROR_MANAGER;
  struct REPORT {
    KIND kind = KEYWORD;
    int level = 0;
    bool filtered = false;           ///< Under the threshold when made: no message, no contexts.
    std::string message;             ///< Formatted in the language of the report.
    std::vector<CONTEXT> contexts;   ///< Those pushed since the recording opened, outermost first.
  };
  std::vector<REPORT> reports_;
  bool standalone_ = true;
};

/// Scope guard: pushes a context {file, line, text of `id`} (never taking
/// the enclosing context's position) and pops the manager back to the depth
/// it had before when it ends.
class ERROR_CONTEXT {
 public:
  template <class... A>
  ERROR_CONTEXT(ERROR_MANAGER& manager, const char* file, int line, std::uint32_t id, A... args)
      : manager_(manager), depth_(manager.context_depth()) {
    static_assert(error_manager_detail::printf_arguments<A...>(), "printf arguments only");
    manager.push_deferred(false, file, line, id, args...);
  }
  template <class... A>
  ERROR_CONTEXT(ERROR_MANAGER& manager, const char* file, int line, const char* id, A... args)
      : ERROR_CONTEXT(manager, file, line, SYMBOL_ID(id).id, args...) {}
  /// The same with the file given as a name of `pool`, whose text is read only when the
  /// context is printed (the pool must live while the context is pushed). Arguments may be
  /// deferred texts (`pool_text`).
  template <class... A>
  ERROR_CONTEXT(ERROR_MANAGER& manager, const SYMBOL_POOL& pool, std::uint32_t file, int line, std::uint32_t id,
                A... args)
      : manager_(manager), depth_(manager.context_depth()) {
    static_assert(error_manager_detail::context_arguments<A...>(), "printf arguments or deferred texts only");
    manager.push_pooled(pool, file, line, id, args...);
  }
  ERROR_CONTEXT(const ERROR_CONTEXT&) = delete;
  ERROR_CONTEXT& operator=(const ERROR_CONTEXT&) = delete;
  ~ERROR_CONTEXT() { manager_.pop_contexts_to(depth_); }

 private:
  ERROR_MANAGER& manager_;  ///< The manager the context was pushed on.
  int depth_;               ///< Its depth before the push.
};

/// The threshold that the command-line option "-we<c>" selects: '0' gives 1
/// (everything), '1' 2, '2' 3 (warnings and errors), '3' 6 (errors only);
/// -1 for any other character.
int threshold_for_level_option(char c);

/// A broken invariant (utils/invariant.h): prints the internal-check line "<source> line
/// <line>: Assertion <name> failed" on the standard error stream, then stops the process when
/// `invariants_stop()`; otherwise, when the main reporter writes into an answer, reports the
/// line there as XML_free_error the first time this check is met; the caller carries on.
void internal_check(const char* source, unsigned line, const char* name);
