#!/usr/bin/env python3
"""Runs every benchmark program and judges each figure against its budget.

Two measures, each meaning the same on any machine:

Instructions. Callgrind counts, on the window's thread, the instructions of
  - a read: the timed part of one iteration (each run of the benchmark is
    counted whole and divided by its iterations; its warmest run counts);
  - a first paint or a button press: the timed part of one iteration;
  - a stall: its longest gap between two ticks of a 10 ms timer, and beside
    it the whole action, every turn the thread worked in (a third of a
    millisecond or more) from the press to the last paint it causes (a
    second turn doing the work again grows it);
each held to the count recorded in bench/instruction_budgets.json plus
30 %, and at least 2 M (about a millisecond) over it for paints, presses and
stalls, 50,000 over it for reads (a figure over the recorded count is
"grown"). So a read, a paint or a stall doing twice its work misses, and an
unchanged one passes, on a quiet machine, a busy one or another one.

Time. The absolute lines: every read a screen makes under 16 ms, the
balances' first read right after each kind of write under 0.05 ms, a first
paint under 50 ms, a stall or a press on the window's thread under 100 ms,
bulk growth checks and hostile workbooks under 1 s, on the machine the
budgets were set for; and a save while a checkpoint writes the bundle under
50 ms on a disk (a wait for the disk, which no yardstick scales: a run whose
data folder is in memory misses). How fast this machine runs is told by a yardstick
whose work no rule of the program can change (bench_yardstick: the same
rows scanned and summed, by hand and by SQL, and fixed data sorted and
hashed; the median of the three against their times there), measured
before the first program, between programs and after the last (the
median). Reads, growth checks and hostile workbooks miss over their line;
first paints, stalls and presses depend on the machine's load and on how Qt
lays out and paints there more than on the work, so their times are printed
beside their lines and their instructions judge them (with --no-callgrind
their times do). Long work (backups, exports, reports, checkpoints,
seeding) has no time budget: it must run off the window's thread, which the
stall benchmarks check. A benchmark that reports aggregates only is judged
by its median. A hostile workbook is also held to 150 MB (its `peak_mb`).

The timed runs go one program at a time while the counts run beside them
(--jobs processes in all, 4 by default); the ten-year seed is made once and
copied by every program. Progress goes to stderr with an estimate of what is
left (from the durations of the last run, kept in BENCH_DIR). Prints the
yardstick, then per kind every figure, the figures with less than 30 %
headroom or over their recorded count, and every miss; exits 1 when there
is one. --record-budgets writes this run's counts as the recorded ones and
judges the times as ever (`make bench-record`; with --callgrind-only
nothing is timed).

usage: bench-check.py BENCH_DIR [--filter REGEX] [--json OUT] [--jobs N] [--yardstick-runs N]
                      [--no-callgrind | --callgrind-only] [--callgrind-filter REGEX]
                      [--record-budgets] [--budgets FILE]
"""
import argparse
import glob
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

YARDSTICK_PROGRAM = "bench_yardstick"
# The yardstick's figures on the machine the budgets were set for (ms, CPU).
YARDSTICK_THERE_MS = {
    "BM_YardstickRowScan": 10.4,
    "BM_YardstickSqlSum": 13.6,
    "BM_YardstickSortSum": 13.4,
}

# kind -> absolute budget (ms) on the machine the budgets were set for
LINES_MS = {
    "read": 16.0,
    "read after a write": 0.05,
    "first paint": 50.0,
    "stall": 100.0,
    "stall (CPU)": 100.0,
    "action": 100.0,
    "scaling": 1000.0,
    "hostile workbook": 1000.0,
    "save during a checkpoint": 50.0,
}
# Lines of waits for the disk: the same on any machine.
UNSCALED = ("save during a checkpoint",)
HEADROOM = 0.7
HOSTILE_WORKBOOK_MB = 150.0

# The kinds judged by their instructions, how far a count may grow over the
# one recorded, and the least room over it (the event loop's own turns for
# paints, presses and stalls; a read's count is its own work).
COUNTED_KINDS = ("read", "read after a write", "first paint", "stall", "stall (CPU)", "action")
INSTRUCTION_BUDGET = 1.3
INSTRUCTION_FLOOR = {"read": 50_000, "read after a write": 50_000}
# Counted as reads: every run's timed part, divided by its iterations.
READ_KINDS = ("read", "read after a write")
DEFAULT_FLOOR = 2_000_000
# The kinds that miss over their time line when judged by instructions too.
TIMED_ALWAYS = ("read", "read after a write", "scaling", "hostile workbook")

WHOLE = " whole"  # the key suffix of a stall's whole action


def instruction_limit(recorded, kind):
    return max(recorded * INSTRUCTION_BUDGET, recorded + INSTRUCTION_FLOOR.get(kind, DEFAULT_FLOOR))


def over_limit(count, recorded, kind):
    return count > instruction_limit(recorded, kind)


BUDGETS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench", "instruction_budgets.json")

# Work that is allowed to take long because it runs on a worker.
LONG_WORK = re.compile(
    r"Backup(TableDump|Seal|ExportWhole)|Checkpoint|SnapshotCheckReport|DataExport|Pdf|Seed|Restore|"
    r"Encrypt|Decrypt|KeyDerivation|Rekey|Zip|Import|Unencrypted|Export(LoadOne|AllModules)|Preload|"
    r"^BM_(Monthly|Annual)(Figures|Layout)")
FIRST_PAINT = re.compile(r"FirstPaint|ToFirstPaint|Paint")

# Growth checks over bulk data (100,000 rows through the query layer, model
# replies of 80k keys or 10 MB, every card's charges at once): no screen
# makes them; they must stay linear, well under a second.
SCALING = re.compile(r"^BM_(Layer|Raw)(Insert|Read)$|^BM_Json(FlatObject|TenMegabyteReply)$|^BM_AllCardsCharges$")

# Workbooks that claim far more than the import keeps: read on a worker, but
# bounded by what is kept.
HOSTILE_WORKBOOK = re.compile(r"^BM_HostileWorkbook")

# The balances' first read right after each kind of write the forms make
# (the write untimed).
RIGHT_AFTER = re.compile(r"^BM_(Estimates|Tab)RightAfter$")

# Saves landing while a checkpoint writes the bundle: the median over the
# checkpoints of the longest save of each, on a disk.
SAVE_DURING_CHECKPOINT = "checkpoint_longest_save_ms"

# One press of a button that works on the window's thread (not a read a
# screen makes): judged as a stall.
ACTION = re.compile(r"^BM_FinanceBuilderProceedFromQueue$")

# The former way of a job, kept beside the new one for comparison.
COMPARISON = re.compile(r"OnTheWindowThread")

STALL = re.compile(r"^BM_Stall")
# Stalls that work on what another one leaves (the restore reads the backup
# the manual backup writes): it runs first in the same process.
STALL_NEEDS = {"BM_StallRestore": ["BM_StallManualBackup"]}


def to_ms(value, unit):
    return value * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]


def kind_of_name(name):
    """The kind a benchmark's name gives, or None for exempt ones (a stall is
    told by its name here, by its counters in kind_of)."""
    base = name.split("/")[0]
    if COMPARISON.search(name) or base.startswith("BM_Yardstick"):
        return None
    if STALL.search(base):
        return "stall (CPU)"
    if RIGHT_AFTER.search(base):
        return "read after a write"
    if LONG_WORK.search(base):
        return None
    if SCALING.search(base):
        return "scaling"
    if HOSTILE_WORKBOOK.search(base):
        return "hostile workbook"
    if ACTION.search(base):
        return "action"
    if FIRST_PAINT.search(base):
        return "first paint"
    return "read"


def kind_of(name, row):
    """(kind, measured ms) or None for exempt rows."""
    if COMPARISON.search(name):
        return None
    if SAVE_DURING_CHECKPOINT in row:
        return "save during a checkpoint", float(row[SAVE_DURING_CHECKPOINT])
    # The thread's CPU time between two ticks where the probe gives it: the
    # wall gap on a shared machine also holds the waits for a core.
    if "longest_gap_cpu_ms" in row:
        return "stall (CPU)", float(row["longest_gap_cpu_ms"])
    if "longest_gap_ms" in row:
        return "stall", float(row["longest_gap_ms"])
    kind = kind_of_name(name)
    if kind is None or kind.startswith("stall"):
        return None
    return kind, to_ms(float(row["cpu_time"]), row.get("time_unit", "ns"))


def bench_env(extra=None):
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    # A benchmark makes a fresh window and pixmap each iteration. On a virtual
    # machine the first touch of a fresh 1280x900 buffer costs about 14 ms of
    # page faults (a running program pays it once per window), so freed
    # buffers are kept for reuse instead of going back to the system.
    env.setdefault("GLIBC_TUNABLES", "glibc.malloc.mmap_threshold=67108864:glibc.malloc.trim_threshold=134217728")
    env.update(extra or {})
    return env


# The programs running now, ended with the check (an interrupted check
# leaves nothing running).
LIVE = set()
LIVE_LOCK = threading.Lock()
STOPPING = threading.Event()


def run(program, bench_filter, prefix=(), env_extra=None, args=()):
    cmd = list(prefix) + [program, "--benchmark_format=json"] + list(args)
    if bench_filter:
        cmd.append("--benchmark_filter=" + bench_filter)
    with LIVE_LOCK:
        if STOPPING.is_set():
            return [{"name": os.path.basename(program) + " (not run: the check was stopped)", "error_occurred": True,
                     "error_message": "stopped"}]
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=bench_env(env_extra),
                                text=True)
        LIVE.add(proc)
    try:
        stdout, _ = proc.communicate()
    finally:
        with LIVE_LOCK:
            LIVE.discard(proc)
    proc.stdout = stdout
    try:
        return json.loads(proc.stdout).get("benchmarks", [])
    except json.JSONDecodeError:
        # A filter that matches nothing in a program prints no report.
        if proc.returncode == 0 and bench_filter:
            return []
        return [{"name": os.path.basename(program) + " (did not run)", "error_occurred": True,
                 "error_message": "exit %d" % proc.returncode}]


def judged_rows(rows):
    """The rows a check reads: the median of a repeated benchmark, named as
    one run."""
    for row in rows:
        if row.get("run_type") == "aggregate":
            if row.get("aggregate_name") != "median":
                continue
            row = dict(row, name=row.get("run_name", row["name"]))
        yield row


def listed(program, bench_filter):
    """The program's benchmark names."""
    args = [program, "--benchmark_list_tests=true"]
    if bench_filter:
        args.append("--benchmark_filter=" + bench_filter)
    proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=bench_env(), text=True)
    return proc.stdout.split()


# The yardstick -----------------------------------------------------------------

def yardstick_factor(rows):
    """How many times slower than the budgets' machine this one ran the
    yardstick (the median of its figures), with the figures; None if it did
    not run."""
    ratios, figures = [], {}
    for row in judged_rows(rows):
        base = row["name"].split("/")[0]
        if base in YARDSTICK_THERE_MS and not row.get("error_occurred"):
            ms = to_ms(float(row["cpu_time"]), row.get("time_unit", "ns"))
            figures[base] = ms
            ratios.append(ms / YARDSTICK_THERE_MS[base])
    if len(ratios) != len(YARDSTICK_THERE_MS):
        return None, figures
    return statistics.median(ratios), figures


# Callgrind --------------------------------------------------------------------

def count_key(name):
    """The key a benchmark's instruction dump carries: its family and its
    arguments' values ("BM_X/width:420/iterations:3" -> "BM_X/420")."""
    parts = name.split("/")
    kept = [parts[0]]
    for p in parts[1:]:
        label, _, value = p.rpartition(":")
        if label in ("iterations", "repeats", "min_time", "threads", "real_time", "process_time", "manual_time"):
            continue
        kept.append(value if label else p)
    return "/".join(kept)


def read_dump(path):
    """(the dump's name, its instruction total) of one Callgrind dump."""
    desc, total = None, None
    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith("desc: Trigger: Client Request: "):
                desc = line.split(": ", 3)[3].strip()
            elif line.startswith("summary:") or line.startswith("totals:"):
                total = int(line.split()[1])
    return desc or "", total


def dumps_in_order(out_dir, pattern):
    """[(name, total)] of the dumps matching the pattern, in the order they
    were made (Callgrind numbers them "<file>.<n>", a thread's "<file>.<n>-<t>")."""
    def order(path):
        m = re.search(r"\.(\d+)(-\d+)?$", path)
        return int(m.group(1)) if m else 0
    return [read_dump(p) for p in sorted(glob.glob(os.path.join(out_dir, pattern)), key=order)]


def read_counts(out_dir):
    """{key: instructions per iteration} from one program's dumps: a first
    paint's or a press's own iteration ("benchmark=<key> iterations=1"), or
    the runs of a benchmark ("run iterations=<n>", claimed by the
    "benchmark=<key> reported" after them); the lowest of each benchmark."""
    counts, pending = {}, []
    for desc, total in dumps_in_order(out_dir, "cg.*"):
        if total is None:
            continue
        m = re.match(r"run iterations=(\d+)$", desc)
        if m:
            if int(m.group(1)) > 0:
                pending.append(total / int(m.group(1)))
            continue
        m = re.match(r"benchmark=(\S+) reported$", desc)
        if m:
            if pending:
                key = count_key(m.group(1))
                counts[key] = min(pending + ([counts[key]] if key in counts else []))
            pending = []
            continue
        m = re.match(r"benchmark=(\S+) iterations=(\d+)$", desc)
        if m and int(m.group(2)) > 0:
            key = m.group(1)
            per = total / int(m.group(2))
            counts[key] = min(per, counts.get(key, per))
    return counts


# A turn of the window's thread with less work than this (about a third of a
# millisecond) is not part of a stall's whole action: an animation's frame or
# the probe's tick while the workers run, whose number grows with how long
# they take (and under Callgrind, with the machine's load).
WHOLE_TURN_FLOOR = 1_000_000


def read_stall_counts(out_dir):
    """{key: instructions of the longest gap} and {key: of the whole action}
    from the window thread's dumps (Callgrind names a thread's dumps
    "<file>.<n>-<thread>"; the window's thread is the first). Each is its
    least over the benchmark's actions: where the ticks fall can put two
    turns into one gap now and then, never one turn into two."""
    longest, whole = {}, {}
    for desc, total in dumps_in_order(out_dir, "cg.*-01"):
        m = re.match(r"benchmark=(\S+) (short )?gap action=(\d+)$", desc)
        if not m or total is None:
            continue
        key, action = m.group(1), m.group(3)
        per = longest.setdefault(key, {})
        per[action] = max(per.get(action, 0), total)
        per = whole.setdefault(key, {})
        per[action] = per.get(action, 0) + (total if not m.group(2) and total >= WHOLE_TURN_FLOOR else 0)
    return ({k: min(v.values()) for k, v in longest.items()}, {k: min(v.values()) for k, v in whole.items()})


class Task:
    """One unit of the check's work, for the scheduler and its progress.
    `left`, when given, estimates what is left of it while it runs."""

    def __init__(self, name, work, left=None, first=False):
        self.name, self.work, self.left, self.first = name, work, left, first
        self.started = None
        self.seconds = None


def count_task(program, names, stall, bench_dir_env, seed_made=None, reads=False, twice=True):
    """A task counting the named benchmarks of the program under Callgrind:
    -> {(program, key): instructions}, and for a stall also
    {(program, key + WHOLE): instructions}. `seed_made`, when given, is
    waited for (the timed runs make the seed at full speed)."""
    pname = os.path.basename(program)
    label = "count %s%s" % (pname, " (%s)" % names[-1] if stall else " reads" if reads else " paints")

    def work():
        if seed_made is not None:
            seed_made.wait(180)
        out_dir = tempfile.mkdtemp(prefix="bench-callgrind-")
        try:
            pattern = "^(" + "|".join(re.escape(n) for n in names) + ")(/|$)"
            # Callgrind runs the program some 50 times slower: the live
            # queries' turn budget (40 ms) is lifted as much, so the reads
            # land in the turns they take at full speed. A run is short (a
            # read's iterations are counted whole, a paint counts one) and
            # runs twice, so the lower count is the work itself, warm (the
            # first run of a program also pays what it does once); a paint
            # of several iterations counts its second already.
            args = () if stall else ("--benchmark_min_time=0.05",) + (("--benchmark_repetitions=2",) if twice else ())
            run(program, pattern,
                prefix=("valgrind", "--tool=callgrind", "--instr-atstart=no", "--collect-atstart=no",
                        "--separate-threads=" + ("yes" if stall else "no"),
                        "--callgrind-out-file=" + os.path.join(out_dir, "cg.%p")),
                env_extra=dict(bench_dir_env, CW_LIVE_QUERY_TURN_BUDGET_MS="2000", CW_COUNT_RUNS="1"),
                args=args)
            if stall:
                longest, whole = read_stall_counts(out_dir)
                # Only the benchmark itself, not the ones run before it for its files.
                own = count_key(names[-1])
                found = {(pname, k): v for k, v in longest.items() if k == own}
                found.update({(pname, k + WHOLE): v for k, v in whole.items() if k == own})
                return found
            return {(pname, k): v for k, v in read_counts(out_dir).items()}
        finally:
            shutil.rmtree(out_dir, ignore_errors=True)

    return Task(label, work)


def instance(name):
    """A benchmark's family and arguments, without how it runs
    ("BM_X/path:0/iterations:2" -> "BM_X/path:0")."""
    return "/".join(p for p in name.split("/")
                    if p.rpartition(":")[0] not in ("iterations", "repeats", "min_time", "threads", "real_time",
                                                    "process_time", "manual_time"))


def counting_tasks(wanted, env_extra, seed_made=None):
    """Tasks for {program: [(kind, name)]}: one per program, one per stall."""
    tasks = []
    for program, figures in sorted(wanted.items()):
        for reads in (True, False):
            group = [n for k, n in figures if not k.startswith("stall") and (k in READ_KINDS) == reads]
            if group:
                twice = reads or any(not re.search(r"/iterations:([2-9]|\d\d+)(/|$)", n) for n in group)
                tasks.append(count_task(program, sorted({n.split("/")[0] for n in group}), False, env_extra,
                                        seed_made, reads, twice))
        # A stall program runs each benchmark (each of its arguments) in a
        # process of its own, so they count side by side (each takes minutes
        # under Callgrind).
        for stall in sorted({instance(n) for k, n in figures if k.startswith("stall")}):
            needs = STALL_NEEDS.get(stall.split("/")[0], [])
            tasks.append(count_task(program, needs + [stall], True, env_extra, seed_made))
    return tasks


# Scheduling and progress ------------------------------------------------------

class Progress:
    """Prints each task's end with an estimate of what is left, from the
    durations of the last run (kept in BENCH_DIR) or, for tasks not seen
    before, the mean of those ended."""

    def __init__(self, bench_dir, jobs):
        self.path = os.path.join(bench_dir, "bench-check-durations.json")
        self.jobs = max(1, jobs)
        self.lock = threading.Lock()
        self.start = time.monotonic()
        try:
            with open(self.path) as f:
                self.known = json.load(f)
        except (OSError, ValueError):
            self.known = {}
        self.tasks = []
        self.parts = {}

    def add(self, tasks):
        self.tasks += tasks

    def expected(self, task, ended):
        if task.name in self.known:
            return float(self.known[task.name])
        # Not seen before: as long as those of its sort that ended.
        alike = [t.seconds for t in ended if t.name.split(" ")[:2] == task.name.split(" ")[:2]
                 and ("(" in t.name) == ("(" in task.name)]
        return statistics.mean(alike) if alike else 60.0

    def left_seconds(self):
        now = time.monotonic()
        ended = [t for t in self.tasks if t.seconds is not None]
        waiting = [self.expected(t, ended) for t in self.tasks if t.started is None]
        running = [t.left() if t.left else max(0.0, self.expected(t, ended) - (now - t.started))
                   for t in self.tasks if t.started is not None and t.seconds is None]
        spread = (sum(waiting) + sum(running)) / self.jobs
        return max([spread] + running)

    def began(self, task):
        with self.lock:
            task.started = time.monotonic()

    def ended(self, task):
        with self.lock:
            task.seconds = time.monotonic() - task.started
            done = sum(1 for t in self.tasks if t.seconds is not None)
            print("[%d/%d] %s: %.0f s; %s in, about %s left" % (
                done, len(self.tasks), task.name, task.seconds, clock(time.monotonic() - self.start),
                clock(self.left_seconds())), file=sys.stderr, flush=True)

    def note(self, text):
        with self.lock:
            print("       %s" % text, file=sys.stderr, flush=True)

    def took(self, name, seconds):
        """A part of a task ended (one program's timed run)."""
        with self.lock:
            self.parts[name] = seconds

    def save(self):
        known = dict(self.known)
        known.update({t.name: round(t.seconds, 1) for t in self.tasks if t.seconds is not None})
        known.update({k: round(v, 1) for k, v in self.parts.items()})
        try:
            with open(self.path, "w") as f:
                json.dump(known, f, indent=1, sort_keys=True)
        except OSError:
            pass


def clock(seconds):
    seconds = int(round(seconds))
    return "%d:%02d" % (seconds // 60, seconds % 60) if seconds >= 60 else "%d s" % seconds


def split_rows(programs, count, seconds):
    """The programs in `count` rows of about equal expected time, each in
    the programs' order."""
    rows = [[] for _ in range(count)]
    load = [0.0] * count
    for p in sorted(programs, key=lambda p: -seconds(p)):
        i = load.index(min(load))
        rows[i].append(p)
        load[i] += seconds(p)
    return [sorted(r) for r in rows if r]


def run_tasks(tasks, jobs, progress):
    """Runs the tasks, those asked first first, then the longest expected,
    `jobs` at a time; their results in their order."""
    progress.add(tasks)
    ended = []
    order = sorted(range(len(tasks)), key=lambda i: (not tasks[i].first, -progress.expected(tasks[i], ended)))
    results = [None] * len(tasks)

    def one(i):
        progress.began(tasks[i])
        try:
            results[i] = tasks[i].work()
        finally:
            progress.ended(tasks[i])

    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for f in [pool.submit(one, i) for i in order]:
            f.result()
    progress.save()
    return results


# Report -----------------------------------------------------------------------

def table(header, rows):
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    out = [line(header), "|-" + "-|-".join("-" * w for w in widths) + "-|"]
    out += [line(r) for r in rows]
    return "\n".join(out)


def mega(instructions):
    return "%.1f M" % (instructions / 1e6) if instructions >= 1e5 else "%.3f M" % (instructions / 1e6)


def budget_key(program, name):
    return "%s %s" % (program, count_key(name))


def load_budgets(path):
    """{"<program> <count key>": recorded instructions}."""
    try:
        with open(path) as f:
            return dict(json.load(f).get("instructions", {}))
    except FileNotFoundError:
        return {}


def save_budgets(path, recorded):
    with open(path, "w") as f:
        json.dump({"about": "Instructions on the window's thread, as Callgrind counts them in a release build: of "
                            "one iteration of each read, first paint and button press, and of each stall's longest "
                            "gap and its whole action (\"<key> whole\"). scripts/bench-check.py holds each figure to "
                            "%.0f %% over its count (at least %.0f M over it, reads %.2f M). Recorded by make "
                            "bench-record." % ((INSTRUCTION_BUDGET - 1) * 100, DEFAULT_FLOOR / 1e6,
                                               INSTRUCTION_FLOOR["read"] / 1e6),
                   "instructions": dict(sorted(recorded.items()))}, f, indent=1)
        f.write("\n")


def counted_figures(programs, opts):
    """{program: [(kind, name)]} of the figures judged by their instructions."""
    cg_filter = re.compile(opts.callgrind_filter) if opts.callgrind_filter else None
    wanted = {}
    for program in programs:
        for name in listed(program, opts.filter):
            kind = kind_of_name(name)
            if kind not in COUNTED_KINDS or (cg_filter and not cg_filter.search(name)):
                continue
            wanted.setdefault(program, []).append((kind, name))
    return wanted


def judge_count(kind, count, recorded, record):
    """The mark of a counted figure."""
    if count is None:
        return "MISS (not counted)"
    if recorded is None:
        return "" if record else "MISS (no recorded count)"
    if over_limit(count, recorded, kind):
        return "MISS"
    return "grown" if count > recorded else ""


def record(opts, recorded, counts):
    for (program, key), c in counts.items():
        recorded["%s %s" % (program, key)] = round(c)
    save_budgets(opts.budgets, recorded)
    print("recorded the instruction counts of this run in %s" % os.path.relpath(opts.budgets))


def count_only(programs, opts, env_extra):
    """The instructions of every counted figure, each against its recorded
    count, without timing anything; exits 1 on a miss."""
    wanted = counted_figures(programs, opts)
    progress = Progress(opts.bench_dir, opts.jobs)
    counts = {}
    if shutil.which("valgrind"):
        for found in run_tasks(counting_tasks(wanted, env_extra), opts.jobs, progress):
            counts.update(found)
    else:
        print("valgrind is missing: no instruction counts", file=sys.stderr)
    recorded = load_budgets(opts.budgets)
    rows, misses, out = [], 0, []
    for program in sorted(wanted):
        pname = os.path.basename(program)
        for kind, name in wanted[program]:
            keys = [(count_key(name), kind)] + ([(count_key(name) + WHOLE, kind)] if kind.startswith("stall") else [])
            for key, k in keys:
                c = counts.get((pname, key))
                r = recorded.get("%s %s" % (pname, key))
                mark = judge_count(k, c, r, opts.record_budgets)
                misses += mark.startswith("MISS")
                grown = c / r if c is not None and r else None
                rows.append((kind, pname, name + (" (whole action)" if key.endswith(WHOLE) else ""),
                             mega(c) if c is not None else "-", mega(r) if r else "-",
                             "%.3f" % grown if grown else "-", mark))
                out.append({"kind": kind, "program": pname, "name": name, "key": key, "instructions": c,
                            "recorded": r})
    print(table(("kind", "program", "benchmark", "instructions", "recorded", "x recorded", ""), rows))
    if opts.record_budgets:
        record(opts, recorded, counts)
    if opts.json:
        with open(opts.json, "w") as f:
            json.dump(out, f, indent=1)
    print("%d misses" % misses if misses else "no miss")
    print("checked in %s" % clock(time.monotonic() - progress.start))
    return 1 if misses and not opts.record_budgets else 0


def end_programs(signum, frame):
    with LIVE_LOCK:
        STOPPING.set()
        for proc in LIVE:
            proc.kill()
    raise SystemExit(128 + signum)


def main():
    signal.signal(signal.SIGTERM, end_programs)
    signal.signal(signal.SIGINT, end_programs)
    parser = argparse.ArgumentParser()
    parser.add_argument("bench_dir")
    parser.add_argument("--filter", default="")
    parser.add_argument("--json", default="")
    parser.add_argument("--yardstick-runs", type=int, default=3,
                        help="runs of the yardstick (before the first program, between programs, after the last)")
    parser.add_argument("--no-callgrind", action="store_true")
    parser.add_argument("--callgrind-filter", default="", help="only the counted figures matching this")
    parser.add_argument("--jobs", type=int, default=4, help="processes at a time (the timed runs take one)")
    parser.add_argument("--callgrind-jobs", type=int, dest="jobs", help=argparse.SUPPRESS)
    parser.add_argument("--callgrind-only", action="store_true",
                        help="only the instruction counts, without timing anything")
    parser.add_argument("--record-budgets", action="store_true",
                        help="write this run's instruction counts to the recorded ones")
    parser.add_argument("--budgets", default=BUDGETS_FILE, help="the recorded counts (bench/instruction_budgets.json)")
    opts = parser.parse_args()

    programs = sorted(os.path.join(opts.bench_dir, f) for f in os.listdir(opts.bench_dir)
                      if f.startswith("bench_") and f != YARDSTICK_PROGRAM
                      and os.access(os.path.join(opts.bench_dir, f), os.X_OK)
                      and os.path.isfile(os.path.join(opts.bench_dir, f)))
    seed_cache = tempfile.mkdtemp(prefix="bench-seed-")
    env_extra = {"CW_BENCH_SEED_CACHE": seed_cache}
    try:
        if opts.callgrind_only:
            return count_only(programs, opts, env_extra)
        return check(programs, opts, env_extra)
    finally:
        shutil.rmtree(seed_cache, ignore_errors=True)


def check(programs, opts, env_extra):
    opts.budgets_loaded = load_budgets(opts.budgets)
    progress = Progress(opts.bench_dir, opts.jobs)
    counting = not opts.no_callgrind and shutil.which("valgrind") is not None
    if not opts.no_callgrind and not counting:
        print("valgrind is missing: first paints, stalls and presses are judged by their times", file=sys.stderr)
    wanted = counted_figures(programs, opts) if counting else {}

    # The programs are timed one after the other in two rows side by side
    # (with three jobs or more): a timed program shares the machine with
    # another one or a count either way. The yardstick runs in the first row
    # before its first program, between its programs and after its last, so a
    # change of the machine's load during the run shows.
    yardstick_program = os.path.join(opts.bench_dir, YARDSTICK_PROGRAM)
    rows_of = split_rows(programs, 2 if opts.jobs >= 3 else 1,
                         lambda p: progress.known.get("timed " + os.path.basename(p), 15.0))
    runs = max(1, opts.yardstick_runs)
    first = rows_of[0]
    yardstick_at = {round(i * len(first) / max(1, runs - 1)) for i in range(runs)} if runs > 1 else {0}
    factors, yardstick_runs = [], []
    results, timed_done = [], []
    seed_made = threading.Event()

    def take_yardstick(when):
        factor, figures = yardstick_factor(run(yardstick_program, "", env_extra=env_extra))
        progress.note("yardstick (%s): %s" % (when, "did not run" if factor is None else "%.2f x" % factor))
        if factor is not None:
            factors.append(factor)
            yardstick_runs.append(dict(figures, factor=factor, when=when))

    def timed_one(program):
        began = time.monotonic()
        rows = run(program, opts.filter, env_extra=env_extra)
        took = time.monotonic() - began
        timed_done.append((program, took))
        progress.took("timed " + os.path.basename(program), took)
        progress.note("timed %s (%.0f s)" % (os.path.basename(program), took))
        for row in judged_rows(rows):
            results.append(dict(row, program=os.path.basename(program)))
        if os.path.exists(os.path.join(env_extra["CW_BENCH_SEED_CACHE"], "seed.moments")):
            seed_made.set()

    def timed_row(row, with_yardstick):
        def work():
            try:
                for i, program in enumerate(row):
                    if with_yardstick and i in yardstick_at:
                        take_yardstick("before %s" % os.path.basename(program))
                    timed_one(program)
                if with_yardstick and len(row) in yardstick_at:
                    take_yardstick("after the last program")
            finally:
                seed_made.set()
            return {}

        def left():
            # The row's programs still to time, each as long as the last run
            # took, else as long as the programs timed so far took on the mean.
            mean = statistics.mean(d for _, d in timed_done) if timed_done else 15.0
            done = {p for p, _ in timed_done}
            return sum(float(progress.known.get("timed " + os.path.basename(p), mean)) for p in row if p not in done)

        return work, left

    # The timed rows first: they make the seed the counts copy.
    tasks = [Task("timed runs %d" % (i + 1), *timed_row(row, i == 0), first=True) for i, row in enumerate(rows_of)]
    tasks += counting_tasks(wanted, env_extra, seed_made) if counting else []
    counts = {}
    for found in run_tasks(tasks, opts.jobs, progress):
        counts.update(found or {})
    if not factors:
        print("the yardstick did not run")
        return 1
    factor = statistics.median(factors)
    # Recording in a whole check: the counts of this run are the budgets,
    # and the times are judged as ever.
    if opts.record_budgets and counts:
        record(opts, opts.budgets_loaded, counts)

    misses, exempt = [], 0
    by_kind = {}
    for row in results:
        program, name = row["program"], row["name"]
        if row.get("error_occurred"):
            misses.append((program, name, "error", "-", "-", row.get("error_message", "")))
            continue
        if HOSTILE_WORKBOOK.search(name) and "peak_mb" in row and float(row["peak_mb"]) > HOSTILE_WORKBOOK_MB:
            misses.append((program, name, "memory (MB)", "-", "%.0f MB" % HOSTILE_WORKBOOK_MB,
                           "%.1f MB" % float(row["peak_mb"])))
        judged = kind_of(name, row)
        if judged is None:
            exempt += 1
            continue
        kind, ms = judged
        line = line_here(kind, factor)
        if kind == "save during a checkpoint" and float(row.get("on_disk", 0)) != 1:
            misses.append((program, name, kind, "on a disk", "in memory", "its data folder is not on a disk"))
        f = {"program": program, "name": name, "ms": ms, "line_ms": line, "of_line": ms / line}
        if counting and kind in COUNTED_KINDS:
            key = count_key(name)
            f["count"] = counts.get((program, key))
            f["recorded"] = opts.budgets_loaded.get(budget_key(program, name))
            if kind.startswith("stall"):
                f["whole"] = counts.get((program, key + WHOLE))
                f["whole_recorded"] = opts.budgets_loaded.get(budget_key(program, name) + WHOLE)
            row["instructions"] = f["count"]
        by_kind.setdefault(kind, []).append(f)
        row.update(kind=kind, line_ms=line, yardstick=factor)

    for kind, figures in by_kind.items():
        by_count = counting and kind in COUNTED_KINDS
        for f in figures:
            marks = []
            if by_count:
                marks.append(judge_count(kind, f["count"], f["recorded"], opts.record_budgets))
                if kind.startswith("stall"):
                    whole = judge_count(kind, f["whole"], f["whole_recorded"], opts.record_budgets)
                    marks.append(whole and "whole action " + whole)
                if any("MISS" in m for m in marks):
                    misses.append((f["program"], f["name"], kind, describe_limit(f, kind), describe_count(f),
                                   "%.1f ms" % f["ms"]))
            if (not by_count or kind in TIMED_ALWAYS) and f["ms"] > f["line_ms"]:
                marks.append("MISS (over its line)")
                misses.append((f["program"], f["name"], kind, figure_text(f["line_ms"]), figure_text(f["ms"]),
                               "%.2f x its line" % f["of_line"]))
            elif f["of_line"] > HEADROOM:
                marks.append("tight")
            f["mark"] = " ".join(m for m in marks if m)

    if opts.json:
        with open(opts.json, "w") as out:
            json.dump({"yardstick": factor, "yardstick_runs": yardstick_runs, "benchmarks": results}, out, indent=1)

    report(by_kind, counting, factor, factors, yardstick_runs, exempt)
    print("checked in %s" % clock(time.monotonic() - progress.start))
    if not misses:
        print("no miss")
        return 0
    print()
    print(table(("program", "benchmark", "budget kind", "budget", "measured", "time"), misses))
    print("%d misses" % len(misses))
    return 1


def line_here(kind, factor):
    return LINES_MS[kind] if kind in UNSCALED else LINES_MS[kind] * factor


def ms_text(ms):
    return "%.2f ms" % ms if ms < 1 else "%.0f ms" % ms


def figure_text(ms):
    return "%.3f ms" % ms if ms < 1 else "%.1f ms" % ms


def describe_limit(f, kind):
    parts = []
    if f.get("recorded"):
        parts.append(mega(instruction_limit(f["recorded"], kind)))
    if f.get("whole_recorded"):
        parts.append("whole " + mega(instruction_limit(f["whole_recorded"], kind)))
    return ", ".join(parts) or "no recorded count"


def describe_count(f):
    parts = [mega(f["count"]) if f.get("count") is not None else "not counted"]
    if "whole" in f:
        parts.append("whole " + (mega(f["whole"]) if f["whole"] is not None else "not counted"))
    return ", ".join(parts)


def report(by_kind, counting, factor, factors, yardstick_runs, exempt):
    print("yardstick: this machine ran at %.2f x the time of the machine the budgets were set for (median of %d "
          "runs: %s)" % (factor, len(factors), ", ".join("%.2f" % f for f in factors)))
    for y in yardstick_runs:
        print("  %-34s %s" % (y["when"], ", ".join("%s %.2f ms" % (k, y[k]) for k in sorted(YARDSTICK_THERE_MS))))
    print("%d figures checked, %d long-work figures without a time budget" % (sum(len(v) for v in by_kind.values()),
                                                                              exempt))
    if counting:
        print("reads, first paints, stalls and presses are judged by their instructions: at most %.0f %% over the "
              "count recorded, and at least %.0f M over it (reads %.2f M); reads, growth checks and hostile "
              "workbooks also by their time" % ((INSTRUCTION_BUDGET - 1) * 100, DEFAULT_FLOOR / 1e6,
                                               INSTRUCTION_FLOOR["read"] / 1e6))
    summary = []
    for kind in sorted(by_kind):
        top = max(by_kind[kind], key=lambda f: f["of_line"])
        summary.append((kind, ms_text(LINES_MS[kind]), ms_text(line_here(kind, factor)), len(by_kind[kind]),
                        "%.3f ms (%.2f of its line)" % (top["ms"], top["of_line"]),
                        "%s %s" % (top["program"], top["name"])))
    print(table(("budget kind", "line there", "line here", "figures", "highest", "highest figure"), summary))

    tight = []
    for kind in sorted(by_kind):
        by_count = counting and kind in COUNTED_KINDS
        rows = []
        for f in sorted(by_kind[kind], key=lambda f: -f["of_line"]):
            row = [f["program"], f["name"], "%.3f" % f["ms"], "%.3f" % f["line_ms"]]
            if by_count:
                grown = f["count"] / f["recorded"] if f["count"] is not None and f["recorded"] else None
                row += [mega(f["count"]) if f["count"] is not None else "-",
                        mega(f["recorded"]) if f["recorded"] else "-", "%.3f" % grown if grown else "-"]
                if kind.startswith("stall"):
                    wgrown = f["whole"] / f["whole_recorded"] if f["whole"] is not None and f["whole_recorded"] else None
                    row += [mega(f["whole"]) if f["whole"] is not None else "-",
                            mega(f["whole_recorded"]) if f["whole_recorded"] else "-",
                            "%.3f" % wgrown if wgrown else "-"]
                    grown = max(grown or 0, wgrown or 0) or None
                if grown and grown > 1:
                    tight.append((kind, "%.3f x its recorded count" % grown, f))
            if f["of_line"] > HEADROOM and (not by_count or kind in TIMED_ALWAYS):
                tight.append((kind, "%.2f of its time line" % f["of_line"], f))
            rows.append(tuple(row + [f["mark"]]))
        header = ["program", "benchmark", "ms", "line ms"]
        if by_count:
            header += ["instructions", "recorded", "x recorded"]
            if kind.startswith("stall"):
                header += ["whole action", "recorded", "x recorded"]
            print("\n%s: at most %.2f x the recorded instructions; time line %s there" % (
                kind, INSTRUCTION_BUDGET, ms_text(LINES_MS[kind])))
        else:
            print("\n%s: time line %s there, %s here" % (kind, ms_text(LINES_MS[kind]),
                                                        ms_text(line_here(kind, factor))))
        print(table(tuple(header + [""]), rows))

    if tight:
        print("\nfigures with less than 30%% headroom under their time line, or over their recorded count (%d):"
              % len(tight))
        for kind, what, f in tight:
            print("  %-16s %-30s (%.1f ms)  %s %s" % (kind, what, f["ms"], f["program"], f["name"]))
    else:
        print("\nevery figure has at least 30% headroom under its time line and none is over its recorded count")


if __name__ == "__main__":
    sys.exit(main())
