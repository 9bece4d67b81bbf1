#!/usr/bin/env python3
"""The layer check on small trees made for each case: it fails on an include that runs upward
or sideways, on a folder outside the order and on a folder without its one-line README, names
the file and line, and passes a tree whose includes all run downward."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"
FOLDERS = ["platform", "layout", "editor", "palette", "menus", "about", "search", "preview",
           "export", "library", "preferences", "app"]


def run_on(files):
    """Runs the check on a tree of every layer folder with its README and `files`
    (path under src/ -> text); returns the exit status and what it printed."""
    with tempfile.TemporaryDirectory() as root:
        src = pathlib.Path(root) / "src"
        for folder in FOLDERS:
            (src / folder).mkdir(parents=True)
            (src / folder / "README.md").write_text(f"What {folder} holds.\n")
        for path, text in files.items():
            target = src / path
            target.parent.mkdir(parents=True, exist_ok=True)
            if text is None:
                target.unlink()
            else:
                target.write_text(text)
        done = subprocess.run([sys.executable, str(CHECK), root], capture_output=True, text=True)
        return done.returncode, done.stderr


class CheckLayers(unittest.TestCase):
    def test_downward_includes_pass(self):
        status, said = run_on({
            "app/mainwindow.cpp": '#include "app/mainwindow.h"\n#include "library/store.h"\n'
                                  '#include "platform/settings.h"\n#include <QWidget>\n',
            "export/picture.cpp": '#include "preview/svg.h"\n#include "editor/field.h"\n',
            "search/index.cpp": '#include "menus/formulas.h"\n#include "palette/table.h"\n',
            "about/window.cpp": '#include "formulox_version.h"\n#include "layout/anchors.h"\n',
        })
        self.assertEqual((status, said), (0, ""))

    def test_wrong_includes_fail_and_are_named(self):
        cases = [
            ("editor/field.cpp", '#include <QString>\n\n#include "export/picture.h"\n',
             "field.cpp:3: editor/ includes export/picture.h, from a layer above its own"),
            ("layout/ring.cpp", '#include "editor/colours.h"\n',
             "ring.cpp:1: layout/ includes editor/colours.h, from a layer above its own"),
            ("platform/settings.h", '#  include "app/usersettings.h"\n',
             "settings.h:1: platform/ includes app/usersettings.h, from a layer above its own"),
            ("palette/panel.cpp", '#include "menus/tree.h"\n',
             "panel.cpp:1: palette/ includes menus/tree.h, from a layer beside its own"),
            ("preview/panel.cpp", '#include "widgets/thing.h"\n',
             "panel.cpp:1: includes widgets/thing.h, from no layer"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path):
                status, said = run_on({path: text})
                self.assertEqual(status, 1)
                self.assertIn(expected, said)

    def test_every_folder_is_placed_and_described(self):
        status, said = run_on({"widgets/button.cpp": "int x;\n"})
        self.assertEqual(status, 1)
        self.assertIn("widgets: a folder that has no place among the layers", said)
        status, said = run_on({"search/README.md": None})
        self.assertEqual(status, 1)
        self.assertIn("search/README.md: should be one line", said)
        status, said = run_on({"search/README.md": "One line.\nAnd another.\n"})
        self.assertEqual(status, 1)
        self.assertIn("search/README.md: should be one line", said)


if __name__ == "__main__":
    unittest.main()
