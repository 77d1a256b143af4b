#!/usr/bin/python3
"""Reads a layered image (PSD) three ways and compares each with what the
page should hold: a reader of its own written from the published description
of the format, psd-tools, and ImageMagick's convert.

    layered_image_check.py FILE EXPECT.json

EXPECT holds {"width", "height", "dpi", "layers": [{"key", "opacity",
"visible", "pixels": [[x, y, r, g, b, a], ...]}, ...] (bottom first, straight
colour), "merged": [[x, y, r, g, b], ...]}. Every value must agree within
"tolerance" (default 1). Prints what each reader found; exits 1 on a
mismatch, 2 when the file cannot be read."""

import json
import struct
import subprocess
import sys


class Reader:
    """The file as the format describes it (version 1, 8 bits per channel)."""

    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, count):
        if self.at + count > len(self.data):
            raise ValueError("file ends at %d, %d bytes wanted" % (len(self.data), count))
        part = self.data[self.at:self.at + count]
        self.at += count
        return part

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack(">H", self.take(2))[0]

    def i16(self):
        return struct.unpack(">h", self.take(2))[0]

    def u32(self):
        return struct.unpack(">I", self.take(4))[0]


def unpack_bits(data, count):
    out = bytearray()
    i = 0
    while len(out) < count and i < len(data):
        n = data[i] if data[i] < 128 else data[i] - 256
        i += 1
        if n >= 0:
            out += data[i:i + n + 1]
            i += n + 1
        elif n != -128:
            out += bytes([data[i]]) * (1 - n)
            i += 1
    return bytes(out[:count])


def read_planes(r, compression, rows, columns, planes):
    size = rows * columns
    if compression == 0:
        return [r.take(size) for _ in range(planes)]
    if compression == 1:
        counts = [r.u16() for _ in range(rows * planes)]
        result = []
        for p in range(planes):
            plane = b"".join(unpack_bits(r.take(counts[p * rows + y]), columns) for y in range(rows))
            result.append(plane)
        return result
    raise ValueError("compression %d not read" % compression)


def own_reader(path):
    r = Reader(open(path, "rb").read())
    if r.take(4) != b"8BPS" or r.u16() != 1:
        raise ValueError("not a version 1 file")
    r.take(6)
    channels = r.u16()
    height = r.u32()
    width = r.u32()
    depth = r.u16()
    mode = r.u16()
    if depth != 8 or mode != 3:
        raise ValueError("depth %d mode %d" % (depth, mode))
    r.take(r.u32())  # colour mode data
    resources_end = r.u32()
    resources_end += r.at
    dpi = None
    while r.at < resources_end:
        if r.take(4) != b"8BIM":
            raise ValueError("resource signature")
        ident = r.u16()
        name_length = r.u8()
        r.take(name_length + (name_length + 1) % 2)  # padded to an even size with its count
        size = r.u32()
        body = Reader(r.take(size + size % 2))
        if ident == 1005:
            dpi = body.u32() / 65536.0
    layer_and_mask_end = r.u32() + r.at
    info_end = r.u32() + r.at
    count = abs(r.i16())
    records = []
    for _ in range(count):
        top, left, bottom, right = struct.unpack(">iiii", r.take(16))
        entries = [(r.i16(), r.u32()) for _ in range(r.u16())]
        if r.take(4) != b"8BIM":
            raise ValueError("blend signature")
        key = r.take(4).decode("ascii")
        opacity = r.u8()
        r.u8()
        flags = r.u8()
        r.u8()
        extra_end = r.u32() + r.at
        mask_length = r.u32()
        r.take(mask_length)
        r.take(r.u32())  # blending ranges
        name_length = r.u8()
        name = r.take(name_length)
        r.take((4 - (name_length + 1) % 4) % 4)
        r.at = extra_end
        records.append({"rect": (top, left, bottom, right), "channels": entries, "key": key,
                        "opacity": opacity, "visible": not (flags & 2), "name": name.decode("latin-1")})
    for record in records:
        top, left, bottom, right = record["rect"]
        planes = {}
        for ident, length in record["channels"]:
            start = r.at
            compression = r.u16()
            planes[ident] = read_planes(r, compression, bottom - top, right - left, 1)[0]
            r.at = start + length
        record["planes"] = planes
    r.at = info_end
    r.at = layer_and_mask_end
    compression = r.u16()
    merged = read_planes(r, compression, height, width, channels)
    if r.at != len(r.data):
        raise ValueError("%d bytes after the merged image" % (len(r.data) - r.at))

    def pixel(record, x, y):
        top, left, bottom, right = record["rect"]
        if not (left <= x < right and top <= y < bottom):
            return [0, 0, 0, 0]
        i = (y - top) * (right - left) + (x - left)
        p = record["planes"]
        return [p[0][i], p[1][i], p[2][i], p[-1][i] if -1 in p else 255]

    layers = [{"key": rec["key"], "opacity": rec["opacity"], "visible": rec["visible"], "name": rec["name"],
               "pixel": (lambda x, y, rec=rec: pixel(rec, x, y))} for rec in records]
    return {"width": width, "height": height, "dpi": dpi, "layers": layers,
            "merged": lambda x, y: [merged[c][y * width + x] for c in range(3)]}


def psd_tools_reader(path):
    from psd_tools import PSDImage

    psd = PSDImage.open(path)
    layers = []
    for layer in psd:
        image = layer.topil().convert("RGBA")
        key = layer.blend_mode.value.decode("ascii") if isinstance(layer.blend_mode.value, bytes) \
            else str(layer.blend_mode.value)
        layers.append({"key": key, "opacity": layer.opacity, "visible": layer.visible, "name": layer.name,
                       "pixel": (lambda x, y, image=image, layer=layer:
                                 list(image.getpixel((x - layer.left, y - layer.top))))})
    merged = psd.topil().convert("RGB")
    return {"width": psd.width, "height": psd.height, "dpi": None, "layers": layers,
            "merged": lambda x, y: list(merged.getpixel((x, y)))}


def magick_reader(path, count):
    def frame(index, channels):
        out = subprocess.run(["convert", "%s[%d]" % (path, index), "-depth", "8", channels + ":-"],
                             capture_output=True, check=True).stdout
        return out

    described = subprocess.run(["identify", "-format", "%[compose] %[opacity]\\n", path],
                               capture_output=True, text=True).stdout.split("\n")
    geometry = subprocess.run(["identify", "-format", "%w %h %x\\n", path + "[0]"],
                              capture_output=True, text=True, check=True).stdout.split()
    width, height = int(geometry[0]), int(geometry[1])
    merged = frame(0, "rgb")
    layers = []
    for index in range(1, count + 1):
        data = frame(index, "rgba")
        layers.append({"compose": described[index] if index < len(described) else "",
                       "pixel": (lambda x, y, data=data: list(data[(y * width + x) * 4:(y * width + x) * 4 + 4]))})
    return {"width": width, "height": height, "layers": layers,
            "merged": lambda x, y: list(merged[(y * width + x) * 3:(y * width + x) * 3 + 3])}


def near(a, b, tolerance):
    return len(a) == len(b) and all(abs(p - q) <= tolerance for p, q in zip(a, b))


def main():
    path, expect_path = sys.argv[1], sys.argv[2]
    expect = json.load(open(expect_path))
    tolerance = expect.get("tolerance", 1)
    failures = []
    try:
        own = own_reader(path)
    except Exception as error:  # noqa: BLE001 - any failure to read is the answer
        print("own reader: %s" % error)
        return 2
    readers = [("own", own), ("psd-tools", psd_tools_reader(path)),
               ("imagemagick", magick_reader(path, len(own["layers"])))]
    for name, found in readers:
        if (found["width"], found["height"]) != (expect["width"], expect["height"]):
            failures.append("%s: size %dx%d" % (name, found["width"], found["height"]))
        if found.get("dpi") is not None and abs(found["dpi"] - expect["dpi"]) > 1e-6:
            failures.append("%s: dpi %s" % (name, found["dpi"]))
        if len(found["layers"]) != len(expect["layers"]):
            failures.append("%s: %d layers" % (name, len(found["layers"])))
            continue
        for index, (layer, wanted) in enumerate(zip(found["layers"], expect["layers"])):
            if "compose" in layer and (layer["compose"].split(" ")[0] != "None") != wanted["visible"]:
                failures.append("%s: layer %d shown as %r" % (name, index, layer["compose"]))
            for field in ("key", "opacity", "visible"):
                if field in layer and layer[field] != wanted[field]:
                    failures.append("%s: layer %d %s %r, not %r" % (name, index, field, layer[field], wanted[field]))
            if layer.get("name"):
                failures.append("%s: layer %d named %r" % (name, index, layer["name"]))
            for x, y, *rgba in wanted["pixels"]:
                got = layer["pixel"](x, y)
                if "compose" in layer:
                    # ImageMagick gives the layer's opacity as part of its alpha.
                    rgba = rgba[:3] + [round(rgba[3] * wanted["opacity"] / 255.0)]
                # A transparent pixel has no colour to compare.
                if not near(got if rgba[3] else got[3:], rgba if rgba[3] else rgba[3:], tolerance):
                    failures.append("%s: layer %d (%d, %d) %s, not %s" % (name, index, x, y, got, rgba))
        for x, y, *rgb in expect.get("merged", []):
            got = found["merged"](x, y)
            if not near(got, rgb, tolerance):
                failures.append("%s: merged (%d, %d) %s, not %s" % (name, x, y, got, rgb))
        print("%s: %d layers %s" % (name, len(found["layers"]),
                                    " ".join("%s/%s/%s" % (l.get("key", l.get("compose")), l.get("opacity", "-"),
                                                           l.get("visible", "-")) for l in found["layers"])))
    for failure in failures:
        print("MISMATCH " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
