// SPDX-License-Identifier: MIT
// A large configuration is mapped rather than read: the pages of the file
// cache are used as they are, with no copy and no fresh memory to fault in,
// which is most of what reading costs next to the comparison itself.
#include "config_text.hpp"

#include "common/config_reading.hpp"
#include "common/files.hpp"

#include "support/unique_fd.hpp"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumotool {

using lumo::tools::file_mapping;
using lumo::tools::read_config_text;
using lumo::tools::standard_stream;
using lumo::tools::text_limit;
using lumo::tools::zero_bytes;


namespace {

// A mapped file that shrinks while it is compared takes its pages with it:
// the next access raises SIGBUS. The tool then stops with one line, as it
// would for a read error, instead of dying of the signal.
extern "C" void file_shrank(int)
{
    static const char message[] = "lumotool: diff: an input file shrank while it was being compared\n";
    ssize_t ignored = ::write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    ::_exit(2);
}

void stop_cleanly_on_sigbus()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = file_shrank;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, nullptr);
}

} // namespace

// Maps a regular file whose last page has room for the terminator (and for a
// completing newline): the bytes of that page past the end of the file read
// as zero. Everything else (standard input, pipes, an empty file, a size on
// a page boundary or over the limit) is left to read_config_text.
bool config_text::map_regular_file(const std::string &path)
{
    if (path == standard_stream)
        return false;
    // Looked at before it is opened: opening a named pipe would let its
    // writer start, and closing it again would break the pipe under it.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    lumo::unique_fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return false;
    const auto size = static_cast<std::size_t>(st.st_size);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (size > text_limit.bytes || size % page == 0 || size % page == page - 1)
        return false;
    // Private and writable, so that completing the last line changes only
    // this copy of the last page.
    mapping_ = file_mapping(fd.get(), size, PROT_READ | PROT_WRITE);
    if (!mapping_.mapped())
        return false;
    stop_cleanly_on_sigbus();
    char *text = mapping_.data();
    data_ = text;
    size_ = size;
    if (text[size_ - 1] != '\n')
        text[size_++] = '\n';
    return true;
}

bool config_text::load(const std::string &path, std::string &error)
{
    if (!map_regular_file(path)) {
        // Its zero bytes are looked for beside the comparison, as a mapped file's are.
        if (!read_config_text(path, read_, error, zero_bytes::left_to_caller))
            return false;
        data_ = read_.c_str();
        size_ = read_.size();
    }
    return true;
}

} // namespace lumotool
