#!/usr/bin/env python3
"""Gives the first page of a saved journal a second, blank layer above its
first and makes it the current layer, the way the metadata file records a
layer the program added (version 10 header, page version 8 records; the
layout tools/read-journal-metadata.py reads).

    tests/e2e/add_blank_layer.py <journal folder>
"""
import os
import struct
import sys

HEADER = 4236
PAGE_FIXED = 5288
LAYER = 4180 + 59 * 8  # the record and its version 4 statistics
CURRENT_LAYER = 4848   # within the page record: current layer index, layer count, last layer id
BLANK_FLAG = 64        # within the layer record: blank, saved, visible, opaque


def main(folder):
    path = os.path.join(folder, "JournalMetaData.mta")
    with open(path, "rb") as f:
        data = bytearray(f.read())
    page_count = struct.unpack_from("<I", data, 4 + 4 + 4 + 4100 + 16)[0]
    if page_count < 1:
        raise ValueError("no pages")
    page = HEADER
    layers = struct.unpack_from("<I", data, page + CURRENT_LAYER + 4)[0]
    last_id = struct.unpack_from("<Q", data, page + CURRENT_LAYER + 8)[0]
    if layers != 1 or len(data) < page + PAGE_FIXED + LAYER:
        raise ValueError("%d layers in %d bytes, one expected" % (layers, len(data)))
    first = page + PAGE_FIXED
    added = bytearray(data[first:first + LAYER])
    struct.pack_into("<Q", added, 0, last_id + 1)
    added[BLANK_FLAG] = 1      # blank
    added[BLANK_FLAG + 1] = 1  # saved (a blank layer has no file)
    added[BLANK_FLAG + 3] = 0  # not opaque
    struct.pack_into("<IIQ", data, page + CURRENT_LAYER, 1, 2, last_id + 1)
    # The page's layer records end its record; the pages after it follow.
    data[first + LAYER:first + LAYER] = added
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.replace(path + ".new", path)


if __name__ == "__main__":
    main(sys.argv[1])
