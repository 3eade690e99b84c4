#!/usr/bin/env python3
"""Prints the feature include graph and fails on a layering fault.

Layers point down: platform, core, shared, features, app. A fault is
  - a file below src/app that includes "app/...",
  - a file in src/shared, src/core or src/platform that includes "features/...",
  - two features that include each other (a mutual pair).
Usage: scripts/check-layers.py [--quiet] [repo root]
"""
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def sources(root):
    for folder, _, names in os.walk(os.path.join(root, "src")):
        for name in sorted(names):
            if name.endswith((".h", ".cpp", ".h.in")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, os.path.join(root, "src")).replace(os.sep, "/"), path


def main(argv):
    quiet = "--quiet" in argv
    args = [a for a in argv if not a.startswith("--")]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = []
    graph = defaultdict(lambda: defaultdict(list))  # feature -> feature -> [file]
    for rel, path in sources(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            includes = INCLUDE.findall(f.read())
        layer = rel.split("/")[0]
        for inc in includes:
            if layer != "app" and inc.startswith("app/"):
                faults.append(f"upward include: src/{rel} includes \"{inc}\"")
            if layer in ("shared", "core", "platform") and inc.startswith("features/"):
                faults.append(f"upward include: src/{rel} includes \"{inc}\"")
            if layer == "features" and inc.startswith("features/"):
                here, there = rel.split("/")[1], inc.split("/")[1]
                if here != there:
                    graph[here][there].append(rel)
    if not quiet:
        print("Feature include graph (feature -> features it includes):")
        for feature in sorted(graph):
            print(f"  {feature} -> {', '.join(sorted(graph[feature]))}")
    for a in sorted(graph):
        for b in sorted(graph[a]):
            if a < b and a in graph.get(b, {}):
                faults.append(
                    f"mutual pair: {a} <-> {b} ({graph[a][b][0]} includes {b}; {graph[b][a][0]} includes {a})")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} layering fault(s)", file=sys.stderr)
        return 1
    if not quiet:
        print("Layers point down: no upward include, no mutual pair.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
