#!/usr/bin/env python3
"""Reads a journal metadata file (version 10 header, page version 8 records)
on its own, from the byte layout alone, and prints what it found as JSON.
Used by the tests as a second reader of what the program writes.

    tools/read-journal-metadata.py <JournalMetaData.mta>
"""
import json
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, n):
        if self.at + n > len(self.data):
            raise ValueError("file ends at %d, %d more bytes wanted" % (len(self.data), n))
        chunk = self.data[self.at:self.at + n]
        self.at += n
        return chunk

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def u64(self):
        return struct.unpack("<Q", self.take(8))[0]

    def i64(self):
        return struct.unpack("<q", self.take(8))[0]

    def f32(self):
        return struct.unpack("<f", self.take(4))[0]

    def padded_text(self):
        length = self.u32()
        if length > 4096 or length % 2:
            raise ValueError("text length %d" % length)
        field = self.take(4096)
        if any(field[length:]):
            raise ValueError("padding not zero")
        return field[:length].decode("utf-16-le")


def read_layer(r):
    start = r.at
    layer_id = r.u64()
    r.i64()  # created
    r.i64()  # modified
    r.u32()  # blend mode
    r.take(4 + 4 + 12 + 16)  # opacity, fill alpha, fill colour, bounds
    flags = [r.u8() for _ in range(4)]
    r.take(12)  # label colour
    name = r.padded_text()
    if r.at - start != 4180:
        raise ValueError("layer record read as %d bytes" % (r.at - start))
    r.take(59 * 8)  # statistics version 4
    return {"id": layer_id, "name": name, "blank": flags[0], "saved": flags[1],
            "visible": flags[2], "opaque": flags[3]}


def read_page(r):
    start = r.at
    size = r.u16()
    version = r.u16()
    if size != 5288 or version != 8:
        raise ValueError("page record size %d version %d" % (size, version))
    page = {"id": r.u32(), "blank": r.u8(), "compositeFile": r.u8(), "undoHistory": r.u8()}
    r.u8()
    # Four papers of 60 bytes, each ending in its 16-byte paper identifier.
    page["papers"] = [r.take(60)[44:].hex() for _ in range(4)]
    page["color"] = [r.u8() for _ in range(4)]
    page["created"] = r.i64()
    page["modified"] = r.i64()
    page["title"] = r.padded_text()
    r.take(59 * 8)
    r.u32()  # page value
    page["currentLayerIndex"] = r.u32()
    layer_count = r.u32()
    page["nextLayerId"] = r.u64()
    r.take(15 * 12 + 24 + 76)
    page["pixelFormat"] = r.u32()
    page["width"] = r.u32()
    page["height"] = r.u32()
    page["rowStride"] = r.u32()
    page["imageSize"] = r.u32()
    page["nextMaskId"] = r.i64()
    r.take(52 * 2)
    page["maskFormat"] = r.u32()
    page["maskRowStride"] = r.u32()
    page["maskSize"] = r.u32()
    if r.at - start != 5288:
        raise ValueError("fixed part read as %d bytes" % (r.at - start))
    page["layers"] = [read_layer(r) for _ in range(layer_count)]
    return page


def main(path):
    with open(path, "rb") as f:
        r = Reader(f.read())
    if r.u32() != 0xABBAABBA:
        raise ValueError("signature")
    header = {"version": r.u32(), "headerSize": r.u32()}
    if header["version"] != 10 or header["headerSize"] != 4236:
        raise ValueError("version %(version)d header %(headerSize)d" % header)
    header["name"] = r.padded_text()
    for key in ("width", "height", "dpi", "depth", "pageCount", "pageIdCounter", "currentPageId"):
        header[key] = r.u32()
    header["created"] = r.i64()
    header["modified"] = r.i64()
    for key in ("cover", "coverWidth", "coverHeight"):
        header[key] = r.u32()
    r.take(60)
    if (r.u32(), r.u32()) != (4, 0):
        raise ValueError("constants")
    if r.at != 4236:
        raise ValueError("header read as %d bytes" % r.at)
    header["pages"] = [read_page(r) for _ in range(header["pageCount"])]
    if r.at != len(r.data):
        raise ValueError("%d bytes after the last record" % (len(r.data) - r.at))
    json.dump(header, sys.stdout, sort_keys=True)
    print()


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except (ValueError, IndexError) as error:
        print("unreadable: %s" % error, file=sys.stderr)
        sys.exit(1)
