#!/usr/bin/env python3
"""The benchmark check over stand-in programs and a stand-in Callgrind: a
read, a first paint or a stall doing twice its work misses on any machine,
an unchanged tree passes on a slow, a fast and the budgets' machine, and the
reads' time line moves with the yardstick alone.

Usage: bench_check_test.py path/to/bench-check.py
"""
import importlib.util
import json
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None
sys.dont_write_bytecode = True  # the check is loaded as a module for its constants

# A benchmark program: lists, times and (under the stand-in Callgrind) counts
# the figures of its part of the plan, every time scaled by the machine's
# speed, as Google Benchmark and the programs' counting would print them.
FAKE_PROGRAM = r'''#!/usr/bin/env python3
import json, os, re, sys
plan = json.load(open(os.environ["FAKE_BENCH_PLAN"]))
figures = plan["programs"][os.path.basename(sys.argv[0])]
pattern = next((a.split("=", 1)[1] for a in sys.argv if a.startswith("--benchmark_filter=")), "")
names = [n for n in figures if re.search(pattern, n)]
if "--benchmark_list_tests=true" in sys.argv:
    print("\n".join(names))
    sys.exit(0)
rows = []
for n in names:
    f = figures[n]
    row = {"name": n, "run_name": n, "run_type": "iteration", "iterations": 10, "time_unit": "ms",
           "cpu_time": f["ms"] * plan["speed"], "real_time": f["ms"] * plan["speed"]}
    if "gaps" in f:
        row["longest_gap_cpu_ms"] = f["ms"] * plan["speed"]
        row["longest_gap_ms"] = f["ms"] * plan["speed"]
    row.update(f.get("counters", {}))  # waits for the disk, whatever the machine's speed
    rows.append(row)
out = os.environ.get("FAKE_CALLGRIND_OUT")
if out and os.environ.get("CW_COUNT_RUNS") == "1":
    n_dump = [0]
    def dump(desc, total, thread=""):
        n_dump[0] += 1
        path = out.replace("%p", str(os.getpid())) + ".%d%s" % (n_dump[0], thread)
        with open(path, "w") as d:
            d.write("desc: Trigger: Client Request: %s\ntotals: %d\n" % (desc, total))
    for n in names:
        f = figures[n]
        key = re.sub(r"/\w+:", "/", n)
        if "gaps" in f:
            for action, gaps in enumerate(f["gaps"], 1):
                for g in gaps:
                    dump("%s gap action=%d" % ("benchmark=" + key, action), g, "-01")
        elif f.get("paint"):
            dump("benchmark=%s iterations=1" % key, f["instructions"] * 1.4)
            dump("benchmark=%s iterations=1" % key, f["instructions"])
            dump("benchmark=%s reported" % n, 0)
        else:
            # A cold first run, then a warm one.
            dump("run iterations=1", f["instructions"] * 3)
            dump("run iterations=20", f["instructions"] * 20)
            dump("benchmark=%s reported" % n, 0)
print(json.dumps({"benchmarks": rows}))
'''

# Callgrind's command line in front of a program: the program runs with where
# its dumps go.
FAKE_VALGRIND = r'''#!/usr/bin/env python3
import os, sys
args = sys.argv[1:]
out = next(a.split("=", 1)[1] for a in args if a.startswith("--callgrind-out-file="))
rest = [a for a in args if not a.startswith("--")]
program = rest[0]
tail = args[args.index(program) + 1:]
os.environ["FAKE_CALLGRIND_OUT"] = out
os.execv(program, [program] + tail)
'''


def load_check():
    found = importlib.util.spec_from_file_location("bench_check", SCRIPT)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def tree():
    """Figures at full speed: {program: {name: figure}}."""
    check = load_check()
    return {
        "bench_yardstick": {name: {"ms": ms} for name, ms in check.YARDSTICK_THERE_MS.items()},
        "bench_reads": {
            "BM_AccountsHubRead/0": {"ms": 0.4, "instructions": 1_200_000},
            "BM_AccountsHubRead/1": {"ms": 2.0, "instructions": 8_000_000},
            "BM_BillsProviderFirstItems/repeats:5": {"ms": 9.0, "instructions": 30_000_000},
            "BM_BackupSeal": {"ms": 900.0},  # long work: no budget
            "BM_EstimatesRightAfter/snapshot": {"ms": 0.03, "instructions": 90_000},
        },
        "bench_ui_first_paint": {
            "BM_HomeTabFirstPaint/width:1280": {"ms": 30.0, "instructions": 50_000_000, "paint": True},
        },
        "bench_ui_stalls": {
            # With a spinner's frames (0.2 M each) while its workers run.
            "BM_StallOpenEachTab": {"ms": 40.0, "gaps": [[3_000_000, 60_000_000] + [200_000] * 30 + [40_000_000],
                                                        [2_000_000, 55_000_000] + [200_000] * 20 + [38_000_000]]},
            "BM_SavesDuringCheckpoint/iterations:7": {
                "ms": 3000.0, "counters": {"checkpoint_longest_save_ms": 30.0, "longest_save_ms": 45.0, "on_disk": 1}},
        },
    }


class BenchCheck(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="bench-check-test-")
        self.bench = os.path.join(self.root, "bench")
        self.tools = os.path.join(self.root, "tools")
        os.makedirs(self.bench)
        os.makedirs(self.tools)
        self.budgets = os.path.join(self.root, "budgets.json")
        self.figures = tree()
        for name in self.figures:
            self.write(os.path.join(self.bench, name), FAKE_PROGRAM)
        self.write(os.path.join(self.tools, "valgrind"), FAKE_VALGRIND)
        # The counts of the tree as it is, recorded on no particular machine.
        code, out, err = self.check(0.7, "--callgrind-only", "--record-budgets")
        self.assertEqual(code, 0, out + err)

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    @staticmethod
    def write(path, text):
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)

    def check(self, speed, *args, counting=True):
        """Runs the check on a machine `speed` times as slow as the budgets'."""
        plan = os.path.join(self.root, "plan.json")
        with open(plan, "w") as f:
            json.dump({"speed": speed, "programs": self.figures}, f)
        env = dict(os.environ, FAKE_BENCH_PLAN=plan)
        env["PATH"] = (self.tools + os.pathsep if counting else "") + env["PATH"]
        if not counting:
            env["PATH"] = os.pathsep.join(p for p in env["PATH"].split(os.pathsep)
                                          if not os.path.exists(os.path.join(p, "valgrind")))
        done = subprocess.run([sys.executable, SCRIPT, self.bench, "--budgets", self.budgets, "--jobs", "3"]
                              + list(args), capture_output=True, text=True, env=env)
        return done.returncode, done.stdout, done.stderr

    def misses(self, out):
        """The benchmarks of the misses' table."""
        if "misses" not in out.splitlines()[-1]:
            return set()
        part = out[out.rindex("| program"):]
        return {cells[2].strip() for cells in (l.split("|") for l in part.splitlines()[2:]) if len(cells) > 3}

    def double(self, program, name, time=True, work=True):
        f = self.figures[program][name]
        if time:
            f["ms"] *= 2
        if work and "instructions" in f:
            f["instructions"] *= 2

    def test_an_unchanged_tree_passes_on_the_budgets_machine_a_slow_and_a_fast_one(self):
        for speed in (1.0, 3.0, 0.4):
            code, out, err = self.check(speed)
            self.assertEqual(code, 0, out + err)
            self.assertIn("no miss", out)
            self.assertIn("ran at %.2f x the time" % speed, out)
        # The counts recorded include each stall's whole action.
        with open(self.budgets) as f:
            recorded = json.load(f)["instructions"]
        # Of its action with the least (its second; its first also paid the
        # program's first frame).
        self.assertEqual(recorded["bench_ui_stalls BM_StallOpenEachTab"], 55_000_000)
        self.assertEqual(recorded["bench_ui_stalls BM_StallOpenEachTab whole"], 95_000_000)
        # Its warm run, not the cold one.
        self.assertEqual(recorded["bench_reads BM_AccountsHubRead/1"], 8_000_000)
        self.assertEqual(recorded["bench_ui_first_paint BM_HomeTabFirstPaint/1280"], 50_000_000)

    def test_a_read_twice_as_slow_misses_on_any_machine(self):
        # Far under its 16 ms line either way: only its own count tells.
        self.double("bench_reads", "BM_AccountsHubRead/1")
        for speed in (1.0, 3.0, 0.4):
            code, out, err = self.check(speed)
            self.assertEqual(code, 1, out + err)
            self.assertEqual(self.misses(out), {"BM_AccountsHubRead/1"}, out)

    def test_a_read_over_its_line_misses_wherever_the_yardstick_puts_the_line(self):
        self.figures["bench_reads"]["BM_BillsProviderFirstItems/repeats:5"]["ms"] = 17.0
        for speed in (1.0, 2.5):
            code, out, err = self.check(speed)
            self.assertEqual(code, 1, out + err)
            self.assertEqual(self.misses(out), {"BM_BillsProviderFirstItems/repeats:5"}, out)
            self.assertIn("%.1f ms" % (16 * speed), out)

    def test_a_read_right_after_a_write_is_held_to_its_own_line(self):
        self.figures["bench_reads"]["BM_EstimatesRightAfter/snapshot"]["ms"] = 0.06
        code, out, err = self.check(1.0)
        self.assertEqual(code, 1, out + err)
        self.assertEqual(self.misses(out), {"BM_EstimatesRightAfter/snapshot"}, out)
        self.assertIn("0.050 ms", out)
        # On a machine half as fast again its line is 0.075 ms.
        self.figures["bench_reads"]["BM_EstimatesRightAfter/snapshot"]["ms"] = 0.04
        code, out, err = self.check(1.5)
        self.assertEqual(code, 0, out + err)

    def test_a_save_during_a_checkpoint_is_held_to_its_disk_line_on_any_machine(self):
        name = "BM_SavesDuringCheckpoint/iterations:7"
        counters = self.figures["bench_ui_stalls"][name]["counters"]
        counters["checkpoint_longest_save_ms"] = 60.0
        for speed in (1.0, 2.5):
            code, out, err = self.check(speed)
            self.assertEqual(code, 1, out + err)
            self.assertEqual(self.misses(out), {name}, out)
        # In memory, a fast save says nothing of the disk.
        counters.update(checkpoint_longest_save_ms=10.0, on_disk=0)
        code, out, err = self.check(1.0)
        self.assertEqual(code, 1, out + err)
        self.assertEqual(self.misses(out), {name}, out)

    def test_a_first_paint_doing_twice_its_work_misses_and_a_slow_paint_alone_does_not(self):
        paint = "BM_HomeTabFirstPaint/width:1280"
        self.double("bench_ui_first_paint", paint, work=False)
        code, out, err = self.check(1.0)
        self.assertEqual(code, 0, out + err)
        self.double("bench_ui_first_paint", paint, time=False)
        code, out, err = self.check(3.0)
        self.assertEqual(code, 1, out + err)
        self.assertEqual(self.misses(out), {paint}, out)

    def test_a_stall_repeated_in_a_second_turn_misses_by_its_whole_action(self):
        # The longest gap stays what it was.
        for gaps in self.figures["bench_ui_stalls"]["BM_StallOpenEachTab"]["gaps"]:
            gaps.append(gaps[1])
        code, out, err = self.check(1.0)
        self.assertEqual(code, 1, out + err)
        self.assertEqual(self.misses(out), {"BM_StallOpenEachTab"}, out)
        self.assertIn("whole action MISS", out)

    def test_two_turns_in_one_gap_now_and_then_pass(self):
        # Where the ticks fell put the last two turns of one action into one gap.
        gaps = self.figures["bench_ui_stalls"]["BM_StallOpenEachTab"]["gaps"][0]
        gaps[-2:] = [gaps[-2] + gaps[-1]]
        gaps[1] += 40_000_000
        code, out, err = self.check(1.0)
        self.assertEqual(code, 0, out + err)

    def test_a_stall_whose_workers_take_longer_passes(self):
        # More frames of its spinner while it waits: no more work of its own.
        for gaps in self.figures["bench_ui_stalls"]["BM_StallOpenEachTab"]["gaps"]:
            gaps[2:-1] = [200_000] * 400
        code, out, err = self.check(3.0)
        self.assertEqual(code, 0, out + err)

    def test_recording_in_a_whole_check_takes_the_new_counts_and_still_judges_the_times(self):
        paint = "BM_HomeTabFirstPaint/width:1280"
        self.double("bench_ui_first_paint", paint, time=False)
        self.figures["bench_reads"]["BM_BillsProviderFirstItems/repeats:5"]["ms"] = 17.0
        code, out, err = self.check(1.0, "--record-budgets")
        self.assertEqual(code, 1, out + err)
        self.assertEqual(self.misses(out), {"BM_BillsProviderFirstItems/repeats:5"}, out)
        with open(self.budgets) as f:
            recorded = json.load(f)["instructions"]
        self.assertEqual(recorded["bench_ui_first_paint BM_HomeTabFirstPaint/1280"], 100_000_000)
        # The paint now passes against its new count.
        self.figures["bench_reads"]["BM_BillsProviderFirstItems/repeats:5"]["ms"] = 9.0
        code, out, err = self.check(1.0)
        self.assertEqual(code, 0, out + err)

    def test_without_callgrind_figures_are_judged_by_their_time_against_the_yardstick(self):
        code, out, err = self.check(3.0, counting=False)
        self.assertEqual(code, 0, out + err)
        self.figures["bench_ui_first_paint"]["BM_HomeTabFirstPaint/width:1280"]["ms"] = 60.0
        code, out, err = self.check(1.0, counting=False)
        self.assertEqual(code, 1, out + err)
        self.assertEqual(self.misses(out), {"BM_HomeTabFirstPaint/width:1280"}, out)

    def test_progress_gives_an_estimate_of_what_is_left(self):
        code, out, err = self.check(1.0)
        self.assertEqual(code, 0, out + err)
        ends = [l for l in err.splitlines() if re.match(r"\[\d+/\d+\] ", l)]
        self.assertEqual(len(ends), 5, err)  # two rows of timed runs and three counts
        self.assertTrue(all(re.search(r"about .+ left$", l) for l in ends), err)


if __name__ == "__main__":
    SCRIPT = os.path.abspath(sys.argv.pop(1))
    unittest.main()
