// wb_encoding.cpp: a fact-base file as the workbench's fact-base document reads it: its
// encoding (UTF-8 with or without a byte-order mark, or Latin-1) and line ends found, its text
// decoded; then the text, as the editor gives it back (every line ended by LF), written in the
// same encoding.
//
// A text the user did not edit must be written back as the very bytes read; a difference is
// reported as a fault.
#include <QString>

#include "fuzz_support.h"
#include "utils/textbytes.h"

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
  const CTextBytes file(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  const QByteArray written = file.encode(as_edited(file.text()), file.encoding());
  if (written != file.bytes()) {
    std::fprintf(stderr, "the fact base written back is not the file read: encoding %d, %lld bytes read, %lld written\n",
                 file.encoding(), static_cast<long long>(file.bytes().size()), static_cast<long long>(written.size()));
    std::abort();
  }
  return 0;
}
