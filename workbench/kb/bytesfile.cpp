// bytesfile.cpp: whole files read and written as opaque bytes.
#include "kb/bytesfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
  if (keepExisting && QFileInfo::exists(path)) return true;
  QSaveFile file(path);
  // Flushed before the commit, which does not see an error of the last buffered write.
  const bool written = file.open(QIODevice::WriteOnly) &&
                       file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && file.flush() &&
                       file.commit();
  if (!written && error) *error = file.errorString();
  return written;
}
