// SPDX-License-Identifier: MIT
// The line reader without line editing: lines read from standard input byte by byte.
#include "input/line_reader.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace lumosh {

namespace {

class fd_line_reader final : public line_reader {
public:
    bool read(const std::string &, std::string &line) override
    {
        line.clear();
        bool any = false;
        for (;;) {
            char c = 0;
            const ssize_t n = ::read(STDIN_FILENO, &c, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                failed(errno);
                return false;
            }
            if (n == 0)
                return any; // a last line without a newline still counts
            any = true;
            if (c == '\n')
                return true;
            line.push_back(c);
        }
    }
};

class file_line_reader final : public line_reader {
public:
    explicit file_line_reader(std::FILE *f) : file_(f) {}
    ~file_line_reader() override
    {
        std::free(buf_);
        if (file_)
            std::fclose(file_);
    }
    file_line_reader(const file_line_reader &) = delete;
    file_line_reader &operator=(const file_line_reader &) = delete;

    bool read(const std::string &, std::string &line) override
    {
        const ssize_t n = ::getline(&buf_, &cap_, file_);
        if (n < 0) {
            if (std::ferror(file_))
                failed(errno);
            return false;
        }
        line.assign(buf_, static_cast<std::size_t>(n));
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        return true;
    }

private:
    std::FILE *file_;
    char *buf_ = nullptr;
    std::size_t cap_ = 0;
};

class list_line_reader final : public line_reader {
public:
    explicit list_line_reader(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    bool read(const std::string &, std::string &line) override
    {
        if (next_ >= lines_.size())
            return false;
        line = lines_[next_++];
        return true;
    }

private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

} // namespace

std::unique_ptr<line_reader> stdin_reader() { return std::make_unique<fd_line_reader>(); }

std::unique_ptr<line_reader> file_reader(std::FILE *file) { return std::make_unique<file_line_reader>(file); }

std::unique_ptr<line_reader> list_reader(std::vector<std::string> lines)
{
    return std::make_unique<list_line_reader>(std::move(lines));
}

} // namespace lumosh
