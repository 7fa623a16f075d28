#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Doxygen input filter for the public headers (docs/CMakeLists.txt).

The headers' plain C comments are the API's documentation; the headers keep
the plain style of the rest of the code, and this filter lets Doxygen read
each comment as documentation:
- the first comment of a file describes the file;
- a comment before declarations describes them: when several declarations
  follow it with no blank line between (a print_X_to_str and its print_X),
  each of them gets it;
- a comment after a declaration on the same line describes that declaration;
- a comment with a blank line after it (a heading) describes nothing;
- the licence line at the head of a file is no documentation.
Line numbers are kept, so Doxygen's warnings point at the header's own lines.
Usage: doc_comments.py HEADER (writes the filtered text to standard output).
"""
import re
import sys

LEADING = re.compile(r'^(\s*)/\*(?![*!])')
LICENCE = re.compile(r'^/\* SPDX-License-Identifier: .*\*/$')
TRAILING = re.compile(r'([;,{]|[^\s/][ \t])([ \t]*)/\*(?![*!<])')


def comment_end(lines, start):
    for i in range(start, len(lines)):
        if '*/' in lines[i]:
            return i
    return len(lines) - 1


def declarations_after(lines, first):
    """The lines where the declarations after a comment end, up to a blank
    line or the next comment."""
    ends, depth, i = [], 0, first
    while i < len(lines):
        text = lines[i].strip()
        if not text or (depth == 0 and LEADING.match(lines[i])):
            break
        if text.startswith('#'):
            if text.startswith('#define'):
                ends.append(i)
        else:
            code = re.sub(r'/\*.*?\*/', '', text)
            before = depth
            depth += code.count('{') - code.count('}')
            if depth == 0 and (code.endswith(';') or (before > 0 and code.endswith('}'))):
                ends.append(i)
        i += 1
    return ends


def comment_text(lines, start, end):
    """The words of a comment on one line."""
    words = []
    for line in lines[start:end + 1]:
        line = line.strip()
        line = re.sub(r'^/\*+', '', line)
        line = re.sub(r'\*+/.*$', '', line)
        line = re.sub(r'^\*(?!/)', '', line)
        words.append(line.strip())
    return ' '.join(w for w in words if w)


def main():
    with open(sys.argv[1], encoding='utf-8') as f:
        lines = f.read().split('\n')
    out = list(lines)
    # The file's description is its first comment after the licence line.
    i = file_start = 1 if lines and LICENCE.match(lines[0]) else 0
    first_comment = True
    while i < len(lines):
        m = LEADING.match(lines[i])
        if not m:
            if '/*' in lines[i] and not lines[i].lstrip().startswith('#if'):
                out[i] = TRAILING.sub(r'\1\2/**<', lines[i], count=1)
            i += 1
            continue
        end = comment_end(lines, i)
        indent = m.group(1)
        if first_comment and i == file_start:
            # Doxygen's @file must stand alone on its line: it goes at the end.
            out[i] = LEADING.sub(r'\1/**', lines[i], count=1)
            out[end] = out[end].replace('*/', '@file */', 1) if end != i else out[end]
            if end == i:
                out[i] = out[i].replace('*/', '\n@file */', 1)
        else:
            ends = declarations_after(lines, end + 1)
            if not ends:
                # A heading or a note on its own describes no declaration.
                first_comment = False
                i = end + 1
                continue
            out[i] = indent + '/**' + lines[i][m.end():]
            # The declarations after the first share its comment.
            shared = comment_text(lines, i, end)
            for e in ends[1:]:
                out[e] = out[e] + ' /**< ' + shared + ' */'
        first_comment = False
        i = end + 1
    sys.stdout.write('\n'.join(out))


if __name__ == '__main__':
    main()
