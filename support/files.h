#pragma once
// Writing the operator's files without ever losing the previous content, and
// reading them back as lines whatever their line ends.
#include <string>
#include <vector>

namespace kestro {

// Writes content to a temporary file beside path, flushes it to disk and renames
// it over path. On failure the old file is untouched, the temporary file is
// removed, and error says what went wrong in an operator's words.
bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error);

// Appends content to path (creating it), in one write. False with error on failure.
bool AppendToFile(const std::string& path, const std::string& content, std::string& error);

// Reads a whole file; false when it does not exist or cannot be read (error set).
bool ReadFile(const std::string& path, std::string& content, std::string& error);

// Splits text into lines on LF, dropping a CR before each LF. A last line
// without a line end still counts; a trailing line end adds no empty line.
std::vector<std::string> SplitLines(const std::string& text);

bool FileExists(const std::string& path);

} // namespace kestro
