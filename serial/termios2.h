#pragma once
// Speeds outside the B-constants of <termios.h> (14400, 56000, 128000, 256000)
// are set through the kernel's termios2 interface. Its header clashes with
// <termios.h>, so it lives in a file of its own.

namespace kestro::serial {

// Sets both directions of the open terminal to the given speed, leaving every
// other setting alone. Returns 0, or the errno of the failing call.
int SetArbitrarySpeed(int fd, int baud);

} // namespace kestro::serial
