#!/usr/bin/env python3
"""Writes the canned journal again and compares it with the checked-in folder,
then reads its metadata with the independent reader: one journal of ten blank
pages, named and sized as the writer makes it.

usage: canned_journal_check.py <writer> <canned journal folder> <metadata reader> <work folder>
"""

import filecmp
import json
import os
import shutil
import subprocess
import sys


def main(writer, shipped, reader, work):
    shutil.rmtree(work, ignore_errors=True)
    subprocess.run([writer, work], check=True)
    problems = []
    written = sorted(os.listdir(work))
    checked_in = sorted(os.listdir(shipped))
    if written != checked_in:
        problems.append('files differ: written %s, checked in %s' % (written, checked_in))
    for name in set(written) & set(checked_in):
        if not filecmp.cmp(os.path.join(work, name), os.path.join(shipped, name), shallow=False):
            problems.append('%s differs from what the writer makes' % name)
    metadata = [n for n in checked_in if n.endswith('.mta')]
    if len(metadata) != 1:
        problems.append('no single metadata file: %s' % checked_in)
    else:
        out = subprocess.run([sys.executable, reader, os.path.join(shipped, metadata[0])], check=True,
                             capture_output=True, text=True).stdout
        header = json.loads(out)
        expected = {'name': 'My Journal', 'width': 2048, 'height': 1536, 'dpi': 150, 'pageCount': 10}
        for key, value in expected.items():
            if header.get(key) != value:
                problems.append('%s is %r, not %r' % (key, header.get(key), value))
        if [p['blank'] for p in header.get('pages', [])] != [1] * 10:
            problems.append('the pages are not ten blank ones')
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:]))
