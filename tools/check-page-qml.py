#!/usr/bin/env python3
"""Page QML holds no logic: every line of a page's .qml (under src/pages) is an
import, a comment, an object's opening or closing brace, or a property given a
literal or a plain reference (page.ValueSlider, 400, "text", Theme.x). No
functions, handlers, expressions or calls: those belong to the controller, and
the wrappers' gesture calls to src/markup. Prints each offending line; exit 1 if any."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
reference = r"[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)*"
literal = r"(-?[0-9]+(\.[0-9]+)?|\"[^\"\\]*\"|true|false|null)"
allowed = [
    re.compile(r"^import [A-Za-z.]+( [0-9.]+)?( as [A-Z][A-Za-z]*)?$"),
    re.compile(r"^//.*$"),
    re.compile(r"^[A-Z][A-Za-z0-9_.]* \{$"),
    re.compile(r"^\}$"),
    re.compile(r"^(required )?property [A-Za-z<>.]+ [a-z][A-Za-z0-9_]*$"),
    re.compile(r"^((required |readonly )?property [A-Za-z<>.]+ )?[a-z][A-Za-z0-9_.]*: (" + literal + "|" + reference + ")$"),
]
problems = 0
files = sorted((root / "src" / "pages").rglob("*.qml"))
for path in files:
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        text = line.strip()
        if not text:
            continue
        if re.match(r"^on[A-Z]", text) or not any(p.match(text) for p in allowed):
            print(f"{path.relative_to(root)}:{number}: not a declaration: {text}")
            problems += 1
print(f"{len(files)} page QML files, {problems} lines with logic")
sys.exit(1 if problems else 0)
