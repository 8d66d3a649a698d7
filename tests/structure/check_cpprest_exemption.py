#!/usr/bin/env python3
"""Keeps the sanitizer's vptr exemption for cpprest narrow.

Arguments: compile_commands.json, the list of sources given to tolv_use_cpprest (one path a line), the
project's source folder, and whether the build is a sanitizer build (ON or OFF).

A source includes cpprest when it, or a header of the project it includes (followed through the
include folders of its compile command), includes a header under cpprest/ or pplx/. Every such source
compiled in the build must be listed, and every listed source must be one. In a sanitizer build a
compiled source has -fno-sanitize=vptr exactly when it is listed; in a plain build no source has it.
Every compiled source that includes cpprest is compiled with -D_TURN_OFF_PLATFORM_STRING.
"""
import json
import os
import re
import shlex
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def compile_arguments(entry):
    if "arguments" in entry:
        return entry["arguments"]
    return shlex.split(entry["command"])


def include_folders(arguments, directory):
    folders = []
    i = 0
    while i < len(arguments):
        arg = arguments[i]
        for flag in ("-I", "-isystem", "-iquote"):
            if arg == flag and i + 1 < len(arguments):
                folders.append(arguments[i + 1])
                i += 1
                break
            if arg.startswith(flag) and len(arg) > len(flag):
                folders.append(arg[len(flag):])
                break
        i += 1
    return [os.path.normpath(os.path.join(directory, f)) for f in folders]


class Includes:
    def __init__(self, roots):
        self.roots = roots
        self.memo = {}

    def within(self, path):
        return any(path == r or path.startswith(r + os.sep) for r in self.roots)

    def reaches_cpprest(self, path, folders, seen=None):
        """Whether the file includes cpprest, directly or through the project's headers."""
        key = (path, tuple(folders))
        if key in self.memo:
            return self.memo[key]
        seen = set() if seen is None else seen
        if path in seen:
            return False
        seen.add(path)
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            return False
        found = False
        for kind, name in INCLUDE.findall(text):
            if name.startswith("cpprest/") or name.startswith("pplx/"):
                found = True
                break
            candidates = ([os.path.dirname(path)] if kind == '"' else []) + folders
            for folder in candidates:
                header = os.path.normpath(os.path.join(folder, name))
                if self.within(header) and os.path.isfile(header):
                    if self.reaches_cpprest(header, folders, seen):
                        found = True
                    break
            if found:
                break
        self.memo[key] = found
        return found


def main():
    commands_path, listed_path, source_root, sanitize = sys.argv[1:5]
    sanitized = sanitize.upper() in ("ON", "1", "TRUE", "YES")
    with open(commands_path, encoding="utf-8") as f:
        entries = json.load(f)
    with open(listed_path, encoding="utf-8") as f:
        listed = {os.path.normpath(line.strip()) for line in f if line.strip()}
    build_root = os.path.normpath(os.path.dirname(os.path.abspath(commands_path)))
    includes = Includes([os.path.normpath(source_root), build_root])

    faults = []
    compiled = set()
    for entry in entries:
        directory = entry.get("directory", ".")
        source = os.path.normpath(os.path.join(directory, entry["file"]))
        arguments = compile_arguments(entry)
        flagged = "-fno-sanitize=vptr" in arguments
        uses = includes.reaches_cpprest(source, include_folders(arguments, directory))
        compiled.add(source)
        if uses and source not in listed:
            faults.append(f"{source}: includes cpprest but is not among the sources given to tolv_use_cpprest")
        if source in listed and not uses:
            faults.append(f"{source}: is given to tolv_use_cpprest but includes no cpprest header")
        if uses and "-D_TURN_OFF_PLATFORM_STRING" not in arguments:
            faults.append(f"{source}: includes cpprest without -D_TURN_OFF_PLATFORM_STRING")
        if sanitized and uses and not flagged:
            faults.append(f"{source}: includes cpprest without -fno-sanitize=vptr")
        if flagged and not (sanitized and uses):
            faults.append(f"{source}: has -fno-sanitize=vptr but "
                          + ("includes no cpprest header" if sanitized else "this is not a sanitizer build"))
    for source in sorted(listed - compiled):
        faults.append(f"{source}: is given to tolv_use_cpprest but is compiled nowhere")
    for fault in sorted(set(faults)):
        print(fault)
    print(f"{len(compiled)} sources, {len(listed)} compiled for cpprest, "
          f"{'sanitizer' if sanitized else 'plain'} build: {'FAILED' if faults else 'ok'}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
