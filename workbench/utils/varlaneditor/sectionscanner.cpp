// sectionscanner.cpp: comments, literals, section keywords and ";" of Varlan text.
#include "utils/varlaneditor/sectionscanner.h"

#include <algorithm>

namespace {

// Sorts the characters of a text into code, comments and literals, then walks the code characters
// to list keywords and ";". The constructor does both, and collect() must come after classify()
// because it reads the classes; later calls only query the result. Both lists are filled from left
// to right, so they are sorted and the lookups can use binary search.
bool isLineEnd(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

/// The index of the `close` ending a literal opened at `open` on the same line, -1 when
/// the line holds none; `nonEmpty` asks for at least one character between them.
qsizetype closeOnLine(const QString& text, qsizetype open, QChar close, bool nonEmpty) {
  // Only the first `close` counts: in "||a|" the scan from 0 gives -1 at once, and the caller's
  // next try, from 1, finds the "|" at 3.
  for (qsizetype i = open + 1; i < text.size() && !isLineEnd(text[i]); ++i)
    if (text[i] == close) return (nonEmpty && i == open + 1) ? -1 : i;
  return -1;
}

}  // namespace

CSectionScanner::CSectionScanner(const QString& text, const QStringList& keywords) : text_(text) {
  QHash<QString, int> kinds;
  // Skipped entries still use up their index, since callers get it back as the kind: {"A", "",
  // "A", "B"} gives A 0 and B 3.
  for (int i = 0; i < keywords.size(); ++i)
    if (!keywords[i].isEmpty() && !kinds.contains(keywords[i])) kinds.insert(keywords[i], i);
  classify();
  collect(kinds);
}

// With "." in a word, a keyword joined to a name by a dot is part of a longer word and is not
// listed.
bool CSectionScanner::isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

void CSectionScanner::classify() {
  const qsizetype n = text_.size();
  classes_.assign(size_t(n), Code);
  auto mark = [this](qsizetype from, qsizetype to, Class c) {
    std::fill(classes_.begin() + from, classes_.begin() + std::min(to, text_.size()), c);
  };
  // Past the end this gives a null character, which equals no delimiter, so looking one ahead
  // needs no bounds check.
  auto at = [this, n](qsizetype i) { return i < n ? text_[i] : QChar(); };
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text_[i];
    qsizetype end = -1;
    Class kind = Comment;
    if (c == u'(' && at(i + 1) == u'*') {  // nests, as the language reads it
      int depth = 1;
      // Starts after the opener, so its "*" cannot also close: "(*)" is still open. A comment left
      // open runs to the end of the text.
      qsizetype j = i + 2;
      while (j < n && depth > 0) {
        if (text_[j] == u'(' && at(j + 1) == u'*') {
          ++depth;
          j += 2;
        } else if (text_[j] == u'*' && at(j + 1) == u')') {
          --depth;
          j += 2;
        } else {
          ++j;
        }
      }
      end = j;
    } else if (c == u'/' && at(i + 1) == u'*') {
      const qsizetype close = text_.indexOf(QStringLiteral("*/"), i + 2);
      end = close < 0 ? n : close + 2;
    } else if (c == u'"') {  // a doubled quote inside reads as two strings side by side
      const qsizetype close = text_.indexOf(u'"', i + 1);
      end = close < 0 ? n : close + 1;
      kind = Literal;
    } else if (c == u'\'' || c == u'|') {
      const qsizetype close = closeOnLine(text_, i, c, c == u'|');
      if (close >= 0) {
        end = close + 1;
        kind = Literal;
      }
    }
    if (end < 0) {
      ++i;
    } else {
      // Jumping to `end` keeps delimiters inside a comment or literal from opening another.
      mark(i, end, kind);
      i = end;
    }
  }
}

void CSectionScanner::collect(const QHash<QString, int>& kinds) {
  const qsizetype n = text_.size();
  qsizetype i = 0;
  while (i < n) {
    if (classes_[size_t(i)] != Code) {
      ++i;
      continue;
    }
    if (text_[i] == u';') {
      semicolons_.push_back(int(i));
      ++i;
      continue;
    }
    if (!isWordCharacter(text_[i])) {
      ++i;
      continue;
    }
    // Takes the whole word before the lookup, so a keyword never matches inside a longer one. A
    // comment splits words: "ab(*x*)cd" is two.
    qsizetype end = i + 1;
    while (end < n && classes_[size_t(end)] == Code && isWordCharacter(text_[end])) ++end;
    const auto kind = kinds.constFind(text_.mid(i, end - i));
    if (kind != kinds.constEnd()) keywords_.push_back({*kind, int(i), int(end)});
    i = end;
  }
}

// With keywords starting at 0, 10 and 20, position 10 gives the one at 0 here and the one at 10
// from keywordFrom().
CSectionScanner::Keyword CSectionScanner::keywordBefore(int pos) const {
  auto it =
      std::lower_bound(keywords_.begin(), keywords_.end(), pos, [](const Keyword& k, int p) { return k.start < p; });
  return it == keywords_.begin() ? Keyword{} : *(it - 1);
}

CSectionScanner::Keyword CSectionScanner::keywordFrom(int pos) const {
  auto it =
      std::lower_bound(keywords_.begin(), keywords_.end(), pos, [](const Keyword& k, int p) { return k.start < p; });
  return it == keywords_.end() ? Keyword{} : *it;
}

int CSectionScanner::semicolonBefore(int pos) const {
  auto it = std::lower_bound(semicolons_.begin(), semicolons_.end(), pos);
  return it == semicolons_.begin() ? -1 : *(it - 1);
}

int CSectionScanner::semicolonFrom(int pos) const {
  auto it = std::lower_bound(semicolons_.begin(), semicolons_.end(), pos);
  return it == semicolons_.end() ? -1 : *it;
}

// Limits outside the text are clamped. Literals stay, and nothing replaces a comment: "a(*x*)b"
// becomes "ab".
QString CSectionScanner::withoutComments(int from, int to) const {
  QString result;
  from = std::max(from, 0);
  to = std::min<int>(to, int(text_.size()));
  for (int i = from; i < to; ++i)
    if (classes_[size_t(i)] != Comment) result += text_[i];
  return result;
}

bool CSectionScanner::isCode(int pos) const {
  return pos >= 0 && size_t(pos) < classes_.size() && classes_[size_t(pos)] == Code;
}
