#pragma once
// Every file the program keeps lies in one folder: the executable's own, unless
// KESTRO_HOME names another (an installed program's folder is not writable, and
// tests and the demo each need their own).
#include <string>

namespace kestro {

// The program folder, always ending with '/'.
const std::string& ProgramFolder();
// Called once at start-up with the executable's folder; KESTRO_HOME wins over it.
void InitProgramFolder(const std::string& executableFolder);
// Tests point the program at a scratch folder.
void SetProgramFolder(const std::string& folder);
// A file name inside the program folder.
std::string ProgramFile(const std::string& name);

} // namespace kestro
