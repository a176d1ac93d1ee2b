// savetranslation.h: the translation hooks of the description writer, set only
// while a translated copy of a knowledge base is saved.
#pragma once

#include <map>
#include <string>

class CWordParser;

/// Starts a translated save: Varlan words and texts go through `words`, other
/// texts through a copy of `values` (text to translation).
void setSaveTranslation(CWordParser* words, const std::map<std::string, std::string>& values);
/// Ends the translated save: the three functions below answer their input again.
void clearSaveTranslation();
/// True while a translated save runs.
bool isTranslatedSave();

/// A Varlan word (type, member, interface or group name) as the save writes it.
const std::string& translateWordForSave(const std::string& word);
/// A Varlan text (condition, formula, parameter) as the save writes it; the result
/// may live in a buffer that the next call reuses.
const char* translateTextForSave(const char* text);
const char* translateTextForSave(const std::string& text);
/// Any other text (name, description, value, file name) as the save writes it.
const std::string& translateValueForSave(const std::string& value);
