#!/usr/bin/env python3
"""Runs check_cpprest_exemption.py on a small tree of its own, one build description per case."""
import json
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_cpprest_exemption.py")

FILES = {
    "src/direct.cpp": "#include <cpprest/http_client.h>\nint f();\n",
    "src/through.cpp": '#include "tolv/ComponentCommonUtils.h"\n',
    "src/nested.cpp": '#include "Local.h"\n',
    "src/Local.h": "#pragma once\n#include <tolv/ComponentCommonUtils.h>\n",
    "src/plain.cpp": '#include "tolv/Other.h"\n#include <vector>\n',
    "include/tolv/ComponentCommonUtils.h": "#pragma once\n  #  include <pplx/pplxtasks.h>\n",
    "include/tolv/Other.h": "#pragma once\n// #include <cpprest/json.h> is mentioned, not included\n",
}
USERS = ["src/direct.cpp", "src/through.cpp", "src/nested.cpp"]
RIGHT = {"vptr": set(USERS), "define": set(USERS), "listed": set(USERS)}

# (what is built, sanitizer build, what changes from the right build, expected fault or None)
CASES = [
    ("a right sanitizer build", True, {}, None),
    ("a right plain build", False, {"vptr": set()}, None),
    ("a user without the flag", True, {"vptr": set(USERS) - {"src/nested.cpp"}},
     "src/nested.cpp: includes cpprest without -fno-sanitize=vptr"),
    ("the flag on a source that includes no cpprest", True, {"vptr": set(USERS) | {"src/plain.cpp"}},
     "src/plain.cpp: has -fno-sanitize=vptr but includes no cpprest header"),
    ("the flag in a plain build", False, {"vptr": {"src/direct.cpp"}},
     "src/direct.cpp: has -fno-sanitize=vptr but this is not a sanitizer build"),
    ("a user not listed", False, {"vptr": set(), "listed": set(USERS) - {"src/through.cpp"}},
     "src/through.cpp: includes cpprest but is not among the sources"),
    ("a listed source that includes no cpprest", False, {"vptr": set(), "listed": set(USERS) | {"src/plain.cpp"}},
     "src/plain.cpp: is given to tolv_use_cpprest but includes no cpprest header"),
    ("a listed source compiled nowhere", False, {"vptr": set(), "listed": set(USERS) | {"src/gone.cpp"}},
     "src/gone.cpp: is given to tolv_use_cpprest but is compiled nowhere"),
    ("a user without the macro switch", False, {"vptr": set(), "define": {"src/direct.cpp"}},
     "src/through.cpp: includes cpprest without -D_TURN_OFF_PLATFORM_STRING"),
]


def run(root, sanitized, build):
    entries = []
    for name in sorted(FILES):
        if not name.endswith(".cpp"):
            continue
        arguments = ["c++", "-I" + os.path.join(root, "include"), "-isystem", "/usr/include"]
        if name in build["define"]:
            arguments.append("-D_TURN_OFF_PLATFORM_STRING")
        if name in build["vptr"]:
            arguments.append("-fno-sanitize=vptr")
        arguments += ["-c", os.path.join(root, name)]
        entries.append({"directory": os.path.join(root, "build"), "file": os.path.join(root, name),
                        "arguments": arguments})
    commands = os.path.join(root, "build", "compile_commands.json")
    with open(commands, "w", encoding="utf-8") as f:
        json.dump(entries, f)
    listed = os.path.join(root, "build", "cpprest-sources.txt")
    with open(listed, "w", encoding="utf-8") as f:
        f.write("".join(os.path.join(root, name) + "\n" for name in sorted(build["listed"])))
    result = subprocess.run([sys.executable, CHECK, commands, listed, root, "ON" if sanitized else "OFF"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as root:
        for name, text in FILES.items():
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)
        os.makedirs(os.path.join(root, "build"))
        for what, sanitized, change, fault in CASES:
            build = dict(RIGHT, **change)
            code, output = run(root, sanitized, build)
            expected = fault is None and code == 0 or fault is not None and code == 1 and \
                os.path.join(root, fault.split(":")[0]) + ":" + fault.split(":", 1)[1] in output
            if not expected:
                failures += 1
                print(f"FAILED: {what}: exit {code}, expected {'success' if fault is None else fault}\n{output}")
    print("ok" if failures == 0 else f"{failures} cases failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
