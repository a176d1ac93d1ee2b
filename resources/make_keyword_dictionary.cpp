// make_keyword_dictionary.cpp: writes the workbench's keyword dictionary from the
// processor's keyword tables and keyword_dictionary.def, so that both programs share
// one vocabulary. Usage: make_keyword_dictionary OUTPUT.xml
//
// Fails (exit 1) when a row named in keyword_dictionary.def does not exist, when two
// pairs of one section contradict each other without being declared as spellings of
// one another, or when a completion names a word its section does not hold.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The values index both kSectionTags and Builder::sections, so their order must match the tag list
// and SECTION_COUNT must stay last.
enum Section { VARLAN, VARLAN0, VARLAN_OD, XML_TAGS, XML_VALUES, SECTION_COUNT };

const char* const kSectionTags[SECTION_COUNT] = {
    "TRADUCTIONS_VARLAN", "TRADUCTIONS_VARLAN0", "TRADUCTIONS_VARLAN_OD",
    "TRADUCTIONS_MOTS_CLE_XML", "TRADUCTIONS_VALEURS_XML"};

struct Row {
  const char* id;
  const char* fr;
  const char* en;
};

const Row kLanguageRows[] = {
#define KEYWORD(id, fr, en) {#id, fr, en},
#include "utils/keywords.def"
#undef KEYWORD
};

const Row kOrder0Rows[] = {
#define KEYWORD(id, fr, en) {#id, fr, en},
#include "utils/order0_keywords.def"
#undef KEYWORD
};

struct Placement {
  Section section;
  const char* id;
};
// keyword_dictionary.def is included here and again for the next four tables, with other macros
// defined, so that each inclusion picks out its own kind of row.
const Placement kPlacements[] = {
#define ROW(section, id) {section, #id},
#include "keyword_dictionary.def"
};

const char* const kSkipped[] = {
#define SKIP(id) #id,
#include "keyword_dictionary.def"
};

const Row kFixes[] = {
#define FIX(id, fr, en) {#id, fr, en},
#include "keyword_dictionary.def"
};

// alternative marks a further spelling: add then accepts a pair that shares a word with an earlier
// one.
struct Extra {
  Section section;
  const char* fr;
  const char* en;
  bool alternative;
};
const Extra kExtras[] = {
#define WORD(section, fr, en) {section, fr, en, false},
#define ALT(section, fr, en) {section, fr, en, true},
#include "keyword_dictionary.def"
};

struct Completion {
  Section section;
  const char* fr;
  const char* text;
  int offset;
};
const Completion kCompletions[] = {
#define COMP(section, fr, text, offset) {section, fr, text, offset},
#include "keyword_dictionary.def"
};

struct Entry {
  std::string fr, en;
  const Completion* completion = nullptr;
};

// entries keeps the output order and may repeat a word; the maps hold a word's first partner,
// against which add checks later pairs.
struct SectionEntries {
  std::vector<Entry> entries;
  std::map<std::string, std::string> frToEn, enToFr;
};

// The casts matter: isalpha and isalnum are undefined for a negative char, which an accented
// Latin-1 byte can be.
bool isIdentifier(const std::string& word) {
  if (word.empty() || !(isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_'))
    return false;
  for (char c : word)
    if (!(isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> result;
  for (std::string w; in >> w;) result.push_back(w);
  return result;
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

bool found(const char* const* list, size_t count, const std::string& id) {
  for (size_t i = 0; i < count; ++i)
    if (id == list[i]) return true;
  return false;
}

// build collects the word pairs by section, then write prints them. Problems are counted in errors
// rather than ending the run, so one run can show several.
class Builder {
 public:
  SectionEntries sections[SECTION_COUNT];
  int errors = 0;

  // With SI / IF stored, SI / IF again is ignored and SI / WHEN is an error. As an alternative, SI
  // / WHEN becomes a second entry, while frToEn still gives IF for SI.
  void add(Section s, const std::string& fr, const std::string& en, bool alternative) {
    SectionEntries& sec = sections[s];
    auto f = sec.frToEn.find(fr);
    auto e = sec.enToFr.find(en);
    bool sameFr = f != sec.frToEn.end(), sameEn = e != sec.enToFr.end();
    if (sameFr && f->second == en) return;  // the same pair again
    if (!alternative && (sameFr || sameEn)) {
      std::cerr << kSectionTags[s] << ": " << fr << " / " << en << " contradicts "
                << (sameFr ? fr + " / " + f->second : e->second + " / " + en) << "\n";
      ++errors;
      return;
    }
    if (!sameFr) sec.frToEn[fr] = en;
    if (!sameEn) sec.enToFr[en] = fr;
    sec.entries.push_back({fr, en});
  }

  // Applies the row's fix first. The split sections pair a phrase word by word: FIN SI / END IF
  // gives FIN / END and SI / IF. Rows with unequal word counts, and phrases in other sections, are
  // left out without an error.
  void addRow(Section s, const Row& row) {
    std::string fr = row.fr, en = row.en;
    for (const Row& fix : kFixes)
      if (std::string(fix.id) == row.id) fr = fix.fr, en = fix.en;
    std::vector<std::string> frWords = words(fr), enWords = words(en);
    bool split = s == VARLAN || s == VARLAN_OD;
    if (frWords.empty() || frWords.size() != enWords.size() || (!split && frWords.size() != 1))
      return;
    // All words are checked before the first is added, so a row with one unfit word adds nothing.
    for (size_t i = 0; i < frWords.size(); ++i)
      if (!isIdentifier(frWords[i]) || !isIdentifier(enWords[i])) return;
    for (size_t i = 0; i < frWords.size(); ++i) add(s, frWords[i], enWords[i], false);
  }

  // Looks only in kLanguageRows, so an id found only in the order 0 table counts as missing.
  void checkNamedRows() {
    std::set<std::string> ids;
    for (const Row& row : kLanguageRows) ids.insert(row.id);
    auto check = [&](const char* id) {
      if (!ids.count(id)) {
        std::cerr << "keyword_dictionary.def names " << id << ", which the keyword table lacks\n";
        ++errors;
      }
    };
    for (const Placement& p : kPlacements) check(p.id);
    for (const char* id : kSkipped) check(id);
    for (const Row& fix : kFixes) check(fix.id);
  }

  // Keyword rows come before the extras, which are checked against them. Completions come last
  // because they may name a word that only an extra brought in.
  void build() {
    checkNamedRows();
    for (const Row& row : kLanguageRows) {
      std::string id = row.id;
      if (found(kSkipped, sizeof kSkipped / sizeof *kSkipped, id)) continue;
      int section = -1;
      // The last matching placement wins, and a placement overrides the prefixes below.
      for (const Placement& p : kPlacements)
        if (id == p.id) section = p.section;
      if (section < 0) {
        // rfind at position 0 tests for a prefix. An id with none of these prefixes and no
        // placement stays out of the dictionary.
        if (id.rfind("ALL_", 0) == 0 || id.rfind("INST_", 0) == 0)
          section = VARLAN;
        else if (id.rfind("VRL1_", 0) == 0 || id.rfind("GR_", 0) == 0)
          section = XML_TAGS;
        else
          continue;
      }
      addRow(static_cast<Section>(section), row);
    }
    for (const Row& row : kOrder0Rows) addRow(VARLAN0, row);
    for (const Extra& x : kExtras) add(x.section, x.fr, x.en, x.alternative);
    for (const Completion& c : kCompletions) {
      bool placed = false;
      // Only the first entry with this French word gets the completion; alternatives added after
      // it have none.
      for (Entry& e : sections[c.section].entries)
        if (e.fr == c.fr && !placed) e.completion = &c, placed = true;
      if (!placed) {
        std::cerr << kSectionTags[c.section] << ": completion of " << c.fr << ", which it lacks\n";
        ++errors;
      }
    }
  }

  void write(std::ostream& out) const {
    out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
           "<!-- Varlan keyword dictionary, written by the build from the processor's keyword"
           " tables; edit resources/keyword_dictionary.def, not this file. -->\n"
           "<MOTS_CLES>\n";
    for (int s = 0; s < SECTION_COUNT; ++s) {
      out << "\t<" << kSectionTags[s] << ">\n";
      for (const Entry& e : sections[s].entries) {
        out << "\t\t<MOT FRANCAIS=\"" << e.fr << "\"";
        // A missing ANGLAIS means that the English word equals the French one.
        if (e.en != e.fr) out << " ANGLAIS=\"" << e.en << "\"";
        if (e.completion)
          out << " COMP=\"" << escaped(e.completion->text) << "\" DECAL=\"" << e.completion->offset << "\"";
        out << "/>\n";
      }
      out << "\t</" << kSectionTags[s] << ">\n";
    }
    out << "</MOTS_CLES>\n";
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_keyword_dictionary OUTPUT.xml\n";
    return 1;
  }
  Builder builder;
  builder.build();
  // Tested before the output is opened, so a failed build leaves an existing file as it was.
  if (builder.errors) return 1;
  std::ostringstream text;
  builder.write(text);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << text.str();
  // close() flushes, so a write that fails only then still shows in the test below, and the
  // partial file is removed rather than left to pass for a complete one.
  out.close();
  if (!out) {
    std::cerr << "cannot write " << argv[1] << "\n";
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
