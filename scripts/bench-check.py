#!/usr/bin/env python3
"""Runs every benchmark program and judges each figure as a ratio to a
reference read measured in the same run.

The reference is the first balance read from the rows on a cold connection
(bench_insights' BM_ColdFirstTab/FromRowsOnTheWindowThread), measured before
the first program, between programs and after the last (its median). The
budgets are set for a slow machine, where the reference takes 45 ms:

  a read                                      0.35 x the reference (16 ms there)
  a first paint                               1.1 x  (50 ms)
  a stall, or a button press worked on the
  window's thread                             2.2 x  (100 ms)
  bulk growth checks, a hostile workbook      22 x   (1 s)

A stall is the longest gap of the window's thread (the `longest_gap_cpu_ms`
counter, else `longest_gap_ms`); every other figure is CPU time per
iteration. Long work (backups, exports, reports, checkpoints, seeding) has
no time budget: it must run off the window's thread, which the stall
benchmarks check. A benchmark that reports aggregates only is judged by its
median. A hostile workbook is also held to 150 MB (its `peak_mb` counter).

Prints the reference, then per kind of budget every figure with its
absolute time, its ratio and its absolute budget (16 / 50 / 100 ms / 1 s,
as a second column), the figures that leave less than 30% headroom under
their ratio budget, and every miss; exits 1 when there is one.

First paints, stalls and button presses depend on the machine's load and on
how Qt lays out and paints there more than on the work, so they are judged by
their instructions, which mean the same on any machine: Callgrind counts,
after the timed runs and a few programs at a time, the window thread's
instructions in the timed part of one iteration (a first paint, a press) or
in its longest gap between two ticks (a stall). Each is held to the count
recorded in bench/instruction_budgets.json plus 30 %, and at least 2 M
(about a millisecond) over it for the tiny counts (a figure over the
recorded count is "grown"); their times are printed beside the counts. Reads
keep their time budgets. --record-budgets writes this run's counts as the
recorded ones. --no-callgrind skips the counts and judges those figures by
their times, as reads are.

Timings are noisy on a shared machine; this is not part of CI.

usage: bench-check.py BENCH_DIR [--filter REGEX] [--json OUT] [--reference-runs N]
                      [--no-callgrind | --callgrind-only] [--callgrind-filter REGEX] [--callgrind-jobs N]
                      [--record-budgets]
"""
import argparse
import glob
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

REFERENCE_PROGRAM = "bench_insights"
REFERENCE = "BM_ColdFirstTab/FromRowsOnTheWindowThread"
REFERENCE_FILTER = "^BM_ColdFirstTab/FromRowsOnTheWindowThread"
# The machine the ratios were set for: its reference read took 45 ms.
SLOW_REFERENCE_MS = 45.0

# kind -> (ratio budget, absolute budget ms)
BUDGETS = {
    "read": (0.35, 16.0),
    "first paint": (1.1, 50.0),
    "stall": (2.2, 100.0),
    "stall (CPU)": (2.2, 100.0),
    "action": (2.2, 100.0),
    "scaling": (22.0, 1000.0),
    "hostile workbook": (22.0, 1000.0),
}
HEADROOM = 0.7
HOSTILE_WORKBOOK_MB = 150.0

# The kinds judged by their instructions, and how far a count may grow over
# the one recorded.
COUNTED_KINDS = ("first paint", "stall", "stall (CPU)", "action")
INSTRUCTION_BUDGET = 1.3
# A tiny count (a stall whose work is all off the window's thread) keeps
# room for what the event loop does besides: about a millisecond of work.
INSTRUCTION_FLOOR = 2_000_000


def instruction_limit(recorded):
    return max(recorded * INSTRUCTION_BUDGET, recorded + INSTRUCTION_FLOOR)


def over_limit(count, recorded):
    return count > instruction_limit(recorded)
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

# One press of a button that works on the window's thread (not a read a
# screen makes): judged as a stall.
ACTION = re.compile(r"^BM_FinanceBuilderProceedFromQueue$")

# The former way of a job, kept beside the new one for comparison.
COMPARISON = re.compile(r"OnTheWindowThread")


def to_ms(value, unit):
    return value * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]


def kind_of(name, row):
    """(kind, measured ms) or None for exempt rows."""
    if COMPARISON.search(name):
        return None
    # The thread's CPU time between two ticks where the probe gives it: the
    # wall gap on a shared machine also holds the waits for a core.
    if "longest_gap_cpu_ms" in row:
        return "stall (CPU)", float(row["longest_gap_cpu_ms"])
    if "longest_gap_ms" in row:
        return "stall", float(row["longest_gap_ms"])
    base = name.split("/")[0]
    if LONG_WORK.search(base):
        return None
    measured = to_ms(float(row["cpu_time"]), row.get("time_unit", "ns"))
    if SCALING.search(base):
        return "scaling", measured
    if HOSTILE_WORKBOOK.search(base):
        return "hostile workbook", measured
    if ACTION.search(base):
        return "action", measured
    if FIRST_PAINT.search(base):
        return "first paint", measured
    return "read", measured


def bench_env():
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    # A benchmark makes a fresh window and pixmap each iteration. On a virtual
    # machine the first touch of a fresh 1280x900 buffer costs about 14 ms of
    # page faults (a running program pays it once per window), so freed
    # buffers are kept for reuse instead of going back to the system.
    env.setdefault("GLIBC_TUNABLES", "glibc.malloc.mmap_threshold=67108864:glibc.malloc.trim_threshold=134217728")
    return env


def run(program, bench_filter, prefix=(), env_extra=None):
    args = list(prefix) + [program, "--benchmark_format=json"]
    if bench_filter:
        args.append("--benchmark_filter=" + bench_filter)
    env = bench_env()
    env.update(env_extra or {})
    proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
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


def reference_of(rows):
    for row in judged_rows(rows):
        if row["name"].startswith(REFERENCE) and not row.get("error_occurred"):
            return to_ms(float(row["cpu_time"]), row.get("time_unit", "ns"))
    return None


def measure_reference(bench_dir):
    return reference_of(run(os.path.join(bench_dir, REFERENCE_PROGRAM), REFERENCE_FILTER))


# Callgrind --------------------------------------------------------------------

def count_key(name):
    """The key a benchmark's instruction dump carries: its family and its
    arguments' values ("BM_X/width:420/iterations:3" -> "BM_X/420")."""
    parts = name.split("/")
    kept = [parts[0]]
    for p in parts[1:]:
        label, _, value = p.rpartition(":")
        if label in ("iterations", "repeats", "min_time", "threads", "real_time", "process_time"):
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


def read_counts(out_dir):
    """{key: [instructions per iteration, ...]} from the dumps the programs
    made (one per run of a benchmark)."""
    counts = {}
    for path in glob.glob(os.path.join(out_dir, "cg.*")):
        desc, total = read_dump(path)
        m = re.match(r"benchmark=(\S+) iterations=(\d+)$", desc)
        if not m or total is None or int(m.group(2)) == 0:
            continue
        counts.setdefault(m.group(1), []).append(total / int(m.group(2)))
    return counts


def read_stall_counts(out_dir):
    """{key: instructions of the longest gap} from the window thread's dumps
    (Callgrind names a thread's dumps "<file>.<n>-<thread>"; the window's
    thread is the first)."""
    counts = {}
    for path in glob.glob(os.path.join(out_dir, "cg.*-01")):
        desc, total = read_dump(path)
        m = re.match(r"benchmark=(\S+) gap$", desc)
        if m and total is not None:
            counts[m.group(1)] = max(counts.get(m.group(1), 0), total)
    return counts


def callgrind_counts(programs, wanted, jobs, stalls=frozenset()):
    """{(program, key): instructions} for the benchmarks named in `wanted`
    ({program: [names]}): per iteration, or of the longest gap for the
    programs in `stalls`."""
    if not shutil.which("valgrind"):
        print("valgrind is missing: no instruction counts", file=sys.stderr)
        return {}
    # A stall program runs each benchmark in a process of its own, so they
    # count side by side (each takes minutes under Callgrind).
    work = []
    for p, names in wanted.items():
        if p in stalls:
            work += [(p, STALL_NEEDS.get(n, []) + [n]) for n in sorted(set(names))]
        elif names:
            work.append((p, names))

    def one(item):
        program, names = item
        out_dir = tempfile.mkdtemp(prefix="bench-callgrind-")
        stall = program in stalls
        try:
            pattern = "^(" + "|".join(re.escape(n) for n in sorted(set(names))) + ")(/|$)"
            # A benchmark counts one iteration per run (its second where it
            # has several); the trial run before the timed one counts too,
            # and the lower count is the screen's own work. A stall counts
            # each long gap of each run, on its own thread.
            # Callgrind runs the program some 50 times slower: the live
            # queries' turn budget (40 ms) is lifted as much, so the reads
            # land in the turns they take at full speed.
            run(program, pattern,
                prefix=("valgrind", "--tool=callgrind", "--instr-atstart=no", "--collect-atstart=no",
                        "--separate-threads=" + ("yes" if stall else "no"),
                        "--callgrind-out-file=" + os.path.join(out_dir, "cg.%p")),
                env_extra={"CW_LIVE_QUERY_TURN_BUDGET_MS": "2000"})
            if stall:
                # Only the benchmark itself, not the ones run before it for its files.
                return {(os.path.basename(program), k): v for k, v in read_stall_counts(out_dir).items()
                        if k.split("/")[0] == names[-1]}
            return {(os.path.basename(program), k): min(v) for k, v in read_counts(out_dir).items()}
        finally:
            shutil.rmtree(out_dir, ignore_errors=True)

    found = {}
    for program, names in work:
        print("counting instructions in %s%s" % (os.path.basename(program),
                                                 " (%s)" % names[-1] if program in stalls else ""),
              file=sys.stderr, flush=True)
    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for counts in pool.map(one, work):
            found.update(counts)
    return found


STALL = re.compile(r"^BM_Stall")
# Stalls that work on what another one leaves (the restore reads the backup
# the manual backup writes): it runs first in the same process.
STALL_NEEDS = {"BM_StallRestore": ["BM_StallManualBackup"]}


def listed_counted(program, bench_filter):
    """[(kind, name)] of the program's benchmarks judged by their
    instructions."""
    args = [program, "--benchmark_list_tests=true"]
    if bench_filter:
        args.append("--benchmark_filter=" + bench_filter)
    proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=bench_env(), text=True)
    out = []
    for name in proc.stdout.split():
        base = name.split("/")[0]
        if COMPARISON.search(name):
            continue
        if STALL.search(base):
            out.append(("stall (CPU)", name))
        elif ACTION.search(base):
            out.append(("action", name))
        elif FIRST_PAINT.search(base) and not LONG_WORK.search(base):
            out.append(("first paint", name))
    return out


def count_only(programs, opts):
    """The instructions of every first paint, stall and press, each against
    its recorded count, without timing anything; exits 1 on a miss."""
    cg_filter = re.compile(opts.callgrind_filter) if opts.callgrind_filter else None
    per_iteration, per_gap, names = {}, {}, []
    for program in programs:
        for kind, name in listed_counted(program, opts.filter):
            if cg_filter and not cg_filter.search(name):
                continue
            into = per_gap if kind.startswith("stall") else per_iteration
            into.setdefault(program, []).append(name.split("/")[0])
            names.append((kind, os.path.basename(program), name))
    counts = callgrind_counts(programs, per_iteration, opts.callgrind_jobs)
    counts.update(callgrind_counts(programs, per_gap, opts.callgrind_jobs, stalls=frozenset(per_gap)))
    recorded = load_budgets()
    rows, misses = [], 0
    for kind, program, name in names:
        c = counts.get((program, count_key(name)))
        r = recorded.get(budget_key(program, name))
        grown = c / r if c is not None and r else None
        if c is None:
            mark = "MISS (not counted)"
        elif r is None:
            mark = "" if opts.record_budgets else "MISS (no recorded count)"
        else:
            mark = "MISS" if over_limit(c, r) else ("grown" if grown > 1 else "")
        misses += mark.startswith("MISS")
        rows.append((kind, program, name, mega(c) if c is not None else "-", mega(r) if r else "-",
                     "%.3f" % grown if grown else "-", mark))
    print(table(("kind", "program", "benchmark", "instructions", "recorded", "x recorded", ""), rows))
    if opts.record_budgets:
        for kind, program, name in names:
            c = counts.get((program, count_key(name)))
            if c is not None:
                recorded[budget_key(program, name)] = round(c)
        save_budgets(recorded)
        print("recorded the instruction counts of this run in %s" % os.path.relpath(BUDGETS_FILE))
    if opts.json:
        with open(opts.json, "w") as out:
            json.dump([{"kind": k, "program": p, "name": n, "instructions": counts.get((p, count_key(n))),
                        "recorded": recorded.get(budget_key(p, n))} for k, p, n in names], out, indent=1)
    print("%d misses" % misses if misses else "no miss")
    return 1 if misses and not opts.record_budgets else 0


# Report -----------------------------------------------------------------------

def table(header, rows):
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    out = [line(header), "|-" + "-|-".join("-" * w for w in widths) + "-|"]
    out += [line(r) for r in rows]
    return "\n".join(out)


def mega(instructions):
    return "%.1f M" % (instructions / 1e6)


def budget_key(program, name):
    return "%s %s" % (program, count_key(name))


def load_budgets():
    """{"<program> <count key>": recorded instructions}."""
    try:
        with open(BUDGETS_FILE) as f:
            return dict(json.load(f).get("instructions", {}))
    except FileNotFoundError:
        return {}


def save_budgets(recorded):
    with open(BUDGETS_FILE, "w") as f:
        json.dump({"about": "Instructions on the window's thread of each first paint and button press (one "
                            "iteration) and of each stall's longest gap, as Callgrind counts them in a release "
                            "build; scripts/bench-check.py holds each figure to %.0f %% over its count (at least %.0f M "
                            "over it)." % ((INSTRUCTION_BUDGET - 1) * 100, INSTRUCTION_FLOOR / 1e6),
                   "instructions": dict(sorted(recorded.items()))}, f, indent=1)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bench_dir")
    parser.add_argument("--filter", default="")
    parser.add_argument("--json", default="")
    parser.add_argument("--reference-runs", type=int, default=3,
                        help="runs of the reference besides the one inside its program (spread over the run)")
    parser.add_argument("--no-callgrind", action="store_true")
    parser.add_argument("--callgrind-filter", default="", help="only the first paints matching this")
    parser.add_argument("--callgrind-jobs", type=int, default=3)
    parser.add_argument("--callgrind-only", action="store_true",
                        help="only the first paints' instruction counts, without timing anything")
    parser.add_argument("--record-budgets", action="store_true",
                        help="write this run's instruction counts to bench/instruction_budgets.json")
    opts = parser.parse_args()

    programs = sorted(os.path.join(opts.bench_dir, f) for f in os.listdir(opts.bench_dir)
                      if f.startswith("bench_") and os.access(os.path.join(opts.bench_dir, f), os.X_OK)
                      and os.path.isfile(os.path.join(opts.bench_dir, f)))
    if opts.callgrind_only:
        return count_only(programs, opts)

    # The reference before the first program, between programs and after the
    # last, so a change of the machine's load during the run shows.
    references = []
    runs = max(1, opts.reference_runs)
    reference_at = {round(i * len(programs) / max(1, runs - 1)) for i in range(runs)} if runs > 1 else {0}

    def take_reference(when):
        print("measuring the reference (%s)" % when, file=sys.stderr, flush=True)
        ms = measure_reference(opts.bench_dir)
        if ms is not None:
            references.append(ms)

    results, measured = [], []
    for i, program in enumerate(programs):
        if i in reference_at:
            take_reference("before %s" % os.path.basename(program))
        print("running %s" % os.path.basename(program), file=sys.stderr, flush=True)
        rows = run(program, opts.filter)
        if os.path.basename(program) == REFERENCE_PROGRAM and (ms := reference_of(rows)) is not None:
            references.append(ms)
        for row in judged_rows(rows):
            results.append(dict(row, program=os.path.basename(program)))
    if len(programs) in reference_at:
        take_reference("after the last program")
    if not references:
        print("the reference read did not run")
        return 1
    reference = statistics.median(references)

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
        ratio = ms / reference
        by_kind.setdefault(kind, []).append({"program": program, "name": name, "ms": ms, "ratio": ratio})
        row["kind"], row["ratio"], row["reference_ms"] = kind, ratio, reference

    # The instructions of the figures judged by them: first paints and presses
    # per iteration, stalls of their longest gap (each program in one run).
    counts = {}
    counting = not opts.no_callgrind and shutil.which("valgrind") is not None
    if not opts.no_callgrind and not counting:
        print("valgrind is missing: first paints, stalls and presses are judged by their times", file=sys.stderr)
    if counting:
        cg_filter = re.compile(opts.callgrind_filter) if opts.callgrind_filter else None
        per_iteration, per_gap = {}, {}
        for kind in COUNTED_KINDS:
            for f in by_kind.get(kind, []):
                if cg_filter and not cg_filter.search(f["name"]):
                    continue
                into = per_gap if kind.startswith("stall") else per_iteration
                into.setdefault(os.path.join(opts.bench_dir, f["program"]), []).append(f["name"].split("/")[0])
        counts = callgrind_counts(programs, per_iteration, opts.callgrind_jobs)
        counts.update(callgrind_counts(programs, per_gap, opts.callgrind_jobs, stalls=frozenset(per_gap)))
        for row in results:
            c = counts.get((row["program"], count_key(row["name"])))
            if c is not None:
                row["instructions"] = c

    recorded = load_budgets()
    for kind, figures in by_kind.items():
        ratio_budget, _ = BUDGETS[kind]
        for f in figures:
            key = budget_key(f["program"], f["name"])
            f["count"] = counts.get((f["program"], count_key(f["name"])))
            f["recorded"] = recorded.get(key)
            if counting and kind in COUNTED_KINDS:
                if opts.callgrind_filter and not re.search(opts.callgrind_filter, f["name"]):
                    continue
                if f["count"] is None:
                    misses.append((f["program"], f["name"], kind, "-", "not counted", "%.1f ms" % f["ms"]))
                elif f["recorded"] is None:
                    if not opts.record_budgets:
                        misses.append((f["program"], f["name"], kind, "no recorded count", mega(f["count"]),
                                       "%.1f ms" % f["ms"]))
                elif over_limit(f["count"], f["recorded"]):
                    misses.append((f["program"], f["name"], kind, mega(instruction_limit(f["recorded"])),
                                   mega(f["count"]), "%.1f ms" % f["ms"]))
            elif f["ratio"] > ratio_budget:
                misses.append((f["program"], f["name"], kind, "%.2f x" % ratio_budget, "%.2f x" % f["ratio"],
                               "%.1f ms" % f["ms"]))

    if opts.record_budgets and counts:
        for figures in by_kind.values():
            for f in figures:
                if f["count"] is not None:
                    recorded[budget_key(f["program"], f["name"])] = round(f["count"])
        save_budgets(recorded)
        print("recorded the instruction counts of this run in %s" % os.path.relpath(BUDGETS_FILE))

    if opts.json:
        with open(opts.json, "w") as out:
            json.dump({"reference_ms": reference, "reference_runs_ms": references, "benchmarks": results}, out,
                      indent=1)

    checked = sum(len(v) for v in by_kind.values())
    print("reference %s %s: %.2f ms (median of %d runs: %s)" % (
        REFERENCE_PROGRAM, REFERENCE, reference, len(references), ", ".join("%.1f" % r for r in references)))
    print("the machine runs at about %.2f x the speed the budgets were set for (reference %.0f ms there)" % (
        SLOW_REFERENCE_MS / reference, SLOW_REFERENCE_MS))
    print("%d figures checked, %d long-work figures without a time budget" % (checked, exempt))
    if counting:
        print("first paints, stalls and presses are judged by their instructions: at most %.0f %% over the count "
              "recorded in %s, and at least %.0f M over it" %
              ((INSTRUCTION_BUDGET - 1) * 100, os.path.relpath(BUDGETS_FILE), INSTRUCTION_FLOOR / 1e6))
    summary = []
    for kind in sorted(by_kind):
        ratio_budget, absolute = BUDGETS[kind]
        top = max(by_kind[kind], key=lambda f: f["ratio"])
        summary.append((kind, "%.2f x" % ratio_budget, "%.2f x" % (ratio_budget * HEADROOM),
                        "%.1f ms" % (ratio_budget * reference), "%.0f ms" % absolute, len(by_kind[kind]),
                        "%.2f x (%.1f ms)" % (top["ratio"], top["ms"]), "%s %s" % (top["program"], top["name"])))
    print(table(("budget kind", "time budget", "headroom line", "budget here", "absolute budget", "figures",
                 "highest", "highest figure"), summary))

    tight = []
    for kind in sorted(by_kind):
        ratio_budget, absolute = BUDGETS[kind]
        line_ratio = ratio_budget * HEADROOM
        by_count = counting and kind in COUNTED_KINDS
        rows = []
        for f in sorted(by_kind[kind], key=lambda f: -f["ratio"]):
            if by_count:
                grown = f["count"] is not None and f["recorded"] and f["count"] / f["recorded"]
                mark = "" if not grown else ("MISS" if over_limit(f["count"], f["recorded"])
                                             else ("grown" if grown > 1 else ""))
                if f["count"] is not None and not f["recorded"] and not opts.record_budgets:
                    mark = "MISS (no recorded count)"
                row = [f["program"], f["name"], "%.3f" % f["ms"], "%.3f" % f["ratio"],
                       mega(f["count"]) if f["count"] is not None else "-",
                       mega(f["recorded"]) if f["recorded"] else "-", "%.3f" % grown if grown else "-", mark]
                if grown and grown > 1:
                    tight.append((kind, 1.0, dict(f, ratio=grown)))
            else:
                mark = "MISS" if f["ratio"] > ratio_budget else ("tight" if f["ratio"] > line_ratio else "")
                if f["ms"] > absolute:
                    mark = (mark + " " if mark else "") + "over absolute"
                row = [f["program"], f["name"], "%.3f" % f["ms"], "%.3f" % f["ratio"], "%.0f" % absolute, mark]
                if f["ratio"] > line_ratio:
                    tight.append((kind, line_ratio, f))
            rows.append(tuple(row))
        if by_count:
            header = ["program", "benchmark", "ms", "x ref", "instructions", "recorded", "x recorded", ""]
            print("\n%s: at most %.2f x the recorded instructions (at least %.0f M over them)" %
                  (kind, INSTRUCTION_BUDGET, INSTRUCTION_FLOOR / 1e6))
        else:
            header = ["program", "benchmark", "ms", "x ref", "absolute budget ms", ""]
            print("\n%s: budget %.2f x the reference, headroom line %.3f x" % (kind, ratio_budget, line_ratio))
        print(table(tuple(header), rows))

    if tight:
        print("\nfigures with less than 30%% headroom under their time budget, or over their recorded count (%d):"
              % len(tight))
        for kind, line_ratio, f in sorted(tight, key=lambda t: -t[2]["ratio"] / t[1]):
            print("  %-16s %.3f x > %.3f x (%.1f ms)  %s %s" % (kind, f["ratio"], line_ratio, f["ms"], f["program"],
                                                               f["name"]))
    else:
        print("\nevery figure has at least 30% headroom under its budget")
    if not misses:
        print("no miss")
        return 0
    print()
    print(table(("program", "benchmark", "budget kind", "budget", "measured", "time"), misses))
    print("%d misses" % len(misses))
    return 1


if __name__ == "__main__":
    sys.exit(main())
