#!/usr/bin/env python3
"""Checks the processor's layers: scripts/check_layers.py [--root DIR] [--libraries FILE]

The folders of processor/ form layers, lowest first (LAYERS below). A file may include files
of its own layer and of lower ones; an include of a higher layer is reported with its edge:
    processor/utils/x.h:7: utils -> order0 (order0/y.h)
Includes are resolved as the compiler does: a quoted one from the including file's folder,
then from processor/ (the include path of the processor's libraries); one in angle brackets
from processor/ only. Relative names ("../server/x.h") count by the folder they reach.
With --libraries (the library graph that the processor's CMake writes into the build tree as
processor_libraries.txt), the libraries must link no library of a higher layer and no cycle.
No CMake file of processor/ may repeat libraries at link time (LINK_INTERFACE_MULTIPLICITY).
Exit code 0 when everything holds, 1 otherwise (every fault printed), 2 on bad usage.
"""
import argparse
import os
import re
import sys

# The layer order, lowest first; folders of one layer are one library.
LAYERS = [
    ("utils",),
    ("expressions", "model"),
    ("order0",),
    ("readers",),
    ("server",),
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}

SOURCE_SUFFIXES = (".h", ".cpp", ".def", ".y", ".l")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def included_folder(base, directory, name, quoted):
    """The folder of processor/ (`base`) that an include of `name` from `directory` reaches, or
    None (a system or generated header). The first candidate that exists wins; failing that, a
    name that starts with . or .. is taken from `directory`, another from processor/."""
    candidates = ([directory] if quoted else []) + [base]
    paths = [os.path.normpath(os.path.join(folder, name)) for folder in candidates]
    found = next((path for path in paths if os.path.isfile(path)), None)
    if found is None:
        relative = name.startswith(("./", "../"))
        if not quoted and relative:
            return None
        found = paths[0] if relative else paths[-1]
    inside = os.path.relpath(found, base)
    if inside.startswith(".."):
        return None
    folder = inside.split(os.sep)[0]
    return folder if folder in RANK else None


def include_faults(root):
    """Every include of a higher layer, and every folder that no layer declares."""
    faults = []
    base = os.path.join(root, "processor")
    for folder in sorted(os.listdir(base)):
        path = os.path.join(base, folder)
        if not os.path.isdir(path):
            continue
        if folder not in RANK:
            faults.append(f"processor/{folder}: a folder of no layer (declare it in LAYERS)")
            continue
        for directory, subdirectories, files in os.walk(path):
            subdirectories.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                file = os.path.join(directory, name)
                shown = os.path.relpath(file, root)
                with open(file, encoding="latin-1") as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        name = match.group(1) or match.group(2)
                        target = included_folder(base, directory, name, match.group(1) is not None)
                        if target is not None and RANK[target] > RANK[folder]:
                            faults.append(f"{shown}:{number}: {folder} -> {target} ({name})")
    return faults


def read_libraries(path):
    """{library: (folder, [linked libraries of the graph])} from lines 'name folder: links...'."""
    libraries = {}
    with open(path) as text:
        for line in text:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            head, _, links = line.partition(":")
            name, folder = head.split()
            libraries[name] = (folder, links.split())
    return {name: (folder, [link for link in links if link in libraries and link != name])
            for name, (folder, links) in libraries.items()}


def library_faults(libraries):
    """Links to a higher layer, and the cycles of the library graph."""
    faults = []
    for name, (folder, links) in sorted(libraries.items()):
        for link in links:
            other = libraries[link][0]
            if RANK.get(other, -1) > RANK.get(folder, -1):
                faults.append(f"library {name} ({folder}) links {link} ({other}), a higher layer")
    # Depth-first search; a link back to a library on the path closes a cycle.
    state = {}
    path = []

    def visit(name):
        state[name] = "open"
        path.append(name)
        for link in sorted(libraries[name][1]):
            if state.get(link) == "open":
                cycle = path[path.index(link):] + [link]
                faults.append("library cycle: " + " -> ".join(cycle))
            elif link not in state:
                visit(link)
        path.pop()
        state[name] = "done"

    for name in sorted(libraries):
        if name not in state:
            visit(name)
    return faults


def repeat_faults(root):
    faults = []
    for directory, subdirectories, files in os.walk(os.path.join(root, "processor")):
        subdirectories.sort()
        if "CMakeLists.txt" in files:
            file = os.path.join(directory, "CMakeLists.txt")
            with open(file) as text:
                for number, line in enumerate(text, 1):
                    if "LINK_INTERFACE_MULTIPLICITY" in line:
                        faults.append(f"{os.path.relpath(file, root)}:{number}: libraries repeated at link time")
    return faults


def main():
    parser = argparse.ArgumentParser(description="Checks the layers of processor/.")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the source tree holding processor/ (default: this checkout)")
    parser.add_argument("--libraries", help="the library graph written by the build (processor_libraries.txt)")
    arguments = parser.parse_args()
    root = os.path.abspath(arguments.root)
    if not os.path.isdir(os.path.join(root, "processor")):
        print(f"check_layers: no processor/ in {root}", file=sys.stderr)
        return 2
    faults = include_faults(root) + repeat_faults(root)
    if arguments.libraries:
        faults += library_faults(read_libraries(arguments.libraries))
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} fault(s); layers, lowest first: "
              + " < ".join("+".join(folders) for folders in LAYERS))
        return 1
    print("check_layers: the includes and libraries of processor/ follow the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
