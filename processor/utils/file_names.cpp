// file_names.cpp: file names between the processor's texts (Latin-1) and the file system's spelling.
#include "utils/file_names.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

bool system_spells_utf8() {
  // The environment's locale, read without making it the process's (which would change how
  // the C library classifies the texts' bytes).
  static const bool utf8 = [] {
    locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return true;
    const char* codeset = nl_langinfo_l(CODESET, locale);
    const bool latin1 = codeset != nullptr && (strcasecmp(codeset, "ISO-8859-1") == 0 ||
                                               strcasecmp(codeset, "ISO8859-1") == 0);
    freelocale(locale);
    return !latin1;
  }();
  return utf8;
}

std::string system_spelling(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  if (!system_spells_utf8()) return text;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p < 0x80) {
      out += static_cast<char>(*p);
    } else {
      out += static_cast<char>(0xC0 | (*p >> 6));
      out += static_cast<char>(0x80 | (*p & 0x3F));
    }
  }
  return out;
}

bool text_of_system_name(const char* spelled, std::string& text) {
  text.clear();
  if (spelled == nullptr) return true;
  if (!system_spells_utf8()) {
    text = spelled;
    return true;
  }
  bool whole = true;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(spelled);
  while (*p) {
    if (*p < 0x80) {
      text += static_cast<char>(*p++);
      continue;
    }
    // The length the lead byte announces; the continuation bytes must follow.
    const int length = (*p & 0xE0) == 0xC0 ? 2 : (*p & 0xF0) == 0xE0 ? 3 : (*p & 0xF8) == 0xF0 ? 4 : 0;
    int taken = 1;
    while (length != 0 && taken < length && (p[taken] & 0xC0) == 0x80) ++taken;
    if (length == 2 && taken == 2 && (p[0] == 0xC2 || p[0] == 0xC3)) {
      text += static_cast<char>(((p[0] & 0x03) << 6) | (p[1] & 0x3F));
    } else {
      text += '?';
      whole = false;
    }
    p += taken;
  }
  return whole;
}

SYSTEM_NAME::SYSTEM_NAME(const char* text) : spelled_(system_spelling(text)), null_(text == nullptr) {}
