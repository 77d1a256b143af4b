#!/usr/bin/env python3
"""An independent description of the journal archive (".vqj"), written from
the byte tables of the format with the struct module.

  check <archive>          parses an archive the program wrote, checks every
                           rule of the format and of archive mode, and prints
                           a JSON summary (pages, layers, titles, the SHA-256
                           of every pixel stream)
  write <archive>          writes a small archive of its own (odd page width,
                           a blank first page, a blank layer, the journal's own
                           cover image, a selection mask on the second page)
                           and prints the same summary of it

Exit status 0 only when the archive follows the format.
"""

import hashlib
import json
import struct
import sys

SIGNATURE = 0xABBAABBA
TEXT_FIELD = 4096
PAPER_BYTES = 60
STATISTICS_BYTES = 59 * 8
MASK_RECORD_BYTES = 52
PAGE_BYTES = 5288
PAGE_VERSION = 8
LAYER_BYTES = 4180 + STATISTICS_BYTES
FORMAT_RGBA8 = 2
FORMAT_R8 = 10
TEXTURE_HEAD_BYTES = 148
NO_MASK = struct.pack('<Q', 0xFFFFFFFFFFFFFFFF)


class FormatError(Exception):
    pass


def require(condition, text):
    if not condition:
        raise FormatError(text)


def row_stride(width, bits):
    return ((width * bits + 63) >> 3) & ~7


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, count):
        require(self.at + count <= len(self.data), 'archive ends at %d, %d more bytes wanted' % (self.at, count))
        piece = self.data[self.at:self.at + count]
        self.at += count
        return piece

    def u16(self):
        return struct.unpack('<H', self.take(2))[0]

    def u32(self):
        return struct.unpack('<I', self.take(4))[0]

    def u64(self):
        return struct.unpack('<Q', self.take(8))[0]

    def i64(self):
        return struct.unpack('<q', self.take(8))[0]

    def text(self):
        length = self.u32()
        require(length <= TEXT_FIELD and length % 2 == 0, 'text length %d' % length)
        field = self.take(TEXT_FIELD)
        return field[:length].decode('utf-16-le')


def parse(data):
    r = Reader(data)
    require(r.u32() == SIGNATURE, 'signature')
    version = r.u32()
    require(version == 10, 'written version %d' % version)
    require(r.u32() == 4236, 'header size')
    summary = {'name': r.text()}
    width, height, dpi, depth, page_count = (r.u32() for _ in range(5))
    require(depth == 8, 'component depth')
    require(1 <= page_count <= 50, 'page count')
    summary.update(width=width, height=height, dpi=dpi)
    summary['pageIdCounter'] = r.u32()
    summary['currentPageId'] = r.u32()
    summary['created'] = r.i64()
    summary['modified'] = r.i64()
    cover, cover_width, cover_height = r.u32(), r.u32(), r.u32()
    summary['cover'] = cover
    r.take(PAPER_BYTES)
    r.u32()
    r.u32()
    require(r.at == 4236, 'header ends at %d' % r.at)

    stride = row_stride(width, 32)
    mask_stride = row_stride(width, 8)
    pages = []
    for _ in range(page_count):
        start = r.at
        require(r.u16() == PAGE_BYTES, 'page record size')
        require(r.u16() == PAGE_VERSION, 'page record version')
        page_id = r.u32()
        blank, composite_file, undo_history, _ = r.take(4)
        require(composite_file == 0 and undo_history == 0, 'archive page claims a file')
        r.take(4 * PAPER_BYTES + 4 + 16)
        title = r.text()
        r.take(STATISTICS_BYTES + 4 + 4)
        layer_count = r.u32()
        r.take(8 + 15 * 12 + 24 + 19 * 4)
        layout = struct.unpack('<5I', r.take(20))
        require(layout == (FORMAT_RGBA8, width, height, stride, stride * height), 'pixel layout %r' % (layout,))
        r.take(8)
        masks = r.take(2 * MASK_RECORD_BYTES)
        # Both mask records are the empty record: no mask id, nothing to read.
        require(masks[:MASK_RECORD_BYTES] == masks[MASK_RECORD_BYTES:] and masks[:8] == NO_MASK,
                'a selection mask travels')
        mask_layout = struct.unpack('<3I', r.take(12))
        require(mask_layout == (FORMAT_R8, mask_stride, mask_stride * height), 'mask layout')
        require(r.at - start == PAGE_BYTES, 'page record length')
        layers = []
        for _ in range(layer_count):
            entry = r.take(LAYER_BYTES)
            layer_id = struct.unpack_from('<Q', entry, 0)[0]
            is_blank, is_saved = entry[64], entry[65]
            require(is_saved == 0, 'archive layer claims its file')
            name_length = struct.unpack_from('<I', entry, 80)[0]
            require(name_length <= TEXT_FIELD, 'layer name length')
            layers.append({'id': layer_id, 'blank': bool(is_blank),
                           'name': entry[84:84 + name_length].decode('utf-16-le')})
        pages.append({'id': page_id, 'blank': bool(blank), 'title': title, 'layers': layers})

    paper_count = r.u32()
    papers = []
    for _ in range(paper_count):
        head = r.take(TEXTURE_HEAD_BYTES)
        w, h, _, _, r0, r1, r2, row, _, level_bytes, name_bytes = struct.unpack_from('<11I', head, 0)
        require((r0, r1, r2) == (0, 0, 1), 'paper head')
        r.take(name_bytes + 128 * 128 + level_bytes + row * h)
        papers.append(head[-16:].hex())
    summary['papers'] = papers

    if cover == 0:
        summary['coverImage'] = hashlib.sha256(r.take(cover_width * cover_height * 4)).hexdigest()

    streams = []
    for number, page in enumerate(pages):
        if page['blank']:
            continue
        streams.append({'page': number, 'layer': -1,
                        'sha256': hashlib.sha256(r.take(stride * height)).hexdigest()})
        for position, layer in enumerate(page['layers']):
            if not layer['blank']:
                streams.append({'page': number, 'layer': position,
                                'sha256': hashlib.sha256(r.take(stride * height)).hexdigest()})
    # The masks section: only when some page has a selection mask.
    masks = []
    if r.at < len(data):
        tag, count = struct.unpack('<4sI', r.take(8))
        require(tag == b'MSKS', 'masks section tag')
        require(1 <= count <= len(pages), 'mask count')
        for _ in range(count):
            number = r.u32()
            require(number < len(pages) and (not masks or number > masks[-1]['page']), 'mask page order')
            record = r.take(MASK_RECORD_BYTES)
            require(record[:8] != NO_MASK, 'a mask record without a mask')
            # No mask claims a file: the backing-file flag (after the blank flag) is 0.
            require(record[45] == 0, 'archive mask claims its file')
            masks.append({'page': number, 'id': struct.unpack_from('<Q', record, 0)[0],
                          'sha256': hashlib.sha256(r.take(mask_stride * height)).hexdigest()})
    require(r.at == len(data), '%d bytes after the last section' % (len(data) - r.at))
    summary['pages'] = pages
    summary['streams'] = streams
    summary['masks'] = masks
    return summary


def padded_text(text):
    encoded = text.encode('utf-16-le')
    return struct.pack('<I', len(encoded)) + encoded + bytes(TEXT_FIELD - len(encoded))


def page_record(page_id, blank, layer_count, width, height, title):
    stride = row_stride(width, 32)
    mask_stride = row_stride(width, 8)
    body = struct.pack('<HHI', PAGE_BYTES, PAGE_VERSION, page_id)
    body += bytes([1 if blank else 0, 0, 0, 0])
    body += bytes(4 * PAPER_BYTES) + bytes([255, 255, 255, 255])
    body += struct.pack('<qq', 1700000100, 1700000200)
    body += padded_text(title)
    body += bytes(STATISTICS_BYTES) + struct.pack('<IIIQ', 0, 0, layer_count, layer_count)
    body += bytes(15 * 12) + struct.pack('<6f', 1.0, 0.0, 0.0, 0.0, 0.0, 0.0) + bytes(19 * 4)
    body += struct.pack('<5I', FORMAT_RGBA8, width, height, stride, stride * height)
    body += struct.pack('<Q', 0) + 2 * (NO_MASK + bytes(MASK_RECORD_BYTES - 8))
    body += struct.pack('<3I', FORMAT_R8, mask_stride, mask_stride * height)
    assert len(body) == PAGE_BYTES
    return body


def layer_entry(layer_id, blank, name):
    entry = struct.pack('<QqqIff3f4i', layer_id, 1700000100, 1700000200, 0, 1.0, 1.0, 0.0, 0.0, 0.0, 0, 0, 0, 0)
    entry += bytes([1 if blank else 0, 0, 1, 0]) + struct.pack('<3f', 0.0, 0.0, 0.0) + padded_text(name)
    entry += bytes(STATISTICS_BYTES)
    assert len(entry) == LAYER_BYTES
    return entry


def pattern(seed, count):
    # Opaque pixels of a varying colour; the row padding is part of the stream.
    out = bytearray(count)
    for i in range(0, count, 4):
        out[i] = (i * 7 + seed) & 0xFF
        out[i + 1] = (i // 4 * 13 + seed) & 0xFF
        out[i + 2] = (seed * 31) & 0xFF
        out[i + 3] = 255
    return bytes(out)


def write(path):
    width, height = 1025, 700
    stride = row_stride(width, 32)
    cover_width, cover_height = 5, 3
    data = struct.pack('<III', SIGNATURE, 10, 4236) + padded_text('Crafted journal')
    data += struct.pack('<5I', width, height, 150, 8, 2)
    data += struct.pack('<IIqqIII', 7, 7, 1700000000, 1700000300, 0, cover_width, cover_height)
    data += bytes(PAPER_BYTES) + struct.pack('<II', 4, 0)
    data += page_record(3, True, 0, width, height, 'empty first page')
    data += page_record(7, False, 2, width, height, 'second page')
    data += layer_entry(1, False, 'ink') + layer_entry(2, True, 'unused')
    data += struct.pack('<I', 0)
    data += pattern(99, cover_width * cover_height * 4)
    data += pattern(1, stride * height) + pattern(2, stride * height)
    # The masks section: the second page's mask 5 (times, fill opacity 1, bounds, not blank).
    data += struct.pack('<4sII', b'MSKS', 1, 1)
    data += struct.pack('<Qqqf4i8B', 5, 1700000100, 1700000200, 1.0, 10, 20, 300, 400, 0, 0, 0, 0, 1, 0, 0, 0)
    data += pattern(3, row_stride(width, 8) * height)
    with open(path, 'wb') as out:
        out.write(data)
    return data


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ('check', 'write'):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        if sys.argv[1] == 'write':
            data = write(sys.argv[2])
        else:
            with open(sys.argv[2], 'rb') as source:
                data = source.read()
        summary = parse(data)
    except FormatError as fault:
        print('format fault: %s' % fault, file=sys.stderr)
        return 1
    print(json.dumps(summary, sort_keys=True))
    return 0


if __name__ == '__main__':
    sys.exit(main())
