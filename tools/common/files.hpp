// SPDX-License-Identifier: MIT
// Reading inputs and writing outputs for the tools, with errors as text.
//
// An input is a regular file, a pipe (such as bash's <(...)), or standard
// input named "-"; anything else (a directory, a device such as /dev/zero) is
// refused before it is opened. Each kind of input has an upper bound, so no
// input can take all memory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace lumo::tools {

// The operand that means standard input or standard output.
inline constexpr char standard_stream[] = "-";

struct input_limit {
    std::size_t bytes; // the most an input of this kind may hold
    const char *what;  // "a tree image", for the message
};

// A tree image holds at most LUMO_TREE_MAX_NODES nodes of 1000 bytes.
extern const input_limit image_limit;
// Configurations and tree descriptions: 256 MiB.
extern const input_limit text_limit;

// Which file an input was, so that an output can be refused when it is the input.
struct file_identity {
    bool known = false; // false for standard input
    dev_t device = 0;
    ino_t inode = 0;
};

// `path` as messages name it: "standard input" for "-".
std::string display_name(const std::string &path);

// Why an input could not be read, from the errno value of the failed read,
// as messages show it after the input's name: "is a directory",
// "cannot read: Input/output error".
std::string read_fault(int error);

// Reads the whole input `path` ("-": standard input), at most `limit.bytes`.
// A regular file is read in one read of its known size, and still to its end
// if it grew meanwhile. False with `error` set ("cannot open: ...", "is not a
// regular file or a pipe", "is larger than ...") on failure.
bool read_input(const std::string &path, const input_limit &limit, std::string &contents, std::string &error,
                file_identity *identity = nullptr);

// Writes `size` bytes as the file `path` so that the old file stays whole
// until the new one is: into a temporary file in the same folder, flushed to
// the disk, then renamed over `path` (with the old file's permissions, or
// 0666 less the umask for a new one). A symlink at `path` is replaced, never
// written through. The null device (or a link to it) takes the bytes and keeps
// nothing. Refuses a `path` that is the file `input` names, or another existing
// file that is not a regular file. False with `error` set on failure; the
// target is then untouched.
bool replace_file(const std::string &path, const void *data, std::size_t size, const file_identity &input,
                  std::string &error);

} // namespace lumo::tools
