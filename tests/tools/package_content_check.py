#!/usr/bin/env python3
"""Regenerates the package content and compares it with the checked-in files,
then parses every built-in paper and the paper archive with a reader written
here, from the byte tables of the texture record, independently of the
program's own reader.

usage: package_content_check.py <content tool> <asset folder> <work folder>
"""

import os
import shutil
import struct
import subprocess
import sys

BUILT_IN_PAPERS = [
    'a637037f6ef0467598238742fcd7def6', '69264454ba794571ad614409b8fb4744',
    '207e30ed05ef4b599b1ad711e263ce9e', 'db2bc8ca42d34a97b2dd6b176d34cc6d',
    '2712df68416542bfac88c774e4e286bf', '783a19ef33054b3b89166e32c1bc9aab',
    'f49a5f9a4f334c53b0b73115d25dca18', '2f537a29edd0433387ed9f0981554dee',
    '4a720ba2c7be48328d6d9fedc91b2653', '5d219b6bb2f8437ab8db9d84b71de1ea',
    'eeab23401cd5414b904fa89230698b33', 'd4f643fc330846ca823c9b56be5c7e8a',
    'd24e5cb5d5e74e5985e718c07ffa11a9', '9ee51b1019704e40828c26b12a94f40c',
    'c99e105431d943b9b31d662fe8fb40ca', '989a29cb5adc4e3ca27f44be57e4259b',
    '98752d2f27e1487093edd0d76b2ef69b', 'e5b72a45f04b464a934f64d94c5c72b8',
    '9d717f841a144746952a9d5647cfc754', '26539207f94a7784e0d5275ff27ab23f',
    '0c45a4ab794a408beafa36b28ed8cb58', '422a10cf1942269a2a9feefe1e1c30fc',
    '61e1812e1c4e0bb078a753749b684f2b', 'ee8945409340a99a10798ea5f39f2f1c',
    '1db2f6832b409e94b31daeb41d45a7a5', 'ae741ca7414b21aa5edb66114fb2606c',
    '6c8f1bc32248048e06a7b533f4e7ba9c', '67ae3313114a31b2d5f67f7200877051',
    'b62fc547304843a62f6264ab58a0faff', 'f5b86d16c540faa5bc0287d4181ef94a',
    'ba709ebf6248c59b1fc4acca1b30f1bd', '40d65cc4084e27a8ac51dcd6289354dc',
    '784e2b77a14f6180e1734ac70e968f42', '6fc6079a1d44d9b474bfdfc12328f8ec',
    '4c5a3ed7374b9ba0358ed6da7d1f4728', '1bb07b70694a20a06692ffc92b9b4a57',
    'd217df98a94be0bc703a9e329ce43cb5', 'ea81e377354248a2b7c17ba5a6837332',
    'ac8d2b9ac94f9fa252882ce101a58c9e', '3ab56197f840488f31e8c69df2fae500',
]

HEAD = struct.Struct('<11I22I16s')
PREVIEW = 16384


def fail(message):
    print('FAIL: ' + message)
    sys.exit(1)


def parse_record(data, at):
    """Parses one record at offset at; returns (record dict, offset after it)."""
    if len(data) - at < HEAD.size:
        fail('record head cut short at %d' % at)
    words = HEAD.unpack_from(data, at)
    (width, height, cw, ch, r0, r1, r2, stride, count, level_len, name_len) = words[:11]
    levels = [(words[11 + 2 * i], words[12 + 2 * i]) for i in range(11)]
    ident = words[33].hex()
    if (r0, r1, r2) != (0, 0, 1):
        fail('reserved words %r' % ((r0, r1, r2),))
    if not (0 < width <= 1024 and 0 < height <= 1024 and cw <= width and ch <= height):
        fail('sizes %dx%d content %dx%d' % (width, height, cw, ch))
    if not (width <= stride < width + 64):
        fail('stride %d for width %d' % (stride, width))
    if count > 11 or any(levels[i] != (0, 0) for i in range(count, 11)):
        fail('level table %r count %d' % (levels, count))
    if sum(w * h for w, h in levels[:count]) != level_len:
        fail('level data length %d' % level_len)
    at += HEAD.size
    name = data[at:at + name_len].decode('utf-16-le')
    at += name_len
    preview = data[at:at + PREVIEW]
    at += PREVIEW
    level_data = data[at:at + level_len]
    at += level_len
    rows = data[at:at + stride * height]
    at += stride * height
    if at > len(data):
        fail('record of %s runs past the end' % ident)
    return {'id': ident, 'name': name, 'width': width, 'height': height, 'stride': stride,
            'levels': levels[:count], 'preview': preview, 'level_data': level_data, 'rows': rows}, at


def check_paper(record, number):
    if record['id'] != BUILT_IN_PAPERS[number - 1]:
        fail('paper %d carries %s' % (number, record['id']))
    w, h, rows = record['width'], record['height'], record['rows']
    # Each level is the 2x2 box average of the one before (rounded).
    previous, pw, ph, at = rows, w, h, 0
    for lw, lh in record['levels']:
        level = record['level_data'][at:at + lw * lh]
        for y in (0, lh // 2, lh - 1):
            for x in (0, lw // 3, lw - 1):
                y0, y1 = min(2 * y, ph - 1), min(2 * y + 1, ph - 1)
                x0, x1 = min(2 * x, pw - 1), min(2 * x + 1, pw - 1)
                s = (previous[y0 * pw + x0] + previous[y0 * pw + x1] +
                     previous[y1 * pw + x0] + previous[y1 * pw + x1])
                if level[y * lw + x] != (s + 2) // 4:
                    fail('paper %d level %dx%d at %d,%d' % (number, lw, lh, x, y))
        previous, pw, ph, at = level, lw, lh, at + lw * lh
    # The preview is the picture's top-left corner, tiled.
    for y in (0, 64, 127):
        for x in (0, 77, 127):
            if record['preview'][y * 128 + x] != rows[(y % h) * w + (x % w)]:
                fail('paper %d preview at %d,%d' % (number, x, y))
    # A real surface: a spread of values, not a flat picture.
    values = set(rows[::97])
    if len(values) < 24:
        fail('paper %d has only %d distinct values' % (number, len(values)))


def main():
    tool, assets, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    archive = os.path.join(work, 'papers.ptj')
    subprocess.run([tool, work, '--archive', archive], check=True)
    for folder in ('cannedpapers', 'cannedpresets'):
        made = sorted(os.listdir(os.path.join(work, folder)))
        checked_in = sorted(f for f in os.listdir(os.path.join(assets, folder)))
        if made != checked_in:
            fail('%s: made %r, checked in %r' % (folder, made, checked_in))
        for name in made:
            with open(os.path.join(work, folder, name), 'rb') as a, \
                    open(os.path.join(assets, folder, name), 'rb') as b:
                if a.read() != b.read():
                    fail('%s/%s differs from what the tool makes; regenerate it' % (folder, name))
    records = []
    for number in range(1, 41):
        with open(os.path.join(assets, 'cannedpapers', 'paper%02d' % number), 'rb') as f:
            data = f.read()
        record, end = parse_record(data, 0)
        if end != len(data):
            fail('paper %d file has %d bytes after its record' % (number, len(data) - end))
        check_paper(record, number)
        records.append(record)
    pixels = [r['rows'] for r in records]
    if len(set(pixels)) != 40 or len(set(r['name'] for r in records)) != 40:
        fail('the papers are not all distinct')
    with open(archive, 'rb') as f:
        data = f.read()
    magic, version, level, count = struct.unpack_from('<4I', data, 0)
    if (magic, version, level, count) != (0xBADABABA, 1, 4, 40):
        fail('archive header %r' % ((magic, version, level, count),))
    at = 16
    for number in range(1, 41):
        record, at = parse_record(data, at)
        if record['rows'] != pixels[number - 1]:
            fail('archive record %d differs from the file' % number)
    if at != len(data):
        fail('archive has bytes after its last record')
    print('package content matches; 40 papers and the archive parse')


if __name__ == '__main__':
    main()
