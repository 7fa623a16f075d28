// SPDX-License-Identifier: MIT
// Replays inputs through a fuzz target without libFuzzer, so the corpus runs
// in the ordinary build (with g++, under the sanitizers in their build) and
// under the cross target's emulator.
//
//   fuzz_NAME PATH...   each PATH a file or a folder of files (not recursive)
//
// Every input is handed over in a heap block of exactly its size, so a read
// past its end is caught by AddressSanitizer. Exits 0 when every input ran;
// a finding aborts. Finding no input at all is a failure too, so a wrong
// corpus path cannot pass silently.
#include "fuzz_support.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

bool replay(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t size = bytes.size();
    const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(data.get(), bytes.data(), size);
    std::fprintf(stderr, "replay %s (%zu bytes)\n", file.c_str(), size);
    LLVMFuzzerTestOneInput(data.get(), size);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path p(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) {
            for (const auto &entry : std::filesystem::directory_iterator(p, ec))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.push_back(p);
        }
        if (ec) {
            std::fprintf(stderr, "cannot list %s: %s\n", argv[i], ec.message().c_str());
            return 1;
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no input to replay\n");
        return 1;
    }
    for (const auto &f : files)
        if (!replay(f))
            return 1;
    std::fprintf(stderr, "replayed %zu inputs\n", files.size());
    return 0;
}
