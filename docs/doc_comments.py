#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Doxygen input filter for the public headers (docs/CMakeLists.txt).

The headers' plain C comments are the API's documentation; the headers keep
the plain style of the rest of the code, and this filter lets Doxygen read
each comment as documentation:
- the comments at the head of a file, before its first line of code,
  describe the file: its overview first, then the line naming the sources
  and tests that implement it (the comment that starts with "Code:");
- a comment before declarations describes them: when several declarations
  follow it with no blank line between (a print_X_to_str and its print_X),
  each of them gets it; inside a record, it describes the next field only;
- a comment after a declaration on the same line describes that declaration;
- a comment with a blank line after it (a heading) describes nothing; the
  note of a heading (the lines after "---- Title ----") goes into the file's
  description, under the title;
- the licence line at the head of a file is no documentation.
Line numbers are kept, so Doxygen's warnings point at the header's own lines.
Usage: doc_comments.py HEADER (writes the filtered text to standard output).
"""
import re
import sys

LEADING = re.compile(r'^(\s*)/\*(?![*!])')
HEADING = re.compile(r'^\s*/\*\s*-{2,}\s*(\w.*?)\s*-*\s*$')
LICENCE = re.compile(r'^/\* SPDX-License-Identifier: .*\*/$')
TRAILING = re.compile(r'([;,{]|[^\s/][ \t])([ \t]*)/\*(?![*!<])')


def comment_end(lines, start):
    for i in range(start, len(lines)):
        if '*/' in lines[i]:
            return i
    return len(lines) - 1


def declarations_after(lines, first):
    """The lines where the declarations after a comment end, up to a blank
    line or the next comment outside braces."""
    ends, depth, i = [], 0, first
    while i < len(lines):
        text = lines[i].strip()
        if depth == 0 and (not text or LEADING.match(lines[i])):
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


def comment_lines(lines, start, end):
    """The text of each line of a comment, without its markers; the indent
    after the markers stays (the lines of a list item)."""
    texts = []
    for line in lines[start:end + 1]:
        line = re.sub(r'^\s*/\*+ ?', '', line)
        line = re.sub(r'\s*\*+/.*$', '', line)
        line = re.sub(r'^\s*\*(?!/) ?', '', line)
        texts.append(line.rstrip())
    return texts


def head_comments(lines):
    """The comments at the head of a file, after the licence line and before
    its first line of code, as (first line, last line) pairs."""
    i = 1 if lines and LICENCE.match(lines[0]) else 0
    found = []
    while i < len(lines):
        if not lines[i].strip():
            i += 1
        elif LEADING.match(lines[i]):
            end = comment_end(lines, i)
            found.append((i, end))
            i = end + 1
        else:
            break
    return found


def file_description(lines, head):
    """The file's description from its head comments: (overview paragraphs,
    sources line), each a list of text lines; the sources line is the text of
    the "Code:" comment without that word, empty when there is none."""
    overview, sources = [], []
    for start, end in head:
        texts = comment_lines(lines, start, end)
        if texts and texts[0].startswith('Code:'):
            texts[0] = texts[0][len('Code:'):].strip()
            sources += texts
        else:
            if overview:
                overview.append('')
            overview += texts
    return overview, sources


def main():
    with open(sys.argv[1], encoding='utf-8') as f:
        lines = f.read().split('\n')
    out = list(lines)
    # The head comments become one description of the file, in the lines they
    # held (blank lines between them move to its end, inside the comment):
    # the overview, then the sources and tests as a paragraph of their own.
    head = head_comments(lines)
    if head:
        first, last = head[0][0], head[-1][1]
        overview, sources = file_description(lines, head)
        texts = overview + (['@sources ' + sources[0]] + sources[1:] if sources else [])
        texts += [''] * (last - first + 1 - len(texts))
        block = ['/** ' + texts[0]] + [' * ' + t if t else ' *' for t in texts[1:]]
        block[-1] += ' @file */'
        out[first:last + 1] = block
    i = head[-1][1] + 1 if head else 0
    while i < len(lines):
        m = LEADING.match(lines[i])
        if not m:
            if '/*' in lines[i] and not lines[i].lstrip().startswith('#if'):
                out[i] = TRAILING.sub(r'\1\2/**<', lines[i], count=1)
            i += 1
            continue
        end = comment_end(lines, i)
        indent = m.group(1)
        ends = declarations_after(lines, end + 1)
        if indent:
            # Inside a record a comment describes the one field after it.
            ends = ends[:1]
        if ends:
            out[i] = indent + '/**' + lines[i][m.end():]
            # The declarations after the first share its comment.
            shared = comment_text(lines, i, end)
            for e in ends[1:]:
                out[e] = out[e] + ' /**< ' + shared + ' */'
        else:
            # A heading or a note on its own describes no declaration. A
            # heading with a note ("---- Walks ----" and the rules of the
            # walks) adds the note to the file's description, under the
            # heading's title.
            heading = HEADING.match(lines[i])
            if heading and end > i:
                out[i] = indent + '/** @par ' + heading.group(1)
                out[end] = out[end].replace('*/', '@file */', 1)
        i = end + 1
    sys.stdout.write('\n'.join(out))


if __name__ == '__main__':
    main()
