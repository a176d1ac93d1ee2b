// wb_encoding.cpp: a fact-base file as the workbench's fact-base document reads it: its
// byte-order mark, encoding (UTF-8 or Latin-1) and line ends found, its text decoded; then the
// text, as the editor gives it back (every line ended by LF), written in the same form.
//
// What is written must read back the same: the same form and the same text; a difference is
// reported as a fault.
#include <QString>

#include "fuzz_support.h"
#include "utils/xmlparser.h"

namespace {

// The text as the editor holds it: CR LF and a lone CR end a line as LF does.
QString as_edited(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::INPUT_LIMIT) return -1;
  CTextFileForm form, again;
  const QString text = as_edited(decodeTextFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), form));
  const QByteArray written = encodeTextFile(text, form);
  const QString read = as_edited(decodeTextFile(written, again));
  if (read != text || again.utf8 != form.utf8 || again.mark != form.mark || again.lineEnd != form.lineEnd) {
    std::fprintf(stderr, "the fact base written does not read back the same: utf8 %d/%d mark %d/%d\n", form.utf8,
                 again.utf8, form.mark, again.mark);
    std::abort();
  }
  return 0;
}
