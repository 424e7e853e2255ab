/*
 * Tests how ResolvePortDevice turns a port number into a device path. A KESTRO_COMn variable comes
 * first, then an entry in a ports.txt written into the test's temporary folder, and otherwise the
 * on-board /dev/ttyS device. A ports.txt that is a pipe or an endless device must fall back to the
 * default without hanging. TSerial shows its port as COMn and resolves it the same way.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

#include "serial/portname.h"
#include "serial/tserial.h"
#include "tests/common/temp_folder.h"

namespace kestro::serial {
namespace {

// Sets or clears one variable for a test and puts the old value back.
class EnvVar {
public:
    explicit EnvVar(const char* name) : name_(name)
    {
        // The old value is saved before clearing, so each test starts without the variable and the
        // destructor can restore it.
        if (const char* v = std::getenv(name)) old_ = v, had_ = true;
        unsetenv(name);
    }
    ~EnvVar() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }
    void Set(const char* value) { setenv(name_, value, 1); }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(PortName, EnvironmentThenPortsFileThenOnBoardPort)
{
    test::TempFolder folder;
    EnvVar com1("KESTRO_COM1"), com5("KESTRO_COM5"), com6("KESTRO_COM6");
    // With no variable and no file, port n maps to /dev/ttyS(n-1), so 5 gives ttyS4.
    EXPECT_EQ(ResolvePortDevice(5), "/dev/ttyS4");
    EXPECT_EQ(ResolvePortDevice(1), "/dev/ttyS0");

    // The expected results below show that comments, CRLF endings, spaces around '=' and malformed
    // lines are tolerated, and that the later empty "5=" keeps the earlier entry.
    folder.write("ports.txt", "# adapters\r\n5 = /dev/ttyUSB0\r\n6=/dev/ttyACM0\r\nbad line\r\n5=\r\n");
    EXPECT_EQ(ResolvePortDevice(5), "/dev/ttyUSB0");
    EXPECT_EQ(ResolvePortDevice(6), "/dev/ttyACM0");
    EXPECT_EQ(ResolvePortDevice(1), "/dev/ttyS0");

    com5.Set("/dev/pts/42");
    EXPECT_EQ(ResolvePortDevice(5), "/dev/pts/42");
}

TEST(PortName, APortsFileThatIsAPipeOrADeviceIsPassedOverAtOnce)
{
    test::TempFolder folder;
    EnvVar com5("KESTRO_COM5");
    const std::string path = folder.file("ports.txt");
    // Opening a FIFO to read blocks until a writer appears.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    auto pipe = std::async(std::launch::async, [] { return ResolvePortDevice(5); });
    const bool ended = pipe.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    if (!ended) { // let the waiting open go, so the test can end
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    EXPECT_TRUE(ended) << "the pipe was waited on";
    EXPECT_EQ(pipe.get(), "/dev/ttyS4");
    ASSERT_EQ(::unlink(path.c_str()), 0);
    // /dev/zero never reaches end of file, so reading it whole would not finish.
    ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
    auto zero = std::async(std::launch::async, [] { return ResolvePortDevice(5); });
    ASSERT_EQ(zero.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "an endless device was read";
    EXPECT_EQ(zero.get(), "/dev/ttyS4");
}

TEST(PortName, ComponentNamesAndResolvesItsPort)
{
    test::TempFolder folder;
    EnvVar com7("KESTRO_COM7");
    folder.write("ports.txt", "7=/dev/ttyUSB3\n");
    TSerial s;
    EXPECT_EQ(s.DeviceName(), "COM1");
    s.SetPort(7);
    EXPECT_EQ(s.DeviceName(), "COM7");
    EXPECT_EQ(s.DevicePath(), "/dev/ttyUSB3");
}

} // namespace
} // namespace kestro::serial
