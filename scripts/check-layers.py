#!/usr/bin/env python3
"""Prints the feature include graph in layer order and fails on a layering fault.

The folders of src/ are layers, lowest first: base, platform, core, shared,
features, app (docs/architecture.md says what each holds). A file includes
files of its own layer and of the layers below it only.
The features stand in layers of their own (FEATURE_LAYERS): a feature includes
features of its own layer and of lower ones only, and no features include each
other in a loop, however long.
A fault is
  - an include from a layer of src/ into a higher one (or into a folder of src/
    that is no layer),
  - a feature that FEATURE_LAYERS does not place, or an include from a feature
    into a feature of a higher layer,
  - a cycle between features: each strongly connected set of features is named
    once, with one including file for each of its edges,
  - a cycle between the modules of shared/ (a module is a header with its
    source), within one of its folders or across them: the shared widgets,
    the navigation and every other part there form a tree, each part over
    the ones it builds on,
  - a widget header (of the toolkit's widgets module) included below shared/:
    widgets bind to the core, never the reverse.
Usage: scripts/check-layers.py [--quiet] [repo root]
"""
import glob
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)

# The layers that hold no widgets.
WIDGETLESS_LAYERS = ["base", "platform", "core"]


def widget_headers():
    """The headers of the toolkit's widgets module, as installed."""
    names = {"QtWidgets"}
    for folder in glob.glob("/usr/include/*/qt6/QtWidgets") + glob.glob("/usr/include/qt6/QtWidgets"):
        names.update(n for n in os.listdir(folder) if n.startswith("Q") and "." not in n)
    return names

LAYERS = ["base", "platform", "core", "shared", "features", "app"]

# Lowest first. Within a layer the order is only the printing order's start.
FEATURE_LAYERS = [
    ("frame and services",
     ["shell", "ai", "quests", "export", "categories", "tags", "institutions", "documents", "disputes",
      "resources"]),
    ("domain features, each owning its records",
     ["accounts", "transfers", "loans", "income", "investments", "goals", "expenses", "transactions",
      "credit_cards", "recurring_bills", "subscriptions"]),
    ("screens that combine them",
     ["bills", "checkup", "analytics", "dashboard", "onboarding", "security", "settings", "demo"]),
]

# The layer whose modules include each other in no loop.
TREE_LAYER = "shared"


def module_of(rel):
    """A file's module: its path under src/ without the extension."""
    return rel[:-len(".h.in")] if rel.endswith(".h.in") else os.path.splitext(rel)[0]


def sources(root):
    src = os.path.join(root, "src")
    for folder, dirs, names in os.walk(src):
        dirs.sort()
        for name in sorted(names):
            if name.endswith((".h", ".cpp", ".h.in")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, src).replace(os.sep, "/"), path


def strongly_connected(graph):
    """Tarjan's sets of the graph, each a sorted list (single nodes included)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            members = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                members.append(member)
                if member == node:
                    break
            found.append(sorted(members))

    for node in sorted(set(graph) | {b for targets in graph.values() for b in targets}):
        if node not in index:
            visit(node)
    return found


def layer_order(features, graph):
    """The features of one layer, each after those of the layer it includes."""
    placed, out = set(), []

    def place(feature, seen):
        if feature in placed or feature in seen:
            return
        seen.add(feature)
        for dep in features:
            if dep in graph.get(feature, {}):
                place(dep, seen)
        placed.add(feature)
        out.append(feature)

    for feature in features:
        place(feature, set())
    return out


def main(argv):
    quiet = "--quiet" in argv
    args = [a for a in argv if not a.startswith("--")]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    layer_of = {name: i for i, (_, names) in enumerate(FEATURE_LAYERS) for name in names}
    faults = []
    graph = defaultdict(lambda: defaultdict(list))  # feature -> feature -> [including file]
    modules = defaultdict(lambda: defaultdict(list))  # module -> module of TREE_LAYER -> [including file]
    upward = 0
    present = set()
    trees = set()  # the folders of TREE_LAYER, for the summary
    widgets = widget_headers()
    widget_includes = 0
    for rel, path in sources(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        includes = INCLUDE.findall(text)
        layer = rel.split("/")[0]
        if layer not in LAYERS:
            faults.append(f"src/{rel} lies in no layer (the layers: {', '.join(LAYERS)})")
            continue
        if layer in WIDGETLESS_LAYERS:
            for inc in SYSTEM_INCLUDE.findall(text):
                if inc.split("/")[0] in widgets:
                    widget_includes += 1
                    faults.append(f"widget header below shared/: src/{rel} ({layer}) includes <{inc}>")
        here = rel.split("/")[1] if layer == "features" and rel.count("/") >= 2 else None
        if here:
            present.add(here)
        in_tree = layer == TREE_LAYER
        if in_tree and rel.count("/") >= 2:
            trees.add("/".join(rel.split("/")[:2]))
        for inc in includes:
            if in_tree and inc.startswith(TREE_LAYER + "/") and module_of(inc) != module_of(rel):
                modules[module_of(rel)][module_of(inc)].append(rel)
            if "/" not in inc:
                continue  # a file next to this one
            there_layer = inc.split("/")[0]
            if there_layer not in LAYERS:
                if os.path.isdir(os.path.join(root, "src", there_layer)):
                    faults.append(f"src/{rel} includes \"{inc}\", which lies in no layer")
                continue
            if LAYERS.index(there_layer) > LAYERS.index(layer):
                upward += 1
                faults.append(f"upward include: src/{rel} ({layer}) includes \"{inc}\" ({there_layer})")
            if here and there_layer == "features" and inc.count("/") >= 2:
                there = inc.split("/")[1]
                if there != here:
                    graph[here][there].append(rel)
    for feature in sorted(present - set(layer_of)):
        faults.append(f"feature {feature} stands in no layer: place it in FEATURE_LAYERS")
    for a in sorted(graph):
        for b in sorted(graph[a]):
            if a in layer_of and b in layer_of and layer_of[b] > layer_of[a]:
                upward += 1
                faults.append(f"upward include: feature {a} ({FEATURE_LAYERS[layer_of[a]][0]}) includes "
                              f"{b} ({FEATURE_LAYERS[layer_of[b]][0]}): {graph[a][b][0]}")
    cycles = [c for c in strongly_connected(graph) if len(c) > 1]
    for members in cycles:
        inside = set(members)
        edges = [f"\n    {a} -> {b} ({graph[a][b][0]})" for a in members for b in sorted(graph[a]) if b in inside]
        faults.append(f"feature cycle of {len(members)}: {', '.join(members)}, through" + "".join(edges))
    module_cycles = [c for c in strongly_connected(modules) if len(c) > 1]
    for members in module_cycles:
        inside = set(members)
        edges = [f"\n    {a} -> {b} ({modules[a][b][0]})" for a in members for b in sorted(modules[a]) if b in inside]
        faults.append(f"module cycle of {len(members)}: {', '.join(members)}, through" + "".join(edges))
    if not quiet:
        print("Feature include graph in layer order (feature -> features it includes, with the number of files):")
        for i, (title, names) in enumerate(FEATURE_LAYERS):
            print(f"{i + 1}. {title}")
            for feature in layer_order([n for n in names if n in present], graph):
                targets = graph.get(feature, {})
                listed = ", ".join(f"{b} {len(set(targets[b]))}" for b in sorted(
                    targets, key=lambda b: (layer_of.get(b, len(FEATURE_LAYERS)), b)))
                print(f"   {feature}" + (f" -> {listed}" if listed else ""))
        print(f"{len(cycles)} feature cycle(s), {upward} upward include(s), "
              f"{len(module_cycles)} module cycle(s) in {', '.join(sorted(trees))}, "
              f"{widget_includes} widget header(s) in {', '.join(WIDGETLESS_LAYERS)}")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} layering fault(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
