"""The include check (scripts/check-includes.py) on small trees made for each case."""

import os
import subprocess
import tempfile
import unittest

CHECK = os.environ.get(
    "RX5_CHECK_INCLUDES",
    os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check-includes.py"))

# A plain library, its widget part (a folder of its own inside it), a network library with a
# public include folder, and a program that may use the plain library and the network
# library's public header.
BASE_TREE = {
    "lib/DEPS": "# plain code\n",
    "lib/text.h": "#pragma once\n",
    "lib/text.cpp": '#include "lib/text.h"\n',
    "lib/ui/DEPS": "lib\n",
    "lib/ui/field.h": '#pragma once\n#include "lib/text.h"\n',
    "net/DEPS": "",
    "net/include/net.h": "#pragma once\n",
    "net/session.h": "#pragma once\n",
    "net/session.cpp": '#include "session.h"\n#include "net.h"\n',
    "app/DEPS": "# the program\nlib  # its text helpers\nnet/include\n",
    "app/main.cpp": '#include <string>\n#include "lib/text.h"\n#include <net.h>\n',
}

CASES = [
    # (what the case shows, files added to or replacing those of the base tree, the lines expected)
    ("includes that keep the rules pass", {}, []),
    ("a planted wrong include names the file, the line and the rule",
     {"lib/text.cpp": '#include "lib/text.h"\n\n#include "app/main.h"\n', "app/main.h": ""},
     ['lib/text.cpp:3: includes "app/main.h" of app, which lib/DEPS does not list']),
    ("a listed folder does not open a folder inside it that has rules of its own",
     {"app/main.cpp": '#include "lib/ui/field.h"\n'},
     ['app/main.cpp:1: includes "lib/ui/field.h" of lib/ui, which app/DEPS does not list']),
    ("a listed include folder opens the public headers only",
     {"app/main.cpp": '#include "net.h"\n#include "net/session.h"\n'},
     ['app/main.cpp:2: includes "net/session.h" of net, which app/DEPS does not list']),
    ("a header found by the end of its path is checked",
     {"app/main.cpp": '#include "session.h"\n'},
     ['app/main.cpp:1: includes "session.h" of net, which app/DEPS does not list']),
    ("a header included with angle brackets is checked",
     {"lib/text.cpp": "#include <net.h>\n"},
     ['lib/text.cpp:1: includes "net.h" of net, which lib/DEPS does not list']),
    ("a header beside the file, reached upwards, is checked",
     {"lib/ui/field.cpp": '#  include "../../app/main.h"\n', "app/main.h": ""},
     ['lib/ui/field.cpp:1: includes "../../app/main.h" of app, which lib/ui/DEPS does not list']),
    ("a folder without rules is named once",
     {"tools/one.cpp": "", "tools/two.cpp": ""},
     ["tools/one.cpp: no DEPS file in tools or above it says what it may include"]),
    ("a rule that names no folder is reported",
     {"app/DEPS": "lib\nnet/includes\n"},
     ["app/DEPS:2: there is no folder net/includes",
      'app/main.cpp:3: includes "net.h" of net, which app/DEPS does not list']),
    ("a header two folders hold under one name must be named from the top",
     {"lib/session.h": "", "app/main.cpp": '#include "session.h"\n'},
     ['app/main.cpp:1: "session.h" could be any of lib/session.h, net/session.h: name it from '
      "the top"]),
    ("build trees in the tree are not read",
     {"build/default/moc.cpp": '#include "app/main.h"\n', "app/main.h": "",
      "out/CMakeCache.txt": "", "out/gen.cpp": '#include "app/main.h"\n'},
     []),
]


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as file:
            file.write(text)


class CheckIncludesTest(unittest.TestCase):
    def test_cases(self):
        for name, changes, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                make_tree(root, {**BASE_TREE, **changes})
                result = subprocess.run(["/usr/bin/python3", CHECK, root], capture_output=True,
                                        text=True, timeout=60, check=False)
                self.assertEqual(result.stdout.splitlines(), expected)
                self.assertEqual(result.returncode, 1 if expected else 0)
                self.assertEqual(result.stderr, "")


if __name__ == "__main__":
    unittest.main()
