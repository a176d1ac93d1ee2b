// bytesfile.h: whole files read and written as opaque bytes (icons, images, symbols).
#pragma once

#include <QString>
#include <vector>

/// Reads the whole file at `path` into `bytes`. When it cannot be opened, `bytes` stays as it
/// was and the result is false; when its size cannot be taken or fewer bytes arrive, `bytes`
/// is emptied and the result is false.
bool readBytesFile(const QString& path, std::vector<char>& bytes);

/// Writes `bytes` as the whole content of the file at `path`, through a temporary file of the
/// same folder renamed over the old one, so the old file stays whole when writing fails. With
/// `keepExisting`, nothing is written when the path exists. False, with the reason in
/// `error` when given, when the file cannot be written.
bool writeBytesFile(const QString& path, const std::vector<char>& bytes, bool keepExisting,
                    QString* error = nullptr);
