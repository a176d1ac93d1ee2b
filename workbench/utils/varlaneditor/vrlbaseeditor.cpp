// vrlbaseeditor.cpp: Varlan keywords, names and completion in the text editors.
#include "utils/varlaneditor/vrlbaseeditor.h"

#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/varlaneditor/highlighter.h"

#include <QColor>
#include <QTextBlock>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

/// Block rules every Varlan editor installs: name, start, end, colour index (-1: dark grey).
struct BlockRuleDef {
  const char* name;
  const char* start;
  const char* end;
  int color;
};
constexpr BlockRuleDef kBlockRules[] = {
    {"ComVrl", "\\(\\*", "\\*\\)", 0},
    {"ComCpp", "/\\*", "\\*/", 0},
    {"String", "\"", "\"", 1},
    {"ID", "\\|", "\\|", -1},
};

/// Colour indexes of the configuration.
enum EditorColor { kComment = 0, kString = 1, kKeyword = 2, kEnum = 3, kPrecompiler = 4 };

QTextCharFormat colorFormat(int index) {
  QTextCharFormat format;
  format.setForeground(index < 0 ? QColor(Qt::darkGray) : QColor(editorColor(index)));
  return format;
}

/// Installs (or re-registers with the configured colours) the block rules with colours.
void setColoredBlockRules(CHighlighter* highlighter, bool withId) {
  for (const BlockRuleDef& rule : kBlockRules) {
    if (rule.color < 0 && !withId) continue;
    highlighter->setBlockRule(QString::fromLatin1(rule.name), colorFormat(rule.color), QString::fromLatin1(rule.start),
                              QString::fromLatin1(rule.end));
  }
}

void rehighlightIfModified(CHighlighter* highlighter) {
  if (!highlighter->modified) return;
  highlighter->rehighlight();
  highlighter->modified = false;
}

bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

/// A text in pieces end to end; the pieces of the completion entries.
using SPieces = std::array<std::string_view, 3>;
constexpr std::string_view kNone, kBar = "|", kHash = "#", kBarHash = "|#";

/// Whether `a` comes before `b` in QString's case-sensitive order, which for Latin-1 texts
/// is the order of their bytes as unsigned values.
bool textLess(const SPieces& a, const SPieces& b) {
  size_t i = 0, j = 0;
  std::string_view x = a[0], y = b[0];
  for (;;) {
    while (x.empty() && i < 2) x = a[++i];
    while (y.empty() && j < 2) y = b[++j];
    if (x.empty() || y.empty()) return x.empty() && !y.empty();
    const size_t n = std::min(x.size(), y.size());
    if (const int order = std::memcmp(x.data(), y.data(), n)) return order < 0;
    x.remove_prefix(n);
    y.remove_prefix(n);
  }
}

/// The first eight bytes of a text, the first one highest, zeros past its end: a smaller key
/// is a smaller text; equal keys leave the order to the whole texts.
std::uint64_t prefixKey(const SPieces& text) {
  std::uint64_t key = 0;
  int shift = 56;
  for (std::string_view piece : text)
    for (size_t k = 0; k < piece.size() && shift >= 0; ++k, shift -= 8)
      key |= std::uint64_t(static_cast<unsigned char>(piece[k])) << shift;
  return key;
}

/// Most names held, so that the rows, keywords included, are numbered by an `int`.
constexpr size_t kMaxNames = size_t(std::numeric_limits<int>::max()) / 4;
/// Most bytes of names held, as ends are `std::uint32_t`.
constexpr size_t kMaxNameBytes = std::numeric_limits<std::uint32_t>::max();

}  // namespace

std::string_view CVrlBaseEditor::CVrlNamesModel::SPackedTexts::at(size_t i) const {
  const size_t from = i == 0 ? 0 : ends[i - 1];
  return std::string_view(bytes).substr(from, ends[i] - from);
}

int CVrlBaseEditor::CVrlNamesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(entries_.size());
}

QVariant CVrlBaseEditor::CVrlNamesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || size_t(index.row()) >= entries_.size() ||
      (role != Qt::UserRole && role != Qt::DisplayRole && role != Qt::EditRole))
    return QVariant();
  const QString text = entryText(entries_[size_t(index.row())]);
  if (role != Qt::DisplayRole || !text.endsWith(u'#')) return text;
  if (text.startsWith(u'|')) return text.mid(1, text.size() - 2);
  return QString(u'|' + text.left(text.size() - 1) + u'|');
}

std::array<std::string_view, 3> CVrlBaseEditor::CVrlNamesModel::entryPieces(std::uint32_t entry) const {
  if (entry < keywords_.size()) return {kNone, keywords_.at(entry), kNone};
  const size_t index = (entry - keywords_.size()) / 2;
  const std::string_view name = names_.at(index);
  const bool before = bars_[index] & 1, after = bars_[index] & 2;
  if ((entry - keywords_.size()) % 2 == 0) return {before ? kBar : kNone, name, after ? kBar : kNone};
  // The alternative form: the presentable form with bars loses its first and last
  // characters, another gains a bar before it; both end with "#".
  if (!before && (name.empty() || name.front() != '|')) return {kBar, name, after ? kBarHash : kHash};
  const size_t size = size_t(before) + name.size() + size_t(after);
  return {kNone, size < 2 ? kNone : name.substr(before ? 0 : 1, size - 2), kHash};
}

QString CVrlBaseEditor::CVrlNamesModel::entryText(std::uint32_t entry) const {
  const SPieces text = entryPieces(entry);
  QString result;
  result.reserve(qsizetype(text[0].size() + text[1].size() + text[2].size()));
  for (std::string_view piece : text) result += QLatin1String(piece.data(), qsizetype(piece.size()));
  return result;
}

bool CVrlBaseEditor::CVrlNamesModel::entryLess(std::uint32_t a, std::uint32_t b) const {
  return textLess(entryPieces(a), entryPieces(b));
}

bool CVrlBaseEditor::CVrlNamesModel::holdsNames(const std::vector<std::string>& names) const {
  if (names.size() != names_.size()) return false;
  for (size_t i = 0; i < names.size(); ++i)
    if (names_.at(i) != names[i]) return false;
  return true;
}

void CVrlBaseEditor::CVrlNamesModel::setNames(const std::vector<std::string>& names) {
  // Held exactly as large as needed; names beyond what the entries can number are not offered.
  size_t count = 0, bytes = 0;
  while (count < names.size() && count < kMaxNames && names[count].size() <= kMaxNameBytes - bytes)
    bytes += names[count++].size();
  SPackedTexts held;
  held.bytes.reserve(bytes);
  held.ends.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    held.bytes += names[i];
    held.ends.push_back(std::uint32_t(held.bytes.size()));
  }
  names_ = std::move(held);
  rebuild();
}

void CVrlBaseEditor::CVrlNamesModel::setKeywords(const QStringList& keywords) {
  SPackedTexts held;
  for (const QString& keyword : keywords) {
    const QByteArray latin1 = keyword.toLatin1();
    held.bytes.append(latin1.constData(), size_t(latin1.size()));
    held.ends.push_back(std::uint32_t(held.bytes.size()));
  }
  keywords_ = std::move(held);
  rebuild();
}

void CVrlBaseEditor::CVrlNamesModel::rebuild() {
  beginResetModel();
  // Bars around names that are not plain identifiers or that are keywords; names between
  // quotes (enumerated values) stay as they are.
  const size_t keywordCount = keywords_.size();
  std::vector<std::string_view> keywords(keywordCount);
  for (size_t i = 0; i < keywordCount; ++i) keywords[i] = keywords_.at(i);
  bars_.assign(names_.size(), 0);
  for (size_t i = 0; i < names_.size(); ++i) {
    const std::string_view name = names_.at(i);
    if (name.empty() || (name.front() == '\'' && name.back() == '\'')) continue;
    bool plain = isAsciiLetter(static_cast<unsigned char>(name.front())) &&
                 !std::binary_search(keywords.begin(), keywords.end(), name);
    for (size_t k = 1; plain && k < name.size(); ++k) {
      const auto c = static_cast<unsigned char>(name[k]);
      plain = isAsciiLetter(c) || (c >= '0' && c <= '9');
    }
    if (!plain) bars_[i] = std::uint8_t((name.front() != '|' ? 1 : 0) | (name.back() != '|' ? 2 : 0));
  }
  bars_.shrink_to_fit();

  // Each kind of entry (keywords; names with or without bars; their alternative forms)
  // comes in the order given, mostly sorted already: sorted on its own, then merged.
  std::vector<std::uint32_t> entries;
  entries.reserve(keywordCount + 2 * names_.size());
  for (size_t i = 0; i < keywordCount; ++i) entries.push_back(std::uint32_t(i));
  sortEntries(entries.begin(), entries.end());
  for (std::uint32_t alternative : {0u, 1u}) {
    for (bool barred : {false, true}) {
      const auto kind = std::ptrdiff_t(entries.size());
      for (size_t i = 0; i < names_.size(); ++i)
        if ((bars_[i] != 0) == barred) entries.push_back(std::uint32_t(keywordCount + 2 * i + alternative));
      sortEntries(entries.begin() + kind, entries.end());
      std::inplace_merge(entries.begin(), entries.begin() + kind, entries.end(),
                         [this](std::uint32_t a, std::uint32_t b) { return entryLess(a, b); });
    }
  }
  entries_ = std::move(entries);
  endResetModel();
}

void CVrlBaseEditor::CVrlNamesModel::sortEntries(std::vector<std::uint32_t>::iterator first,
                                                 std::vector<std::uint32_t>::iterator last) const {
  const auto less = [this](std::uint32_t a, std::uint32_t b) { return entryLess(a, b); };
  if (std::is_sorted(first, last, less)) return;
  // Sorted with the first bytes of the texts at hand: most comparisons end there.
  struct SKeyed {
    std::uint64_t key;
    std::uint32_t entry;
  };
  std::vector<SKeyed> keyed;
  keyed.reserve(size_t(last - first));
  for (auto entry = first; entry != last; ++entry) keyed.push_back({prefixKey(entryPieces(*entry)), *entry});
  std::sort(keyed.begin(), keyed.end(), [&less](const SKeyed& a, const SKeyed& b) {
    return a.key != b.key ? a.key < b.key : less(a.entry, b.entry);
  });
  for (const SKeyed& item : keyed) *first++ = item.entry;
}

QStringList CVrlBaseEditor::CVrlNamesModel::presentableNames() const {
  QStringList names;
  names.reserve(qsizetype(names_.size()));
  for (size_t i = 0; i < names_.size(); ++i) names << entryText(std::uint32_t(keywords_.size() + 2 * i));
  return names;
}

QStringList CVrlBaseEditor::CVrlNamesModel::entryTexts() const {
  QStringList texts;
  texts.reserve(qsizetype(entries_.size()));
  for (std::uint32_t entry : entries_) texts << entryText(entry);
  return texts;
}

QString CVrlBaseEditor::CVrlCompleter::pathFromIndex(const QModelIndex& index) const {
  return index.data(Qt::DisplayRole).toString();
}

QStringList CVrlBaseEditor::CVrlCompleter::splitPath(const QString& path) const { return QCompleter::splitPath(path); }

CVrlBaseEditor::CVrlBaseEditor(QWidget* parent) : CPlainTextEdit(parent) {
  makeHighlighter();
  connect(this, &QPlainTextEdit::updateRequest, this, [this] {
    const int first = firstVisibleBlock().blockNumber();
    highlighter_->showBlocks(first, first + shownLines() + 1);
  });
  auto* completer = new CVrlCompleter(this);
  completer->setCompletionRole(Qt::UserRole);
  namesModel_ = new CVrlNamesModel(completer);
  completer->setModel(namesModel_);
  completer->setModelSorting(QCompleter::CaseSensitivelySortedModel);
  setCompleter(completer);
}

void CVrlBaseEditor::makeHighlighter() {
  highlighter_ = new CHighlighter(document());
  setColoredBlockRules(highlighter_, true);
  // A long text gets formats where it is shown, as it is scrolled or edited.
  highlighter_->setLazy(true);
}

void CVrlBaseEditor::documentAttached() {
  // The highlighter went with the editor's first document: the one shown gets its own, with
  // the editor's keywords.
  makeHighlighter();
  if (keywords.isEmpty()) return;
  keywords.clear();
  setKeywordLanguage(english);
}

void CVrlBaseEditor::setKeywordLanguage(bool inEnglish) {
  if (inEnglish == english && !keywords.isEmpty()) return;
  english = inEnglish;
  setColoredBlockRules(highlighter_, false);
  highlighter_->setRule(QStringLiteral("Enum"), colorFormat(kEnum), QStringLiteral("'[^'\n]+'"));

  keywords.clear();
  auto add = [this](const CKeywordTable& table) {
    for (const auto& [french, englishWord] : table.frenchToEnglish) {
      const std::string& word = english ? englishWord : french;
      if (!word.empty()) keywords << QString::fromLatin1(word);
    }
  };
  add(kbKeywords ? vrlKeywordTable() : vrl0KeywordTable());
  if (algoKeywords) add(odKeywordTable());
  keywords.sort(Qt::CaseSensitive);
  keywords.removeDuplicates();

  highlighter_->setWordRule(QStringLiteral("KWord"), colorFormat(kKeyword), keywords);
  rehighlightIfModified(highlighter_);

  namesModel_->setKeywords(keywords);
}

void CVrlBaseEditor::setElementNames(const std::vector<std::string>& names) {
  // Synchronising a large text mostly gives the same names again: the sorted list stays.
  if (!names.empty() && namesModel_->holdsNames(names)) return;
  namesModel_->setNames(names);
}

void CVrlBaseEditor::setKeywordSets(bool kb, bool algo) {
  if (kb == kbKeywords && algo == algoKeywords) return;
  kbKeywords = kb;
  algoKeywords = algo;
  if (keywords.isEmpty()) return;
  const bool language = english;
  english = !language;  // so that the rebuild is not skipped
  setKeywordLanguage(language);
}

CFactsBaseEditor::CFactsBaseEditor(QWidget* parent) : CVrlBaseEditor(parent) {
  kbKeywords = false;
  setKeywordLanguage(false);
}

void refreshEditorColors(CVrlBaseEditor* editor) {
  auto* highlighter = editor ? editor->document()->findChild<CHighlighter*>() : nullptr;
  if (!highlighter) return;
  setColoredBlockRules(highlighter, false);
  highlighter->setRuleFormat(QStringLiteral("KWord"), colorFormat(kKeyword));
  highlighter->setRuleFormat(QStringLiteral("Enum"), colorFormat(kEnum));
  highlighter->setRuleFormat(QStringLiteral("Precomp"), colorFormat(kPrecompiler));
  rehighlightIfModified(highlighter);
}

void applyEditorSettings(QWidget* root, const std::vector<std::string>& names, int language) {
  if (!root) return;
  QList<CVrlBaseEditor*> editors;
  if (root->inherits("CVrlBaseEditor"))
    editors << static_cast<CVrlBaseEditor*>(root);
  else
    editors = root->findChildren<CVrlBaseEditor*>();
  const CConfiguration& config = configuration();
  const CEditorSettings& text = config.varlanEditor;
  const int wrap = text.wrap >= QTextOption::NoWrap && text.wrap <= QTextOption::WrapAtWordBoundaryOrAnywhere
                       ? text.wrap
                       : int(QTextOption::WrapAtWordBoundaryOrAnywhere);
  for (CVrlBaseEditor* editor : editors) {
    editor->applyTextSettings(text.tabWidth, QTextOption::WrapMode(wrap), varlanEditorFontFamily(), text.fontSize,
                              text.centerOnScroll);
    if (language < 0) {
      refreshEditorColors(editor);
    } else {
      editor->setKeywordLanguage(language != 0);
      editor->setElementNames(names);
    }
    if (editor->completer())
      editor->completer()->setCaseSensitivity(config.caseInsensitiveCompletion ? Qt::CaseInsensitive
                                                                              : Qt::CaseSensitive);
  }
}
