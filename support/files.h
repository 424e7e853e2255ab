#pragma once
// Writing the operator's files without ever losing the previous content, and
// reading them back as lines whatever their line ends.
#include <cstdint>
#include <string>
#include <vector>

namespace kestro {

// Writes content to a temporary file beside path, flushes it to disk and renames
// it over path. On failure the old file is untouched, the temporary file is
// removed, and error says what went wrong in an operator's words.
bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error);

// Appends content to path (creating it), in one write. False with error on
// failure, and for anything but a regular file.
bool AppendToFile(const std::string& path, const std::string& content, std::string& error);

// The most ReadFile reads unless told otherwise: far more than any file the program keeps.
constexpr std::uint64_t MaxReadBytes = 64ULL * 1024 * 1024;

// Reads a whole file; false when it does not exist, cannot be read, is not a
// regular file (a pipe, a device) or is larger than maxBytes (error set).
bool ReadFile(const std::string& path, std::string& content, std::string& error,
              std::uint64_t maxBytes = MaxReadBytes);
// Opens a regular file of at most maxBytes for reading, without ever waiting
// (a pipe is refused, not waited on): the descriptor, its size in `size`; -1 with
// error set when it cannot be read.
int OpenForReading(const std::string& path, std::uint64_t maxBytes, std::uint64_t& size, std::string& error);

// Splits text into lines on LF, dropping a CR before each LF. A last line
// without a line end still counts; a trailing line end adds no empty line.
std::vector<std::string> SplitLines(const std::string& text);

bool FileExists(const std::string& path);

} // namespace kestro
