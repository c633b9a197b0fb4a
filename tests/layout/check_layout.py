#!/usr/bin/env python3
"""The layering of the source tree, read from its #include lines.

    check_layout.py SOURCE_DIR     checks the tree; exit 1 and one line a fault
    check_layout.py --self-test    plants each kind of fault in a small tree
                                   and makes sure that it is reported

The rules (ARCHITECTURE.md names them too):
- the plain C++ floors (converter/engine, converter/core, presetlib, lingo,
  scribe, xml, platform) include no Qt header and nothing of the floors above
  them (converter/shell, converter/preview, converter/skin, cli), and the
  engine nothing of the core;
- cli/ and converter/shell/ never include each other, and cli/ includes no
  widget floor (converter/preview, converter/skin);
- no two files of converter/shell/ reach each other through their includes
  (a header and its source count as one part), and the main window's class is
  included only by converter/shell/window/ (the parts see it through their
  host interfaces);
- the engine's rooms (converter/engine/<room>/) include only the rooms below
  them (ENGINE_ROOMS), only the encoder room starts a process, no engine
  file reaches itself through its includes, and the floors above the engine
  include only its boundary headers (ENGINE_BOUNDARY, each named in
  ARCHITECTURE.md);
- every folder that ARCHITECTURE.md names in backticks exists.
"""

import os
import re
import sys
import tempfile

PLAIN_FLOORS = ["converter/engine", "converter/core", "presetlib", "lingo", "scribe", "xml",
                "platform"]
UPPER_FLOORS = ["converter/shell", "converter/preview", "converter/skin", "cli"]
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Qt's headers: <QWidget>, <QtWidgets/QDialog>, <QtCore>, <qwidget.h>...
QT_HEADER = re.compile(r"^(Q[A-Z]\w*|Qt\w*/.*|q\w+\.h)$")


def source_files(root, folder):
    top = os.path.join(root, folder)
    for base, _, names in os.walk(top):
        for name in sorted(names):
            if name.endswith(SOURCE_ENDINGS):
                path = os.path.join(base, name)
                yield os.path.relpath(path, root).replace(os.sep, "/")


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def check_floors(root):
    faults = []
    for floor in PLAIN_FLOORS:
        for path in source_files(root, floor):
            for number, kind, name in includes(root, path):
                if kind == "<" and QT_HEADER.match(name):
                    faults.append(f"{path}:{number}: includes the Qt header <{name}>; "
                                  f"{floor}/ is plain C++")
                for upper in UPPER_FLOORS:
                    if kind == '"' and under(name, upper):
                        faults.append(f"{path}:{number}: includes \"{name}\"; {floor}/ must "
                                      f"not know {upper}/")
    # The core stands on the engine, never the other way round.
    for path in source_files(root, "converter/engine"):
        for number, kind, name in includes(root, path):
            if kind == '"' and under(name, "converter/core"):
                faults.append(f"{path}:{number}: includes \"{name}\"; converter/engine/ must "
                              f"not know converter/core/")
    return faults


def check_front_ends(root):
    faults = []
    rules = [("cli", ["converter/shell", "converter/preview", "converter/skin"]),
             ("converter/shell", ["cli"])]
    for front, forbidden in rules:
        for path in source_files(root, front):
            for number, kind, name in includes(root, path):
                for other in forbidden:
                    if kind == '"' and under(name, other):
                        faults.append(f"{path}:{number}: includes \"{name}\"; {front}/ must "
                                      f"not know {other}/")
    return faults


MAIN_WINDOW = "converter/shell/window/converter_dlg.h"


def check_main_window_users(root):
    faults = []
    for path in source_files(root, "converter/shell"):
        if under(path, "converter/shell/window"):
            continue
        for number, kind, name in includes(root, path):
            if kind == '"' and name == MAIN_WINDOW:
                faults.append(f"{path}:{number}: includes \"{name}\"; a part sees the window "
                              f"through its host interface")
    return faults


def part_of(path):
    return os.path.splitext(path)[0]


def check_shell_circles(root):
    return include_circles(root, "converter/shell", "shell")


def include_circles(root, folder, what):
    """Strongly connected parts of a folder's include graph (Tarjan)."""
    edges = {}
    for path in source_files(root, folder):
        targets = edges.setdefault(part_of(path), set())
        for _, kind, name in includes(root, path):
            if kind == '"' and under(name, folder) and part_of(name) != part_of(path):
                targets.add(part_of(name))
    index, low, stack, on_stack, circles = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(edges.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                circles.append(sorted(group))

    sys.setrecursionlimit(10000)
    for node in sorted(edges):
        if node not in index:
            visit(node)
    return [f"include circle among {what} files, each reaching the others: " + ", ".join(circle)
            for circle in circles]


ENGINE = "converter/engine"
# Each room of the engine and the rooms it may include. probe/, output/ and
# loudness/ stand side by side and never include each other; batch/ ties
# them together.
ENGINE_ROOMS = {
    "text": set(),
    "task": {"text"},
    "encoder": {"text", "task"},
    "probe": {"text", "task", "encoder"},
    "output": {"text", "task", "encoder"},
    "loudness": {"text", "task", "encoder"},
    "input": {"text", "task", "encoder", "probe"},
    "batch": {"text", "task", "encoder", "probe", "output", "loudness", "input"},
}
# Starting a program is the encoder room's alone.
PROCESS_HEADER = "platform/child_process.h"
# The engine headers that the floors above it (the core and the front ends)
# may include; the rest is the engine's own business.
ENGINE_BOUNDARY = {
    "converter/engine/text/ascii_text.h",
    "converter/engine/text/clock_text.h",
    "converter/engine/text/utf8_text.h",
    "converter/engine/task/media_record.h",
    "converter/engine/encoder/encoder_program.h",
    "converter/engine/encoder/encoder_version.h",
    "converter/engine/probe/media_probe.h",
    "converter/engine/probe/cover_picture.h",
    "converter/engine/output/output_naming.h",
    "converter/engine/output/output_notes.h",
    "converter/engine/loudness/loudness.h",
    "converter/engine/input/media_extensions.h",
    "converter/engine/input/folder_walk.h",
    "converter/engine/input/cue_tracks.h",
    "converter/engine/input/added_file.h",
    "converter/engine/task/task_result.h",
    "converter/engine/batch/conversion_plan.h",
    "converter/engine/batch/parallel_runner.h",
    "converter/engine/batch/task_outcome.h",
}
ABOVE_ENGINE = ["converter/core"] + UPPER_FLOORS


def room_of(path):
    """The engine room of a path under converter/engine/, else None."""
    if not under(path, ENGINE):
        return None
    parts = path[len(ENGINE) + 1:].split("/")
    return parts[0] if len(parts) > 1 else ""


def check_engine_rooms(root):
    faults = []
    for path in source_files(root, ENGINE):
        room = room_of(path)
        if room not in ENGINE_ROOMS:
            faults.append(f"{path}: lies in no room of the engine ({', '.join(ENGINE_ROOMS)})")
            continue
        for number, kind, name in includes(root, path):
            if kind != '"':
                continue
            if name == PROCESS_HEADER and room != "encoder":
                faults.append(f"{path}:{number}: starts processes; only the engine's encoder "
                              f"room runs a program")
            target = room_of(name)
            if target is not None and target != room and target not in ENGINE_ROOMS[room]:
                faults.append(f"{path}:{number}: includes \"{name}\"; the engine's {room}/ "
                              f"must not know {target}/")
    faults += include_circles(root, ENGINE, "engine")
    return faults


def check_engine_boundary(root):
    faults = []
    for floor in ABOVE_ENGINE:
        for path in source_files(root, floor):
            for number, kind, name in includes(root, path):
                if kind == '"' and under(name, ENGINE) and name not in ENGINE_BOUNDARY:
                    faults.append(f"{path}:{number}: includes \"{name}\", which is inside the "
                                  f"engine; {floor}/ uses its boundary headers")
    return faults


def check_architecture_names(root):
    path = os.path.join(root, "ARCHITECTURE.md")
    if not os.path.exists(path):
        return ["ARCHITECTURE.md is missing"]
    with open(path, encoding="utf-8") as text:
            page = text.read()
    named = set(re.findall(r"`([a-z_]+(?:/[a-z_]+)*/)`", page))
    faults = [f"ARCHITECTURE.md names `{folder}`, which does not exist"
              for folder in sorted(named) if not os.path.isdir(os.path.join(root, folder))]
    # The boundary headers are listed there by their path below the engine.
    faults += [f"ARCHITECTURE.md does not name the boundary header `{header[len(ENGINE) + 1:]}`"
               for header in sorted(ENGINE_BOUNDARY)
               if os.path.exists(os.path.join(root, ENGINE)) and
               f"`{header[len(ENGINE) + 1:]}`" not in page]
    return faults


def check(root):
    return (check_floors(root) + check_front_ends(root) + check_main_window_users(root) +
            check_shell_circles(root) + check_engine_rooms(root) + check_engine_boundary(root) +
            check_architecture_names(root))


def self_test():
    """Each planted fault must be found, and the clean tree must pass."""
    boundary = "".join(f"`{header[len(ENGINE) + 1:]}`\n" for header in sorted(ENGINE_BOUNDARY))
    clean = {
        "ARCHITECTURE.md": "`converter/engine/` and `cli/`\n" + boundary,
        "converter/engine/batch/job.h":
            '#include <string>\n#include "platform/folder.h"\n'
            '#include "converter/engine/task/media_record.h"\n',
        "converter/engine/batch/parallel_runner.h": '#include "converter/engine/batch/job.h"\n',
        "converter/engine/task/media_record.h": '#include "converter/engine/text/clock_text.h"\n',
        "converter/engine/encoder/run.cpp": '#include "platform/child_process.h"\n',
        "converter/engine/probe/probe.cpp": '#include "converter/engine/encoder/run.h"\n',
        "converter/core/settings.h": '#include "converter/engine/batch/parallel_runner.h"\n',
        "cli/app.cpp": '#include "converter/core/settings.h"\n',
        "converter/shell/window/main_window.cpp":
            '#include <QDialog>\n#include "converter/shell/batch/start.h"\n',
        "converter/shell/batch/start.h": '#include "converter/shell/batch/host.h"\n',
        "converter/shell/batch/host.h": "class IHost;\n",
    }
    planted = {
        "a widget header below the shell": ("converter/core/settings.h", "#include <QWidget>\n"),
        "a module header below the shell": ("xml/reader.h", "#include <QtWidgets/QDialog>\n"),
        "the shell from the engine": ("converter/engine/batch/job.h",
                                      '#include "converter/shell/window/main_window.h"\n'),
        "a skinned control from platform": ("platform/folder.h",
                                            '#include "converter/skin/button.h"\n'),
        "the command line from the core": ("converter/core/settings.h", '#include "cli/app.h"\n'),
        "the core from the engine": ("converter/engine/batch/job.cpp",
                                     '#include "converter/core/settings.h"\n'),
        "the shell from the command line": ("cli/app.cpp",
                                            '#  include "converter/shell/batch/start.h"\n'),
        "the command line from the shell": ("converter/shell/batch/start.h",
                                            '#include "cli/app.h"\n'),
        "a circle in the shell": ("converter/shell/batch/start.cpp",
                                  '#include "converter/shell/window/main_window.h"\n'),
        "the main window from a part": ("converter/shell/batch/host.h",
                                        '#include "converter/shell/window/converter_dlg.h"\n'),
        "a stale folder name": ("ARCHITECTURE.md", "`converter/gone/`\n"),
        "an engine file in no room": ("converter/engine/loose.cpp", "int x;\n"),
        "a room that includes a room above it": ("converter/engine/task/media_record.h",
                                                 '#include "converter/engine/batch/job.h"\n'),
        "the probe room from the output room": ("converter/engine/output/names.cpp",
                                                '#include "converter/engine/probe/probe.h"\n'),
        "the output room from the loudness room": (
            "converter/engine/loudness/pass.cpp", '#include "converter/engine/output/names.h"\n'),
        "the loudness room from the probe room": (
            "converter/engine/probe/probe.cpp", '#include "converter/engine/loudness/book.h"\n'),
        "a process started outside the encoder room": (
            "converter/engine/probe/probe.cpp", '#include "platform/child_process.h"\n'),
        "an include circle in the engine": ("converter/engine/batch/job.h",
                                            '#include "converter/engine/batch/parallel_runner.h"\n'),
        "an inside header of the engine from a front end": (
            "cli/app.cpp", '#include "converter/engine/batch/job.h"\n'),
        "a boundary header that ARCHITECTURE.md leaves out": (
            "ARCHITECTURE.md", "`converter/engine/` and `cli/`\n", "replace"),
    }

    def tree(extra):
        folder = tempfile.TemporaryDirectory()
        files = dict(clean)
        if extra:
            path, line, *how = extra
            files[path] = line if how == ["replace"] else files.get(path, "") + line
        for path, text in files.items():
            full = os.path.join(folder.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        return folder

    failures = []
    with tree(None) as root:
        if check(root):
            failures.append(f"the clean tree fails: {check(root)}")
    for what, extra in planted.items():
        with tree(extra) as root:
            if not check(root):
                failures.append(f"not found: {what}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def main(args):
    if args == ["--self-test"]:
        return self_test()
    if len(args) != 1:
        print(__doc__)
        return 2
    faults = check(args[0])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
