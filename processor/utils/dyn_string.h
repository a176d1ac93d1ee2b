// dyn_string.h: owned, growable C strings.
#ifndef VRLP_UTILS_DYN_STRING_H
#define VRLP_UTILS_DYN_STRING_H

/// Owns a NUL-terminated text on the C heap, or no text (null). Copies
/// copy the text; appends reallocate to the exact new length and return the
/// holder so that calls chain.
class DYN_STRING {
 public:
  DYN_STRING() = default;
  DYN_STRING(const char* text);  // NOLINT: texts convert implicitly.
  DYN_STRING(const DYN_STRING& other);
  explicit DYN_STRING(int value);
  DYN_STRING& operator=(const DYN_STRING& other) { return assign(other); }
  DYN_STRING& operator=(const char* text) { return assign(text); }
  ~DYN_STRING();

  /// Replaces the text by a copy of `text` (null gives null).
  DYN_STRING& assign(const char* text);
  DYN_STRING& assign(const DYN_STRING& other);
  DYN_STRING& append_char(char c);
  /// Appends `text`; a null holder becomes a copy of it.
  DYN_STRING& append(const char* text);
  DYN_STRING& append_int(long long value);
  DYN_STRING& operator+=(const char* text) { return append(text); }
  DYN_STRING& operator+=(const DYN_STRING& other) { return append(other.text_); }

  /// The text, null when there is none.
  const char* text() const { return text_; }
  /// The text, the empty text when there is none.
  const char* c_str() const { return text_ ? text_ : ""; }
  bool is_null() const { return text_ == nullptr; }

  /// Equal texts, or both null.
  bool operator==(const DYN_STRING& other) const;

 private:
  char* text_ = nullptr;  ///< Owned text, null for none.
};

#endif
