#!/usr/bin/env python3
"""An ACO colour swatch reader written from the format's published layout,
independent of the program's: prints one line per swatch of the file,
"<space> <w> <x> <y> <z> <name>", from the last complete section (a version 2
section after a version 1 one replaces it). Exits 1 on a damaged first section.
"""
import struct
import sys


def section(data, offset, version):
    (count,) = struct.unpack_from(">H", data, offset)
    offset += 2
    records = []
    for _ in range(count):
        space, w, x, y, z = struct.unpack_from(">5H", data, offset)
        offset += 10
        name = None
        if version == 2:
            (length,) = struct.unpack_from(">I", data, offset)
            offset += 4
            raw = data[offset:offset + 2 * length]
            if len(raw) != 2 * length:
                raise ValueError("name cut short")
            offset += 2 * length
            name = raw.decode("utf-16-be").split("\0", 1)[0]
        records.append((space, w, x, y, z, name))
    return records, offset


def main():
    data = open(sys.argv[1], "rb").read()
    try:
        (version,) = struct.unpack_from(">H", data, 0)
        if version not in (1, 2):
            raise ValueError("version %d" % version)
        records, offset = section(data, 2, version)
    except (struct.error, ValueError) as error:
        print("damaged:", error)
        return 1
    if version == 1 and len(data) >= offset + 2 and struct.unpack_from(">H", data, offset)[0] == 2:
        try:
            records, _ = section(data, offset + 2, 2)
        except (struct.error, ValueError):
            pass
    for space, w, x, y, z, name in records:
        print(space, w, x, y, z, "" if name is None else name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
