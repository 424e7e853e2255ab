#include "support/folder.h"

#include <cstdlib>

namespace kestro {

namespace {
std::string folder = "./";

std::string WithSeparator(std::string f)
{
    if (f.empty()) return "./";
    if (f.back() != '/') f += '/';
    return f;
}
} // namespace

const std::string& ProgramFolder() { return folder; }

void InitProgramFolder(const std::string& executableFolder)
{
    const char* home = std::getenv("KESTRO_HOME");
    folder = WithSeparator(home && *home ? std::string(home) : executableFolder);
}

void SetProgramFolder(const std::string& f) { folder = WithSeparator(f); }

std::string ProgramFile(const std::string& name) { return folder + name; }

} // namespace kestro
