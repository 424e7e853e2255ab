#include "ui/file_choice.h"

#include <filesystem>

#include "support/files.h"

namespace kestro::ui {

FileVerdict JudgeChosenFile(const FileSpec& choice, const std::string& path, const FilesInUse& now)
{
    FileVerdict verdict;
    const std::string name = std::filesystem::path(path).filename().string();
    if (const std::string role = ProgramFileRole(path, now, choice.saving); !role.empty()) {
        verdict.kind = FileVerdict::Kind::Refuse;
        verdict.box = {choice.title,
                       "\"" + name + "\" is " + role + ".\nIt belongs to Kestro: please choose another name.",
                       Buttons::OK, Icon::Warning};
        return verdict;
    }
    // A log's data file is never replaced from here: the screen shows that the
    // file exists and offers to append to it.
    if (choice.use == FileUse::Save && FileExists(path)) {
        verdict.kind = FileVerdict::Kind::AskReplace;
        verdict.box = {choice.title, "\"" + name + "\" already exists.\nDo you want to replace it?", Buttons::YesNo,
                       Icon::Warning};
    }
    return verdict;
}

} // namespace kestro::ui
