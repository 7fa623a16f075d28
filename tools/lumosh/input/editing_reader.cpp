// SPDX-License-Identifier: MIT
// Line editing through libedit. Only the hooks are the shell's: the terminal
// handling, the key bindings, the history and the redisplay are libedit's.
#include "input/line_reader.hpp"

#include "support/unique_fd.hpp"

#include <fcntl.h>
#include <histedit.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lumosh {

namespace {

volatile sig_atomic_t interrupted = 0;
// The handler also writes a byte here, so that a Ctrl-C that comes while the
// shell is busy between two reads still wakes the next wait for a key
// instead of being seen only after the next key has been typed.
volatile sig_atomic_t interrupt_pipe_write = -1;

void on_interrupt(int)
{
    interrupted = 1;
    const int saved_errno = errno;
    if (interrupt_pipe_write >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t ignored = ::write(interrupt_pipe_write, &byte, 1);
    }
    errno = saved_errno;
}

// Empties the wake-up pipe (it is non-blocking).
void drain(int fd)
{
    char bytes[64];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
}

class editing_line_reader final : public line_reader {
public:
    explicit editing_line_reader(editing_hooks hooks) : hooks_(std::move(hooks)) {}
    ~editing_line_reader() override
    {
        if (el_)
            el_end(el_);
        if (history_)
            history_end(history_);
        if (installed_)
            sigaction(SIGINT, &saved_, nullptr);
        interrupt_pipe_write = -1;
    }
    editing_line_reader(const editing_line_reader &) = delete;
    editing_line_reader &operator=(const editing_line_reader &) = delete;

    bool start()
    {
        el_ = el_init("lumosh", stdin, stdout, stderr);
        history_ = history_init();
        if (!el_ || !history_)
            return false;
        HistEvent ev;
        history(history_, &ev, H_SETSIZE, 500);
        history(history_, &ev, H_SETUNIQUE, 1);
        el_set(el_, EL_EDITOR, "emacs");
        el_set(el_, EL_HIST, history, history_);
        el_set(el_, EL_CLIENTDATA, this);
        el_set(el_, EL_PROMPT, prompt_text);
        el_set(el_, EL_GETCFN, read_key);
        // The wide form keeps the names where they are; the narrow one copies
        // them and never frees the copies.
        el_wset(el_, EL_ADDFN, L"lumosh-help", L"List what may come next", show_help);
        el_wset(el_, EL_ADDFN, L"lumosh-complete", L"Complete the word", complete_word);
        el_set(el_, EL_BIND, "?", "lumosh-help", nullptr);
        el_set(el_, EL_BIND, "^I", "lumosh-complete", nullptr);
        // Ctrl-C interrupts the read instead of ending the shell.
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        wake_read_.reset(ends[0]);
        wake_write_.reset(ends[1]);
        interrupt_pipe_write = wake_write_.get();
        struct sigaction sa {};
        sa.sa_handler = on_interrupt;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0; // no restart: the read must see the interruption
        installed_ = sigaction(SIGINT, &sa, &saved_) == 0;
        return true;
    }

    bool read(const std::string &prompt, std::string &line) override
    {
        prompt_ = prompt;
        for (;;) {
            // A Ctrl-C typed before this prompt was meant for what ran before.
            interrupted = 0;
            drain(wake_read_.get());
            int count = 0;
            const char *text = el_gets(el_, &count);
            if (interrupted) {
                // Abandon the line: a fresh prompt on a new line.
                std::fputs("\n", stdout);
                std::fflush(stdout);
                el_reset(el_);
                continue;
            }
            if (!text || count <= 0) {
                // libedit gives -1 for a read that failed, 0 at the end of input.
                if (count < 0)
                    failed(errno);
                return false;
            }
            line.assign(text, static_cast<std::size_t>(count));
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            if (line.find_first_not_of(" \t") != std::string::npos) {
                HistEvent ev;
                history(history_, &ev, H_ENTER, line.c_str());
            }
            return true;
        }
    }

private:
    static editing_line_reader *self(EditLine *el)
    {
        void *data = nullptr;
        el_get(el, EL_CLIENTDATA, &data);
        return static_cast<editing_line_reader *>(data);
    }

    static char *prompt_text(EditLine *el) { return self(el)->prompt_.data(); }

    // Bytes as they come; an interruption ends the read. The wait covers
    // the wake-up pipe too, so no Ctrl-C can fall between the test of the
    // flag and the wait.
    static int read_key(EditLine *el, wchar_t *c)
    {
        const int wake = self(el)->wake_read_.get();
        *c = L'\0';
        for (;;) {
            if (interrupted)
                return -1;
            pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};
            if (::poll(ready, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return -1;
            }
            if (ready[1].revents != 0) {
                drain(wake);
                continue;
            }
            unsigned char byte = 0;
            const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
            if (n == 1) {
                *c = static_cast<wchar_t>(byte);
                return 1;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            return n == 0 ? 0 : -1;
        }
    }

    static std::string before_cursor(EditLine *el)
    {
        const LineInfo *li = el_line(el);
        return std::string(li->buffer, static_cast<std::size_t>(li->cursor - li->buffer));
    }

    static bool inside_quotes(const std::string &text)
    {
        bool quoted = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '"')
                quoted = !quoted;
            else if (quoted && text[i] == '\\' && i + 1 < text.size())
                ++i;
        }
        return quoted;
    }

    static unsigned char show_help(EditLine *el, int)
    {
        const std::string text = before_cursor(el);
        if (inside_quotes(text)) { // a '?' inside a quoted text is a character
            el_insertstr(el, "?");
            return CC_REFRESH;
        }
        const std::string help = self(el)->hooks_.help ? self(el)->hooks_.help(text) : std::string();
        std::fputs("?\n", stdout);
        std::fputs(help.c_str(), stdout);
        std::fflush(stdout);
        return CC_REDISPLAY;
    }

    static unsigned char complete_word(EditLine *el, int)
    {
        const std::string text = before_cursor(el);
        if (!self(el)->hooks_.complete)
            return CC_REFRESH_BEEP;
        const editing_hooks::completion c = self(el)->hooks_.complete(text);
        if (c.erase > 0 && c.erase <= text.size())
            el_deletestr(el, static_cast<int>(c.erase));
        if (!c.insert.empty())
            el_insertstr(el, c.insert.c_str());
        if (!c.listing.empty()) {
            std::fputs("\n", stdout);
            std::fputs(c.listing.c_str(), stdout);
            std::fflush(stdout);
            return CC_REDISPLAY;
        }
        return c.insert.empty() && c.erase == 0 ? CC_REFRESH_BEEP : CC_REFRESH;
    }

    editing_hooks hooks_;
    EditLine *el_ = nullptr;
    History *history_ = nullptr;
    std::string prompt_;
    struct sigaction saved_ {};
    bool installed_ = false;
    lumo::unique_fd wake_read_;
    lumo::unique_fd wake_write_;
};

} // namespace

bool line_editing_built_in() { return true; }

std::unique_ptr<line_reader> editing_reader(editing_hooks hooks)
{
    auto reader = std::make_unique<editing_line_reader>(std::move(hooks));
    if (!reader->start())
        return nullptr;
    return reader;
}

} // namespace lumosh
