#!/usr/bin/env python3
"""Holds every #include of src/ to the link graph of the build.

Each file of src/ belongs to the target whose folder holds it (a library's detail/
subfolder is part of that library). A quoted include may name a file of the same
target, or a public header of a target it links, directly or through the targets those
link. A header in another target's detail/ folder is refused even when that target is
linked: it is private to it. A curses header is included only where curses is linked.

The graph is the one the build wrote (cmake/BeltrixLayering.cmake), read from the
targets of src/CMakeLists.txt, so the links declared there are the only rule.
Prints one line a fault, FILE:LINE: what and which rule, and exits 1 when there is one.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CURSES_HEADERS = {"curses.h", "ncurses.h", "ncursesw/curses.h", "ncursesw/ncurses.h", "term.h"}
CURSES_TARGET = "PkgConfig::NCURSESW"


def read_graph(path):
    """Target -> (folders, direct links), from the file the build wrote."""
    targets = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, dirs, deps = (line.split("\t") + ["", ""])[:3]
            targets[name] = (dirs.split(), deps.split())
    return targets


def closure(targets, name):
    """Everything a target links, directly or through what it links (all PUBLIC)."""
    seen, todo = set(), [name]
    while todo:
        for dep in targets.get(todo.pop(), ((), ()))[1]:
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def owner_folder(rel):
    """The folder of a file as the graph names it: detail/ belongs to its parent."""
    folder = os.path.dirname(rel)
    if folder == "detail" or folder.endswith("/detail"):
        folder = os.path.dirname(folder)
    return folder or "."


def is_private(rel):
    return "detail" in rel.split("/")[:-1]


def main():
    args = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    args.add_argument("--src", required=True, help="the src/ folder")
    args.add_argument("--graph", required=True, help="the link graph the build wrote")
    opts = args.parse_args()

    targets = read_graph(opts.graph)
    by_folder = {}
    for name, (dirs, _) in targets.items():
        for d in dirs:
            by_folder[d] = name
    reach = {name: closure(targets, name) for name in targets}

    def folder_of(name):
        dirs = targets[name][0]
        return dirs[0] if dirs else name

    faults = []
    files = []
    for root, _, names in os.walk(opts.src):
        for n in names:
            if n.endswith((".h", ".cpp")):
                files.append(os.path.relpath(os.path.join(root, n), opts.src))
    files.sort()

    for rel in files:
        here = by_folder.get(owner_folder(rel))
        if here is None:
            faults.append(f"src/{rel}:1: in folder {owner_folder(rel)}/, which no target of "
                          "src/CMakeLists.txt builds")
            continue
        allowed = reach[here]
        with open(os.path.join(opts.src, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, name = m.groups()
                where = f"src/{rel}:{number}"
                if kind == "<":
                    if name in CURSES_HEADERS and CURSES_TARGET not in allowed:
                        faults.append(f"{where}: includes <{name}>, but {folder_of(here)}/ "
                                      "does not link curses")
                    continue
                own_dir = os.path.normpath(os.path.join(os.path.dirname(rel), name))
                if os.path.isfile(os.path.join(opts.src, own_dir)):
                    target_rel = own_dir
                elif os.path.isfile(os.path.join(opts.src, name)):
                    target_rel = os.path.normpath(name)
                else:
                    faults.append(f"{where}: includes \"{name}\", which is no file under src/")
                    continue
                there = by_folder.get(owner_folder(target_rel))
                if there is None or there == here:
                    continue
                if there not in allowed:
                    faults.append(f"{where}: includes \"{name}\" of {folder_of(there)}/, but "
                                  f"{here} ({folder_of(here)}/) does not link {there}")
                elif is_private(target_rel):
                    faults.append(f"{where}: includes \"{name}\", a private header of "
                                  f"{folder_of(there)}/ (detail/ is for that library alone)")

    for fault in faults:
        print(fault)
    print(f"{len(files)} files of src/ read, faults: {len(faults)}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
