#pragma once
// Why a serial port did not open, in words the operator can act on: the
// system's own error text ("Permission denied") does not say that the cure is
// a group membership, or that another program holds the port.
#include <string>

namespace kestro::serial {

// device: the path that was opened; err: the error number of the failed open;
// user: the account that ran the program; group: the group that owns the device.
std::string PortOpenProblem(const std::string& device, int err, const std::string& user, const std::string& group);
// The same for the account running the program and the group that owns the device
// ("dialout", the usual one, when the device cannot be looked at).
std::string PortOpenProblem(const std::string& device, int err);

} // namespace kestro::serial
