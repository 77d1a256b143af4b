#!/usr/bin/env python3
"""Makes the recogniser's grammar and dictionary from the spoken-command table.

Usage: GenerateSpeechGrammar.py <commands.tsv> <extra.dict> <main.dict> <out.gram> <out.dict>

The grammar (JSGF) accepts exactly the table's spoken forms, one per
utterance. The dictionary holds a pronunciation of every word in them: the
main dictionary's entries (all its variants) and, for words it lacks, the
package's own extra.dict. A word without a pronunciation, or a spoken form
two rows share, stops the build.
"""
import re
import sys


def read_forms(path):
    forms = {}
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 4:
                sys.exit(f"{path}:{number}: {len(fields)} columns, 4 wanted")
            for form in fields[3].split("|"):
                if form in forms:
                    sys.exit(f"{path}:{number}: {form!r} is spoken for line {forms[form]} too")
                forms[form] = number
    return list(forms)


def read_dictionary(path, wanted):
    entries = {}
    with open(path, encoding="utf-8") as dictionary:
        for line in dictionary:
            parts = line.split()
            if len(parts) < 2:
                continue
            word = re.sub(r"\(\d+\)$", "", parts[0])
            if word in wanted:
                entries.setdefault(word, []).append(" ".join(parts[1:]))
    return entries


def main():
    table, extra, main_dict, out_gram, out_dict = sys.argv[1:6]
    forms = read_forms(table)
    words = sorted({word for form in forms for word in form.split()})
    wanted = set(words)
    known = read_dictionary(main_dict, wanted)
    for word, phones in read_dictionary(extra, wanted).items():
        known.setdefault(word, phones)
    missing = [word for word in words if word not in known]
    if missing:
        sys.exit(f"{table}: no pronunciation for {', '.join(missing)} (add them to {extra})")
    with open(out_gram, "w", encoding="utf-8") as gram:
        gram.write("#JSGF V1.0;\n// Made from commands.tsv by GenerateSpeechGrammar.py; do not edit.\n")
        gram.write("grammar PaintTools;\n\npublic <command> =\n")
        gram.write("\n".join(f"    {'|' if i else ' '} {form}" for i, form in enumerate(forms)))
        gram.write(";\n")
    with open(out_dict, "w", encoding="utf-8") as out:
        for word in words:
            for index, phones in enumerate(known[word]):
                name = word if index == 0 else f"{word}({index + 1})"
                out.write(f"{name} {phones}\n")


if __name__ == "__main__":
    main()
