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

First paints depend on the machine's load more than on the work: each is
also counted by Callgrind (instructions of the window's thread in the timed
part of one iteration), after the timed runs, a few programs at a time
(counts do not depend on the load). --no-callgrind skips it.

Timings are noisy on a shared machine; this is not part of CI.

usage: bench-check.py BENCH_DIR [--filter REGEX] [--json OUT] [--reference-runs N]
                      [--no-callgrind | --callgrind-only] [--callgrind-filter REGEX] [--callgrind-jobs N]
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


def read_counts(out_dir):
    """{key: [instructions per iteration, ...]} from the dumps the programs
    made (one per run of a benchmark)."""
    counts = {}
    for path in glob.glob(os.path.join(out_dir, "cg.*")):
        desc, total = None, None
        with open(path, errors="replace") as f:
            for line in f:
                if line.startswith("desc: Trigger: Client Request: "):
                    desc = line.split(": ", 3)[3].strip()
                elif line.startswith("summary:") or line.startswith("totals:"):
                    total = int(line.split()[1])
        m = re.match(r"benchmark=(\S+) iterations=(\d+)$", desc or "")
        if not m or total is None or int(m.group(2)) == 0:
            continue
        counts.setdefault(m.group(1), []).append(total / int(m.group(2)))
    return counts


def callgrind_counts(programs, wanted, jobs):
    """{(program, key): instructions per iteration} for the benchmarks named
    in `wanted` ({program: [names]})."""
    if not shutil.which("valgrind"):
        print("valgrind is missing: no instruction counts", file=sys.stderr)
        return {}
    work = [(p, names) for p, names in wanted.items() if names]

    def one(item):
        program, names = item
        out_dir = tempfile.mkdtemp(prefix="bench-callgrind-")
        try:
            pattern = "^(" + "|".join(re.escape(n) for n in sorted(set(names))) + ")(/|$)"
            # A benchmark counts one iteration per run (its second where it
            # has several); the trial run before the timed one counts too,
            # and the lower count is the screen's own work.
            # Callgrind runs the program some 50 times slower: the live
            # queries' turn budget (40 ms) is lifted as much, so the reads
            # land in the turns they take at full speed.
            run(program, pattern,
                prefix=("valgrind", "--tool=callgrind", "--instr-atstart=no", "--collect-atstart=no",
                        "--callgrind-out-file=" + os.path.join(out_dir, "cg.%p")),
                env_extra={"CW_LIVE_QUERY_TURN_BUDGET_MS": "2000"})
            return {(os.path.basename(program), k): min(v) for k, v in read_counts(out_dir).items()}
        finally:
            shutil.rmtree(out_dir, ignore_errors=True)

    found = {}
    for program, _ in work:
        print("counting instructions in %s" % os.path.basename(program), file=sys.stderr, flush=True)
    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for counts in pool.map(one, work):
            found.update(counts)
    return found


def listed_first_paints(program, bench_filter):
    args = [program, "--benchmark_list_tests=true"]
    if bench_filter:
        args.append("--benchmark_filter=" + bench_filter)
    proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=bench_env(), text=True)
    names = []
    for name in proc.stdout.split():
        base = name.split("/")[0]
        if FIRST_PAINT.search(base) and not LONG_WORK.search(base) and not COMPARISON.search(name):
            names.append(name)
    return names


def count_only(programs, opts):
    cg_filter = re.compile(opts.callgrind_filter) if opts.callgrind_filter else None
    wanted, names = {}, []
    for program in programs:
        for name in listed_first_paints(program, opts.filter):
            if cg_filter and not cg_filter.search(name):
                continue
            wanted.setdefault(program, []).append(name.split("/")[0])
            names.append((os.path.basename(program), name))
    counts = callgrind_counts(programs, wanted, opts.callgrind_jobs)
    rows = []
    for program, name in names:
        c = counts.get((program, count_key(name)))
        rows.append((program, name, mega(c) if c is not None else "-"))
    print(table(("program", "benchmark", "instructions / iteration"), rows))
    if opts.json:
        with open(opts.json, "w") as out:
            json.dump([{"program": p, "name": n, "instructions_per_iteration": counts.get((p, count_key(n)))}
                       for p, n in names], out, indent=1)
    return 0


# Report -----------------------------------------------------------------------

def table(header, rows):
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    out = [line(header), "|-" + "-|-".join("-" * w for w in widths) + "-|"]
    out += [line(r) for r in rows]
    return "\n".join(out)


def mega(instructions):
    return "%.1f M" % (instructions / 1e6)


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
        ratio_budget, _ = BUDGETS[kind]
        ratio = ms / reference
        by_kind.setdefault(kind, []).append({"program": program, "name": name, "ms": ms, "ratio": ratio})
        row["kind"], row["ratio"], row["reference_ms"] = kind, ratio, reference
        if ratio > ratio_budget:
            misses.append((program, name, kind, "%.2f x" % ratio_budget, "%.2f x" % ratio, "%.1f ms" % ms))

    counts = {}
    if not opts.no_callgrind and "first paint" in by_kind:
        wanted = {}
        cg_filter = re.compile(opts.callgrind_filter) if opts.callgrind_filter else None
        for f in by_kind["first paint"]:
            if cg_filter and not cg_filter.search(f["name"]):
                continue
            wanted.setdefault(os.path.join(opts.bench_dir, f["program"]), []).append(f["name"].split("/")[0])
        counts = callgrind_counts(programs, wanted, opts.callgrind_jobs)
        for row in results:
            c = counts.get((row["program"], count_key(row["name"])))
            if c is not None:
                row["instructions_per_iteration"] = c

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
    summary = []
    for kind in sorted(by_kind):
        ratio_budget, absolute = BUDGETS[kind]
        top = max(by_kind[kind], key=lambda f: f["ratio"])
        summary.append((kind, "%.2f x" % ratio_budget, "%.2f x" % (ratio_budget * HEADROOM),
                        "%.1f ms" % (ratio_budget * reference), "%.0f ms" % absolute, len(by_kind[kind]),
                        "%.2f x (%.1f ms)" % (top["ratio"], top["ms"]), "%s %s" % (top["program"], top["name"])))
    print(table(("budget kind", "budget", "headroom line", "budget here", "absolute budget", "figures",
                 "highest", "highest figure"), summary))

    tight = []
    for kind in sorted(by_kind):
        ratio_budget, absolute = BUDGETS[kind]
        line_ratio = ratio_budget * HEADROOM
        rows = []
        for f in sorted(by_kind[kind], key=lambda f: -f["ratio"]):
            mark = "MISS" if f["ratio"] > ratio_budget else ("tight" if f["ratio"] > line_ratio else "")
            if f["ms"] > absolute:
                mark = (mark + " " if mark else "") + "over absolute"
            row = [f["program"], f["name"], "%.3f" % f["ms"], "%.3f" % f["ratio"], "%.0f" % absolute, mark]
            if kind == "first paint":
                c = counts.get((f["program"], count_key(f["name"])))
                row.insert(4, mega(c) if c is not None else "-")
            rows.append(tuple(row))
            if f["ratio"] > line_ratio:
                tight.append((kind, line_ratio, f))
        header = ["program", "benchmark", "ms", "x ref", "absolute budget ms", ""]
        if kind == "first paint":
            header.insert(4, "instructions / iteration")
        print("\n%s: budget %.2f x the reference, headroom line %.3f x" % (kind, ratio_budget, line_ratio))
        print(table(tuple(header), rows))

    if tight:
        print("\nfigures with less than 30%% headroom under their budget (%d):" % len(tight))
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
