// lumotool diff end to end (start, reading both files, the comparison,
// printing) on the two generated 1,000,000-line configurations, beside the
// library's own store_lumo_diff on the same texts in memory. The counter
// `vs_store` of the lumotool run is its time over store_lumo_diff's; the
// tool is meant to stay within 1.5 of it.
#include "config_generator.hpp"

#include <lumoboot.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kLines = 1000000;

// The texts, their files in a temporary folder (removed at exit) and the
// mean time of one store_lumo_diff, once that benchmark has run.
struct fixture {
    std::string old_text, new_text, dir;
    std::vector<char> out; // room for store_lumo_diff, touched so it is resident
    double store_seconds = 0;

    fixture()
    {
        auto texts = lumo::bench::switch_texts(kLines);
        old_text = std::move(texts.first);
        new_text = std::move(texts.second);
        const std::size_t lines = static_cast<std::size_t>(std::count(old_text.begin(), old_text.end(), '\n') +
                                                           std::count(new_text.begin(), new_text.end(), '\n'));
        out.assign(99 * lines + 1, '\0');
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumotool-bench.XXXXXX";
        if (mkdtemp(pattern.data()))
            dir = pattern;
        std::ofstream(dir + "/old.cfg", std::ios::binary) << old_text;
        std::ofstream(dir + "/new.cfg", std::ios::binary) << new_text;
    }
    ~fixture()
    {
        for (const char *f : {"/old.cfg", "/new.cfg", "/out.txt"})
            ::unlink((dir + f).c_str());
        ::rmdir(dir.c_str());
    }
};

fixture &texts()
{
    static fixture f;
    return f;
}

// Runs lumotool diff OLD NEW with its output in a file; its exit status.
int run_lumotool(const fixture &f)
{
    const std::string old_path = f.dir + "/old.cfg", new_path = f.dir + "/new.cfg", out = f.dir + "/out.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::execl(LUMOTOOL_PATH, "lumotool", "diff", old_path.c_str(), new_path.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void set_sizes(benchmark::State &state, const fixture &f)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (f.old_text.size() + f.new_text.size())));
    state.counters["input_MiB"] = static_cast<double>(f.old_text.size() + f.new_text.size()) / (1 << 20);
}

void BM_StoreLumoDiff(benchmark::State &state)
{
    fixture &f = texts();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        store_lumo_diff(f.old_text.c_str(), f.new_text.c_str(), f.out.data());
        benchmark::ClobberMemory();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    f.store_seconds = seconds / static_cast<double>(state.iterations());
    set_sizes(state, f);
}
BENCHMARK(BM_StoreLumoDiff)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_LumotoolDiff(benchmark::State &state)
{
    fixture &f = texts();
    if (f.dir.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = run_lumotool(f);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != 1) {
            state.SkipWithError("lumotool diff did not answer 'differ'");
            return;
        }
    }
    set_sizes(state, f);
    if (f.store_seconds > 0)
        state.counters["vs_store"] = seconds / static_cast<double>(state.iterations()) / f.store_seconds;
}
BENCHMARK(BM_LumotoolDiff)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace
