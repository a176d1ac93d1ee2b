// decltext.cpp: tokens, clauses, clause values and clause rewriting of declaration texts.
#include "varlanide/eltdialogs/decltext.h"

#include <QHash>
#include <cstring>

#include "utils/keywordtable.h"
#include "utils/logmanager.h"

namespace {

// The enum and this array expand the same list, so a `ValueWord` is directly the index of its
// French key; the list must stay the single source for both.
constexpr const char* kValueWords[] = {
#define VALUE_WORD(id, french) french,
#include "varlanide/eltdialogs/declkeywords.def"
};

constexpr const char* kLawKeywords[] = {
#define LAW_KEYWORD(id, french) french,
#include "varlanide/eltdialogs/declkeywords.def"
};

// The dot makes "1.5" one word, while "-1" gives the single character "-" followed by the word
// "1".
bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

/// End of a literal opened at `open` and closed by `close` on the same line; -1 when the
/// line holds no closing character (or, with `nonEmpty`, closes it at once).
int literalEnd(const QString& text, int open, QChar close, bool nonEmpty) {
  // The search stops at the line feed, so a stray quote or bar cannot swallow the following lines.
  // With -1 the lexer turns the opening character into an ordinary one-character token.
  for (int i = open + 1; i < text.size() && text[i] != u'\n'; ++i)
    if (text[i] == close) return nonEmpty && i == open + 1 ? -1 : i + 1;
  return -1;
}

/// End of the comment or literal that starts at `i`, -1 when none starts there; its kind
/// goes into `kind`.
int spanEnd(const QString& text, int i, CDeclToken::Kind* kind) {
  // `kind` is written even when the result is -1, so it means something only with a valid end;
  // `lexDeclaration` overwrites it otherwise.
  const int n = int(text.size());
  const QChar c = text[i];
  const QChar next = i + 1 < n ? text[i + 1] : QChar();
  *kind = CDeclToken::Comment;
  if (c == u'(' && next == u'*') {
    // Both characters of a mark are stepped over together, so in "(*)" the star does not also
    // serve as the start of a closing mark. "(* a (* b *) c *)" takes the depth through 1, 2, 1, 0
    // and is one comment. An unclosed comment runs to the end of the text.
    int depth = 1;
    int j = i + 2;
    while (j < n && depth > 0) {
      if (text[j] == u'(' && j + 1 < n && text[j + 1] == u'*') {
        ++depth;
        j += 2;
      } else if (text[j] == u'*' && j + 1 < n && text[j + 1] == u')') {
        --depth;
        j += 2;
      } else {
        ++j;
      }
    }
    return j;
  }
  if (c == u'/' && next == u'*') {
    const int close = int(text.indexOf(QStringLiteral("*/"), i + 2));
    return close < 0 ? n : close + 2;
  }
  if (c == u'#') {
    // The line feed stays outside the token, and a "#" opens such a span wherever it stands in the
    // line, not only at its beginning.
    const int close = int(text.indexOf(u'\n', i));
    return close < 0 ? n : close;
  }
  if (c == u'"') {
    *kind = CDeclToken::String;
    // A doubled quote is skipped as a pair, so "a""b" is one token. Unlike values and quoted
    // names, a string may span lines, and an unclosed one takes the rest of the text.
    int j = i + 1;
    while (j < n) {
      if (text[j] != u'"') {
        ++j;
      } else if (j + 1 < n && text[j + 1] == u'"') {
        j += 2;
      } else {
        return j + 1;
      }
    }
    return n;
  }
  if (c == u'\'') {
    *kind = CDeclToken::Value;
    return literalEnd(text, i, c, false);
  }
  if (c == u'|') {
    *kind = CDeclToken::QuotedName;
    return literalEnd(text, i, c, true);
  }
  return -1;
}

/// Trailing blanks and line breaks of `text`.
QString trailingSpace(const QString& text) {
  int i = int(text.size());
  while (i > 0 && text[i - 1].isSpace()) --i;
  return text.mid(i);
}

}  // namespace

// ---- Keywords

const std::vector<const char*>& declKeywordKeys() {
  static const std::vector<const char*> keys = {
#define DECL_KEYWORD(id, french) french,
#include "varlanide/eltdialogs/declkeywords.def"
  };
  return keys;
}

const std::vector<const char*>& altKeywordKeys() {
  static const std::vector<const char*> keys = {
#define ALT_KEYWORD(id, french) french,
#include "varlanide/eltdialogs/declkeywords.def"
  };
  return keys;
}

// An index outside the law list gives an empty string rather than null, so the result can be used
// as a C string without a test.
const char* lawKeywordKey(int law) { return law >= 0 && law < LAW_COUNT ? kLawKeywords[law] : ""; }

QString vrlWord(const char* french) { return QString::fromLatin1(vrlKeywordTable().translate(french)); }

QString vrlWord(ValueWord word) { return vrlWord(kValueWords[word]); }

bool isVrlWord(const QString& word, const char* french) {
  // The preferred spelling is compared first; only then is the word looked up in the table to get
  // its French key. Keys are compared by content, since the two pointers may come from different
  // arrays.
  if (word == vrlWord(french)) return true;
  const QByteArray latin1 = word.toLatin1();
  const char* key = vrlKeywordTable().find(latin1.constData());
  return key && std::strcmp(key, french) == 0;
}

// ---- Tokens

std::vector<CDeclToken> lexDeclaration(const QString& text) {
  std::vector<CDeclToken> tokens;
  const int n = int(text.size());
  int i = 0;
  while (i < n) {
    const QChar c = text[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    CDeclToken token;
    token.start = i;
    // Spans are tried before words and single characters, so keywords and punctuation inside
    // comments and literals never become tokens of their own. Each branch ends beyond `i`, which
    // guarantees that the loop advances.
    const int end = spanEnd(text, i, &token.kind);
    if (end > i) {
      token.end = end;
    } else if (isWordCharacter(c)) {
      token.kind = CDeclToken::Word;
      token.end = i + 1;
      while (token.end < n && isWordCharacter(text[token.end])) ++token.end;
    } else {
      token.kind = CDeclToken::Other;
      token.end = i + 1;
    }
    tokens.push_back(token);
    i = token.end;
  }
  return tokens;
}

QString prepareDeclText(const QString& text) {
  QString lines = text;
  // Pairs go first: replacing the carriage return on its own would turn one line break into two.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (QChar& c : lines)
    if (c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';

  // Continuation lines lose their indentation; strings keep every character.
  QString flat;
  flat.reserve(lines.size());
  // These offsets refer to `lines`, not to `flat`, which gets shorter as indentation is dropped.
  // `t` only moves forward, in step with `i`.
  const std::vector<CDeclToken> tokens = lexDeclaration(lines);
  size_t t = 0;
  for (int i = 0; i < lines.size();) {
    while (t < tokens.size() && tokens[t].end <= i) ++t;
    // A string is copied whole, so the blanks after a line break inside it survive. Comments get
    // no such treatment and lose their indentation like code.
    if (t < tokens.size() && tokens[t].kind == CDeclToken::String && tokens[t].start <= i) {
      flat += lines.mid(i, tokens[t].end - i);
      i = tokens[t].end;
      continue;
    }
    flat += lines[i];
    // The line feed itself is kept and only the blanks after it go: "A", a line feed and "   B"
    // become "A", a line feed and "B".
    if (lines[i++] == u'\n')
      while (i < lines.size() && isBlank(lines[i])) ++i;
  }

  // The text is lexed again because the removed blanks shifted the offsets. Only the last token
  // that is not a comment is examined, so "A; (* x *)" becomes "A (* x *)", and a semicolon inside
  // a comment or string stays.
  const std::vector<CDeclToken> flatTokens = lexDeclaration(flat);
  for (auto it = flatTokens.rbegin(); it != flatTokens.rend(); ++it) {
    if (it->kind == CDeclToken::Comment) continue;
    if (it->kind == CDeclToken::Other && flat[it->start] == u';') flat.remove(it->start, 1);
    break;
  }
  return flat.trimmed();
}

// ---- Clauses

std::vector<CDeclClause> splitDeclClauses(const QString& text, const std::vector<const char*>& keys,
                                          const std::map<int, std::set<int>>& inactive) {
  // Each keyword in the current language, and its other spellings in that language.
  QHash<QString, int> indexes;
  QHash<QByteArray, int> byKey;
  for (int i = 0; i < int(keys.size()); ++i) {
    // Skipped entries still count in `i`, so the clause keyword remains the position in `keys`.
    // When two entries share a spelling, the first one keeps it.
    if (!keys[size_t(i)] || !*keys[size_t(i)]) continue;
    if (!indexes.contains(vrlWord(keys[size_t(i)]))) indexes.insert(vrlWord(keys[size_t(i)]), i);
    if (!byKey.contains(keys[size_t(i)])) byKey.insert(keys[size_t(i)], i);
  }
  const CKeywordTable& table = vrlKeywordTable();
  // Several English spellings may lead to one French key. The extra ones are added only where the
  // word is still free, so they never take over a preferred spelling.
  if (table.english) {
    for (const auto& [english, french] : table.englishToFrench) {
      const auto it = byKey.constFind(QByteArray(french.c_str()));
      const QString word = QString::fromLatin1(english.c_str());
      if (it != byKey.constEnd() && !indexes.contains(word)) indexes.insert(word, *it);
    }
  }

  // The default clause has keyword -1 and collects the text before the first keyword, which is why
  // `clauses.back()` is valid throughout the loop.
  std::vector<CDeclClause> clauses(1);
  int sourceStart = 0;
  for (const CDeclToken& token : lexDeclaration(text)) {
    if (token.kind != CDeclToken::Word) continue;
    const QString word = text.mid(token.start, token.end - token.start);
    const auto found = indexes.constFind(word);
    if (found == indexes.constEnd()) continue;
    // The lookup uses the clause now open. A keyword inactive there stays in its source as plain
    // text and opens nothing.
    const auto off = inactive.find(clauses.back().keyword);
    if (off != inactive.end() && off->second.count(*found)) continue;
    // Sources are cut exactly at token borders, so joining `raw()` of all clauses gives the text
    // back. With K a keyword, "a K b" yields "a " under -1 and " b" under K.
    clauses.back().source = text.mid(sourceStart, token.start - sourceStart);
    CDeclClause clause;
    clause.keyword = *found;
    clause.keywordText = word;
    clauses.push_back(clause);
    sourceStart = token.end;
  }
  clauses.back().source = text.mid(sourceStart);
  return clauses;
}

// ---- Clause values

CClauseReader::CClauseReader(const QString& text) : text_(text.trimmed()), tokens_(lexDeclaration(text_)) {
  // `text_` must be declared before `tokens_`, because the tokens are offsets into the trimmed
  // text. `code_` lets the readers count tokens as if comments were absent, while `tailAfter` can
  // still recover them.
  for (int i = 0; i < int(tokens_.size()); ++i)
    if (tokens_[size_t(i)].kind != CDeclToken::Comment) code_.push_back(i);
}

// Comments passed over on the way to the value are moved in front of the rest so that a rewrite
// does not lose them. For "(* a *) X Y (* b *)" with one token consumed, the tail is "(* a *) Y (*
// b *)"; with none consumed it is the whole text.
QString CClauseReader::tailAfter(int consumed) const {
  if (consumed <= 0) return text_;
  const int last = code_[size_t(consumed - 1)];
  QStringList comments;
  for (int i = 0; i < last; ++i)
    if (tokens_[size_t(i)].kind == CDeclToken::Comment) comments << tokenText(tokens_[size_t(i)]);
  const QString rest = text_.mid(tokens_[size_t(last)].end).trimmed();
  if (!rest.isEmpty()) comments << rest;
  return comments.join(u' ');
}

// An index past the last code token is simply not a match, so callers may look ahead without
// checking the size.
bool CClauseReader::isWord(int i, ValueWord word) const {
  if (i >= int(code_.size()) || codeToken(i).kind != CDeclToken::Word) return false;
  return isVrlWord(tokenText(codeToken(i)), kValueWords[word]);
}

QString CClauseReader::code() const {
  QString result;
  int from = 0;
  for (const CDeclToken& token : tokens_) {
    if (token.kind != CDeclToken::Comment) continue;
    result += text_.mid(from, token.start - from);
    from = token.end;
  }
  return (result + text_.mid(from)).trimmed();
}

QString CClauseReader::name(QString* tail) const {
  // A quoted name is returned with its bars, which keeps it distinct from a plain word and ready
  // to be written back.
  if (!code_.empty() && (codeToken(0).kind == CDeclToken::Word || codeToken(0).kind == CDeclToken::QuotedName)) {
    *tail = tailAfter(1);
    return tokenText(codeToken(0));
  }
  *tail = tailAfter(0);
  return QString();
}

QString CClauseReader::label(QString* tail) const {
  if (!code_.empty() && codeToken(0).kind == CDeclToken::String) {
    *tail = tailAfter(1);
    const QString literal = tokenText(codeToken(0));
    // The size test keeps a lone opening quote from counting as its own closing one.
    const bool closed = literal.size() >= 2 && literal.endsWith(u'"');
    return literal.mid(1, literal.size() - (closed ? 2 : 1)).replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  if (code_.empty()) {
    *tail = text_;
    return QString();
  }
  *tail = tailAfter(int(code_.size()));
  // Here all the code becomes the label, so the tail can hold nothing but comments.
  return code().remove(u'"').trimmed();
}

QStringList CClauseReader::names(QString* tail) const {
  QStringList result;
  int i = 0;
  while (i < int(code_.size()) &&
         (codeToken(i).kind == CDeclToken::Word || codeToken(i).kind == CDeclToken::QuotedName))
    result << tokenText(codeToken(i++));
  *tail = tailAfter(i);
  return result;
}

// NON counts for the whole list, and MODIFIABLE outranks VISIBLE, which outranks OBLIGATOIRE:
// "VISIBLE, NON MODIFIABLE" reads as 1, and so does "VISIBLE" alone.
int CClauseReader::edition(QString* tail) const {
  bool non = false, visible = false, modifiable = false, mandatory = false;
  int consumed = 0;
  int i = 0;
  while (true) {
    const bool negated = isWord(i, VW_NON);
    const int term = negated ? i + 1 : i;
    if (isWord(term, VW_VISIBLE)) {
      visible = true;
    } else if (isWord(term, VW_MODIFIABLE)) {
      modifiable = true;
    } else if (isWord(term, VW_OBLIGATOIRE)) {
      mandatory = true;
    } else {
      break;
    }
    non = non || negated;
    // Only complete terms are consumed. In "VISIBLE, X" the comma is stepped over to try X, but
    // the tail is still ", X"; a NON without a known term likewise stays in the tail.
    consumed = term + 1;
    if (consumed >= int(code_.size()) || codeToken(consumed).kind != CDeclToken::Other ||
        text_[codeToken(consumed).start] != u',')
      break;
    i = consumed + 1;
  }
  *tail = tailAfter(consumed);
  if (modifiable) return non ? 1 : 2;
  if (visible) return non ? 0 : 1;
  return mandatory ? 3 : 0;
}

int CClauseReader::role(const char* positive, QString* tail) const {
  if (code_.empty() || codeToken(0).kind != CDeclToken::Word) {
    *tail = tailAfter(0);
    return 0;
  }
  *tail = tailAfter(1);
  // Any first word is consumed, whether it matches or not, so a word other than `positive` does
  // not turn up in the tail.
  return isVrlWord(tokenText(codeToken(0)), positive) ? 1 : 0;
}

void CClauseReader::cardinal(int* min, int* max, QString* tail) const {
  // Only ASCII digits pass, so "1.5" is refused, and `toInt` refuses a number too large for an
  // int. On failure `value` keeps what it held.
  auto number = [this](int i, int* value) {
    if (i >= int(code_.size()) || codeToken(i).kind != CDeclToken::Word) return false;
    const QString digits = tokenText(codeToken(i));
    bool ok = !digits.isEmpty();
    for (QChar c : digits) ok = ok && c >= u'0' && c <= u'9';
    const int read = ok ? digits.toInt(&ok) : 0;
    if (ok) *value = read;
    return ok;
  };
  *min = 0;
  *max = 0;
  if (!number(0, min)) {
    *tail = tailAfter(0);
    return;
  }
  *max = *min;
  // `consumed` follows how far the form was recognised: "2" gives 2 and 2 with one token, "2
  // JUSQUA 5" gives 2 and 5 with three, and "2 JUSQUA x" gives 2 and 0 with two, leaving "x" in
  // the tail.
  int consumed = 1;
  if (isWord(1, VW_JUSQUA)) {
    if (isWord(2, VW_INFINI)) {
      *max = -1;
      consumed = 3;
    } else {
      *max = 0;
      consumed = number(2, max) ? 3 : 2;
    }
  }
  *tail = tailAfter(consumed);
}

int CClauseReader::domain(QStringList* values, QString* tail) const {
  values->clear();
  if (isWord(0, VW_BOOLEEN) || isWord(0, VW_ENTIER) || isWord(0, VW_REEL)) {
    *tail = tailAfter(1);
    return isWord(0, VW_BOOLEEN) ? 1 : isWord(0, VW_ENTIER) ? 2 : 3;
  }
  int i = 0;
  while (i < int(code_.size()) && codeToken(i).kind == CDeclToken::Value) {
    // The lexer makes a value token only when the closing quote exists, so there are always two
    // quotes to strip.
    const QString quoted = tokenText(codeToken(i++));
    *values << quoted.mid(1, quoted.size() - 2);
  }
  // The bare word is taken only when no quoted value came first: "'a' 'b' c" gives a and b, with
  // "c" in the tail.
  if (i == 0 && !code_.empty() && codeToken(0).kind == CDeclToken::Word) *values << tokenText(codeToken(i++));
  *tail = tailAfter(i);
  return 4;
}

bool CClauseReader::law(QString* law, QStringList* params, QString* tail) const {
  law->clear();
  params->clear();
  *tail = tailAfter(0);
  // The shortest law is a name and two parentheses. The outputs are already cleared, so each early
  // return leaves an empty law and the whole text as tail.
  if (code_.size() < 3 || codeToken(0).kind != CDeclToken::Word) return false;
  const QString name = tokenText(codeToken(0));
  for (QChar c : name)
    if (!((c >= u'A' && c <= u'Z') || c == u'_')) return false;
  auto isOther = [this](int i, char16_t c) {
    return codeToken(i).kind == CDeclToken::Other && text_[codeToken(i).start] == QChar(c);
  };
  if (!isOther(1, u'(')) return false;
  int depth = 0;
  for (int i = 2; i < int(code_.size()); ++i) {
    if (isOther(i, u'(')) {
      // The depth is tested before it is lowered, so only the parenthesis matching the first one
      // ends the law. In "LAW_A(1, F(2))" the inner one finds depth 1 and lowers it to 0, the last
      // finds 0, and the parameters are "1" and "F(2)".
      ++depth;
    } else if (isOther(i, u')') && depth-- == 0) {
      *law = name;
      *params = splitLawParameters(text_.mid(codeToken(1).end, codeToken(i).start - codeToken(1).end));
      *tail = tailAfter(i + 1);
      return true;
    }
  }
  return false;
}

QStringList splitLawParameters(const QString& text) {
  QStringList params;
  int depth = 0;
  int from = 0;
  auto take = [&](int to) {
    const QString param = text.mid(from, to - from).trimmed();
    if (!param.isEmpty()) params << param;
  };
  // Working on tokens keeps commas inside strings, values and comments from splitting; a closing
  // parenthesis without an opening one is ignored.
  for (const CDeclToken& token : lexDeclaration(text)) {
    if (token.kind != CDeclToken::Other) continue;
    const QChar c = text[token.start];
    if (c == u'(') {
      ++depth;
    } else if (c == u')' && depth > 0) {
      --depth;
    } else if (c == u',' && depth == 0) {
      take(token.start);
      from = token.end;
    }
  }
  // The last parameter has no comma after it, so it is taken here.
  take(int(text.size()));
  return params;
}

// ---- Rewriting

namespace {

/// Appends `piece`, with one blank between two pieces that touch.
void appendPiece(QString& out, const QString& piece) {
  if (piece.isEmpty()) return;
  if (!out.isEmpty() && !out.back().isSpace() && !piece.front().isSpace()) out += u' ';
  out += piece;
}

/// Appends a new clause after `separator`.
void appendNew(QString& out, const QString& clause, const QString& separator) {
  if (out.trimmed().isEmpty()) {
    out = clause;
    return;
  }
  // With a line-breaking separator, trailing blanks are dropped first and an existing line break
  // is reused, which avoids an empty line. Another separator is left out when the text already
  // ends in white space.
  if (separator.contains(u'\n')) {
    while (!out.isEmpty() && isBlank(out.back())) out.chop(1);
    if (!out.endsWith(u'\n')) out += separator;
  } else if (!out.back().isSpace()) {
    out += separator;
  }
  out += clause;
}

}  // namespace

QString rewriteDecl(const std::vector<CDeclClause>& clauses, const std::vector<CDeclField>& fields,
                    const QString& separator, const CDeclBlock* block) {
  // The clause each field was last read from.
  std::vector<int> owner(fields.size(), -1);
  // `owner` keeps the last accepted clause for each field, so earlier duplicates are later copied
  // as written. A clause that was not accepted owns nothing, and its field counts as new. If two
  // fields claim one clause, the later field rewrites it and the other is not appended.
  std::vector<int> ownedBy(clauses.size(), -1);
  for (int c = 0; c < int(clauses.size()); ++c) {
    if (!clauses[size_t(c)].accepted) continue;
    for (int f = 0; f < int(fields.size()); ++f)
      if (fields[size_t(f)].keywords.count(clauses[size_t(c)].keyword)) owner[size_t(f)] = c;
  }
  for (int f = 0; f < int(fields.size()); ++f)
    if (owner[size_t(f)] >= 0) ownedBy[size_t(owner[size_t(f)])] = f;

  int blockStart = -1;
  if (block)
    for (int c = 0; c < int(clauses.size()) && blockStart < 0; ++c)
      if (block->keywords.count(clauses[size_t(c)].keyword)) blockStart = c;

  QString out;
  auto appendNewFields = [&]() {
    bool any = false;
    for (int f = 0; f < int(fields.size()); ++f) {
      if (owner[size_t(f)] >= 0 || !fields[size_t(f)].appendable || fields[size_t(f)].current.isEmpty()) continue;
      appendNew(out, fields[size_t(f)].current,
              fields[size_t(f)].separator.isEmpty() ? separator : fields[size_t(f)].separator);
      any = true;
    }
    return any;
  };

  for (int c = 0; c < int(clauses.size()); ++c) {
    const CDeclClause& clause = clauses[size_t(c)];
    if (c == blockStart) {
      // New fields must come before the block. The return value tells whether any were added: if
      // so the block is separated like a new clause, otherwise it simply takes the place of the
      // old one.
      if (appendNewFields())
        appendNew(out, block->text, separator);
      else
        appendPiece(out, block->text);
      continue;
    }
    // The block text already stands for all its clauses, so the remaining ones are dropped.
    if (blockStart >= 0 && block->keywords.count(clause.keyword)) continue;
    const int f = ownedBy[size_t(c)];
    if (f < 0) {
      appendPiece(out, clause.raw());
      continue;
    }
    QString tail;
    // Comparing what the clause decodes to with `current`, rather than the raw text, preserves the
    // user's spelling, spacing and comments when the value has not changed.
    const QString read = fields[size_t(f)].decode(clause, &tail);
    const QString& current = fields[size_t(f)].current;
    if (read == current) {
      appendPiece(out, clause.raw());
    } else {
      // If the clause decodes to "K 3" with tail "(* c *)" and `current` is "K 5", the result is
      // "K 5 (* c *)" plus the old trailing white space, so the next clause stays on its line.
      // When both value and tail are empty, the clause disappears with its white space.
      QString written = current;
      if (!tail.isEmpty()) written = written.isEmpty() ? tail : written + u' ' + tail;
      appendPiece(out, written.isEmpty() ? QString() : written + trailingSpace(clause.source));
    }
  }
  // No clause belonged to the block, so new fields go at the end and the block follows them.
  if (blockStart < 0) {
    appendNewFields();
    if (block && !block->text.isEmpty()) appendNew(out, block->text, separator);
  }
  return out.trimmed();
}

QString quotedLabel(const QString& text) {
  // This is the inverse of what `CClauseReader::label` does to a string: a"b is written "a""b" and
  // reads back as a"b.
  QString escaped = text;
  escaped.replace(u'"', QStringLiteral("\"\""));
  return u'"' + escaped + u'"';
}

QString editionWords(int code) {
  // Each phrase reads back through `CClauseReader::edition` as the same code.
  switch (code) {
    case 0:
      return vrlWord(VW_NON) + u' ' + vrlWord(VW_VISIBLE);
    case 1:
      return vrlWord(VW_NON) + u' ' + vrlWord(VW_MODIFIABLE);
    case 2:
      return vrlWord(VW_MODIFIABLE);
    case 3:
      return vrlWord(VW_OBLIGATOIRE);
    default:
      return QString();
  }
}

void reportRefusedKeyword(const QString& message, const QString& keyword) {
  CLogManager::instance()->error(message.arg(keyword));
}
