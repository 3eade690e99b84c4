#!/usr/bin/env python3
"""Runs every benchmark program and compares each figure with its budget.

Budgets: a read 16 ms, a first paint 50 ms (CPU time per iteration), bulk
growth checks 1 s, a hostile workbook 1 s and 150 MB (its `peak_mb` counter), one button press worked on the window's thread 100 ms, the
longest stall of the window's thread 100 ms (the `longest_gap_cpu_ms`
counter, else `longest_gap_ms`);
long work (backups, exports, reports, checkpoints, seeding) has no time
budget: it must run off the window's thread, which the stall benchmarks
check. A benchmark that reports aggregates only is judged by its median.
Prints every miss in one table and exits 1 when there is one; also, per
kind of budget, the highest figure and every figure that leaves less than
30% headroom under its budget.
Timings are noisy on a shared machine; this is not part of CI.

usage: bench-check.py BENCH_DIR [--filter REGEX] [--json OUT]
"""
import argparse
import json
import os
import re
import subprocess
import sys

READ_MS = 16.0
PAINT_MS = 50.0
STALL_MS = 100.0

# Work that is allowed to take long because it runs on a worker.
LONG_WORK = re.compile(
    r"Backup(TableDump|Seal|ExportWhole)|Checkpoint|SnapshotCheckReport|DataExport|Pdf|Seed|Restore|"
    r"Encrypt|Decrypt|KeyDerivation|Rekey|Zip|Import|Unencrypted|Export(LoadOne|AllModules)|Preload|"
    r"^BM_(Monthly|Annual)(Figures|Layout)")
FIRST_PAINT = re.compile(r"FirstPaint|ToFirstPaint|Paint")


def to_ms(value, unit):
    return value * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]


# Growth checks over bulk data (100,000 rows through the query layer, model
# replies of 80k keys or 10 MB, every card's charges at once): no screen makes them; they must stay linear,
# well under a second.
SCALING = re.compile(r"^BM_(Layer|Raw)(Insert|Read)$|^BM_Json(FlatObject|TenMegabyteReply)$|^BM_AllCardsCharges$")
SCALING_MS = 1000.0

# Workbooks that claim far more than the import keeps: read on a worker, but
# bounded by what is kept.
HOSTILE_WORKBOOK = re.compile(r"^BM_HostileWorkbook")
HOSTILE_WORKBOOK_MS = 1000.0
HOSTILE_WORKBOOK_MB = 150.0

# One press of a button that works on the window's thread (not a read a
# screen makes): judged as a stall.
ACTION = re.compile(r"^BM_FinanceBuilderProceedFromQueue$")

# The former way of a job, kept beside the new one for comparison.
COMPARISON = re.compile(r"OnTheWindowThread")


def budget_for(name, row):
    """(kind, budget ms, measured ms) or None for exempt rows."""
    if COMPARISON.search(name):
        return None
    # The thread's CPU time between two ticks where the probe gives it: the
    # wall gap on a shared machine also holds the waits for a core.
    if "longest_gap_cpu_ms" in row:
        return "stall (CPU)", STALL_MS, float(row["longest_gap_cpu_ms"])
    if "longest_gap_ms" in row:
        return "stall", STALL_MS, float(row["longest_gap_ms"])
    base = name.split("/")[0]
    if LONG_WORK.search(base):
        return None
    measured = to_ms(float(row["cpu_time"]), row.get("time_unit", "ns"))
    if SCALING.search(base):
        return "scaling", SCALING_MS, measured
    if HOSTILE_WORKBOOK.search(base):
        return "hostile workbook", HOSTILE_WORKBOOK_MS, measured
    if ACTION.search(base):
        return "action", STALL_MS, measured
    if FIRST_PAINT.search(base):
        return "first paint", PAINT_MS, measured
    return "read", READ_MS, measured


def run(program, bench_filter):
    args = [program, "--benchmark_format=json"]
    if bench_filter:
        args.append("--benchmark_filter=" + bench_filter)
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    # A benchmark makes a fresh window and pixmap each iteration. On a virtual
    # machine the first touch of a fresh 1280x900 buffer costs about 14 ms of
    # page faults (a running program pays it once per window), so freed
    # buffers are kept for reuse instead of going back to the system.
    env.setdefault("GLIBC_TUNABLES", "glibc.malloc.mmap_threshold=67108864:glibc.malloc.trim_threshold=134217728")
    proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    try:
        return json.loads(proc.stdout).get("benchmarks", [])
    except json.JSONDecodeError:
        # A filter that matches nothing in a program prints no report.
        if proc.returncode == 0 and bench_filter:
            return []
        return [{"name": os.path.basename(program) + " (did not run)", "error_occurred": True,
                 "error_message": "exit %d" % proc.returncode}]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bench_dir")
    parser.add_argument("--filter", default="")
    parser.add_argument("--json", default="")
    opts = parser.parse_args()

    programs = sorted(os.path.join(opts.bench_dir, f) for f in os.listdir(opts.bench_dir)
                      if f.startswith("bench_") and os.access(os.path.join(opts.bench_dir, f), os.X_OK)
                      and os.path.isfile(os.path.join(opts.bench_dir, f)))
    misses, checked, exempt, results = [], 0, 0, []
    # kind -> (budget, [(measured, program, name)])
    judged_by_kind = {}
    for program in programs:
        print("running %s" % os.path.basename(program), file=sys.stderr, flush=True)
        for row in run(program, opts.filter):
            # A repeated benchmark reports aggregates only: its median is judged.
            if row.get("run_type") == "aggregate":
                if row.get("aggregate_name") != "median":
                    continue
                row = dict(row, name=row.get("run_name", row["name"]))
            name = row["name"]
            results.append(dict(row, program=os.path.basename(program)))
            if row.get("error_occurred"):
                misses.append((os.path.basename(program), name, "error", "-", row.get("error_message", "")))
                continue
            if HOSTILE_WORKBOOK.search(name) and "peak_mb" in row:
                checked += 1
                if float(row["peak_mb"]) > HOSTILE_WORKBOOK_MB:
                    misses.append((os.path.basename(program), name, "memory (MB)", "%.0f" % HOSTILE_WORKBOOK_MB,
                                   "%.1f" % float(row["peak_mb"])))
            judged = budget_for(name, row)
            if judged is None:
                exempt += 1
                continue
            checked += 1
            kind, budget, measured = judged
            judged_by_kind.setdefault(kind, (budget, []))[1].append((measured, os.path.basename(program), name))
            if measured > budget:
                misses.append((os.path.basename(program), name, kind, "%.0f" % budget, "%.1f" % measured))
    if opts.json:
        with open(opts.json, "w") as out:
            json.dump(results, out, indent=1)

    print("%d figures checked, %d long-work figures without a time budget" % (checked, exempt))
    print("| budget kind | budget ms | headroom line ms | figures | highest ms | highest |")
    print("|---|---|---|---|---|---|")
    tight = []
    for kind, (budget, figures) in sorted(judged_by_kind.items()):
        top = max(figures)
        line_ms = budget * 0.7
        print("| %s | %.0f | %.1f | %d | %.1f | %s %s |" % (kind, budget, line_ms, len(figures), top[0], top[1], top[2]))
        tight += [(kind, line_ms) + f for f in figures if f[0] > line_ms]
    if tight:
        print("figures with less than 30%% headroom (%d):" % len(tight))
        for kind, line_ms, measured, program, name in sorted(tight, key=lambda t: -t[2] / t[1]):
            print("  %-16s %7.1f ms > %.1f  %s %s" % (kind, measured, line_ms, program, name))
    if not misses:
        print("no miss")
        return 0
    header = ("program", "benchmark", "budget kind", "budget ms", "measured ms")
    widths = [max(len(str(r[i])) for r in misses + [header]) for i in range(5)]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(header))
    print("|-" + "-|-".join("-" * w for w in widths) + "-|")
    for r in misses:
        print(line(r))
    print("%d misses" % len(misses))
    return 1


if __name__ == "__main__":
    sys.exit(main())
