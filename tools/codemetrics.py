#!/usr/bin/env python3
"""Code shape figures for the game's sources.

  tools/codemetrics.py functions [--top N] [DIR...]   the longest functions: lines and decision points
  tools/codemetrics.py includes [--check] [--root TREE] [DIR...]
                                                      includes between folders, their cycles and the
                                                      directions CONVENTIONS.md forbids
  tools/codemetrics.py components [--check] [--root TREE] [DIR...]
                                                      the components each folder declares; with --check,
                                                      any declared in content/

Decision points are the places a function branches: if, for, while, case, catch, &&, || and ?:.
A function's lines run from the line its name stands on to its closing brace; lambdas count toward the
function that holds them. The reader is a tokeniser, not a compiler: it strips comments, strings and
preprocessor lines, then reads the braces.

`includes --check` exits 1 when one folder includes another against the allowed direction or folders
include each other in a cycle; the test suite runs it. `components --check` exits 1 when a file under
content/ declares a component: content/ builds scenes and sets their components' fields, and every component
lives in engine/ or game/ (CONVENTIONS.md, "Where a component lives"); the test suite runs it too.
"""

import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PRODUCT_DIRS = ["app", "engine", "game", "content"]
SOURCE_ENDINGS = (".cpp", ".h", ".hpp", ".cc")

CONTROL_WORDS = {"if", "for", "while", "switch", "catch", "do", "else", "return", "sizeof", "alignof",
                 "decltype", "static_assert", "noexcept", "requires"}
SCOPE_WORDS = re.compile(r"\b(namespace|class|struct|union|enum)\b")
DECISION = re.compile(r"\b(if|for|while|case|catch)\b|&&|\|\||\?")


def source_files(dirs):
    for top in dirs:
        base = os.path.join(ROOT, top)
        for folder, _, names in os.walk(base):
            for name in sorted(names):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.join(folder, name)


def strip_code(text):
    """Blanks comments, string and character literals and preprocessor lines, keeping line breaks."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # Preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if c == "\n":
            out.append(c)
            at_line_start = True
            i += 1
            continue
        if c in " \t":
            out.append(c)
            i += 1
            continue
        at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        raw = re.match(r'R"([^()\\ ]{0,16})\(', text[i:i + 20])
        if raw:
            close = ")" + raw.group(1) + '"'
            end = text.find(close, i + len(raw.group(0)))
            end = n if end < 0 else end + len(close)
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
            continue
        if c in "\"'":
            # A digit separator (1'000) is not a character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def function_name(header):
    """The qualified name of a function whose header (text before its body's brace) this is, or None."""
    header = header.strip()
    if not header or "(" not in header:
        return None
    if SCOPE_WORDS.search(header.split("(")[0]):
        return None
    # The name stands before the first parenthesis that is not inside a template argument list.
    depth = 0
    for k, ch in enumerate(header):
        if ch == "<":
            depth += 1
        elif ch == ">" and depth:
            depth -= 1
        elif ch == "(" and depth == 0:
            before = header[:k].rstrip()
            m = re.search(r"((?:[A-Za-z_~][\w]*(?:<[^()]*?>)?::)*(?:operator\s*\S+?|~?[A-Za-z_]\w*))$", before)
            if not m:
                return None
            name = m.group(1)
            last = name.split("::")[-1]
            if last in CONTROL_WORDS:
                return None
            # An object initialised with braces after a call, or an assignment of a lambda, is not a definition.
            if re.search(r"=\s*$", before[: m.start()]) or "=" in before[: m.start()].split("operator")[0]:
                if not before.strip().startswith("operator") and "operator" not in name:
                    return None
            return re.sub(r"\s+", "", name)
    return None


def functions_in(path):
    text = open(path, encoding="utf-8", errors="replace").read()
    code = strip_code(text)
    results = []
    stack = []  # entries: ("scope" | "func" | "block", start_index, name)
    header_start = 0
    i, n = 0, len(code)
    line_starts = [0]
    for k, ch in enumerate(code):
        if ch == "\n":
            line_starts.append(k + 1)

    def line_of(index):
        lo, hi = 0, len(line_starts) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if line_starts[mid] <= index:
                lo = mid
            else:
                hi = mid - 1
        return lo + 1

    while i < n:
        ch = code[i]
        in_function = any(kind == "func" for kind, _, _ in stack)
        if ch == "{":
            if in_function:
                stack.append(("block", i, None))
            else:
                header = code[header_start:i]
                name = function_name(header)
                if name is None:
                    stack.append(("scope", i, None))
                else:
                    first = header_start + (len(header) - len(header.lstrip()))
                    stack.append(("func", first, name))
            header_start = i + 1
        elif ch == "}":
            if stack:
                kind, start, name = stack.pop()
                if kind == "func":
                    body = code[start:i + 1]
                    body = body[body.find("{"):]
                    results.append({
                        "file": os.path.relpath(path, ROOT),
                        "name": name,
                        "line": line_of(start),
                        "lines": line_of(i) - line_of(start) + 1,
                        "decisions": len(DECISION.findall(body)),
                    })
            header_start = i + 1
        elif ch == ";" and not in_function:
            header_start = i + 1
        elif ch == ":" and not in_function:
            # Access labels (public:) end a header; a constructor's initialiser list does not.
            if re.search(r"\b(public|private|protected)\s*$", code[header_start:i]):
                header_start = i + 1
        i += 1
    return results


def cmd_functions(args):
    dirs = args.dirs or PRODUCT_DIRS
    found = []
    for path in source_files(dirs):
        found.extend(functions_in(path))
    found.sort(key=lambda f: (-f["lines"], -f["decisions"], f["file"], f["line"]))
    print(f"{'lines':>5} {'decisions':>9}  function")
    for f in found[: args.top]:
        print(f"{f['lines']:>5} {f['decisions']:>9}  {f['name']}  ({f['file']}:{f['line']})")
    return 0


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)

# Which top-level folders a top-level folder may include (itself always).
ALLOWED = {
    "engine": {"engine"},
    "game": {"engine", "game"},
    "content": {"engine", "game", "content"},
    # The executable also takes the test rider (tools/bot), which only a scenario switches on.
    "app": {"engine", "game", "content", "app", "tools"},
    "tools": {"engine", "game", "content", "tools"},
}


def folder_of(rel):
    """The folder a file belongs to: the directory it stands in (engine/physics, game/ads, content)."""
    return os.path.dirname(rel) or rel


def include_graph(dirs):
    edges = {}
    for path in source_files(dirs):
        rel = os.path.relpath(path, ROOT).replace(os.sep, "/")
        src = folder_of(rel)
        text = open(path, encoding="utf-8", errors="replace").read()
        for inc in INCLUDE.findall(text):
            target = inc
            if not os.path.exists(os.path.join(ROOT, target)):
                local = os.path.normpath(os.path.join(os.path.dirname(rel), inc)).replace(os.sep, "/")
                if os.path.exists(os.path.join(ROOT, local)):
                    target = local
                else:
                    continue
            dst = folder_of(target)
            if dst != src:
                edges.setdefault(src, {}).setdefault(dst, []).append(f"{rel} -> {target}")
    return edges


def cycles(edges):
    """Strongly connected groups of more than one folder (Tarjan)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = [0]
    nodes = sorted(set(edges) | {d for targets in edges.values() for d in targets})

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, {})):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in nodes:
        if v not in index:
            visit(v)
    return groups


def cmd_includes(args):
    global ROOT
    if args.root:
        ROOT = os.path.abspath(args.root)
    dirs = args.dirs or [d for d in PRODUCT_DIRS + ["tools"] if os.path.isdir(os.path.join(ROOT, d))]
    edges = include_graph(dirs)
    bad = []
    for src, targets in sorted(edges.items()):
        top = src.split("/")[0]
        for dst, where in sorted(targets.items()):
            if dst.split("/")[0] not in ALLOWED.get(top, {top}):
                bad.append(f"forbidden direction {src} -> {dst}: {where[0]}")
    groups = cycles(edges)
    if not args.check:
        for src, targets in sorted(edges.items()):
            print(f"{src} -> {', '.join(sorted(targets))}")
    for group in groups:
        members = set(group)
        print(f"cycle: {' <-> '.join(group)}")
        for src in group:
            for dst in sorted(edges.get(src, {})):
                if dst in members:
                    print(f"    {edges[src][dst][0]}")
    for line in bad:
        print(line)
    print(f"{len(groups)} cycle(s) between folders, {len(bad)} forbidden direction(s)")
    return 1 if args.check and (groups or bad) else 0


# A component: a class deriving from the engine's Component or Behaviour<T> (inside namespace fw or not).
COMPONENT = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*(?:public\s+)?"
                       r"(?:fw::)?(?:Behaviour\s*<|Component\b)")


def cmd_components(args):
    global ROOT
    if args.root:
        ROOT = os.path.abspath(args.root)
    dirs = args.dirs or [d for d in PRODUCT_DIRS if os.path.isdir(os.path.join(ROOT, d))]
    found = {}
    for path in source_files(dirs):
        rel = os.path.relpath(path, ROOT).replace(os.sep, "/")
        text = strip_code(open(path, encoding="utf-8", errors="replace").read())
        for m in COMPONENT.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            found.setdefault(folder_of(rel), []).append(f"{m.group(1)} ({rel}:{line})")
    misplaced = 0
    for folder, names in sorted(found.items()):
        wrong = folder.split("/")[0] == "content"
        misplaced += len(names) if wrong else 0
        if wrong or not args.check:
            print(f"{folder}{' (no components belong here)' if wrong else ''}: {len(names)}")
            for name in names:
                print(f"    {name}")
    print(f"{sum(len(n) for n in found.values())} component(s), {misplaced} in content/")
    return 1 if args.check and misplaced else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    f = sub.add_parser("functions")
    f.add_argument("--top", type=int, default=15)
    f.add_argument("dirs", nargs="*")
    inc = sub.add_parser("includes")
    inc.add_argument("--check", action="store_true")
    inc.add_argument("--root", help="the tree to read (default: this checkout)")
    inc.add_argument("dirs", nargs="*")
    comp = sub.add_parser("components")
    comp.add_argument("--check", action="store_true")
    comp.add_argument("--root", help="the tree to read (default: this checkout)")
    comp.add_argument("dirs", nargs="*")
    args = parser.parse_args()
    commands = {"functions": cmd_functions, "includes": cmd_includes, "components": cmd_components}
    return commands[args.command](args)


if __name__ == "__main__":
    sys.exit(main())
