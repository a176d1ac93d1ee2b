// precompiler.h: runs the C preprocessor over Varlan text before its skeleton is read.
#pragma once

#include <QString>

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Precompilation definitions {name, value}, each passed as one "-DNAME=VALUE" argument.
using CPrecompDefinitions = std::vector<std::pair<std::string, std::string>>;

/// Takes the next piece of a text; false stops the text.
using CTextWriter = std::function<bool(std::string_view piece)>;
/// A text that hands itself piece by piece, in order, to a writer: true when it gave every
/// piece (the writer never answered false).
using CTextSource = std::function<bool(const CTextWriter& write)>;
/// `text` as a source of one piece; it must outlive the source.
CTextSource wholeText(std::string_view text);

/// The preprocessor `runPrecompiler` starts: the path given to `setPrecompilerProgram`, or
/// "cpp_st" of the program directory when it is there, else the system's "cpp".
QString precompilerProgram();
/// Sets the preprocessor's path; an empty path restores the default.
void setPrecompilerProgram(const QString& path);

/// Runs the preprocessor in traditional mode, without predefined names or system include
/// folders, with one definition argument per entry of `definitions` (names must be
/// identifiers; values are Latin-1 text), on the file `input` (`isFile`) or on the text
/// `input` (its whole length) written to its standard input, and copies the preprocessed text, line markers
/// included, to `out`. False, with `out` untouched and the reason in the log (for a failed
/// run, the preprocessor's diagnostics), when a name is not an identifier, the file is not a
/// regular file, the preprocessor cannot start, does not take the whole text or fails.
bool runPrecompiler(std::string_view input, bool isFile, const CPrecompDefinitions& definitions,
                    std::ostream& out);
/// The same, the preprocessed text replacing `out`.
bool runPrecompiler(std::string_view input, bool isFile, const CPrecompDefinitions& definitions,
                    std::string& out);
/// The same on the text of `source`, of about `size` bytes (for progress), which the
/// preprocessor reads once the source gave it whole; no copy of it is kept.
bool runPrecompiler(const CTextSource& source, size_t size, const CPrecompDefinitions& definitions,
                    std::string& out);
