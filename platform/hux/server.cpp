// SPDX-License-Identifier: MIT
// The server side of the transport: one loop (epoll) serves every connection
// of a queue, so that a slow or silent client holds up nobody else. Each
// connection costs a few dozen bytes while idle: a message is assembled in a
// buffer of its own only while it arrives in several records, and a reply is
// kept only while the client does not take it at once.
#include "hux.h"
#include "records.hpp"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <new>
#include <vector>

namespace {

using namespace hux::detail;

constexpr unsigned default_client_timeout_ms = 10000;
// Descriptors kept back from connections: the process's own files.
constexpr std::size_t reserved_descriptors = 16;
// A reply buffer larger than this is given back after its reply.
constexpr std::size_t kept_reply_capacity = 4 * record_payload;

enum class phase : unsigned char {
    closed,
    fresh,     // connected, no request yet: on the clock
    idle,      // served before, waiting for its next request: no limit
    receiving, // a message begun in several records: on the clock
    sending,   // a reply the socket did not take at once: on the clock
};

struct connection {
    phase state = phase::closed;
    std::uint32_t generation = 0; // of its deadline; never reset, so a reused descriptor's old entries go stale
    hux_peer peer{};
    std::vector<unsigned char> in;
    std::size_t in_size = 0;
    std::vector<unsigned char> out;
    send_progress out_progress;
};

struct deadline_entry {
    long long at;
    int fd;
    std::uint32_t generation;
};

// Requests may carry a password (a URI argument): the bytes a request came
// in are cleared once it is served. Volatile stores, which the compiler
// keeps even before the memory is freed.
void wipe(unsigned char *bytes, std::size_t size)
{
    volatile unsigned char *p = bytes;
    for (std::size_t i = 0; i < size; ++i)
        p[i] = 0;
}

template <class T>
void release(std::vector<T> &v)
{
    std::vector<T>().swap(v);
}

class server {
public:
    server(int listen_fd, const hux_serve_options &options, hux_handler handler, void *context)
        : listen_fd_(listen_fd), options_(options), handler_(handler), context_(context)
    {
        if (!options_.client_timeout_ms)
            options_.client_timeout_ms = default_client_timeout_ms;
        max_connections_ = options_.max_connections;
        if (!max_connections_) {
            rlimit lim{};
            const rlim_t fds = ::getrlimit(RLIMIT_NOFILE, &lim) == 0 ? lim.rlim_cur : 1024;
            max_connections_ = fds > reserved_descriptors ? static_cast<std::size_t>(fds) - reserved_descriptors : 1;
        }
    }
    server(const server &) = delete;
    server &operator=(const server &) = delete;
    ~server()
    {
        for (std::size_t fd = 0; fd < conns_.size(); ++fd)
            if (conns_[fd].state != phase::closed)
                ::close(static_cast<int>(fd));
        hux_buffer_free(&reply_);
        if (spare_fd_ >= 0)
            ::close(spare_fd_);
        if (epoll_fd_ >= 0)
            ::close(epoll_fd_);
    }

    int run();

private:
    bool watch(int fd, std::uint32_t events, int op)
    {
        epoll_event ev{};
        ev.events = events;
        ev.data.fd = fd;
        return ::epoll_ctl(epoll_fd_, op, fd, &ev) == 0;
    }
    bool allowed(uid_t uid) const
    {
        for (std::size_t i = 0; i < options_.allowed_count; ++i)
            if (options_.allowed_uids[i] == uid)
                return true;
        return false;
    }
    void set_deadline(int fd)
    {
        connection &c = conns_[static_cast<std::size_t>(fd)];
        ++c.generation;
        deadlines_.push_back({now_ms() + options_.client_timeout_ms, fd, c.generation});
    }
    void clear_deadline(int fd) { ++conns_[static_cast<std::size_t>(fd)].generation; }
    bool stale(const deadline_entry &e) const
    {
        const connection &c = conns_[static_cast<std::size_t>(e.fd)];
        return c.state == phase::closed || c.generation != e.generation;
    }

    void drop(int fd);
    void refuse(int fd, unsigned kind)
    {
        send_refusal(fd, kind);
        drop(fd);
    }
    void accept_all();
    void shed_one();
    void add(int fd, const hux_peer &peer);
    void on_readable(int fd);
    void serve(int fd, const unsigned char *request, std::size_t size);
    void on_writable(int fd);
    int expire_and_wait_time();

    int listen_fd_;
    hux_serve_options options_;
    hux_handler handler_;
    void *context_;
    std::size_t max_connections_ = 0;
    std::size_t open_ = 0;
    int epoll_fd_ = -1;
    int spare_fd_ = -1; // given up when the descriptors run out, to turn a connection away
    std::vector<connection> conns_; // by descriptor
    std::deque<deadline_entry> deadlines_; // in time order: every phase has the same limit
    std::vector<unsigned char> scratch_;   // one record
    hux_buffer reply_{};
};

void server::drop(int fd)
{
    connection &c = conns_[static_cast<std::size_t>(fd)];
    ::close(fd); // also takes it out of the epoll set
    wipe(c.in.data(), c.in.size());
    c.state = phase::closed;
    ++c.generation;
    release(c.in);
    release(c.out);
    c.in_size = 0;
    --open_;
}

void server::shed_one()
{
    if (spare_fd_ < 0)
        return;
    ::close(spare_fd_);
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
        send_refusal(fd, HUX_REFUSED_BUSY);
        ::close(fd);
    }
    spare_fd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

void server::add(int fd, const hux_peer &peer)
{
    if (static_cast<std::size_t>(fd) >= conns_.size()) {
        try {
            conns_.resize(static_cast<std::size_t>(fd) + 1);
        } catch (const std::bad_alloc &) {
            send_refusal(fd, HUX_REFUSED_BUSY);
            ::close(fd);
            return;
        }
    }
    if (!watch(fd, EPOLLIN, EPOLL_CTL_ADD)) {
        send_refusal(fd, HUX_REFUSED_BUSY);
        ::close(fd);
        return;
    }
    connection &c = conns_[static_cast<std::size_t>(fd)];
    c.state = phase::fresh;
    c.peer = peer;
    ++open_;
    set_deadline(fd);
}

void server::accept_all()
{
    for (;;) {
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE) {
                shed_one();
                continue;
            }
            return; // EAGAIN: none left
        }
        ucred cred{};
        socklen_t len = sizeof cred;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
            ::close(fd);
            continue;
        }
        if (!allowed(cred.uid)) {
            send_refusal(fd, HUX_REFUSED_USER);
            ::close(fd);
            continue;
        }
        if (open_ >= max_connections_) {
            send_refusal(fd, HUX_REFUSED_BUSY);
            ::close(fd);
            continue;
        }
        add(fd, hux_peer{cred.uid, cred.gid, cred.pid});
    }
}

void server::on_readable(int fd)
{
    connection &c = conns_[static_cast<std::size_t>(fd)];
    iovec part{scratch_.data(), scratch_.size()};
    msghdr msg{};
    msg.msg_iov = &part;
    msg.msg_iovlen = 1;
    ssize_t n;
    do
        n = ::recvmsg(fd, &msg, MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    if (n <= 0) {
        drop(fd); // closed by the client, or broken
        return;
    }
    if ((msg.msg_flags & MSG_TRUNC) || n < static_cast<ssize_t>(HUX_RECORD_HEADER)) {
        refuse(fd, HUX_REFUSED_FRAMING);
        return;
    }
    const record_header h = get_header(scratch_.data());
    const unsigned char *bytes = scratch_.data() + HUX_RECORD_HEADER;
    const auto count = static_cast<std::size_t>(n) - HUX_RECORD_HEADER;
    if (c.state != phase::receiving) {
        if (h.kind != HUX_RECORD_START || !h.zero_pad) {
            refuse(fd, HUX_REFUSED_FRAMING);
        } else if (h.word > HUX_MESSAGE_MAX) {
            refuse(fd, HUX_REFUSED_SIZE);
        } else if (count != record_bytes(h.word, 0)) {
            refuse(fd, HUX_REFUSED_FRAMING);
        } else if (count == h.word) {
            serve(fd, bytes, count);
            wipe(scratch_.data(), static_cast<std::size_t>(n));
        } else {
            try {
                c.in.assign(bytes, bytes + count);
            } catch (const std::bad_alloc &) {
                drop(fd);
                return;
            }
            wipe(scratch_.data(), static_cast<std::size_t>(n));
            c.in_size = h.word;
            c.state = phase::receiving;
            set_deadline(fd);
        }
        return;
    }
    if (h.kind != HUX_RECORD_MORE || !h.zero_pad || h.word != c.in.size() ||
        count != record_bytes(c.in_size, c.in.size())) {
        refuse(fd, HUX_REFUSED_FRAMING);
        return;
    }
    try {
        c.in.insert(c.in.end(), bytes, bytes + count);
    } catch (const std::bad_alloc &) {
        wipe(c.in.data(), c.in.size());
        drop(fd);
        return;
    }
    wipe(scratch_.data(), static_cast<std::size_t>(n));
    if (c.in.size() == c.in_size) {
        std::vector<unsigned char> whole;
        whole.swap(c.in);
        serve(fd, whole.data(), whole.size());
        wipe(whole.data(), whole.size());
    }
}

void server::serve(int fd, const unsigned char *request, std::size_t size)
{
    connection &c = conns_[static_cast<std::size_t>(fd)];
    reply_.size = 0;
    if (handler_(context_, &c.peer, request, size, &reply_) != 0) {
        drop(fd);
        return;
    }
    if (reply_.size > HUX_MESSAGE_MAX) {
        refuse(fd, HUX_REFUSED_SIZE);
        return;
    }
    send_progress progress;
    const int sent = send_some(fd, reply_.data, reply_.size, progress);
    if (sent < 0) {
        drop(fd);
    } else if (sent == 1) {
        c.state = phase::idle;
        clear_deadline(fd);
    } else {
        try {
            c.out.assign(reply_.data, reply_.data + reply_.size);
        } catch (const std::bad_alloc &) {
            drop(fd);
            return;
        }
        c.out_progress = progress;
        c.state = phase::sending;
        set_deadline(fd);
        if (!watch(fd, EPOLLOUT, EPOLL_CTL_MOD))
            drop(fd);
    }
    if (reply_.capacity > kept_reply_capacity)
        hux_buffer_free(&reply_);
}

void server::on_writable(int fd)
{
    connection &c = conns_[static_cast<std::size_t>(fd)];
    const int sent = send_some(fd, c.out.data(), c.out.size(), c.out_progress);
    if (sent < 0) {
        drop(fd);
    } else if (sent == 1) {
        release(c.out);
        c.state = phase::idle;
        clear_deadline(fd);
        if (!watch(fd, EPOLLIN, EPOLL_CTL_MOD))
            drop(fd);
    }
}

// Drops the connections whose time is up; the milliseconds until the next
// deadline, or -1 for none.
int server::expire_and_wait_time()
{
    const long long now = now_ms();
    while (!deadlines_.empty()) {
        const deadline_entry e = deadlines_.front();
        if (stale(e)) {
            deadlines_.pop_front();
            continue;
        }
        if (e.at > now)
            return static_cast<int>(e.at - now);
        deadlines_.pop_front();
        drop(e.fd);
    }
    if (deadlines_.empty() && open_ == 0)
        std::deque<deadline_entry>().swap(deadlines_);
    return -1;
}

int server::run()
{
    epoll_fd_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_fd_ < 0)
        return -1;
    spare_fd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    scratch_.resize(HUX_RECORD_MAX);
    if (!watch(listen_fd_, EPOLLIN, EPOLL_CTL_ADD))
        return -1;
    if (options_.stop_fd >= 0 && !watch(options_.stop_fd, EPOLLIN, EPOLL_CTL_ADD))
        return -1;
    epoll_event events[64];
    for (;;) {
        const int wait = expire_and_wait_time();
        const int n = ::epoll_wait(epoll_fd_, events, 64, wait);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            const std::uint32_t what = events[i].events;
            if (fd == options_.stop_fd)
                return 0;
            if (fd == listen_fd_) {
                accept_all();
                continue;
            }
            // An earlier event of this round may have dropped it.
            if (static_cast<std::size_t>(fd) >= conns_.size() || conns_[static_cast<std::size_t>(fd)].state == phase::closed)
                continue;
            const phase state = conns_[static_cast<std::size_t>(fd)].state;
            if (state == phase::sending && (what & EPOLLOUT))
                on_writable(fd);
            else if (state != phase::sending && (what & EPOLLIN))
                on_readable(fd);
            else if (what & (EPOLLHUP | EPOLLERR))
                drop(fd);
        }
    }
}

} // namespace

extern "C" int hux_serve(int listen_fd, const hux_serve_options *options, hux_handler handler, void *context) noexcept
{
    if (!options || !handler || listen_fd < 0) {
        errno = EINVAL;
        return -1;
    }
    try {
        server s(listen_fd, *options, handler, context);
        return s.run();
    } catch (const std::bad_alloc &) {
        errno = ENOMEM;
        return -1;
    }
}
