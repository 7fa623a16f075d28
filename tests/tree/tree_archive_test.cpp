// SPDX-License-Identifier: MIT
// The archive functions work on fixed system paths. This program interposes
// the calls that take those paths (stat, open, chmod and the program runner) so that
// every path under /kova lands inside the test's own folder, and records the
// exact paths and argument lists the library passed.
#include <lumoboot.h>

#include "runner.h"
#include "support/read_file.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Constant-initialised, so the interposers are safe before main.
char redirect_root[512];

// One call of run_program_wait as the library made it, before any redirection. args leaves out the
// program path and the closing null.
struct program_call {
    std::string path;
    std::vector<std::string> args;
};
std::vector<program_call> program_calls;
std::vector<std::pair<std::string, mode_t>> chmod_calls;
// Holds only paths under /kova/, from open and open64 alike.
std::vector<std::pair<std::string, int>> open_calls; // path and flags
bool run_real_program = false;
// Handed back unchanged as the runner's result while run_real_program is false.
int fake_program_result = 0;
// Stands in for what the program leaves behind when it is not really run.
std::function<void()> fake_program_effect;

// Puts the test folder in front of the whole path, so /kova/etc/x becomes <folder>/kova/etc/x.
// Other paths, and all paths while redirect_root is empty, come back as they are.
std::string redirected(const char *path)
{
    if (redirect_root[0] && std::strncmp(path, "/kova/", 6) == 0)
        return std::string(redirect_root) + path;
    return path;
}

template <typename F>
F next_symbol(const char *name)
{
    // RTLD_NEXT searches the objects after this one. An ordinary lookup would find the interposer
    // itself, which would then call itself without end.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The real runner is behind the stand-in above only when it is a shared
// library; a static build links the stand-in alone.
bool real_runner_linked()
{
    return dlsym(RTLD_NEXT, "run_program_wait") != nullptr;
}

} // namespace

// stat and stat64 are separate symbols, and which one a caller uses depends on how it was built,
// so both are interposed. The same goes for open and open64.
extern "C" int stat(const char *path, struct stat *buf) noexcept
{
    static auto real = next_symbol<int (*)(const char *, struct stat *)>("stat");
    // The temporary string lives until the full expression ends, so the pointer stays valid during
    // the call.
    return real(redirected(path).c_str(), buf);
}

extern "C" int stat64(const char *path, struct stat64 *buf) noexcept
{
    static auto real = next_symbol<int (*)(const char *, struct stat64 *)>("stat64");
    return real(redirected(path).c_str(), buf);
}

namespace {

template <typename Open>
int redirected_open(Open real, const char *path, int flags, va_list ap)
{
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(ap, unsigned)) : 0;
    // Records the path as the caller gave it. Files the tests open through local() start with the
    // test folder and so stay out of the list.
    if (redirect_root[0] && std::strncmp(path, "/kova/", 6) == 0)
        open_calls.emplace_back(path, flags);
    return real(redirected(path).c_str(), flags, mode);
}

} // namespace

extern "C" int open(const char *path, int flags, ...)
{
    static auto real = next_symbol<int (*)(const char *, int, ...)>("open");
    va_list ap;
    va_start(ap, flags);
    const int fd = redirected_open(real, path, flags, ap);
    va_end(ap);
    return fd;
}

extern "C" int open64(const char *path, int flags, ...)
{
    static auto real = next_symbol<int (*)(const char *, int, ...)>("open64");
    va_list ap;
    va_start(ap, flags);
    const int fd = redirected_open(real, path, flags, ap);
    va_end(ap);
    return fd;
}

extern "C" int chmod(const char *path, mode_t mode) noexcept
{
    static auto real = next_symbol<int (*)(const char *, mode_t)>("chmod");
    // Unlike open_calls, this takes every path while a test is running, so a chmod by name shows
    // up however the path is spelled.
    if (redirect_root[0])
        chmod_calls.emplace_back(path, mode);
    return real(redirected(path).c_str(), mode);
}

// Takes the place of the library's program runner: it records the call, then either plays the
// program through fake_program_effect and fake_program_result or hands over to the real runner.
extern "C" int run_program_wait(const char *path, const char *arg, ...) noexcept
{
    // A std::string must not be built from a null pointer, so a null path is recorded as empty.
    program_call call{path ? path : "", {}};
    va_list ap;
    va_start(ap, arg);
    // The list ends at the first null pointer; a null arg gives an empty list.
    for (const char *a = arg; a; a = va_arg(ap, const char *))
        call.args.emplace_back(a);
    va_end(ap);
    program_calls.push_back(call);
    if (!run_real_program) {
        if (fake_program_effect)
            fake_program_effect();
        return fake_program_result;
    }

    // The library passes gzip an option and one path; run the real gzip on
    // the redirected path through the real runner.
    static auto real = next_symbol<int (*)(const char *, const char *, ...)>("run_program_wait");
    // The call below passes on exactly one option and one path, so any other shape is refused. It
    // has been recorded by then all the same.
    if (call.args.size() != 2)
        return -1;
    // gzip opens its files in its own process, where these interposers do not act, so the path
    // must be translated before it is handed over. The named string keeps the pointer valid until
    // the runner returns.
    const std::string target = redirected(call.args[1].c_str());
    return real(path, call.args[0].c_str(), target.c_str(), nullptr);
}

namespace {

const char *const plain_path = "/kova/etc/par/default/main_tree.par";
const char *const compressed_path = "/kova/etc/par/default/main_tree.par.gz";

class DefaultTreeArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.ok());
        // strcpy needs room for the terminator too, so at most 511 characters fit. A fatal failure
        // here keeps the test body from running.
        ASSERT_LT(tmp_.path().size(), sizeof redirect_root);
        std::strcpy(redirect_root, tmp_.path().c_str());
        // local() builds on redirect_root, so this has to follow the copy above.
        std::filesystem::create_directories(local(plain_path).parent_path());
        // The recorders and switches are globals that outlive the fixture, so each test starts by
        // resetting them.
        program_calls.clear();
        chmod_calls.clear();
        open_calls.clear();
        run_real_program = false;
        fake_program_result = 0;
        // An effect left by an earlier test may hold references to that test's locals and must not
        // be run again.
        fake_program_effect = nullptr;
    }
    // Runs before tmp_ is destroyed, so redirection is already off when the folder goes away.
    void TearDown() override { redirect_root[0] = '\0'; }

    // Gives the real place of a system path, for the test's own file access. Valid only between
    // SetUp and TearDown.
    static std::filesystem::path local(const char *system_path)
    {
        return std::string(redirect_root) + system_path;
    }
    static void write(const char *system_path, const std::string &bytes)
    {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // when write returns.
        std::ofstream(local(system_path), std::ios::binary) << bytes;
    }
    static std::string read(const char *system_path) { return lumo::test::read_file(local(system_path)); }
    static bool present(const char *system_path) { return std::filesystem::exists(local(system_path)); }
    static unsigned mode_of(const char *system_path)
    {
        return static_cast<unsigned>(std::filesystem::status(local(system_path)).permissions());
    }

    lumo::test::temp_dir tmp_{"tree_archive"};
};

TEST_F(DefaultTreeArchive, ZipOfMissingFileRunsNothing)
{
    EXPECT_EQ(lumo_default_parse_tree_zip(), -1);
    EXPECT_TRUE(program_calls.empty());
}

TEST_F(DefaultTreeArchive, ZipRunsGzipOnTheFullPathAndPassesItsResultOn)
{
    write(plain_path, "image");
    fake_program_result = 0x0100; // the wait status of exit code 1
    EXPECT_EQ(lumo_default_parse_tree_zip(), 0x0100);
    ASSERT_EQ(program_calls.size(), 1u);
    EXPECT_EQ(program_calls[0].path, "/bin/gzip");
    EXPECT_EQ(program_calls[0].args, (std::vector<std::string>{"-f", plain_path}));
}

TEST_F(DefaultTreeArchive, UnzipLeavesAnExistingFileAlone)
{
    write(plain_path, "plain");
    write(compressed_path, "compressed");
    // 0600 differs from the 0644 that a restored file gets, so an unwanted mode change would show.
    std::filesystem::permissions(local(plain_path), std::filesystem::perms(0600));
    EXPECT_EQ(lumo_default_parse_tree_unzip(), 0);
    EXPECT_TRUE(program_calls.empty());
    EXPECT_TRUE(chmod_calls.empty());
    EXPECT_EQ(read(compressed_path), "compressed");
    EXPECT_EQ(mode_of(plain_path), 0600u);
}

TEST_F(DefaultTreeArchive, RoundTripThroughRealGzipRestoresTheImageOwnerWritableOnly)
{
    if (!real_runner_linked())
        GTEST_SKIP() << "the program runner is linked statically: no real one to run gzip";
    run_real_program = true;
    std::string image(3000, '\0');
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 7 + i / 13);
    write(plain_path, image);
    std::filesystem::permissions(local(plain_path), std::filesystem::perms(0666));

    ASSERT_EQ(lumo_default_parse_tree_zip(), 0);
    EXPECT_FALSE(present(plain_path));
    ASSERT_TRUE(present(compressed_path));

    ASSERT_EQ(lumo_default_parse_tree_unzip(), 0);
    EXPECT_EQ(read(plain_path), image);
    EXPECT_EQ(mode_of(plain_path), 0644u);
    EXPECT_FALSE(present(compressed_path));
    ASSERT_EQ(program_calls.size(), 2u);
    EXPECT_EQ(program_calls[1].path, "/bin/gzip");
    EXPECT_EQ(program_calls[1].args, (std::vector<std::string>{"-df", compressed_path}));
    // The mode is set on the file opened, never by name.
    EXPECT_TRUE(chmod_calls.empty());
    ASSERT_EQ(open_calls.size(), 1u);
    EXPECT_EQ(open_calls[0].first, plain_path);
    EXPECT_TRUE(open_calls[0].second & O_NOFOLLOW);

    // A compressed copy that is already there is overwritten (-f).
    write(compressed_path, "stale");
    ASSERT_EQ(lumo_default_parse_tree_zip(), 0);
    std::filesystem::remove(local(plain_path));
    ASSERT_EQ(lumo_default_parse_tree_unzip(), 0);
    EXPECT_EQ(read(plain_path), image);
}

// Whatever stands at the path once gzip is done: only a regular file there
// gets the mode. A symlink's target (here a file the test owns, mode 0600)
// must keep its mode, and a FIFO must not hold the call up.
TEST_F(DefaultTreeArchive, UnzipSetsTheModeOnlyOnTheRegularFileAtThePath)
{
    enum class left { regular_file, symlink_to_file, dangling_symlink, fifo, directory, nothing };
    const struct {
        const char *name;
        left what;
        int result;
    } cases[] = {
        {"regular file", left::regular_file, 0},
        {"symlink to an unrelated file", left::symlink_to_file, -1},
        {"dangling symlink", left::dangling_symlink, -1},
        {"FIFO", left::fifo, -1},
        {"directory", left::directory, -1},
        {"nothing", left::nothing, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path plain = local(plain_path);
        const std::filesystem::path victim = std::string(redirect_root) + "/victim";
        // Clears what the previous case left, which may be a directory. A symlink is removed
        // itself, not its target. Anything usable left here would make unzip return before it runs
        // the program.
        std::filesystem::remove_all(plain);
        std::filesystem::remove(victim);
        std::ofstream(victim) << "unrelated";
        std::filesystem::permissions(victim, std::filesystem::perms(0600));
        // Runs inside run_program_wait, after unzip has found no plain file and before it sets the
        // mode. The references it captures last for this iteration, which is as long as they are
        // needed.
        fake_program_effect = [&] {
            switch (c.what) {
            case left::regular_file:
                std::ofstream(plain) << "image";
                std::filesystem::permissions(plain, std::filesystem::perms(0600));
                break;
            case left::symlink_to_file:
                std::filesystem::create_symlink(victim, plain);
                break;
            case left::dangling_symlink:
                std::filesystem::create_symlink(victim.string() + ".missing", plain);
                break;
            case left::fifo:
                // Nobody opens the other end, so a plain blocking open would wait forever. A
                // failed ASSERT leaves only this lambda, not the test.
                ASSERT_EQ(mkfifo(plain.c_str(), 0600), 0);
                break;
            case left::directory:
                std::filesystem::create_directory(plain);
                break;
            case left::nothing:
                break;
            }
        };
        // The program reports success in every case, as fake_program_result stays 0, so each -1
        // comes from what unzip finds at the path.
        EXPECT_EQ(lumo_default_parse_tree_unzip(), c.result);
        EXPECT_EQ(static_cast<unsigned>(std::filesystem::status(victim).permissions()), 0600u);
        // Opening the dangling link must not create the file it names.
        EXPECT_FALSE(std::filesystem::exists(victim.string() + ".missing"));
        if (c.what == left::regular_file) {
            EXPECT_EQ(mode_of(plain_path), 0644u);
        }
    }
}

// A dangling symlink already at the path when the copy is restored: the
// restored image replaces it and nothing is written where it pointed.
TEST_F(DefaultTreeArchive, UnzipNeverWritesThroughASymlinkAtThePath)
{
    if (!real_runner_linked())
        GTEST_SKIP() << "the program runner is linked statically: no real one to run gzip";
    run_real_program = true;
    write(plain_path, "image");
    ASSERT_EQ(lumo_default_parse_tree_zip(), 0);
    const std::string target = std::string(redirect_root) + "/elsewhere";
    std::filesystem::create_symlink(target, local(plain_path));

    EXPECT_EQ(lumo_default_parse_tree_unzip(), 0);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::is_symlink(local(plain_path)));
    EXPECT_EQ(read(plain_path), "image");
    EXPECT_EQ(mode_of(plain_path), 0644u);
}

TEST_F(DefaultTreeArchive, UnzipWithNothingToRestoreFails)
{
    if (!real_runner_linked())
        GTEST_SKIP() << "the program runner is linked statically: no real one to run gzip";
    run_real_program = true;
    EXPECT_EQ(lumo_default_parse_tree_unzip(), -1);
    ASSERT_EQ(program_calls.size(), 1u);
    EXPECT_EQ(program_calls[0].args, (std::vector<std::string>{"-df", compressed_path}));
    EXPECT_FALSE(present(plain_path));
}

} // namespace
