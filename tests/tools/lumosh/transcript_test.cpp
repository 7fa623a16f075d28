// SPDX-License-Identifier: MIT
// Transcript tests: each case of tests/tools/lumosh/transcripts/*.txt runs lumosh
// on the example tree (as this build made it from examples/switch.tree) with
// its arguments and input, and compares what lumosh printed (standard output
// and standard error as one text) and its exit status with the case's. A
// case:
//
//   === name of the case
//   args: --vsans 1-20          (optional; --tree of the example is added
//                                unless the args name a tree or hold
//                                --no-example, --user tester unless they
//                                name a user, and --serve, so that real
//                                modules serve the commands, unless they
//                                name a tree of their own, a runtime
//                                folder, or hold --no-serve)
//   env: NAME=VALUE             (optional, repeatable: for lumosh and the
//                                lumod it starts)
//   status: 1                   (optional, default 0)
//   file: NAME                  (optional, repeatable: the lines up to the
//   its lines                    next section make the file @TMP@/NAME)
//   input:
//   lines typed, one a line
//   output:
//   what lumosh prints, exactly
//
// A blank line separates a case from the next one.
// In args, env, input and output, @TREE@ stands for that image, @EXAMPLES@
// for the examples folder, @TMP@ for the case's temporary folder and
// @OTHER_UID@ for a user id that is not the one the tests run as; in the
// output, @PID@ for the session id (the process number) where the
// parameter dump shows it.
#include "tools/lumosh/lumosh_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cctype>

namespace {

struct transcript_case {
    std::string file, name, args, input, output;
    std::vector<std::pair<std::string, std::string>> env;
    int status = 0;
    std::vector<std::pair<std::string, std::string>> files; // made in @TMP@ first
};

std::string replace_all(std::string text, const std::string &from, const std::string &to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

std::vector<transcript_case> load_cases()
{
    std::vector<transcript_case> cases;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(lumosh::test::tests_dir() + "/tools/lumosh/transcripts", ec))
        if (e.path().extension() == ".txt")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto &f : files) {
        std::istringstream in(lumosh::test::read_file(f.string()));
        enum { none, input, output, file } section = none;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("=== ", 0) == 0) {
                // One blank line separates a case from the next.
                if (!cases.empty() && cases.back().output.size() >= 2 &&
                    cases.back().output.compare(cases.back().output.size() - 2, 2, "\n\n") == 0)
                    cases.back().output.pop_back();
                cases.push_back({f.filename().string(), line.substr(4), "", "", "", {}, 0, {}});
                section = none;
            } else if (cases.empty()) {
                continue; // the file's own comments
            } else if (section == none && line.rfind("args: ", 0) == 0) {
                cases.back().args = line.substr(6);
            } else if (section == none && line.rfind("env: ", 0) == 0) {
                const std::string setting = line.substr(5);
                const std::size_t eq = setting.find('=');
                cases.back().env.push_back({setting.substr(0, eq), eq == std::string::npos ? "" : setting.substr(eq + 1)});
            } else if (section == none && line.rfind("status: ", 0) == 0) {
                cases.back().status = std::stoi(line.substr(8));
            } else if (section != output && line.rfind("file: ", 0) == 0) {
                cases.back().files.push_back({line.substr(6), ""});
                section = file;
            } else if (section != output && line == "input:") {
                section = input;
            } else if (section != output && line == "output:") {
                section = output;
            } else if (section == file) {
                cases.back().files.back().second += line + "\n";
            } else if (section == input) {
                cases.back().input += line + "\n";
            } else if (section == output) {
                cases.back().output += line + "\n";
            }
        }
    }
    return cases;
}

// The output with the session id of every parameter dump ("Session id: N,")
// written as @PID@.
std::string without_session_ids(std::string text)
{
    const std::string label = "Session id: ";
    for (std::size_t at = 0; (at = text.find(label, at)) != std::string::npos;) {
        at += label.size();
        std::size_t end = at;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (end > at && end < text.size() && text[end] == ',')
            text.replace(at, end - at, "@PID@");
    }
    return text;
}

// Words of an args line; double quotes keep blanks together.
std::vector<std::string> split_args(const std::string &line)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any)
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        words.push_back(word);
    return words;
}

void PrintTo(const transcript_case &c, std::ostream *os) { *os << c.file << ": " << c.name; }

class Transcript : public ::testing::TestWithParam<transcript_case> {};

TEST_P(Transcript, PrintsWhatItShows)
{
    const transcript_case &c = GetParam();
    lumosh::test::temp_dir dir;
    ASSERT_FALSE(dir.path().empty());
    const auto fill = [&](const std::string &text) {
        return replace_all(replace_all(replace_all(replace_all(text, "@TREE@", lumosh::test::example_image()),
                                                   "@EXAMPLES@", lumosh::test::examples_dir()),
                                       "@TMP@", dir.path()),
                           "@OTHER_UID@", std::to_string(::geteuid() + 1));
    };
    for (const auto &[name, contents] : c.files)
        lumosh::test::write_file(dir / name, fill(contents));
    std::vector<std::string> args = split_args(fill(c.args));
    const auto has = [&](const char *option) {
        return std::any_of(args.begin(), args.end(), [&](const std::string &a) {
            return a == option || a.rfind(std::string(option) + "=", 0) == 0;
        });
    };
    const bool own_tree = has("--tree"), example = !own_tree && !has("--no-example");
    if (example)
        args.insert(args.begin(), {"--tree", lumosh::test::example_image()});
    if (example && !has("--runtime-dir") && !has("--no-serve") && !has("--serve"))
        args.insert(args.begin(), "--serve");
    args.erase(std::remove(args.begin(), args.end(), "--no-example"), args.end());
    args.erase(std::remove(args.begin(), args.end(), "--no-serve"), args.end());
    if (!has("--user"))
        args.insert(args.begin(), {"--user", "tester"}); // not the login name of whoever runs the tests
    std::vector<std::pair<std::string, std::string>> env;
    for (const auto &[name, value] : c.env)
        env.push_back({name, fill(value)});
    const lumosh::test::run_result r = lumosh::test::run_lumosh(dir, args, fill(c.input), env);
    const std::string shown = without_session_ids(r.output);
    EXPECT_EQ(shown, fill(c.output)) << "case '" << c.name << "' of " << c.file;
    EXPECT_EQ(r.status, c.status) << "case '" << c.name << "' of " << c.file;
}

std::string case_name(const ::testing::TestParamInfo<transcript_case> &info)
{
    std::string name = info.param.file.substr(0, info.param.file.find('.')) + "_" + info.param.name;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Lumosh, Transcript, ::testing::ValuesIn(load_cases()), case_name);

} // namespace
