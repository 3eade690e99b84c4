#!/usr/bin/env python3
"""The layer check over small trees: what it must refuse and what it lets pass.

Usage: check_layers_test.py path/to/check-layers.py
"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None


def run(files):
    """Writes `files` (path under src -> text) into a fresh tree; the check's exit code and output."""
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, "src", rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout, done.stderr


def includes(*paths):
    return "".join(f'#include "{p}"\n' for p in paths)


class CheckLayers(unittest.TestCase):
    def test_a_tree_whose_includes_point_down_passes_and_prints_the_layers_in_order(self):
        code, out, err = run({
            "base/errors.h": "",
            "platform/store.h": includes("base/errors.h"),
            "core/dao.cpp": includes("platform/store.h", "base/errors.h"),
            "shared/widgets/row.cpp": includes("core/dao.cpp"),
            "features/shell/ui/frame.cpp": includes("shared/widgets/row.cpp"),
            "features/accounts/list.cpp": includes("features/shell/ui/frame.cpp"),
            "features/loans/page.cpp": includes("features/accounts/list.cpp"),
            "features/bills/screen.cpp": includes("features/loans/page.cpp", "features/accounts/list.cpp"),
            "app/wiring.cpp": includes("features/bills/screen.cpp"),
        })
        self.assertEqual(code, 0, err)
        self.assertIn("0 feature cycle(s), 0 upward include(s)", out)
        lines = [l.strip() for l in out.splitlines()]
        self.assertLess(lines.index("accounts -> shell 1"), lines.index("loans -> accounts 1"))
        self.assertLess(lines.index("loans -> accounts 1"), lines.index("bills -> accounts 1, loans 1"))

    def test_a_widget_header_below_shared_fails_and_passes_in_shared(self):
        code, out, err = run({
            "core/clock.cpp": "#include <QString>\n#include <QtWidgets/QWidget>\n",
            "platform/gui/dialogs.cpp": "#include <QLineEdit>\n",
            "shared/widgets/dialogs.cpp": "#include <QLineEdit>\n#include <QtWidgets>\n",
        })
        self.assertEqual(code, 1)
        self.assertIn("src/core/clock.cpp (core) includes <QtWidgets/QWidget>", err)
        self.assertIn("src/platform/gui/dialogs.cpp (platform) includes <QLineEdit>", err)
        self.assertNotIn("shared/widgets/dialogs.cpp", err)
        self.assertNotIn("<QString>", err)

    def test_a_cycle_of_three_features_with_no_mutual_pair_fails(self):
        code, _, err = run({
            "features/accounts/a.cpp": includes("features/loans/b.h"),
            "features/loans/b.h": includes("features/income/c.h"),
            "features/income/c.h": includes("features/accounts/a.h"),
            "features/accounts/a.h": "",
        })
        self.assertEqual(code, 1)
        self.assertIn("feature cycle of 3: accounts, income, loans", err)
        self.assertIn("loans -> income (features/loans/b.h)", err)

    def test_every_upward_include_between_the_folders_fails(self):
        for here, there in [("core/a.cpp", "shared/utils/b.h"), ("platform/a.cpp", "core/b.h"),
                            ("base/a.h", "platform/b.h"), ("shared/a.cpp", "features/shell/b.h"),
                            ("features/shell/a.cpp", "app/b.h"), ("core/a.cpp", "app/b.h")]:
            with self.subTest(here=here, there=there):
                code, _, err = run({here: includes(there), there: ""})
                self.assertEqual(code, 1)
                self.assertIn(f'upward include: src/{here}', err)

    def test_a_feature_that_includes_a_higher_layer_fails(self):
        code, _, err = run({"features/shell/ui/fab.cpp": includes("features/accounts/ui/form.h"),
                            "features/accounts/ui/form.h": ""})
        self.assertEqual(code, 1)
        self.assertIn("upward include: feature shell", err)

    def test_a_feature_or_folder_without_a_layer_fails(self):
        code, _, err = run({"features/newthing/a.cpp": ""})
        self.assertEqual(code, 1)
        self.assertIn("feature newthing stands in no layer", err)
        code, _, err = run({"misc/a.cpp": ""})
        self.assertEqual(code, 1)
        self.assertIn("src/misc/a.cpp lies in no layer", err)

    def test_a_loop_between_shared_widget_modules_fails_and_a_tree_of_them_passes(self):
        # input_behaviour.cpp -> accessible_parts.h, accessible_parts.cpp -> input_behaviour.h: one loop of
        # modules though no file includes itself; a source including its own header is no loop.
        loop = {
            "shared/widgets/input_behaviour.h": "",
            "shared/widgets/input_behaviour.cpp": includes("shared/widgets/input_behaviour.h",
                                                           "shared/widgets/accessible_parts.h"),
            "shared/widgets/accessible_parts.h": "",
            "shared/widgets/accessible_parts.cpp": includes("shared/widgets/accessible_parts.h",
                                                            "shared/widgets/input_behaviour.h"),
        }
        code, _, err = run(loop)
        self.assertEqual(code, 1)
        self.assertIn("module cycle of 2: shared/widgets/accessible_parts, shared/widgets/input_behaviour", err)
        self.assertIn("shared/widgets/input_behaviour -> shared/widgets/accessible_parts "
                      "(shared/widgets/input_behaviour.cpp)", err)
        tree = dict(loop)
        tree["shared/widgets/input_behaviour.cpp"] = includes("shared/widgets/input_behaviour.h")
        tree["shared/widgets/form_guard.cpp"] = includes("shared/widgets/input_behaviour.h",
                                                         "shared/widgets/accessible_parts.h")
        code, out, err = run(tree)
        self.assertEqual(code, 0, err)
        self.assertIn("0 module cycle(s) in shared/widgets", out)

    def assert_loop_fails_and_mended_passes(self, loop, mend, cycle, edges, summary):
        """`loop` fails naming `cycle` and each of `edges`; with the files of `mend` put in, it passes."""
        code, _, err = run(loop)
        self.assertEqual(code, 1)
        self.assertIn(cycle, err)
        for edge in edges:
            self.assertIn(edge, err)
        code, out, err = run({**loop, **mend})
        self.assertEqual(code, 0, err)
        self.assertIn(summary, out)

    def test_a_loop_between_the_modules_of_any_folder_of_shared_fails_and_one_direction_passes(self):
        # The navigator and the registry, in a subfolder; the other folders as they are, and one to come.
        for folder in ["shared/navigation/ui", "shared/utils", "shared/finance", "shared/models", "shared/services",
                       "shared/newplace"]:
            with self.subTest(folder=folder):
                a, b = f"{folder}/app_navigator", f"{folder}/screen_registry"
                loop = {
                    f"{a}.h": includes(f"{b}.h"),
                    f"{a}.cpp": includes(f"{a}.h"),
                    f"{b}.h": "",
                    f"{b}.cpp": includes(f"{b}.h", f"{a}.h"),
                }
                self.assert_loop_fails_and_mended_passes(
                    loop, {f"{b}.cpp": includes(f"{b}.h")}, f"module cycle of 2: {a}, {b}", [f"{b} -> {a} ({b}.cpp)"],
                    f"0 module cycle(s) in {'/'.join(folder.split('/')[:2])}")

    def test_a_loop_across_folders_of_shared_fails_though_each_folder_is_a_tree(self):
        # The form guard reads the navigator's routes; the navigator's header includes the registry's, which once
        # took the route's settings from the form dialogs' header, whose source includes the guard.
        nav, reg = "shared/navigation/ui/app_navigator", "shared/navigation/ui/screen_registry"
        dialog, guard, settings = "shared/widgets/form_dialog_helper", "shared/widgets/form_guard", \
            "shared/widgets/route_settings"
        loop = {
            f"{guard}.h": "",
            f"{guard}.cpp": includes(f"{guard}.h", f"{nav}.h"),
            f"{nav}.h": includes(f"{reg}.h"),
            f"{reg}.h": includes(f"{dialog}.h"),
            f"{dialog}.h": "",
            f"{dialog}.cpp": includes(f"{dialog}.h", f"{guard}.h"),
        }
        # The settings in a header of their own, below both.
        mend = {f"{settings}.h": "", f"{dialog}.h": includes(f"{settings}.h"), f"{reg}.h": includes(f"{settings}.h")}
        self.assert_loop_fails_and_mended_passes(
            loop, mend, f"module cycle of 4: {nav}, {reg}, {dialog}, {guard}",
            [f"{guard} -> {nav} ({guard}.cpp)", f"{reg} -> {dialog} ({reg}.h)"],
            "0 module cycle(s) in shared/navigation, shared/widgets")

    def test_quiet_prints_nothing_for_a_tree_that_passes(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "src", "core"))
            with open(os.path.join(root, "src", "core", "a.h"), "w") as f:
                f.write(includes("base/errors.h"))
            done = subprocess.run([sys.executable, SCRIPT, "--quiet", root], capture_output=True, text=True)
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, "", ""))


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
