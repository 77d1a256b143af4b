#!/usr/bin/env python3
"""order-build.py <build-dir> <costs-file>: puts the longest compiles first in
the tree's build.ninja. order-build.py --costs <.ninja_log> prints a costs file
from a build's log (tools/test.sh keeps each CI build's in build/ninja-logs/).

Ninja (1.11) starts the ready commands in the order the manifest lists them,
and CMake lists them folder by folder, so a build of eight cores could start a
unit of a minute last and then wait for it alone. The compiles are independent
of each other (a unit waits only for its precompiled header), so listing them
longest first lets the short ones fill the cores at the end. The costs file
has a line "<seconds> <output>" per compile (from a CI build's .ninja_log);
a compile missing from it keeps its place after the
known ones. What units wait for goes first: the precompiled headers' targets
(their headers, files and links), the commands that generate sources and the
phony edges (a ready edge waits for every ready edge listed before it).
Nothing else changes: the same commands run, in a different order.
"""
import os
import re
import sys

BUILD_LINE = re.compile(r"^build (.+?)(?<!\$): (\S+)")


def blocks_of(lines):
    """Yields (is_build, lines) runs: a build statement with its continuation
    and indented bindings, or a single other line."""
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.startswith("build "):
            yield False, [line]
            i += 1
            continue
        block = [line]
        i += 1
        while block[-1].endswith("$") and i < len(lines):
            block.append(lines[i])
            i += 1
        while i < len(lines) and lines[i].startswith("  "):
            block.append(lines[i])
            i += 1
        yield True, block


def print_costs(log_path):
    """The compiles of a .ninja_log (format 5: start, end, mtime, output, hash
    in tabs, milliseconds), longest first."""
    seconds = {}
    with open(log_path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 5 or not fields[3].endswith(".o"):
                continue
            seconds[fields[3]] = (int(fields[1]) - int(fields[0])) / 1000
    print("# seconds output: the compiles of a CI build, longest first (tools/order-build.py)")
    for output, took in sorted(seconds.items(), key=lambda item: (-item[1], item[0])):
        if took >= 0.5:
            print(f"{took:.1f} {output}")


def main():
    if sys.argv[1] == "--costs":
        print_costs(sys.argv[2])
        return 0
    build_dir, costs_path = sys.argv[1], sys.argv[2]
    costs = {}
    if os.path.exists(costs_path):
        with open(costs_path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                seconds, output = line.split(maxsplit=1)
                costs[output.strip()] = float(seconds)
    manifest = os.path.join(build_dir, "build.ninja")
    with open(manifest, encoding="utf-8") as f:
        lines = f.read().split("\n")

    kept, compiles, first = [], [], None
    for is_build, block in blocks_of(lines):
        match = BUILD_LINE.match(block[0]) if is_build else None
        output = match.group(1).split(" ")[0] if match else ""
        # What units wait for: the precompiled headers' targets (their headers,
        # files and links), the generated sources (moc, resources) and the
        # phony edges between them (each target's object order, the moc
        # steps' targets). Ninja takes a ready edge, phony or not, only when a
        # job is free and no ready edge listed before it waits: a phony edge
        # left in its folder's place behind the compiles held back the units
        # that wait on moc (app/ and platform/quick, 13 s under ASan) until
        # the last seconds of a build.
        gate = match is not None and (output.endswith((".pch", ".gch")) or "_pch_" in output
                                      or match.group(2) in ("CUSTOM_COMMAND", "phony"))
        if match and (gate or re.match(r"C(XX)?_COMPILER__", match.group(2))):
            cost = float("inf") if gate else costs.get(output, 0.0)
            compiles.append((cost, len(compiles), block))
            if first is None:
                first = len(kept)
                kept.append(None)
            continue
        kept.append(block)
    if first is None:
        return 0
    compiles.sort(key=lambda c: (-c[0], c[1]))
    kept[first] = [line for _, _, block in compiles for line in block + [""]]
    text = "\n".join(line for block in kept for line in block)
    temporary = manifest + ".ordering"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(temporary, manifest)
    return 0


if __name__ == "__main__":
    sys.exit(main())
