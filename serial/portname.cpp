#include "serial/portname.h"

#include <cstdlib>

#include "support/files.h"
#include "support/folder.h"

namespace kestro::serial {

namespace {

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// The path "ports.txt" gives for the port, or empty. The last matching line
// wins, so an operator can append a correction without editing the rest.
std::string FromPortsFile(int port)
{
    // Read as every file is read: a pipe or device of the name is passed over, never waited on.
    std::string content, error;
    if (!ReadFile(ProgramFile("ports.txt"), content, error, 1024 * 1024)) return {};
    std::string found;
    const std::string number = std::to_string(port);
    for (const std::string& line : SplitLines(content)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (Trim(line.substr(0, eq)) != number) continue;
        const std::string path = Trim(line.substr(eq + 1));
        if (!path.empty()) found = path;
    }
    return found;
}

} // namespace

std::string PortName(int port)
{
    return "COM" + std::to_string(port);
}

std::string ResolvePortDevice(int port)
{
    if (port < 1) return {};
    const std::string var = "KESTRO_" + PortName(port);
    if (const char* env = std::getenv(var.c_str()); env && *env) return env;
    if (std::string path = FromPortsFile(port); !path.empty()) return path;
    return "/dev/ttyS" + std::to_string(port - 1);
}

} // namespace kestro::serial
