// binding_context.h: the process-wide binding of law parameters, condition and failure
// variable to expressions while reliability data are applied, and the instance names
// that replace "NM".
#ifndef VRLP_EXPRESSIONS_BINDING_CONTEXT_H
#define VRLP_EXPRESSIONS_BINDING_CONTEXT_H

#include <cstdint>
#include <string>

class SYMBOL_POOL;

/// Entry 0 binds the condition (and names that are no law parameter), entries 1-15 the
/// law parameters in the order of the law-parameter table, entry 16 the failure
/// variable; each holds an expression number of the model's table, 0 unbound. While an
/// "NM" name is set, instance names have every "NM" replaced by it.
class BINDING_CONTEXT {
 public:
  static constexpr int CONDITION = 0;
  static constexpr int FAILURE = 16;
  static constexpr int ALTERNATIVE = 17;  ///< `entry_of` answer for the alternative of entry 16.
  static constexpr int ENTRY_COUNT = 17;

  /// Unbinds entries 0-16 and the "NM" name; the alternative of entry 16 stays.
  void clear();
  /// Binds `entry` (0-16) to `number`; for entry 16 the alternative becomes
  /// `alternative`, or `number` when that is 0.
  void bind(int entry, std::uint32_t number, std::uint32_t alternative = 0);
  /// Expression bound to `entry` (0-16, 17 the alternative); 0 when unbound or out of range.
  std::uint32_t bound(int entry) const;
  /// Entry of a parameter name: "NM" 16 (17 with `use_alternative`), "condition" 0, a
  /// law parameter its code 1-15, any other text 0.
  static int entry_of(const char* name, bool use_alternative);

  /// Sets the name that replaces "NM" (a handle of the pool given to the name
  /// operations), 0 for none.
  void set_nm_name(std::uint32_t name) { nm_name_ = name; }
  std::uint32_t nm_name() const { return nm_name_; }

  /// Whether `text` needs no quoting: not a reserved word of the scanner's language,
  /// first character a letter, "_" or ".", the others letters, digits, "_" or ".".
  static bool is_plain_text(const char* text);
  /// `is_plain_text` of a name of `pool` (the empty text for 0).
  static bool is_plain_name(std::uint32_t name, const SYMBOL_POOL& pool);
  /// `text` as is when plain, else between two "|".
  static std::string quote_name(const char* text);
  /// The name with "NM" replaced by the "NM" name (appended when the name holds no
  /// "NM"); with `quote`, quoted when the name or the "NM" name is not plain.
  std::string instance_name_text(std::uint32_t name, const SYMBOL_POOL& pool, bool quote) const;
  /// With an "NM" name set, the handle of the unquoted instance name, interned in
  /// `pool`; else `name`.
  std::uint32_t instance_name(std::uint32_t name, SYMBOL_POOL& pool) const;

 private:
  std::uint32_t entries_[ENTRY_COUNT] = {};  ///< Bound expression numbers.
  std::uint32_t alternative_ = 0;            ///< Alternative of entry 16.
  std::uint32_t nm_name_ = 0;                ///< Name replacing "NM", 0 none.
};

/// The process's binding context.
BINDING_CONTEXT& binding_context();

/// Suspends the "NM" name for its lifetime (printing and compiling a bound expression).
class NM_SUSPENSION {
 public:
  NM_SUSPENSION() : saved_(binding_context().nm_name()) { binding_context().set_nm_name(0); }
  NM_SUSPENSION(const NM_SUSPENSION&) = delete;
  NM_SUSPENSION& operator=(const NM_SUSPENSION&) = delete;
  ~NM_SUSPENSION() { binding_context().set_nm_name(saved_); }

 private:
  std::uint32_t saved_;  ///< The name to restore.
};

#endif
