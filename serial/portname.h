#pragma once
// The program knows its ports as "COM1".."COM9". On this platform each number
// maps to a device path: the environment variable KESTRO_COMn wins, then a line
// "n=/dev/..." in the optional file "ports.txt" in the program folder (for a
// USB adapter, say), and otherwise the n-th on-board port, /dev/ttyS(n-1).
#include <string>

namespace kestro::serial {

// "COM%d" for the port number.
std::string PortName(int port);
// The device path to open for the port number; empty for a number below 1.
std::string ResolvePortDevice(int port);

} // namespace kestro::serial
