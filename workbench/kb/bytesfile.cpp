// bytesfile.cpp: whole files read and written as opaque bytes.
#include "kb/bytesfile.h"

#include <QFile>
#include <QFileInfo>

#include "utils/sysutils.h"

// Moves whole files between disk and memory: reading fills a separate buffer and swaps it in only
// once every byte has arrived, and writing is left to writeWholeFile.
bool readBytesFile(const QString& path, std::vector<char>& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  if (size < 0) {
    bytes.clear();
    return false;
  }
  std::vector<char> read(size_t(size), '\0');
  if (size > 0 && file.read(read.data(), size) != size) {
    bytes.clear();
    return false;
  }
  bytes.swap(read);
  return true;
}

bool writeBytesFile(const QString& path, const std::vector<char>& bytes, bool keepExisting,
                    QString* error) {
  // An existing path counts as success whatever it holds; `error` is left untouched.
  if (keepExisting && QFileInfo::exists(path)) return true;
  return writeWholeFile(path, QByteArrayView(bytes.data(), qsizetype(bytes.size())), error);
}
