// highlighter.cpp: rule-driven highlighting with nested block rules.
#include "utils/varlaneditor/highlighter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

/// Block rules beyond this count cannot be told apart in a block state.
constexpr int kMaxBlockRules = 100;
/// Nesting deeper than this is not counted (keeps depth * 100 + rule in range).
constexpr int kMaxDepth = 1000000;

/// A character that every match of a pattern holds: a character standing for itself, at the
/// pattern's top level and not made optional. Null for patterns with alternatives or groups.
QChar requiredCharacter(const QString& pattern) {
  static const QString special = QStringLiteral("\\^$.|?*+()[]{}");
  QChar found;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    QChar literal;
    const QChar c = pattern[i];
    if (c == u'|' || c == u'(' || c == u')') return QChar();
    if (c == u'\\') {
      if (++i >= pattern.size() || pattern[i].unicode() >= 128) return QChar();
      if (!pattern[i].isLetterOrNumber())
        literal = pattern[i];
      else if (!QStringLiteral("sSwWdDbBhHvVntrfeAzZGRXK").contains(pattern[i]))
        return QChar();  // escapes with arguments, references, quoting
    } else if (c == u'[') {
      // A class: up to its closing bracket, which may come first or be escaped.
      qsizetype end = i + 1;
      if (end < pattern.size() && pattern[end] == u'^') ++end;
      if (end < pattern.size() && pattern[end] == u']') ++end;
      while (end < pattern.size() && pattern[end] != u']') {
        if (pattern[end] == u'[') return QChar();  // named classes
        end += pattern[end] == u'\\' ? 2 : 1;
      }
      if (end >= pattern.size()) return QChar();
      i = end;
    } else if (!special.contains(c) && c.unicode() < 128 && !c.isSpace()) {
      literal = c;
    }
    const QChar next = i + 1 < pattern.size() ? pattern[i + 1] : QChar();
    const bool optional = next == u'?' || next == u'*' || next == u'{';
    if (!literal.isNull() && !optional && found.isNull()) found = literal;
  }
  return found;
}

/// The pattern compiled, and the text it stands for when it is one: characters without a
/// meaning in a pattern and escaped punctuation.
CHighlighter::Pattern compile(const QString& pattern) {
  CHighlighter::Pattern compiled;
  compiled.re = QRegularExpression(pattern);
  compiled.required = requiredCharacter(pattern);
  static const QString special = QStringLiteral("\\^$.|?*+()[]{}");
  QString text;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == u'\\' && i + 1 < pattern.size() && !pattern[i + 1].isLetterOrNumber() && pattern[i + 1].unicode() < 128) {
      text += pattern[++i];
    } else if (special.contains(c) || c.unicode() >= 128 || c.isSpace()) {
      return compiled;  // the pattern means more than a text (spaces: the extended option)
    } else {
      text += c;
    }
  }
  compiled.plain = !text.isEmpty() && compiled.re.isValid();
  compiled.text = text;
  return compiled;
}

/// The matches of one pattern in one line, found left to right: each search goes on from
/// where the last one stopped, so that the searches of a line cost its length once, however
/// many constructs it holds.
class CMatchCursor {
 public:
  /// Matches starting before `limit` only (the text after it is read by matches running on).
  CMatchCursor(const CHighlighter::Pattern& pattern, const QString& text, int limit)
      : pattern_(pattern), text_(text), limit_(limit) {}

  /// Start of the first match at or after `from`, -1 for none; `length` receives its length.
  int find(int from, int* length = nullptr) {
    if (from > text_.size()) return -1;
    // What the last search found stands when it began no later and found nothing before `from`.
    if (!(searchedFrom_ >= 0 && searchedFrom_ <= from && (at_ < 0 || at_ >= from))) search(from);
    if (length) *length = length_;
    return at_ < limit_ ? at_ : -1;
  }

 private:
  void search(int from) {
    searchedFrom_ = from;
    at_ = -1;
    length_ = 0;
    if (pattern_.plain) {
      length_ = int(pattern_.text.size());
      at_ = int(text_.indexOf(pattern_.text, from));
      return;
    }
    const QRegularExpression& re = pattern_.re;
    if (!re.isValid() || re.pattern().isEmpty()) return;
    if (!pattern_.required.isNull() && text_.indexOf(pattern_.required, from) < 0) return;
    // The subject is checked once per line, not at every search.
    const QRegularExpressionMatch m =
        re.match(text_, from, QRegularExpression::NormalMatch,
                 checked_ ? QRegularExpression::DontCheckSubjectStringMatchOption : QRegularExpression::NoMatchOption);
    checked_ = true;
    if (!m.hasMatch()) return;
    at_ = int(m.capturedStart());
    length_ = int(m.capturedLength());
  }

  const CHighlighter::Pattern& pattern_;
  const QString& text_;
  int limit_;              ///< Matches start before it.
  int searchedFrom_ = -1;  ///< Where the last search began; -1 before the first.
  int at_ = -1;            ///< What it found.
  int length_ = 0;         ///< The length of that match.
  bool checked_ = false;   ///< The subject was checked by a search.
};

/// What the highlighter keeps on a block: whether it holds its formats (lazy), and, for a piece
/// of a long line, where the line's matches and constructs stand at its end.
class CBlockMark : public QTextBlockUserData {
 public:
  bool formatted = false;          ///< Lazy: the block holds its formats.
  CHighlighter::SLineCarry carry;  ///< Empty unless the next block continues the line.
  bool carryChanged = false;       ///< The carry changed when the block was last highlighted.
};

CBlockMark* markOf(const QTextBlock& block) { return dynamic_cast<CBlockMark*>(block.userData()); }

/// The mark of `block`, made when it has none.
CBlockMark* madeMark(QTextBlock block) {
  CBlockMark* mark = markOf(block);
  if (!mark) {
    mark = new CBlockMark;
    block.setUserData(mark);
  }
  return mark;
}

/// Whether a character is one of \w (without Unicode properties): an ASCII letter, digit or _.
bool isWordChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

/// Where the matches read for the current block start before: its end, or just past the end of
/// its line (a match of no length there).
int matchLimit(const CTextDocument::SAround& line) {
  return line.lineEnd && line.blockEnd == int(line.text.size()) ? line.blockEnd + 1 : line.blockEnd;
}

bool isWord(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (!isWordChar(c)) return false;
  return true;
}

}  // namespace

CHighlighter::CHighlighter(QTextDocument* document) : QSyntaxHighlighter(document), document_(document) {
  // After Qt's own highlighting of a change (connected first).
  if (document_) connect(document_, &QTextDocument::contentsChange, this, &CHighlighter::reformat);
}

void CHighlighter::setRule(const QString& name, const QTextCharFormat& format, const QString& pattern) {
  Rule& rule = rules_[name];
  if (rule.pattern.re.pattern() != pattern || !rule.wordList.isEmpty() || rule.format != format) modified = true;
  rule.pattern = compile(pattern);
  rule.format = format;
  rule.words.clear();
  rule.wordList.clear();
}

void CHighlighter::setWordRule(const QString& name, const QTextCharFormat& format, const QStringList& words) {
  if (!std::all_of(words.begin(), words.end(), isWord)) {
    QStringList escaped;
    for (const QString& word : words) escaped << QRegularExpression::escape(word);
    setRule(name, format, QStringLiteral("\\b") + escaped.join(QStringLiteral("\\b|\\b")) + QStringLiteral("\\b"));
    return;
  }
  Rule& rule = rules_[name];
  if (!rule.pattern.re.pattern().isEmpty() || rule.wordList != words || rule.format != format) modified = true;
  rule.pattern = Pattern();
  rule.format = format;
  rule.words.clear();
  rule.wordList = words;
  for (const QString& word : std::as_const(rule.wordList))
    rule.words.emplace(reinterpret_cast<const char16_t*>(word.utf16()), size_t(word.size()));
}

void CHighlighter::setBlockRule(const QString& name, const QTextCharFormat& format, const QString& start,
                                const QString& end) {
  BlockRule& rule = blockRules_[name];
  if (rule.start.re.pattern() != start || rule.end.re.pattern() != end || rule.format != format) modified = true;
  rule.start = compile(start);
  rule.format = format;
  rule.end = compile(end);
}

void CHighlighter::setRuleFormat(const QString& name, const QTextCharFormat& format) {
  auto it = rules_.find(name);
  if (it == rules_.end()) return;
  if (it->second.format != format) modified = true;
  it->second.format = format;
}

void CHighlighter::setLazy(bool lazy) {
  if (lazy == lazy_) return;
  lazy_ = lazy;
  // Lazy, the highlighter works on the document itself: Qt's would give every block it passes a
  // layout of its own, some hundred bytes a line of a long text.
  QSyntaxHighlighter::setDocument(lazy ? nullptr : document_.data());
  if (lazy) rehighlight();
}

void CHighlighter::rehighlight() {
  if (!lazy_) {
    QSyntaxHighlighter::rehighlight();
    return;
  }
  if (!document_) return;
  statesEnd_ = 0;
  keepStates();
}

bool CHighlighter::hasMark(const QTextBlock& block) {
  const CBlockMark* mark = markOf(block);
  return mark && mark->formatted;
}

bool CHighlighter::carryChanged(const QTextBlock& block) {
  const CBlockMark* mark = markOf(block);
  return mark && mark->carryChanged;
}

bool CHighlighter::isFormatted(const QTextBlock& block) const {
  return !lazy_ || (hasMark(block) && block.position() + block.length() <= statesEnd_);
}

bool CHighlighter::formatsBlock(const QTextBlock& block) const {
  if (!lazy_ || document_->blockCount() <= kLazyBlocks) return true;
  const int n = block.blockNumber();
  return n >= shownFirst_ - kLazyMargin && n <= shownLast_ + kLazyMargin;
}

int CHighlighter::wantedStatesEnd() const {
  // A short document has all its states; a long one, those down to the blocks shown and a margin.
  QTextBlock last = document_->lastBlock();
  if (document_->blockCount() > kLazyBlocks) {
    const QTextBlock shown = document_->findBlockByNumber(shownLast_ + kLazyMargin);
    if (shown.isValid()) last = shown;
  }
  return last.position() + last.length();
}

void CHighlighter::keepStates() {
  const int wanted = wantedStatesEnd();
  if (statesEnd_ >= wanted) return;
  const QTextBlock from = document_->findBlock(statesEnd_);
  statesEnd_ = wanted;
  reformatFrom(from, wanted);
}

void CHighlighter::showBlocks(int first, int last) {
  last = std::max(first, last);
  // Each block given formats is laid out again, and the view asks for the blocks shown from
  // within that: the pass under way takes them, once more if they moved.
  if (showing_ && (first != shownFirst_ || last != shownLast_)) shownMoved_ = true;
  shownFirst_ = first;
  shownLast_ = last;
  if (!lazy_ || !document_ || showing_) return;
  showing_ = true;
  do {
    shownMoved_ = false;
    keepStates();
    QTextBlock block = document_->findBlockByNumber(std::max(0, shownFirst_ - kLazyMargin));
    while (block.isValid() && block.blockNumber() <= shownLast_ + kLazyMargin && block.position() < statesEnd_) {
      if (isFormatted(block)) {
        block = block.next();
        continue;
      }
      block = reformatFrom(block, block.position() + block.length());
    }
  } while (shownMoved_);
  showing_ = false;
}

std::pair<QTextBlock, QTextBlock> CHighlighter::readersOf(const QTextDocument* document, int from, int to) {
  QTextBlock first = document->findBlock(from);
  QTextBlock last = document->findBlock(to);
  if (!first.isValid()) first = document->lastBlock();
  if (!last.isValid()) last = document->lastBlock();
  // The pieces before whose reading runs on into the text, and those after that look back at it.
  for (int distance = from - first.position(); CTextDocument::continuesLine(first) && distance <= kLineAfter;) {
    first = first.previous();
    distance += first.length() - 1;
  }
  for (int distance = last.position() + last.length() - 1 - to;
       CTextDocument::continuesLine(last.next()) && distance < kLineBefore;) {
    last = last.next();
    distance += last.length() - 1;
  }
  return {first, last};
}

void CHighlighter::reformat(int from, int removed, int added) {
  if (reformatting_ || !document_) return;
  if (!lazy_) {
    // Qt highlighted the blocks changed, and on while their states changed. The pieces of a
    // long line that read the change, and those after a piece whose carry changed, again.
    const auto [first, last] = readersOf(document_, from, from + added);
    if (!CTextDocument::inPieces(first) && !CTextDocument::inPieces(last)) return;
    reformatting_ = true;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
      if (block.position() > last.position() && !carryChanged(block.previous())) break;
      rehighlightBlock(block);
    }
    reformatting_ = false;
    return;
  }
  const QTextBlock block = document_->findBlock(from);
  if (!block.isValid()) return;
  const QTextBlock last = document_->findBlock(from + added + (removed > 0 ? 1 : 0));
  const int changedEnd = last.isValid() ? last.position() + last.length() : document_->characterCount();
  if (from + removed < statesEnd_ && changedEnd <= wantedStatesEnd()) {
    // The known states move with the text after the change (the end of their last block stays).
    statesEnd_ += added - removed;
    const auto [first, reader] = readersOf(document_, from, from + added);
    reformatFrom(first, std::max(changedEnd, reader.position() + reader.length()));
  } else {
    // Known no further than the change's first block: a long text put in is worked out only
    // where it is shown.
    statesEnd_ = std::min(statesEnd_, readersOf(document_, from, from).first.position());
  }
  keepStates();
}

QTextBlock CHighlighter::reformatFrom(QTextBlock block, int end) {
  reformatting_ = true;
  bool stateChanged = false;
  while (block.isValid() && block.position() < statesEnd_ && (block.position() < end || stateChanged)) {
    const int before = block.userState();
    reformatBlock(block);
    stateChanged = block.userState() != before || carryChanged(block);
    block = block.next();
  }
  reformatting_ = false;
  return block;
}

void CHighlighter::reformatBlock(QTextBlock block) {
  formatting_ = formatsBlock(block);
  const QTextBlock previous = block.previous();
  previousState_ = previous.isValid() ? previous.userState() : -1;
  state_ = -1;
  const QString text = block.text();
  if (formatting_) {
    formats_.assign(size_t(text.size()), 0);
    formatTable_.assign(1, nullptr);
  }
  highlightText(block, text);
  block.setUserState(state_);
  if (formatting_) {
    applyFormats(block);
    madeMark(block)->formatted = true;
  } else if (hasMark(block)) {
    // Formats of a block far from those shown go: they would be stale after this change.
    block.layout()->clearFormats();
    markOf(block)->formatted = false;
    document_->markContentsDirty(block.position(), block.length());
  }
}

void CHighlighter::applyFormats(QTextBlock block) {
  QTextLayout* layout = block.layout();
  if (!layout->preeditAreaText().isEmpty()) return;  // formats again when the input is committed
  QList<QTextLayout::FormatRange> ranges;
  const int length = int(formats_.size());
  for (int i = 0; i < length && ranges.size() < kMaxBlockFormats;) {
    int end = i + 1;
    while (end < length && formats_[size_t(end)] == formats_[size_t(i)]) ++end;
    const QTextCharFormat* format = formatTable_[formats_[size_t(i)]];
    if (format && *format != QTextCharFormat()) ranges.append({i, end - i, *format});
    i = end;
  }
  if (ranges == layout->formats()) return;
  layout->setFormats(ranges);
  document_->markContentsDirty(block.position(), block.length());
}

void CHighlighter::applyFormat(int start, int count, const QTextCharFormat& format) {
  if (!formatting_) return;
  // From the text read to the current block's own.
  const int shownEnd = std::min(start + count, viewEnd_) - viewStart_;
  start = std::max(start, viewStart_) - viewStart_;
  count = shownEnd - start;
  if (count <= 0) return;
  if (!lazy_) {
    setFormat(start, count, format);
    return;
  }
  if (start < 0 || start >= int(formats_.size())) return;
  const int end = std::min(start + count, int(formats_.size()));
  // Formats are those of the rules, told apart by their addresses.
  auto known = std::find(formatTable_.begin(), formatTable_.end(), &format);
  if (known == formatTable_.end()) {
    if (formatTable_.size() > std::numeric_limits<std::uint16_t>::max()) return;
    known = formatTable_.insert(formatTable_.end(), &format);
  }
  std::fill(formats_.begin() + start, formats_.begin() + end, std::uint16_t(known - formatTable_.begin()));
}

int CHighlighter::previousState() const { return lazy_ ? previousState_ : previousBlockState(); }

void CHighlighter::setState(int state) {
  if (lazy_)
    state_ = state;
  else
    setCurrentBlockState(state);
}

void CHighlighter::highlightBlock(const QString& text) {
  formatting_ = true;
  highlightText(currentBlock(), text);
}

void CHighlighter::highlightText(const QTextBlock& block, const QString& text) {
  if (!CTextDocument::inPieces(block)) {
    // A whole line: read alone.
    CTextDocument::SAround line;
    line.text = text;
    line.blockEnd = int(text.size());
    viewStart_ = 0;
    viewEnd_ = line.blockEnd;
    const SLineCarry none;
    SLineCarry unused;
    if (formatting_) applyLineRules(line, none, &unused);
    applyBlockRules(line, none, &unused);
    if (CBlockMark* mark = markOf(block)) {
      mark->carryChanged = !mark->carry.lineRules.empty() || mark->carry.blockRule >= 0;
      mark->carry = SLineCarry();
    }
    return;
  }
  // A piece: read in its line, from where the piece before left the line.
  const CTextDocument::SAround line = CTextDocument::textAround(block, kLineBefore, kLineAfter);
  viewStart_ = line.blockStart;
  viewEnd_ = line.blockEnd;
  SLineCarry in;
  if (CTextDocument::continuesLine(block))
    if (const CBlockMark* before = markOf(block.previous())) in = before->carry;
  SLineCarry out;
  // (Also without formats: the next piece's may depend on where this one leaves them.)
  applyLineRules(line, in, &out);
  applyBlockRules(line, in, &out);
  if (!CTextDocument::continuesLine(block.next())) out = SLineCarry();
  CBlockMark* mark = madeMark(block);
  mark->carryChanged = mark->carry != out;
  mark->carry = std::move(out);
}

void CHighlighter::applyLineRules(const CTextDocument::SAround& line, const SLineCarry& in, SLineCarry* out) {
  // Single-line rules in name order; a later rule's format wins where they overlap.
  const QString& text = line.text;
  const int length = int(text.size());
  const int first = line.blockStart, last = line.blockEnd;
  size_t index = 0;
  for (const auto& [name, rule] : rules_) {
    const int resume = index < in.lineRules.size() ? in.lineRules[index] : 0;
    ++index;
    if (!rule.words.empty()) {
      // A maximal run of word characters is the only text a whole word can match; a run the
      // text read cuts is longer than any word.
      const auto* chars = reinterpret_cast<const char16_t*>(text.utf16());
      int i = first;
      while (i > 0 && isWordChar(text[i - 1])) --i;
      while (i < last) {
        if (!isWordChar(text[i])) {
          ++i;
          continue;
        }
        int end = i + 1;
        while (end < length && isWordChar(text[end])) ++end;
        const bool cut = (i == 0 && !line.lineStart) || (end == length && !line.lineEnd);
        if (!cut && rule.words.count(std::u16string_view(chars + i, size_t(end - i))))
          applyFormat(i, end - i, rule.format);
        i = end;
      }
      out->lineRules.push_back(0);
      continue;
    }
    if (resume == kStopped) {
      out->lineRules.push_back(kStopped);
      continue;
    }
    // A match of the piece before running into this one.
    int from = first + resume;
    applyFormat(first, from - first, rule.format);
    CMatchCursor matches(rule.pattern, text, matchLimit(line));
    int matched = 0;
    int at = matches.find(from, &matched);
    bool stopped = false;
    while (at >= 0) {
      if (matched <= 0) {
        stopped = true;
        break;
      }
      applyFormat(at, matched, rule.format);
      from = at + matched;
      at = matches.find(from, &matched);
    }
    out->lineRules.push_back(stopped ? kStopped : std::max(0, from - last));
  }
}

namespace {

/// The start and end searches of one block rule over a line.
struct SBlockCursors {
  CMatchCursor start;
  CMatchCursor end;
};

/// The block rule whose start matches first at or after `from` (equal positions go to the
/// earlier rule) and where it matches; false when none does.
bool firstOpening(std::vector<SBlockCursors>& blocks, int from, int* rule, int* at) {
  int best = -1;
  int bestAt = -1;
  for (int i = 0; i < int(blocks.size()); ++i) {
    const int c = blocks[size_t(i)].start.find(from);
    if (c >= 0 && (best < 0 || c < bestAt)) {
      best = i;
      bestAt = c;
    }
  }
  *rule = best;
  *at = bestAt;
  return best >= 0;
}

/// Follows the starts and ends of a rule from `origin` while `*depth` levels are open; returns
/// where the end that closes the last level matches (its length in `endLength`), or -1 when the
/// line ends with `*depth` levels still open.
int closingEnd(SBlockCursors& rule, int origin, int* depth, int* endLength) {
  int d = *depth;
  int c = rule.start.find(origin);
  int e = rule.end.find(origin, endLength);
  while (d > 0) {
    if (c < 0 && e < 0) break;
    if (c >= 0 && (e < 0 || c < e)) {
      if (d < kMaxDepth) ++d;
      c = rule.start.find(c + 1);
    } else if (c == e) {
      c = rule.start.find(c + 1);
    } else {
      --d;
      if (d > 0) e = rule.end.find(e + 1, endLength);
    }
  }
  *depth = d;
  return d > 0 ? -1 : e;
}

}  // namespace

void CHighlighter::applyBlockRules(const CTextDocument::SAround& line, const SLineCarry& in, SLineCarry* out) {
  const QString& text = line.text;
  const int first = line.blockStart, last = line.blockEnd;
  setState(-1);
  std::vector<SBlockCursors> blocks;
  blocks.reserve(std::min(blockRules_.size(), size_t(kMaxBlockRules)));
  for (const auto& [name, rule] : blockRules_) {
    if (int(blocks.size()) == kMaxBlockRules) break;
    blocks.push_back({CMatchCursor(rule.start, text, matchLimit(line)), CMatchCursor(rule.end, text, matchLimit(line))});
  }
  std::vector<const QTextCharFormat*> formats;
  for (const auto& [name, rule] : blockRules_) {
    if (formats.size() == blocks.size()) break;
    formats.push_back(&rule.format);
  }

  const int previous = previousState();
  int r = previous < 0 ? -1 : previous % 100;
  int d = previous < 0 ? 0 : previous / 100;
  if (r >= int(blocks.size())) r = -1;  // the rules changed since that state was stored
  bool continuing = r >= 0;
  int p = first;
  if (!continuing && in.blockRule >= 0 && in.blockRule < int(blocks.size())) {
    // The closing end of a construct of the piece before runs into this one.
    p = first + in.blockResume;
    applyFormat(first, p - first, *formats[size_t(in.blockRule)]);
    if (p > last) {
      out->blockRule = in.blockRule;
      out->blockResume = p - last;
      return;
    }
  }
  int rounds = 0;

  for (;;) {
    if (r < 0) {
      if (!firstOpening(blocks, p, &r, &p)) break;
      d = 1;
    }
    const int origin = continuing ? first : p + 1;
    continuing = false;
    int endLength = 0;
    const int e = closingEnd(blocks[size_t(r)], origin, &d, &endLength);
    int next;
    if (e < 0) {
      setState(d * 100 + r);
      next = last;
    } else {
      next = e + endLength;
    }
    if (next > p) applyFormat(p, next - p, *formats[size_t(r)]);
    p = next;
    if (d == 0) {
      if (p > last) {
        out->blockRule = r;
        out->blockResume = p - last;
      }
      r = -1;
    }
    // Rules that match the empty text make no progress in some rounds: bound the rounds.
    if (p >= last || ++rounds > last - first + 2) break;
  }
}
