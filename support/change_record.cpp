#include "support/change_record.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "support/text.h"

namespace kestro {

const char* ChangeResultText(ChangeResult r)
{
    switch (r) {
    case ChangeResult::Accepted: return "accepted";
    case ChangeResult::Refused: return "refused";
    case ChangeResult::NoAnswer: return "no answer";
    }
    return "";
}

const char* ChangeResultLabel(ChangeResult r)
{
    return r == ChangeResult::NoAnswer ? "no_answer" : ChangeResultText(r);
}

ChangeRecord ChangeFromQuestion(const std::string& question)
{
    ChangeRecord c;
    // The first " to " parts the setting from its value: item texts may hold one too.
    auto to = question.find(" to ");
    if (to == std::string::npos && question.size() >= 3 && question.compare(question.size() - 3, 3, " to") == 0)
        to = question.size() - 3;
    if (to == std::string::npos) {
        c.setting = TrimBlanks(question);
        return c;
    }
    c.setting = TrimBlanks(question.substr(0, to));
    c.to = TrimBlanks(question.substr(to + 3));
    return c;
}

std::string ChangeWords(const ChangeRecord& c)
{
    std::string words = c.setting;
    if (!c.from.empty()) words += " " + c.from;
    if (!c.to.empty() || !c.from.empty()) words += " -> " + c.to;
    words += std::string(", ") + ChangeResultText(c.result);
    if (c.result == ChangeResult::Refused && !c.reason.empty()) words += " (" + c.reason + ")";
    return words;
}

std::string OperatorName()
{
    // The account the program runs under says who sits at it; LOGNAME and USER
    // come after it because a shell may leave them from another user.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    for (const char* name : {"LOGNAME", "USER"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return "unknown";
}

} // namespace kestro
