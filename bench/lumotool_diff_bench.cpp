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
// - BM_LumotoolDiff: the lumotool command;
// - BM_LumotoolDiffVsStore: the command and the warm store_lumo_diff in
//   turns, so that both meet the same state of a shared machine, whose speed
//   can drift by half between the runs of the benchmarks above (a ratio is
//   only ever taken from such turns); `ratio` is the command's time over the
//   call's, `ratio_median` that of the median turn. The warm call finds its
//   working memory (about 76 MiB) still in
//   this process's heap from the call before, while each command takes its
//   own anew from the system. On a virtual machine that reports its free
//   memory to the host, that is often memory the host has taken back, and
//   touching it again stalls a command by tens of ms: a few such turns move
//   `ratio`, not `ratio_median`, and with reporting put off the two agree;
// - BM_LumotoolDiffVsStoreNewMemory (with glibc): the same turns, but the
//   heap's free memory is handed back to the system after each command, so
//   that the call, like the command, is given its working memory anew;
// - BM_LumotoolDiffVsFreshStore: the command and the store in a process of
//   its own in turns; `ratio` is the command's time over the fresh call's.
//
// bytes_per_second (single benchmarks) is both files' bytes ÷ one run's
// time; in the paired ones `input_GB_per_<side>_s` is the same bytes ÷ one
// call of that side. Every run of the command must answer "differ".
#include "bench_run.hpp"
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

const std::size_t config_lines = lumo::bench::smoke_scaled(1000000);
constexpr char store_once_option[] = "--store-once";

std::size_t lines_of(const std::string &a, const std::string &b)
{
    return static_cast<std::size_t>(std::count(a.begin(), a.end(), '\n') + std::count(b.begin(), b.end(), '\n'));
}

// The texts and their files in a temporary folder (removed at exit).
struct fixture {
    std::string old_text, new_text;
    lumo::test::temp_dir tmp{"lumotool-bench"};
    std::string dir = tmp.path();
    std::vector<char> out; // room for store_lumo_diff, touched so it is resident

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

    // The seconds of one store_lumo_diff of the files in a process of its
    // own (this program started again), or -1 when that failed.
    double fresh_store() const;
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

double fixture::fresh_store() const
{
    const std::string result = file("store-time");
    const int fd = ::open(result.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int status = spawn_and_wait({"/proc/self/exe", store_once_option, file("old.cfg"), file("new.cfg")}, fd);
    ::close(fd);
    std::ifstream in(result);
    double once = 0;
    if (status != 0 || !(in >> once))
        return -1;
    return once;
}

std::size_t input_bytes(const fixture &f)
{
    return f.old_text.size() + f.new_text.size();
}

void set_sizes(benchmark::State &state, const fixture &f)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input_bytes(f)));
    state.counters["input_MiB"] = static_cast<double>(input_bytes(f)) / (1 << 20);
}

// The throughput of each side of a pair: both files' bytes ÷ one call of it.
void set_paired_sizes(benchmark::State &state, const fixture &f, const lumo::bench::paired_times &times,
                      const char *baseline, const char *subject)
{
    state.counters["input_MiB"] = static_cast<double>(input_bytes(f)) / (1 << 20);
    if (!times.turns)
        return;
    const double input_gb = static_cast<double>(input_bytes(f)) / 1e9;
    state.counters[std::string("input_GB_per_") + baseline + "_s"] = input_gb / times.baseline_call;
    state.counters[std::string("input_GB_per_") + subject + "_s"] = input_gb / times.subject_call;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_StoreLumoDiff(benchmark::State &state)
{
    fixture &f = texts();
    for (auto _ : state)
        f.store();
    set_sizes(state, f);
}
BENCHMARK(BM_StoreLumoDiff)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(lumo::bench::min_seconds<2>);

void BM_StoreLumoDiffFreshProcess(benchmark::State &state)
{
    fixture &f = texts();
    for (auto _ : state) {
        const double once = f.fresh_store();
        if (once < 0) {
            lumo::bench::fail(state, "the store process failed");
            break;
        }
        state.SetIterationTime(once);
    }
    set_sizes(state, f);
}
BENCHMARK(BM_StoreLumoDiffFreshProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Apply(lumo::bench::min_seconds<2>);

void BM_LumotoolDiff(benchmark::State &state)
{
    fixture &f = texts();
    for (auto _ : state) {
        if (f.command() != 1) {
            lumo::bench::fail(state, "lumotool diff did not answer 'differ'");
            break;
        }
    }
    set_sizes(state, f);
}
BENCHMARK(BM_LumotoolDiff)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(lumo::bench::min_seconds<2>);

// The command in turns with `store`, one side of a pair named `store_side`:
// a store_lumo_diff in this process, or one in a fresh process (then it
// returns its own seconds); `after_command` runs after each command, timed
// with it. Each side notes in `failed` what went wrong.
template <class Store, class After>
void command_beside(benchmark::State &state, fixture &f, const std::string &store_side, Store store,
                    After after_command)
{
    bool failed = false;
    const std::string store_counter = store_side + "_us";
    const auto times = lumo::bench::run_paired(
        state, {store_counter.c_str(), "lumotool_us"}, [&] { return store(failed); },
        [&] {
            failed |= f.command() != 1;
            after_command();
        },
        1, 1);
    if (failed)
        lumo::bench::fail(state, "the store failed, or lumotool diff did not answer 'differ'");
    set_paired_sizes(state, f, times, store_side.c_str(), "lumotool");
}

void BM_LumotoolDiffVsStore(benchmark::State &state)
{
    fixture &f = texts();
    f.store(); // its memory warm from the start
    command_beside(state, f, "store", [&f](bool &) { f.store(); }, [] {});
}
BENCHMARK(BM_LumotoolDiffVsStore)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(lumo::bench::min_seconds<4>);

#ifdef __GLIBC__
// As above, but each store meets working memory new to the process, as the
// store in the command does: after each command this process hands the
// allocator's free memory back to the system (malloc_trim), which the warm
// store above would otherwise find again in the heap. The trim is timed with
// the command, so that it counts against the command.
void BM_LumotoolDiffVsStoreNewMemory(benchmark::State &state)
{
    fixture &f = texts();
    command_beside(state, f, "store", [&f](bool &) { f.store(); }, [] { ::malloc_trim(0); });
}
BENCHMARK(BM_LumotoolDiffVsStoreNewMemory)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(lumo::bench::min_seconds<4>);
#endif

// The command beside one store in a fresh process, the way a command meets
// the store, in turns; the fresh side's time is the store call's alone, as
// the child measured it.
void BM_LumotoolDiffVsFreshStore(benchmark::State &state)
{
    fixture &f = texts();
    const auto fresh = [&f](bool &failed) -> double {
        const double once = f.fresh_store();
        failed |= once < 0;
        return once < 0 ? 0 : once;
    };
    command_beside(state, f, "fresh_store", fresh, [] {});
}
BENCHMARK(BM_LumotoolDiffVsFreshStore)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(lumo::bench::min_seconds<4>);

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
    return lumo::bench::run_benchmarks(argc, argv);
}
