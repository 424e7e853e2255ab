#pragma once
// The program's side of the simulated line, kept deliberately plain: open the
// device raw, write a command, read what comes back until a line feed or a
// deadline. Independent of Kestro's own serial code.
#include <chrono>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace kestro::simtest {

class LineClient {
public:
    explicit LineClient(const std::string& path)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return;
        termios t{};
        ::tcgetattr(fd_, &t);
        ::cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(fd_, TCSANOW, &t);
        ::tcflush(fd_, TCIOFLUSH);
    }
    ~LineClient()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    LineClient(const LineClient&) = delete;
    LineClient& operator=(const LineClient&) = delete;

    bool ok() const { return fd_ >= 0; }

    void Send(const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n > 0) done += static_cast<std::size_t>(n);
            else {
                pollfd p{fd_, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
        }
    }

    // Everything up to and including the next line feed; what arrived so far
    // (possibly nothing) when the deadline passes first.
    std::string ReadLine(int timeoutMs = 3000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::string line;
        for (;;) {
            const auto pos = pending_.find('\n');
            if (pos != std::string::npos) {
                line = pending_.substr(0, pos + 1);
                pending_.erase(0, pos + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) {
                line.swap(pending_);
                return line;
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) > 0 && (p.revents & POLLIN)) {
                char buf[512];
                const ssize_t n = ::read(fd_, buf, sizeof buf);
                if (n > 0) pending_.append(buf, static_cast<std::size_t>(n));
            }
        }
    }

    // One exchange: the command with its carriage return, then the reply line.
    std::string Ask(const std::string& command, int timeoutMs = 3000)
    {
        Send(command + "\r");
        return ReadLine(timeoutMs);
    }

private:
    int fd_ = -1;
    std::string pending_;
};

} // namespace kestro::simtest
