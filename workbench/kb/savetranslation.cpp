// savetranslation.cpp: the translation context of a translated save.
#include "kb/savetranslation.h"

#include "kb/wordparser.h"

namespace {

/// The context of the translated save under way; words is null outside one.
struct TranslationContext {
  // Not owned: the parser must outlive the translated save. This pointer alone decides whether a
  // save is translated, whatever `values` holds.
  CWordParser* words = nullptr;
  std::map<std::string, std::string> values;
};

TranslationContext& context() {
  static TranslationContext ctx;
  return ctx;
}

}  // namespace

void setSaveTranslation(CWordParser* words, const std::map<std::string, std::string>& values) {
  context().words = words;
  context().values = values;
}

void clearSaveTranslation() {
  context().words = nullptr;
  context().values.clear();
}

bool isTranslatedSave() { return context().words != nullptr; }

const std::string& translateWordForSave(const std::string& word) {
  return isTranslatedSave() ? context().words->translateWord(word) : word;
}

const char* translateTextForSave(const char* text) {
  // Outside a translated save the caller's own pointer comes back, so the result lasts no longer
  // than `text`.
  return isTranslatedSave() ? context().words->translateText(text)->c_str() : text;
}

const char* translateTextForSave(const std::string& text) { return translateTextForSave(text.c_str()); }

const std::string& translateValueForSave(const std::string& value) {
  if (!isTranslatedSave()) return value;
  auto it = context().values.find(value);
  // A text without an entry is written unchanged. The result refers either to the argument or to
  // the stored map, so it must not be kept after clearSaveTranslation.
  return it == context().values.end() ? value : it->second;
}
