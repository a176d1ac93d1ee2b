// textbytes.cpp: text files decoded and encoded back without losing a byte.
#include "utils/textbytes.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

/// The character a text editor takes as the end of a line.
constexpr char16_t kParagraphSeparator = 0x2029;

/// Characters a text document ends a line at, besides line feeds and carriage returns.
bool isBlockSeparator(char32_t c) { return c == kParagraphSeparator || c == 0xFDD0 || c == 0xFDD1; }

/// Whether a byte is a control character a text does not hold.
bool isControlByte(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F;
}

/// Walks the characters of a file's text: each step takes one character, or one line end
/// (CR LF, LF or CR alone), or one byte that is not UTF-8 in a UTF-8 text.
class CTextWalker {
 public:
  CTextWalker(const QByteArray& bytes, qsizetype start, bool utf8)
      : p_(reinterpret_cast<const unsigned char*>(bytes.constData())), n_(size_t(bytes.size())),
        at_(size_t(start)), utf8_(utf8) {}

  bool atEnd() const { return at_ >= n_; }
  /// Offset of the next step in the file.
  qsizetype offset() const { return qsizetype(at_); }

  /// One step: its character (U+FFFD for a byte that is not UTF-8), whether it ends a line,
  /// whether it is a byte that is not UTF-8.
  struct SStep {
    char32_t character;
    bool lineEnd;
    bool invalid;
  };
  SStep next() {
    const unsigned char c = p_[at_];
    if (c == '\r' || c == '\n') {
      at_ += c == '\r' && at_ + 1 < n_ && p_[at_ + 1] == '\n' ? 2 : 1;
      return {c, true, false};
    }
    if (c < 0x80 || !utf8_) {
      ++at_;
      return {c, false, false};
    }
    const int length = utf8SequenceLength(p_ + at_, n_ - at_);
    if (length == 0) {
      ++at_;
      return {0xFFFD, false, true};
    }
    char32_t code = c & (0x7F >> length);
    for (int k = 1; k < length; ++k) code = code << 6 | (p_[at_ + size_t(k)] & 0x3F);
    at_ += size_t(length);
    return {code, isBlockSeparator(code), false};
  }

 private:
  const unsigned char* p_;
  size_t n_;
  size_t at_;
  bool utf8_;
};

/// Appends a character to a UTF-16 text.
void append(QString& text, char32_t c) {
  if (c < 0x10000) {
    text += QChar(char16_t(c));
  } else {
    text += QChar(QChar::highSurrogate(c));
    text += QChar(QChar::lowSurrogate(c));
  }
}

/// The number of UTF-16 units a character takes.
qsizetype units(char32_t c) { return c < 0x10000 ? 1 : 2; }

/// 2 when the bytes are UTF-8 throughout and hold a byte above 127, 1 when they are ASCII, 0
/// when they are not UTF-8.
int utf8Throughout(QByteArrayView bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = size_t(bytes.size());
  bool wide = false;
  for (size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const int length = utf8SequenceLength(p + i, n - i);
    if (length == 0) return 0;
    wide = true;
    i += size_t(length);
  }
  return wide ? 2 : 1;
}

/// Encodes a text in UTF-8 or Latin-1 ('?' for what Latin-1 lacks).
QByteArray encoded(QStringView text, bool utf8) { return utf8 ? text.toUtf8() : latin1Bytes(text); }

/// Decodes bytes as Latin-1 or as UTF-8, each byte that is not UTF-8 as one U+FFFD (so that
/// positions in the text map back to bytes), line ends kept as they are.
QString decoded(const QByteArray& bytes, qsizetype start, bool utf8) {
  const QByteArrayView body = QByteArrayView(bytes).sliced(start);
  if (!utf8) return QString::fromLatin1(body);
  if (utf8Throughout(body) != 0) {
    // A byte-order mark in the text is a character of it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(body);
  }
  QString text;
  text.reserve(body.size());
  for (CTextWalker walker(bytes, start, true); !walker.atEnd();) {
    const qsizetype from = walker.offset();
    const CTextWalker::SStep step = walker.next();
    if (step.lineEnd && step.character < 0x80)
      text += QLatin1String(bytes.constData() + from, walker.offset() - from);
    else
      append(text, step.character);
  }
  return text;
}

}  // namespace

int utf8SequenceLength(const unsigned char* p, size_t n) {
  auto in = [&](size_t i, unsigned lo, unsigned hi) { return i < n && p[i] >= lo && p[i] <= hi; };
  if (n == 0) return 0;
  const unsigned c = p[0];
  if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
  if (c == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
  if (c == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
  if (c == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  if (c == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
  return 0;
}

void appendLatin1(QByteArray& bytes, QStringView text) {
  const qsizetype start = bytes.size();
  bytes.resize(start + text.size());
  char* out = bytes.data() + start;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c <= 0xFF) {
      *out++ = char(c);
      continue;
    }
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    *out++ = '?';
  }
  bytes.resize(out - bytes.constData());
}

QByteArray latin1Bytes(QStringView text) {
  QByteArray bytes;
  appendLatin1(bytes, text);
  return bytes;
}

int textEncodingOf(QByteArrayView bytes) {
  if (bytes.startsWith(kByteOrderMark)) return kUtf8MarkedText;
  return utf8Throughout(bytes) == 2 ? kUtf8Text : kLatin1Text;
}

bool STextFlaws::binary(qsizetype size) const {
  const qsizetype bad = nul.count + control.count + invalid.count;
  return bad >= 8 && bad * 100 > size;
}

CTextBytes::CTextBytes(QByteArray bytes) : bytes_(std::move(bytes)), encoding_(textEncodingOf(bytes_)) {
  findLineEnd();
}

CTextBytes::CTextBytes(QByteArray bytes, int encoding) : bytes_(std::move(bytes)) {
  const bool marked = bytes_.startsWith(kByteOrderMark);
  encoding_ = encoding == kLatin1Text                      ? kLatin1Text
              : marked && encoding == kUtf8MarkedText ? kUtf8MarkedText
                                                      : kUtf8Text;
  findLineEnd();
}

void CTextBytes::findLineEnd() {
  qsizetype crlf = 0, lf = 0, cr = 0;
  const char* p = bytes_.constData();
  for (qsizetype i = 0, n = bytes_.size(); i < n; ++i) {
    if (p[i] == '\n') {
      ++lf;
    } else if (p[i] == '\r') {
      if (i + 1 < n && p[i + 1] == '\n') {
        ++crlf;
        ++i;
      } else {
        ++cr;
      }
    }
  }
  if (crlf > lf && crlf >= cr)
    lineEnd_ = "\r\n";
  else if (cr > lf && cr > crlf)
    lineEnd_ = "\r";
}

QString CTextBytes::text() const { return decoded(bytes_, bodyStart(), encoding_ != kLatin1Text); }

STextFlaws CTextBytes::flaws() const {
  STextFlaws flaws;
  // Most files hold none: they are told apart without walking their characters.
  const QByteArrayView body = QByteArrayView(bytes_).sliced(bodyStart());
  const bool control =
      std::any_of(body.begin(), body.end(), [](char c) { return isControlByte(static_cast<unsigned char>(c)); });
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.constData());
  const size_t n = size_t(bytes_.size());
  // A Latin-1 file with a UTF-8 sequence: most likely UTF-8 that a few other bytes spoilt.
  const bool mixed = encoding_ == kLatin1Text && [&] {
    for (size_t i = 0; i < n; ++i)
      if (p[i] >= 0x80 && utf8SequenceLength(p + i, n - i) > 0) return true;
    return false;
  }();
  if (!control && !mixed && (encoding_ != kUtf8MarkedText || utf8Throughout(body) != 0)) return flaws;
  const auto note = [](STextFlaw& flaw, qsizetype line, qsizetype column) {
    if (flaw.count++ == 0) {
      flaw.line = line;
      flaw.column = column;
    }
  };
  qsizetype line = 1, column = 1;
  size_t sequenceEnd = 0;  // end of the last UTF-8 sequence of a mixed file
  for (CTextWalker walker(bytes_, bodyStart(), encoding_ != kLatin1Text); !walker.atEnd();) {
    const size_t at = size_t(walker.offset());
    const CTextWalker::SStep step = walker.next();
    if (step.lineEnd) {
      ++line;
      column = 1;
      continue;
    }
    if (step.invalid)
      note(flaws.invalid, line, column);
    else if (step.character == 0)
      note(flaws.nul, line, column);
    else if (step.character < 0x80 && isControlByte(static_cast<unsigned char>(step.character)))
      note(flaws.control, line, column);
    else if (mixed && step.character >= 0x80 && at >= sequenceEnd) {
      const int length = utf8SequenceLength(p + at, n - at);
      if (length > 0) {
        note(flaws.utf8, line, column);
        sequenceEnd = at + size_t(length);
      } else {
        note(flaws.notUtf8, line, column);
      }
    }
    ++column;
  }
  return flaws;
}

QByteArray CTextBytes::encode(const QString& shown, int encoding) const {
  const bool utf8 = encoding == kUtf8Text || encoding == kUtf8MarkedText;
  const bool sameFamily = utf8 == (encoding_ != kLatin1Text);
  const QByteArray mark = encoding == kUtf8MarkedText ? QByteArray(kByteOrderMark) : QByteArray();

  // The file's text as an editor shows it: one separator per line end.
  QString original;
  original.reserve(bytes_.size());
  for (CTextWalker walker(bytes_, bodyStart(), encoding_ != kLatin1Text); !walker.atEnd();) {
    const CTextWalker::SStep step = walker.next();
    append(original, step.lineEnd ? char32_t(kParagraphSeparator) : step.character);
  }
  const auto same = [](QChar a, QChar b) {
    // Every character the editor takes for a line end, as the walker does.
    const auto line = [](QChar c) {
      return c == u'\n' || isBlockSeparator(c.unicode()) ? QChar(kParagraphSeparator) : c;
    };
    return line(a) == line(b);
  };
  const qsizetype shortest = std::min(original.size(), shown.size());
  qsizetype prefix = 0;
  while (prefix < shortest && same(original[prefix], shown[prefix])) ++prefix;
  if (prefix > 0 && prefix < original.size() && original[prefix - 1].isHighSurrogate()) --prefix;
  qsizetype suffix = 0;
  while (suffix < shortest - prefix && same(original[original.size() - 1 - suffix], shown[shown.size() - 1 - suffix]))
    ++suffix;
  if (suffix > 0 && original[original.size() - suffix].isLowSurrogate()) --suffix;
  if (prefix == original.size() && prefix == shown.size() && sameFamily) return mark + bytes_.mid(bodyStart());

  // Offsets in the file of the kept beginning's end and of the kept end's start.
  qsizetype keptEnd = bodyStart(), tailStart = bytes_.size();
  {
    const qsizetype tailAt = original.size() - suffix;
    qsizetype position = 0;
    CTextWalker walker(bytes_, bodyStart(), encoding_ != kLatin1Text);
    for (;;) {
      if (position == prefix) keptEnd = walker.offset();
      if (position == tailAt) {
        tailStart = walker.offset();
        break;
      }
      if (walker.atEnd()) break;
      const CTextWalker::SStep step = walker.next();
      position += step.lineEnd ? 1 : units(step.character);
    }
  }
  // Kept bytes are copied, or decoded and encoded anew for the other family of encodings.
  const auto kept = [&](qsizetype from, qsizetype to) {
    const QByteArray piece = bytes_.mid(from, to - from);
    if (sameFamily) return piece;
    return encoded(decoded(piece, 0, encoding_ != kLatin1Text), utf8);
  };
  QString middle = shown.mid(prefix, shown.size() - suffix - prefix);
  const QString lineEnd = QString::fromLatin1(lineEnd_);
  QString written;
  written.reserve(middle.size());
  for (const QChar c : std::as_const(middle)) {
    if (c == u'\n' || c == QChar(kParagraphSeparator))
      written += lineEnd;
    else
      written += c;
  }
  return mark + kept(bodyStart(), keptEnd) + encoded(written, utf8) + kept(tailStart, bytes_.size());
}
