// precompiler.h: runs the C preprocessor over Varlan text before its skeleton is read.
#pragma once

#include <QString>

#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Precompilation definitions {name, value}, each passed as one "-DNAME=VALUE" argument.
using CPrecompDefinitions = std::vector<std::pair<std::string, std::string>>;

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
