// textbytes.h: the bytes of a text file and the text they show: the encoding found in them,
// the bytes an editor cannot show, and the bytes of an edited text, with those the user did
// not edit written back as they were.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>

/// Length of the well-formed UTF-8 sequence of a character above 127 at `p` (of `n` bytes),
/// 0 when none begins there (overlong forms and surrogates are not well-formed).
int utf8SequenceLength(const unsigned char* p, size_t n);

/// The text in Latin-1: one '?' for each character Latin-1 lacks.
QByteArray latin1Bytes(QStringView text);
/// Appends `text` in Latin-1 to `bytes` (one '?' for each character Latin-1 lacks).
void appendLatin1(QByteArray& bytes, QStringView text);

/// Encodings of a text file, as the knowledge base numbers them.
enum ETextEncoding { kLatin1Text = 1, kUtf8Text = 2, kUtf8MarkedText = 3 };

/// The encoding of a file's bytes: `kUtf8MarkedText` after a UTF-8 byte-order mark,
/// `kUtf8Text` when they are UTF-8 throughout and hold a byte above 127, else `kLatin1Text`
/// (which reads any byte).
int textEncodingOf(QByteArrayView bytes);

/// Bytes of one kind that a text should not hold: how many, and where the first one is.
struct STextFlaw {
  qsizetype count = 0;   ///< How many.
  qsizetype line = 0;    ///< Line of the first, from 1.
  qsizetype column = 0;  ///< Its column, from 1, counted in characters.
};

/// What a text file holds that is not text.
struct STextFlaws {
  STextFlaw nul;      ///< NUL bytes.
  STextFlaw control;  ///< Other control bytes: below 32 except tab, line ends and form feed; 127.
  STextFlaw invalid;  ///< Bytes of a UTF-8 file (one with a byte-order mark) that are not UTF-8.
  /// UTF-8 sequences of a file read as Latin-1 (it is not UTF-8 throughout): each shows as
  /// two to four characters.
  STextFlaw utf8;
  STextFlaw notUtf8;  ///< The bytes of that file that are not UTF-8, which make it Latin-1.
  /// Nothing to report.
  bool none() const { return nul.count == 0 && control.count == 0 && invalid.count == 0 && utf8.count == 0; }
  /// So many bytes are not text (one in a hundred, and at least eight) that the file is no
  /// text at all: a program, an image.
  bool binary(qsizetype size) const;
};

/// The whole content of a text file and the text it shows: decoded as UTF-8 when it begins
/// with a byte-order mark or is UTF-8 throughout, else as Latin-1; every other byte of a
/// UTF-8 file shows as U+FFFD. The text of an unchanged file is encoded back into its very
/// bytes, NUL and control bytes, byte-order mark and line ends included.
class CTextBytes {
 public:
  /// An empty file: Latin-1, lines ended by a line feed.
  CTextBytes() = default;
  /// Takes the whole content of a file.
  explicit CTextBytes(QByteArray bytes);
  /// Takes the content of a file written in `encoding` (`ETextEncoding`; 3 needs the mark).
  CTextBytes(QByteArray bytes, int encoding);

  const QByteArray& bytes() const { return bytes_; }
  /// The encoding found (`ETextEncoding`).
  int encoding() const { return encoding_; }
  /// The text, without the byte-order mark, its lines ended as in the file.
  QString text() const;
  /// The line end most lines of the file have ("\r\n", "\n" or "\r"); "\n" without lines.
  const char* lineEnd() const { return lineEnd_; }
  /// What the file holds that is not text.
  STextFlaws flaws() const;

  /// The bytes of the text `shown` (as an editor holds it: lines ended by U+2029 or '\n')
  /// written in `encoding` (`ETextEncoding`; 3 begins with the byte-order mark). The longest
  /// beginning and end that `shown` has in common with the file's text keep the file's bytes
  /// (transcoded when the encoding changed); the part between them takes the file's line end.
  /// Latin-1 writes '?' for a character it lacks (the caller asks the user first).
  QByteArray encode(const QString& shown, int encoding) const;

 private:
  /// Finds the line end most lines have.
  void findLineEnd();
  /// Offset of the text's first byte: after the byte-order mark of a marked file.
  qsizetype bodyStart() const { return encoding_ == kUtf8MarkedText ? 3 : 0; }

  QByteArray bytes_;                ///< The file's content.
  int encoding_ = kLatin1Text;      ///< See `encoding`.
  const char* lineEnd_ = "\n";      ///< See `lineEnd`.
};
