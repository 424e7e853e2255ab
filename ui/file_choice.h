#pragma once
// What a file box does with the name the operator gave it: takes it, refuses a
// program file with a message naming what the file is, or asks before replacing
// an existing file. The program's boxes and the tests' scripted ones both judge
// here, so they cannot drift apart.
#include <string>

#include "support/program_files.h"
#include "ui/services.h"

namespace kestro::ui {

struct FileVerdict {
    enum class Kind {
        Take,       // the box closes with the name
        Refuse,     // `box` says why; the box stays open for another name
        AskReplace, // `box` asks; Yes takes the name, No leaves the box open
    };
    Kind kind = Kind::Take;
    MessageSpec box;
};

FileVerdict JudgeChosenFile(const FileSpec& choice, const std::string& path, const FilesInUse& now);

} // namespace kestro::ui
