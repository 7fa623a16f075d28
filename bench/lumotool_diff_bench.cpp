// SPDX-License-Identifier: MIT
// lumotool diff end to end (start, reading both files, the comparison,
// printing into a file) on the two generated 1,000,000-line configurations,
// beside the library's own store_lumo_diff on the same texts:
//
// - BM_StoreLumoDiff: store_lumo_diff called again and again in this
//   process, its memory warm;
// - BM_StoreLumoDiffFreshProcess: one store_lumo_diff call in a process of
//   its own (this program, started again), the way a command meets it: all
//   its working memory is new to the process;
// - BM_LumotoolDiff: the lumotool command. Its counters `vs_store` and
//   `vs_fresh_store` are its time over each of the two above;
// - BM_LumotoolDiffVsStore: the command and the warm store_lumo_diff in
//   turns, so that both meet the same state of a shared machine, whose speed
//   can drift by half between the runs of the benchmarks above; `ratio` is
//   the command's time over the call's, `ratio_median` that of the median
//   turn. The warm call finds its working memory (about 76 MiB) still in
//   this process's heap from the call before, while each command takes its
//   own anew from the system. On a virtual machine that reports its free
//   memory to the host, that is often memory the host has taken back, and
//   touching it again stalls a command by tens of ms: a few such turns move
//   `ratio`, not `ratio_median`, and with reporting put off the two agree;
// - BM_LumotoolDiffVsStoreNewMemory (with glibc): the same turns, but the
//   heap's free memory is handed back to the system after each command, so
//   that the call, like the command, is given its working memory anew.
#include "config_generator.hpp"
#include "paired_timing.hpp"
#include "support/read_file.hpp"
#include "support/temp_dir.hpp"

#include <lumoboot.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr std::size_t config_lines = 1000000;
constexpr char store_once_option[] = "--store-once";

std::size_t lines_of(const std::string &a, const std::string &b)
{
    return static_cast<std::size_t>(std::count(a.begin(), a.end(), '\n') + std::count(b.begin(), b.end(), '\n'));
}

// The texts, their files in a temporary folder (removed at exit), and the
// mean time of each store benchmark once it has run.
struct fixture {
    std::string old_text, new_text;
    lumo::test::temp_dir tmp{"lumotool-bench"};
    std::string dir = tmp.path();
    std::vector<char> out; // room for store_lumo_diff, touched so it is resident
    double store_seconds = 0, fresh_store_seconds = 0;

    fixture()
    {
        auto texts = lumo::bench::switch_texts(config_lines);
        old_text = std::move(texts.first);
        new_text = std::move(texts.second);
        out.assign(99 * lines_of(old_text, new_text) + 1, '\0');
        lumo::test::write_file(dir + "/old.cfg", old_text);
        lumo::test::write_file(dir + "/new.cfg", new_text);
    }
    std::string file(const char *name) const { return dir + "/" + name; }

    // One store_lumo_diff of the texts into `out`.
    void store()
    {
        store_lumo_diff(old_text.c_str(), new_text.c_str(), out.data());
        benchmark::ClobberMemory();
    }

    // One lumotool diff of the two files, printing into the file out.txt;
    // its exit status, or -1.
    int command() const;
};

fixture &texts()
{
    static fixture f;
    return f;
}

// Starts `argv` with its standard output on `out_fd` and waits; its exit
// status, or -1. posix_spawn, so that the start does not copy this large
// process's page tables.
int spawn_and_wait(const std::vector<std::string> &words, int out_fd)
{
    std::vector<char *> argv;
    for (const std::string &w : words)
        argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each run prints into a file new to it, as a command run once does, and the
// last run's file is removed first (timed with the run). Truncating one file
// again and again cost every run about 2.5 ms that are the benchmark's doing:
// the filesystem writes a file out when it is closed after being cut to
// nothing (its guard for files replaced that way), and cutting it again
// then frees the blocks just written.
int fixture::command() const
{
    const std::string out = file("out.txt");
    ::unlink(out.c_str());
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const int status = spawn_and_wait({LUMOTOOL_PATH, "diff", file("old.cfg"), file("new.cfg")}, fd);
    ::close(fd);
    return status;
}

void set_sizes(benchmark::State &state, const fixture &f)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (f.old_text.size() + f.new_text.size())));
    state.counters["input_MiB"] = static_cast<double>(f.old_text.size() + f.new_text.size()) / (1 << 20);
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_StoreLumoDiff(benchmark::State &state)
{
    fixture &f = texts();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        f.store();
        seconds += seconds_since(start);
    }
    f.store_seconds = seconds / static_cast<double>(state.iterations());
    set_sizes(state, f);
}
BENCHMARK(BM_StoreLumoDiff)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_StoreLumoDiffFreshProcess(benchmark::State &state)
{
    fixture &f = texts();
    const std::string result = f.file("store-time");
    double seconds = 0;
    for (auto _ : state) {
        const int fd = ::open(result.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int status =
            spawn_and_wait({"/proc/self/exe", store_once_option, f.file("old.cfg"), f.file("new.cfg")}, fd);
        ::close(fd);
        std::ifstream in(result);
        double once = 0;
        if (status != 0 || !(in >> once)) {
            state.SkipWithError("the store process failed");
            break;
        }
        state.SetIterationTime(once);
        seconds += once;
    }
    ::unlink(result.c_str());
    f.fresh_store_seconds = seconds / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    set_sizes(state, f);
}
BENCHMARK(BM_StoreLumoDiffFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

void BM_LumotoolDiff(benchmark::State &state)
{
    fixture &f = texts();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = f.command();
        seconds += seconds_since(start);
        if (status != 1) {
            state.SkipWithError("lumotool diff did not answer 'differ'");
            break;
        }
    }
    set_sizes(state, f);
    const double mean = seconds / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    if (f.store_seconds > 0)
        state.counters["vs_store"] = mean / f.store_seconds;
    if (f.fresh_store_seconds > 0)
        state.counters["vs_fresh_store"] = mean / f.fresh_store_seconds;
}
BENCHMARK(BM_LumotoolDiff)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_LumotoolDiffVsStore(benchmark::State &state)
{
    fixture &f = texts();
    f.store(); // its memory warm from the start
    bool failed = false;
    lumo::bench::run_paired(
        state, {"store_us", "lumotool_us"}, [&f] { f.store(); }, [&] { failed |= f.command() != 1; }, 1, 1);
    if (failed)
        state.SkipWithError("lumotool diff did not answer 'differ'");
    set_sizes(state, f);
}
BENCHMARK(BM_LumotoolDiffVsStore)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4);

#ifdef __GLIBC__
// As above, but each store meets working memory new to the process, as the
// store in the command does: after each command this process hands the
// allocator's free memory back to the system (malloc_trim), which the warm
// store above would otherwise find again in the heap. The trim is timed with
// the command, so that it counts against the command.
void BM_LumotoolDiffVsStoreNewMemory(benchmark::State &state)
{
    fixture &f = texts();
    bool failed = false;
    lumo::bench::run_paired(
        state, {"store_us", "lumotool_us"}, [&f] { f.store(); },
        [&] {
            failed |= f.command() != 1;
            ::malloc_trim(0);
        },
        1, 1);
    if (failed)
        state.SkipWithError("lumotool diff did not answer 'differ'");
    set_sizes(state, f);
}
BENCHMARK(BM_LumotoolDiffVsStoreNewMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4);
#endif

// The child of BM_StoreLumoDiffFreshProcess: reads the two texts, times one
// store_lumo_diff call and prints its seconds.
int store_once(const char *old_path, const char *new_path)
{
    const std::string old_text = lumo::test::read_file(old_path), new_text = lumo::test::read_file(new_path);
    std::unique_ptr<char[]> out(new char[99 * lines_of(old_text, new_text) + 1]);
    const auto start = std::chrono::steady_clock::now();
    store_lumo_diff(old_text.c_str(), new_text.c_str(), out.get());
    const double seconds = seconds_since(start);
    benchmark::DoNotOptimize(out[0]);
    std::printf("%.9f\n", seconds);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && !std::strcmp(argv[1], store_once_option))
        return store_once(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
