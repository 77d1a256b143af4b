#!/usr/bin/env python3
"""Turns the spoken-command phrase table (commands.tsv) into C++ rows.

Usage: GeneratePhraseTable.py <commands.tsv> <output.cpp>
A malformed table stops the build with the line that is wrong.
"""
import re
import sys

VOCABULARY_KEYS = ("KEY_BLENDMODE", "KEY_EDITINGTOOLS", "KEY_SYMMETRYTYPES", "KEY_SHAPE", "KEY_COLOR")
SHAPE_COPIES = ("KEY_STENCILSHAPE", "KEY_MASKSHAPE")


def fail(path, number, why):
    sys.exit(f"{path}:{number}: {why}")


def cpp_string(text, prefix=""):
    if any(c in text for c in '"\\') or not text.isprintable():
        raise ValueError(text)
    return f'{prefix}"{text}"'


def main():
    source, target = sys.argv[1], sys.argv[2]
    rows = []
    vocabularies = {key: {} for key in VOCABULARY_KEYS}
    with open(source, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 4:
                fail(source, number, f"{len(fields)} columns, 4 wanted")
            key, value, figure, spoken = fields
            if not re.fullmatch(r"KEY_[A-Z]+", key):
                fail(source, number, f"not a command key: {key!r}")
            forms = spoken.split("|")
            if not all(re.fullmatch(r"[a-z]+( [a-z]+)*", form) for form in forms):
                fail(source, number, f"spoken forms must be lower-case words: {spoken!r}")
            if bool(value) != bool(figure):
                fail(source, number, "a value needs its number and a number its value")
            if value and value != value.strip() or "  " in value:
                fail(source, number, f"blanks around or inside the value: {value!r}")
            parsed = 0
            if figure:
                try:
                    parsed = int(figure, 16) if key == "KEY_COLOR" else int(figure, 10)
                except ValueError:
                    fail(source, number, f"not a number: {figure!r}")
                if key == "KEY_COLOR" and len(figure) != 8:
                    fail(source, number, "a colour is eight hexadecimal digits, AARRGGBB")
            if key in vocabularies and value:
                if value in vocabularies[key]:
                    fail(source, number, f"{value!r} twice in the vocabulary of {key}")
                vocabularies[key][value] = parsed
            rows.append((key, value, parsed, bool(figure), spoken))
    shapes = vocabularies["KEY_SHAPE"]
    for key, value, parsed, has, _ in rows:
        if key in SHAPE_COPIES and has and shapes.get(value) != parsed:
            sys.exit(f"{source}: {key} {value!r} is {parsed}, the shape vocabulary says {shapes.get(value)}")
    with open(target, "w", encoding="utf-8") as out:
        out.write("// Made by src/speech/GeneratePhraseTable.py from "
                  "assets/SpeechRecognition/en-US/commands.tsv; do not edit.\n")
        out.write('#include "speech/SpokenPhraseTable.h"\n\nnamespace tamborelle {\nnamespace {\n')
        out.write("constexpr SpokenPhraseRow kRows[] = {\n")
        for key, value, parsed, has, spoken in rows:
            out.write(f"    {{{cpp_string(key)}, {cpp_string(value, 'u')}, {parsed}u, "
                      f"{'true' if has else 'false'}, {cpp_string(spoken)}}},\n")
        out.write("};\n}  // namespace\n\n")
        out.write("std::span<const SpokenPhraseRow> SpokenPhraseRows() {\n    return kRows;\n}\n\n")
        out.write("}  // namespace tamborelle\n")


if __name__ == "__main__":
    main()
