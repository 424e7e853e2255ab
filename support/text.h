#pragma once
// Reading fixed positions out of replies and files. Units answer with short,
// garbled or empty messages often enough that every parser goes through these:
// they never throw and never read outside the text.
#include <string>
#include <string_view>

namespace kestro {

// Characters from..from+count-1, counting from 1 (the way the wire layouts are
// written). Whatever part of the range lies outside the text is simply absent.
inline std::string Mid(std::string_view text, long from, long count)
{
    if (count <= 0) return {};
    if (from < 1) { count -= (1 - from); from = 1; }
    if (count <= 0 || from > static_cast<long>(text.size())) return {};
    const auto start = static_cast<std::size_t>(from - 1);
    const auto avail = text.size() - start;
    return std::string(text.substr(start, std::min<std::size_t>(avail, static_cast<std::size_t>(count))));
}

// Characters from..to inclusive, 1-based.
inline std::string Range(std::string_view text, long from, long to)
{
    return Mid(text, from, to - from + 1);
}

// The character at a 1-based position, or '\0' when there is none.
inline char At(std::string_view text, long pos)
{
    if (pos < 1 || pos > static_cast<long>(text.size())) return '\0';
    return text[static_cast<std::size_t>(pos - 1)];
}

// The text without the blanks at either end.
inline std::string TrimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

inline bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// 1-based position of the first occurrence, 0 when absent.
inline long Pos(std::string_view part, std::string_view text)
{
    const auto p = text.find(part);
    return p == std::string_view::npos ? 0 : static_cast<long>(p) + 1;
}

} // namespace kestro
