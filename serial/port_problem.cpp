/*
 * Turns the error number of a failed serial-port open into advice the operator can act on. The
 * four-argument PortOpenProblem looks the error up in kExplanations and fills the "{dev}",
 * "{user}" and "{group}" placeholders. An error not in the table falls back to the device path and
 * the system's own error text. The two-argument form supplies the effective user's name and the
 * group that owns the device.
 */
#include "serial/port_problem.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestro::serial {

namespace {

constexpr const char* kNoPermission =
    "Permission denied on {dev}: your user is not allowed to use serial ports. Ask the administrator to add you to "
    "the '{group}' group (sudo usermod -aG {group} {user}), then log out and in again.";
constexpr const char* kNoDevice = "There is no device {dev}: check that the serial adapter is plugged in, or choose another port.";
constexpr const char* kNoPort = "{dev} has no serial port behind it on this computer: choose another port, or name the right "
                            "device in KESTRO_COMn or \"ports.txt\".";
constexpr const char* kInUse = "{dev} is in use by another program: close that program (or the other Kestro), then open the "
                           "port again.";
constexpr const char* kNotSerial = "{dev} is not a serial port: name the right device in KESTRO_COMn or \"ports.txt\".";

// What each failure means for the operator; "{dev}", "{user}" and "{group}" are filled in.
struct Explanation {
    int err;
    const char* text;
};

// Several errors share one text, and the loop takes the first entry whose number matches.
constexpr Explanation kExplanations[] = {
    {EACCES, kNoPermission}, {EPERM, kNoPermission}, {ENOENT, kNoDevice}, {ENODEV, kNoDevice},
    {ENXIO, kNoPort},        {EBUSY, kInUse},        {EWOULDBLOCK, kInUse}, {ENOTTY, kNotSerial},
    {EISDIR, kNotSerial},
};

void ReplaceAll(std::string& s, const std::string& what, const std::string& with)
{
    // The search resumes after the inserted text, so a replacement that itself contains the
    // placeholder is not replaced again.
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

std::string UserName()
{
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    if (const char* u = std::getenv("USER"); u && *u) return u;
    // The literal "$USER" keeps the suggested usermod command usable in a shell when no name can
    // be found.
    return "$USER";
}

std::string DeviceGroup(const std::string& device)
{
    struct stat st {};
    if (::stat(device.c_str(), &st) == 0)
        if (const group* g = ::getgrgid(st.st_gid); g && g->gr_name && *g->gr_name && st.st_gid != 0) return g->gr_name;
    return "dialout";
}

} // namespace

std::string PortOpenProblem(const std::string& device, int err, const std::string& user, const std::string& group)
{
    for (const Explanation& e : kExplanations)
        if (e.err == err) {
            std::string text = e.text;
            ReplaceAll(text, "{dev}", device);
            ReplaceAll(text, "{user}", user);
            ReplaceAll(text, "{group}", group);
            return text;
        }
    // For an error not in the table, such as EIO on "/dev/ttyS0", the result is the path, a colon,
    // the system's text for that error and a closing period.
    return device + ": " + std::strerror(err) + ".";
}

std::string PortOpenProblem(const std::string& device, int err)
{
    return PortOpenProblem(device, err, UserName(), DeviceGroup(device));
}

} // namespace kestro::serial
