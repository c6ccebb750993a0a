#!/usr/bin/python3
"""Checks that every folder of the tree includes only headers of folders it may use.

Each folder that holds C++ sources has a file DEPS that lists, one a line, the folders (named
from the top of the tree) whose headers its files may include; its own headers are always
allowed, and "#" starts a comment. A folder without a DEPS file belongs to the nearest folder
above it that has one: device_simulator/include belongs to device_simulator. A listed folder
allows the headers in it and in its subfolders, up to the next folder with a DEPS file of its
own: "common" allows common/prompter.h but not common/ui/qt_prompter.h, and "ftp_client/include"
allows the FTP library's public header but none of its private ones.

An include is found as the compiler finds it: beside the including file (quoted form only),
from the top of the tree, else as the one header of the tree whose path ends with it (as a
library's include folder offers it). What none of these finds is a system or generated header.

Usage: check-includes.py [TREE]   (TREE defaults to the folder above this script)
Prints one line per include that breaks a rule, naming the file, the line and the DEPS file.
Exit status: 0 when every include is allowed, 1 otherwise.
"""

import os
import re
import sys
from pathlib import PurePosixPath

RULES_FILE = "DEPS"
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c"}
INCLUDE = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]')


def is_build_tree(relative_dir, names):
    """Build trees inside the source tree hold generated sources, not ours."""
    top = relative_dir.split("/", 1)[0]
    return top == "build" or top.startswith("build-") or "CMakeCache.txt" in names


def scan(root):
    """The source files and the folders with a DEPS file, as paths relative to `root`."""
    sources, ruled_folders = [], set()
    for folder, subfolders, names in os.walk(root):
        relative_dir = os.path.relpath(folder, root).replace(os.sep, "/")
        relative_dir = "" if relative_dir == "." else relative_dir
        if relative_dir and is_build_tree(relative_dir, names):
            subfolders[:] = []
            continue
        subfolders[:] = sorted(name for name in subfolders if not name.startswith("."))
        if RULES_FILE in names:
            ruled_folders.add(relative_dir)
        for name in sorted(names):
            if os.path.splitext(name)[1] in SOURCE_SUFFIXES:
                sources.append(f"{relative_dir}/{name}" if relative_dir else name)
    return sources, ruled_folders


def owner(path, ruled_folders):
    """The folder whose DEPS file governs `path`, or None."""
    for parent in [PurePosixPath(path), *PurePosixPath(path).parents]:
        folder = str(parent) if str(parent) != "." else ""
        if folder in ruled_folders:
            return folder
    return None


def read_rules(root, folder, problems):
    """The folders that `folder`'s DEPS file lists, each with its line number."""
    rules_path = f"{folder}/{RULES_FILE}" if folder else RULES_FILE
    listed = []
    with open(os.path.join(root, rules_path), encoding="utf-8") as rules:
        for number, line in enumerate(rules, start=1):
            entry = line.split("#", 1)[0].strip().strip("/")
            if not entry:
                continue
            if not os.path.isdir(os.path.join(root, entry)):
                problems.append(f"{rules_path}:{number}: there is no folder {entry}")
                continue
            listed.append(entry)
    return rules_path, listed


def resolve(include, quoted, including_file, headers, by_name):
    """The tree's file that `include` names, relative to the top, or None; or why it is unclear."""
    candidates = []
    if quoted:
        beside = os.path.normpath(os.path.join(os.path.dirname(including_file), include))
        candidates.append(beside.replace(os.sep, "/"))
    candidates.append(os.path.normpath(include).replace(os.sep, "/"))
    for candidate in candidates:
        if candidate in headers:
            return candidate, None
    by_suffix = [h for h in by_name.get(os.path.basename(include), []) if h.endswith("/" + include)]
    if len(by_suffix) == 1:
        return by_suffix[0], None
    if len(by_suffix) > 1:
        return None, f'"{include}" could be any of {", ".join(by_suffix)}: name it from the top'
    return None, None


def allowed(header, folder, listed, ruled_folders):
    header_owner = owner(header, ruled_folders)
    if header_owner == folder:
        return True
    return any(
        (header == entry or header.startswith(entry + "/"))
        and header_owner == owner(entry, ruled_folders)
        for entry in listed
    )


def check(root):
    """The lines that describe each broken rule, in file order."""
    sources, ruled_folders = scan(root)
    headers = set(sources)
    by_name = {}
    for header in sources:
        by_name.setdefault(os.path.basename(header), []).append(header)
    problems, rules = [], {}
    for folder in sorted(ruled_folders):
        rules[folder] = read_rules(root, folder, problems)
    unruled = set()
    for source in sources:
        folder = owner(source, ruled_folders)
        if folder is None:
            source_dir = str(PurePosixPath(source).parent)
            if source_dir not in unruled:
                unruled.add(source_dir)
                problems.append(
                    f"{source}: no {RULES_FILE} file in {source_dir} or above it says what it "
                    "may include")
            continue
        rules_path, listed = rules[folder]
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, start=1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                header, ambiguity = resolve(match.group(2), match.group(1) == '"', source,
                                            headers, by_name)
                if ambiguity:
                    problems.append(f"{source}:{number}: {ambiguity}")
                elif header and not allowed(header, folder, listed, ruled_folders):
                    header_owner = owner(header, ruled_folders) or "a folder without rules"
                    problems.append(
                        f'{source}:{number}: includes "{match.group(2)}" of {header_owner}, '
                        f"which {rules_path} does not list")
    return problems


def main(arguments):
    if len(arguments) > 1:
        print("usage: check-includes.py [TREE]", file=sys.stderr)
        return 2
    root = arguments[0] if arguments else os.path.join(os.path.dirname(__file__), "..")
    problems = check(os.path.abspath(root))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
