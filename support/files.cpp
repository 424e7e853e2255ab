/*
 * Writes and reads the operator's files through POSIX calls and turns each errno into a sentence
 * the operator can read. WriteFileAtomically writes a temporary file beside the target, syncs it,
 * renames it over the target and then syncs the folder. AppendToFile adds to a regular file and
 * trims off any part of a write that did not complete. ReadFile opens through OpenForReading,
 * which refuses anything that is not a regular file or is over the size bound before a byte is
 * read. WriteFileAtomically, AppendToFile and ReadFile set error on failure and clear it on
 * success.
 */
#include "support/files.h"

#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestro {

namespace {

// EEXIST can only come from the exclusive open of the temporary name, and the temporary name is
// still taken only when a folder stands there, because any other leftover is unlinked first. That
// is why it gets the wording about a folder. An errno with no case of its own falls back to
// std::strerror.
std::string Reason(int err)
{
    switch (err) {
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the disk is read-only";
    case ENOSPC: return "the disk is full";
    case EFBIG: return "the file has grown to the largest size allowed";
    case ENOENT: return "the folder does not exist";
    case EISDIR: return "a folder of that name is in the way";
    case EEXIST: return "a folder left over from an earlier save is in the way";
    case ENOTDIR: return "part of the path is not a folder";
    default: return std::strerror(err);
    }
}

// A write may take only part of the buffer, so the loop keeps going until nothing is left. It
// retries on EINTR. Any other failure, EAGAIN on a non-blocking descriptor among them, returns
// false with errno still holding that failure's code for the caller.
bool WriteAll(int fd, const std::string& content)
{
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error)
{
    // A link stays a link: the file it points at is the one replaced.
    std::string target = path;
    struct stat lst {};
    // If realpath fails, target stays the link's own path, and the rename then replaces the link
    // itself rather than the file it points at.
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        char real[PATH_MAX];
        if (::realpath(path.c_str(), real)) target = real;
    }
    // A file the operator protected is not replaced behind their back.
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // The file counts as protected when no write bit is set for owner, group or others. The rename
    // would otherwise succeed anyway, because a rename needs only write access to the folder.
    if (exists && S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        error = "Cannot write \"" + path + "\": the file is read-only. The previous file is unchanged.";
        return false;
    }
    // A new file gets 0644 (the open is still subject to the umask, which is why fchmod follows
    // it). An existing regular file keeps all of its permission bits, including the set-id and
    // sticky bits.
    const mode_t mode = exists && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : 0644;

    const std::string temp = target + ".tmp";
    struct stat tst {};
    // A folder at the temporary name is left alone. The exclusive open below then fails with
    // EEXIST, which Reason reports as the folder being in the way.
    if (::lstat(temp.c_str(), &tst) == 0 && !S_ISDIR(tst.st_mode)) ::unlink(temp.c_str()); // left by an earlier failure
    // O_EXCL together with O_NOFOLLOW means the open neither follows a link planted at the
    // temporary name nor writes into a file that already exists there.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        error = "Cannot write \"" + path + "\": " + Reason(errno) + ". The previous file is unchanged.";
        return false;
    }
    ::fchmod(fd, mode);
    // The fsync comes before the rename, so the target name never points at data that has not yet
    // reached the disk.
    bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
    // errno is saved at this point because the close and the rename that follow can overwrite it.
    int err = errno;
    if (::close(fd) != 0 && ok) { ok = false; err = errno; }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) { ok = false; err = errno; }
    if (!ok) {
        ::unlink(temp.c_str());
        error = "Cannot write \"" + path + "\": " + Reason(err) + ". The previous file is unchanged.";
        return false;
    }
    // The rename itself reaches the disk only with its folder.
    const auto slash = target.rfind('/');
    // The folder path keeps its trailing slash. A bare file name syncs the current folder instead.
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failed folder open or folder sync is not reported: by then the new content is already in
    // place under the target name.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    error.clear();
    return true;
}

// Unlike WriteFileAtomically, this creates the file if needed and appends in place, with no
// temporary copy. On a write failure the file is cut back to the size it had before this call.
bool AppendToFile(const std::string& path, const std::string& content, std::string& error)
{
    // Not blocking: a pipe of that name with nobody reading would hold the writer for ever.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = "Cannot write \"" + path + "\": " + (errno == ENXIO ? "it is not a regular file" : Reason(errno)) + ".";
        return false;
    }
    // A line cut off by a full disk would run into the next line written once
    // there is room again: what did not fit is taken back off.
    struct stat st {};
    // The size recorded here is the length that ftruncate restores on failure. If fstat itself
    // fails, no cut is made and a non-regular file cannot be detected.
    const bool sized = ::fstat(fd, &st) == 0;
    if (sized && !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "Cannot write \"" + path + "\": it is not a regular file.";
        return false;
    }
    bool ok = WriteAll(fd, content);
    const int err = errno;
    if (!ok && sized) (void)::ftruncate(fd, st.st_size);
    ::close(fd);
    if (!ok) {
        error = "Cannot write \"" + path + "\": " + Reason(err) + ".";
        return false;
    }
    error.clear();
    return true;
}

// On success the caller owns the returned descriptor and must close it. It is opened non-blocking,
// and reads made through it keep that mode.
int OpenForReading(const std::string& path, std::uint64_t maxBytes, std::uint64_t& size, std::string& error)
{
    // Not blocking: opening a pipe with nobody writing would wait for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "Cannot read \"" + path + "\": " + Reason(errno) + ".";
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "Cannot read \"" + path + "\": it is not a regular file.";
        return -1;
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        // The limit is shown in whole MiB, truncated: with the default bound of 64 MiB the message
        // says 64.
        error = "Cannot read \"" + path + "\": it is larger than " + std::to_string(maxBytes / (1024 * 1024))
                + " MiB, far more than such a file holds.";
        return -1;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

// On any failure, content is left empty, so a caller never sees a partial read.
bool ReadFile(const std::string& path, std::string& content, std::string& error, std::uint64_t maxBytes)
{
    content.clear();
    std::uint64_t size = 0;
    const int fd = OpenForReading(path, maxBytes, size, error);
    if (fd < 0) return false;
    content.reserve(static_cast<std::size_t>(size));
    char buf[8192];
    bool bad = false;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) bad = true;
        if (n <= 0) break;
        // A file that grows while it is read is read no further than its bound.
        if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
            bad = true;
            break;
        }
        content.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (bad) {
        content.clear();
        error = "Cannot read \"" + path + "\".";
        return false;
    }
    error.clear();
    return true;
}

// An empty text gives no lines at all. "a\r\n\nb" gives "a", "" and "b". A CR is also dropped from
// the end of a last line that has no LF.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t len = end - start;
        if (len > 0 && text[start + len - 1] == '\r') --len;
        lines.push_back(text.substr(start, len));
        start = end + 1;
    }
    return lines;
}

// stat follows links, so a link to a regular file counts as existing. A folder, or a link that
// leads nowhere, does not.
bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace kestro
