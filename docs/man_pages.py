#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The library's manual pages in section 3, made from the public headers'
comments at build time (docs/CMakeLists.txt).

lumoboot(3) is the overview: the main page of the API reference
(docs/mainpage.md), the rules of lumoboot.h, the families, the version and
the example. Each family of the main page's table has a page of its own,
lumoboot-FAMILY(3): the synopsis of its functions, then each header's
overview, notes, records, constants and functions with their comments. Each
function and exported variable also gets a one-line page NAME(3) that leads
to its family's page, so `man 3 lumo_diff` finds it. The comments are read
as docs/doc_comments.py reads them for Doxygen.

Usage: man_pages.py OUTPUT_DIR VERSION MAINPAGE EXAMPLE HEADER...
Writes the pages into OUTPUT_DIR and their names, one a line, to
OUTPUT_DIR/pages.txt. Fails when a header belongs to no family.
"""
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import doc_comments  # noqa: E402

SEE_ALSO_TOOLS = ['lumotool(1)', 'lumosh(1)']


# ---- roff -------------------------------------------------------------------

def roff_escape(text):
    """Text for a roff line: backslashes escaped, a minus sign where a hyphen
    starts a word or number ("-1", "--json"), not inside a word."""
    text = text.replace('\\', '\\e')
    return re.sub(r'(?<![A-Za-z])-', r'\\-', text)


def roff_line(text):
    """A line of text that roff must not take as a request."""
    return '\\&' + text if text[:1] in ('.', "'") else text


def roff_prose(text):
    """Prose: `names` in italics, as manual pages show arguments and names."""
    parts = re.split(r'`([^`]*)`', text)
    out = []
    for n, part in enumerate(parts):
        part = roff_escape(part)
        out.append('\\fI' + part + '\\fP' if n % 2 else part)
    return roff_line(''.join(out))


def roff_bold(line):
    """A line of code in bold (inline fonts: a macro would take its quotes
    as argument marks)."""
    return roff_line('\\fB' + roff_escape(line) + '\\fP') if not line.startswith(' ') \
        else roff_line(roff_escape(line))


def roff_code(lines):
    """Lines of C shown as they are, unfilled."""
    return ['.nf'] + [roff_line(roff_escape(line)) for line in lines] + ['.fi']


def paragraphs(texts):
    """Roff of comment text lines: paragraphs at empty lines, "- " items as
    a list, continuation lines indented under their item."""
    out, para, item = [], [], None

    def flush():
        nonlocal para, item
        if para:
            if item:
                out.extend(['.IP \\(bu 2', roff_prose(' '.join(para))])
            else:
                out.extend(['.PP', roff_prose(' '.join(para))])
        para, item = [], None

    for text in texts:
        stripped = text.strip()
        if not stripped:
            flush()
        elif stripped.startswith('- '):
            flush()
            item, para = True, [stripped[2:]]
        else:
            para.append(stripped)
    flush()
    return out


# ---- headers ----------------------------------------------------------------

PREPROCESSOR_SKIPPED = re.compile(r'^\s*#\s*(ifndef|endif|include|if|ifdef|else|elif)\b')
TRAILING = re.compile(r'^(.*?\S)\s*/\*+\s*(.*?)\s*\*/\s*$')
MACROS = re.compile(r'\b(LUMO_API|LUMO_NOEXCEPT|LUMO_PRINTF_LIKE\([^)]*\))\s*')


def code_and_comment(line):
    """A line of code and its trailing comment (or None)."""
    m = TRAILING.match(line)
    return (m.group(1), m.group(2)) if m else (line.rstrip(), None)


def declaration_text(lines):
    """A function or variable declaration on one line, without the export
    markers, or a macro's #define line; the body of an inline function gives
    way to a semicolon."""
    code = ' '.join(code_and_comment(line)[0].strip() for line in lines)
    if code.startswith('#define'):
        return code.replace('\\ ', '')
    if '{' in code:
        code = code[:code.index('{')].rstrip() + ';'
    code = MACROS.sub('', code)
    return re.sub(r'\s+;', ';', re.sub(r'\s+', ' ', code))


def wrap_declaration(text, width=72):
    """A long declaration broken after commas, continued under the first
    parameter."""
    if len(text) <= width or '(' not in text:
        return [text]
    indent = ' ' * (text.index('(') + 1)
    lines, line = [], ''
    for piece in re.split(r'(?<=,) ', text):
        if line and len(line) + 1 + len(piece) > width:
            lines.append(line)
            line = indent + piece
        else:
            line = line + ' ' + piece if line else piece
    lines.append(line)
    return lines


def declared_name(text):
    """The name a one-line declaration or #define declares."""
    if text.startswith('#define'):
        return re.match(r'#define\s+(\w+)', text).group(1)
    m = re.search(r'(\w+)\s*\(', text)
    if m and not text.startswith('typedef'):
        return m.group(1)
    m = re.search(r'(\w+)\s*(\[[^\]]*\])?\s*;$', text)
    return m.group(1) if m else None


def record_fields(lines):
    """The fields of a record's body: (declaration, description) pairs, the
    description from the field's trailing comment or the comment above it."""
    fields, pending = [], []
    i = 0
    while i < len(lines):
        line = lines[i]
        if doc_comments.LEADING.match(line):
            end = doc_comments.comment_end(lines, i)
            pending = doc_comments.comment_lines(lines, i, end)
            i = end + 1
            continue
        code, comment = code_and_comment(line)
        code = code.strip()
        if code:
            text = comment if comment else ' '.join(t.strip() for t in pending)
            fields.append((code.rstrip(';'), text))
        pending = []
        i += 1
    return fields


class Header:
    """The documentation of one header, in the order it comes."""

    def __init__(self, path, name):
        with open(path, encoding='utf-8') as f:
            lines = f.read().split('\n')
        self.name = name
        head = doc_comments.head_comments(lines)
        self.overview, self.sources = doc_comments.file_description(lines, head)
        self.blocks = []      # ('note', title, texts) or ('item', texts, declaration lines)
        self.functions = []   # one-line declarations of the functions and variables
        i = head[-1][1] + 1 if head else 0
        while i < len(lines):
            line = lines[i]
            if doc_comments.LEADING.match(line):
                end = doc_comments.comment_end(lines, i)
                texts = doc_comments.comment_lines(lines, i, end)
                ends = doc_comments.declarations_after(lines, end + 1)
                if ends:
                    self.add_item(texts, lines[end + 1:ends[-1] + 1])
                    i = ends[-1] + 1
                    continue
                heading = doc_comments.HEADING.match(line)
                if heading:
                    self.blocks.append(('note', heading.group(1), texts[1:]))
                i = end + 1
                continue
            code, comment = code_and_comment(line)
            if comment and not PREPROCESSOR_SKIPPED.match(code) and '/*' not in code:
                self.add_item([comment], [code])
            i += 1

    def add_item(self, texts, declaration):
        self.blocks.append(('item', texts, declaration))
        for text in self.split(declaration):
            if not text.startswith(('#', 'typedef', 'struct', 'enum')) and declared_name(text):
                self.functions.append(text)

    @staticmethod
    def split(declaration):
        """The declarations of an item's lines, each as one text: records and
        enumerations whole, the rest one declaration each."""
        found, current, depth = [], [], 0
        for line in declaration:
            code = code_and_comment(line)[0].strip()
            if not code or PREPROCESSOR_SKIPPED.match(code):
                continue
            current.append(line)
            if not code.startswith('#'):
                depth += code.count('{') - code.count('}')
            if depth == 0 and (code.endswith(';') or code.endswith('}') or
                               (code.startswith('#define') and not code.endswith('\\'))):
                text = declaration_text(current)
                if current[0].lstrip().startswith(('typedef', 'struct', 'enum')) and '{' in code + ''.join(current):
                    text = ' '.join(current[0].split())
                found.append(text)
                current = []
        # A macro defined in several ways (for C and for C++) shows its name.
        names = [declared_name(t) for t in found if t.startswith('#define')]
        shown = []
        for text in found:
            if text.startswith('#define') and names.count(declared_name(text)) > 1:
                text = re.match(r'#define\s+\w+(\([^)]*\))?', text).group(0)
                if text in shown:
                    continue
            shown.append(text)
        return shown


def render_item(texts, declaration):
    """An item: its declarations, then its comment and, for a record, its
    fields."""
    out = ['.PP']
    first = declaration[0].lstrip() if declaration else ''
    if first.startswith(('typedef struct', 'struct', 'enum', 'typedef enum')) and '{' in ''.join(declaration):
        body_start = next(n for n, line in enumerate(declaration) if '{' in line)
        body_end = max(n for n, line in enumerate(declaration) if '}' in line)
        # The record's code without its comments, which the list below shows.
        shown, in_comment = [], False
        for line in declaration[:body_end + 1]:
            if in_comment or doc_comments.LEADING.match(line):
                in_comment = '*/' not in line
                continue
            shown.append(code_and_comment(line)[0])
        out += roff_code(shown)
        out += paragraphs(texts)
        if not first.startswith(('enum', 'typedef enum')):
            for field, text in record_fields(declaration[body_start + 1:body_end]):
                out += ['.TP', '.B ' + roff_escape(field), roff_prose(text)]
        return out
    shown = []
    for text in Header.split(declaration):
        shown += wrap_declaration(text)
    if shown:
        out += ['.nf'] + [roff_bold(line) for line in shown] + ['.fi']
    out += ['.RS 4'] + paragraphs(texts) + ['.RE']
    return out


# ---- the main page ------------------------------------------------------------

def read_mainpage(path):
    """The main page: its families (name, headers, page, what) and its text
    sections (title, lines) other than the families and the example."""
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    families, sections, title, body = [], [], None, []
    for n, line in enumerate(lines):
        if n + 1 < len(lines) and re.match(r'^(-+|=+)$', lines[n + 1]) and line.strip():
            if title is not None:
                sections.append((title, body))
            title, body = line.split(' {#')[0].strip(), []
            continue
        if re.match(r'^(-+|=+)$', line) or line.startswith('<!--'):
            continue
        if line.startswith('|'):
            cells = [c.strip() for c in line.strip().strip('|').split('|')]
            page = re.match(r'`([\w-]+)\(3\)`', cells[2]) if len(cells) == 4 else None
            if page:
                headers = re.findall(r'@ref\s+([\w.]+)', cells[1])
                families.append((cells[0], headers, page.group(1), cells[3]))
            continue
        body.append(line)
    if title is not None:
        sections.append((title, body))
    return families, sections


def markdown_roff(lines):
    """The roff of the main page's plain Markdown: paragraphs, numbered lists
    and indented code; Doxygen commands (the example) are left out."""
    out, para, numbered, code = [], [], None, []

    def flush():
        nonlocal para, numbered
        if para:
            text = re.sub(r'@ref\s+', '', ' '.join(para))
            out.extend(['.IP %s 4' % numbered if numbered else '.PP', roff_prose(text)])
        para, numbered = [], None

    for line in lines + ['']:
        if line.startswith('@'):
            continue
        if line.startswith('    ') and not para:
            code.append(line[4:])
            continue
        if code:
            out.extend(['.PP', '.RS 4'] + roff_code(code) + ['.RE'])
            code = []
        m = re.match(r'^(\d+)\.\s+(.*)$', line)
        if m:
            flush()
            numbered, para = m.group(1) + '.', [m.group(2)]
        elif not line.strip():
            flush()
        else:
            para.append(line.strip())
    return out


def example_lines(path):
    """The example program without its head comments."""
    with open(path, encoding='utf-8') as f:
        lines = f.read().rstrip('\n').split('\n')
    head = doc_comments.head_comments(lines)
    start = head[-1][1] + 1 if head else 0
    return lines[start:]


# ---- pages -------------------------------------------------------------------

def page_head(name, description, version):
    return ['.\\" SPDX-License-Identifier: MIT',
            '.\\" Made by docs/man_pages.py from the headers\' comments; do not edit.',
            '.TH %s 3 "" "liblumoboot %s" "liblumoboot manual"' % (name.upper(), version),
            # Names and code read better unhyphenated and ragged right.
            '.nh', '.ad l',
            '.SH NAME', '%s \\- %s' % (name, roff_escape(description))]


def synopsis(headers):
    out = ['.SH SYNOPSIS', '.nf', '.B #include <lumoboot.h>']
    for header in headers:
        if header.functions:
            out += ['.PP', '.RI "/* " %s " */"' % header.name]
            for text in header.functions:
                out += [roff_bold(line) for line in wrap_declaration(text)]
    out += ['.fi', '.PP',
            'Link with \\fB\\-llumoboot\\fP: \\fBcc prog.c $(pkg\\-config \\-\\-cflags \\-\\-libs lumoboot)\\fP.']
    return out


def header_section(header):
    out = ['.SS %s' % header.name] + paragraphs(header.overview)
    for block in header.blocks:
        if block[0] == 'note':
            _, title, texts = block
            out += ['.PP', '.I ' + roff_escape(title)] + paragraphs(texts)
        else:
            out += render_item(block[1], block[2])
    return out


def see_also(own, families):
    pages = ['lumoboot(3)'] + ['%s(3)' % f[2] for f in families if f[2] != 'lumoboot'] + SEE_ALSO_TOOLS
    pages = [p for p in pages if p != own + '(3)']
    # \% keeps a page's name whole at the end of a line.
    return ['.SH SEE ALSO', ',\n'.join('.BR \\%%%s (%s)' % (p[:-3].replace('-', '\\-'), p[-2]) for p in pages)]


def family_page(family, headers, families, version):
    name, _, page, what = family
    out = page_head(page, 'liblumoboot: ' + name, version)
    out += synopsis(headers)
    out += ['.SH DESCRIPTION']
    for header in headers:
        out += header_section(header)
    out += see_also(page, families)
    return out


def overview_page(families, sections, top, headers, example, version):
    out = page_head('lumoboot', 'support library of the switch command-line shell and its serving processes', version)
    out += synopsis(headers)
    out += ['.SH DESCRIPTION']
    out += markdown_roff(sections[0][1])
    # lumoboot.h's first paragraph names the library, as the text above does.
    rules = top.overview[top.overview.index('') + 1:] if '' in top.overview else top.overview
    out += ['.SS Rules every family shares'] + paragraphs(rules)
    out += ['.SH FAMILIES']
    for name, names, page, what in families:
        if page != 'lumoboot':
            out += ['.TP', '.BR %s (3)' % page, roff_prose('%s (%s): %s.' % (name, ', '.join(names), what))]
    for title, body in sections[1:]:
        if title.lower() in ('families', 'a short example'):
            continue
        out += ['.SH ' + roff_escape(title.upper())] + markdown_roff(body)
    out += ['.SH VERSION'] + sum((header_section(h) for h in headers), [])
    out += ['.SH EXAMPLE', 'Capture, an access question and a formatter (\\fIexamples/api_tour.c\\fP):',
            '.PP', '.RS 4'] + roff_code(example) + ['.RE']
    out += see_also('lumoboot', families)
    return out


def stub(page):
    """The page of a name: it leads to its family's page."""
    return ['.so man3/%s.3' % page]


def main():
    out_dir, version, mainpage, example = sys.argv[1:5]
    paths = {os.path.basename(p): p for p in sys.argv[5:]}
    families, sections = read_mainpage(mainpage)
    mapped = {h for f in families for h in f[1]} | {'lumoboot.h'}
    unmapped = sorted(set(paths) - mapped)
    if unmapped:
        sys.exit('man_pages.py: no family in %s for %s' % (mainpage, ', '.join(unmapped)))
    missing = sorted(mapped - set(paths))
    if missing:
        sys.exit('man_pages.py: %s names headers that were not given: %s' % (mainpage, ', '.join(missing)))

    pages = {}
    functions = {}
    for family in families:
        headers = [Header(paths[h], h) for h in family[1]]
        if family[2] == 'lumoboot':
            top = Header(paths['lumoboot.h'], 'lumoboot.h')
            pages['lumoboot'] = overview_page(families, sections, top, headers,
                                              example_lines(example), version)
        else:
            pages[family[2]] = family_page(family, headers, families, version)
        for header in headers:
            for text in header.functions:
                functions.setdefault(declared_name(text), family[2])
    for name, page in sorted(functions.items()):
        if name not in pages:
            pages[name] = stub(page)

    os.makedirs(out_dir, exist_ok=True)
    # Pages of names that are gone go too.
    for old in os.listdir(out_dir):
        if old.endswith('.3'):
            os.remove(os.path.join(out_dir, old))
    for name, lines in pages.items():
        with open(os.path.join(out_dir, name + '.3'), 'w', encoding='utf-8') as f:
            f.write('\n'.join(lines) + '\n')
    with open(os.path.join(out_dir, 'pages.txt'), 'w', encoding='utf-8') as f:
        f.write(''.join(name + '.3\n' for name in sorted(pages)))


if __name__ == '__main__':
    main()
