#!/usr/bin/python3
"""Reads a layered image (PSD) four ways and compares each with what the
page should hold: a reader of its own written from the published description
of the format, psd-tools, ImageMagick's convert and GIMP in batch mode (where
GIMP is installed; its layers' pixels leave it as PNG files of each layer).

    layered_image_check.py FILE EXPECT.json [FILE EXPECT.json ...]

EXPECT holds {"width", "height", "dpi", "layers": [{"key", "opacity",
"visible", "pixels": [[x, y, r, g, b, a], ...]}, ...] (bottom first, straight
colour), "merged": [[x, y, r, g, b], ...]}. Every value must agree within
"tolerance" (default 1). Prints what each reader found; exits 1 on a
mismatch, 2 when the file cannot be read."""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile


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


# The blend keys GIMP 2.10 has a mode for, and the modes (by GIMP's own names:
# its current one and its older one where both exist) that mean the same.
GIMP_MODES = {
    "norm": ("NORMAL", "NORMAL-LEGACY"), "mul ": ("MULTIPLY", "MULTIPLY-LEGACY"),
    "scrn": ("SCREEN", "SCREEN-LEGACY"), "over": ("OVERLAY", "OVERLAY-LEGACY"),
    "diff": ("DIFFERENCE", "DIFFERENCE-LEGACY"), "dark": ("DARKEN-ONLY", "DARKEN-ONLY-LEGACY"),
    "lite": ("LIGHTEN-ONLY", "LIGHTEN-ONLY-LEGACY"), "div ": ("DODGE", "DODGE-LEGACY"),
    "idiv": ("BURN", "BURN-LEGACY"), "hLit": ("HARDLIGHT", "HARDLIGHT-LEGACY"),
    "sLit": ("SOFTLIGHT", "SOFTLIGHT-LEGACY"), "vLit": ("VIVID-LIGHT",), "lLit": ("LINEAR-LIGHT",),
    "pLit": ("PIN-LIGHT",), "hMix": ("HARD-MIX",), "smud": ("EXCLUSION",), "lbrn": ("LINEAR-BURN",),
    "fsub": ("SUBTRACT", "SUBTRACT-LEGACY"), "fdiv": ("DIVIDE", "DIVIDE-LEGACY"), "diss": ("DISSOLVE",),
    "lddg": ("ADDITION", "ADDITION-LEGACY"), "hue ": ("HSV-HUE", "HSV-HUE-LEGACY", "LCH-HUE"),
    "sat ": ("HSV-SATURATION", "HSV-SATURATION-LEGACY", "LCH-CHROMA"),
    "colr": ("HSL-COLOR", "HSL-COLOR-LEGACY", "LCH-COLOR"),
    "lum ": ("HSV-VALUE", "HSV-VALUE-LEGACY", "LCH-LIGHTNESS", "LUMINANCE"),
}


def scheme_text(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def gimp_readers(paths):
    """The files as GIMP 2.10 loads them (file-psd-load), in one GIMP run: for
    each, its layers' modes, opacities, visibility and pixels, and GIMP's own
    flattening of the shown layers; None when GIMP is not installed."""
    if shutil.which("gimp") is None:
        return None
    work = tempfile.mkdtemp(prefix="gimp-read-")
    names = sorted({name for modes in GIMP_MODES.values() for name in modes})
    script = ""
    for number, path in enumerate(paths):
        out = os.path.join(work, str(number))
        os.makedirs(out)
        script += """
(let* ((image (car (file-psd-load RUN-NONINTERACTIVE %(file)s %(file)s)))
       (layers (cadr (gimp-image-get-layers image)))
       (port (open-output-file %(list)s)))
  (for-each (lambda (v) (display v port) (display " " port)) (list %(modes)s))
  (newline port)
  (display (car (gimp-image-width image)) port) (display " " port)
  (display (car (gimp-image-height image)) port) (newline port)
  (let loop ((i 0))
    (if (< i (vector-length layers))
      (let* ((l (vector-ref layers i))
             (name (string-append %(dir)s "/layer-" (number->string i) ".png")))
        (for-each (lambda (v) (display v port) (display " " port))
                  (list (car (gimp-layer-get-mode l)) (car (gimp-layer-get-opacity l))
                        (car (gimp-item-get-visible l)) (car (gimp-drawable-offsets l))
                        (cadr (gimp-drawable-offsets l)) (car (gimp-drawable-width l))
                        (car (gimp-drawable-height l))))
        (newline port)
        (file-png-save-defaults RUN-NONINTERACTIVE image l name name)
        (loop (+ i 1)))))
  (close-output-port port)
  (let ((flat (car (gimp-image-flatten image))))
    (file-png-save-defaults RUN-NONINTERACTIVE image flat %(merged)s %(merged)s))
  (gimp-image-delete image))
""" % {"file": scheme_text(path), "list": scheme_text(os.path.join(out, "layers.txt")),
           "dir": scheme_text(out), "modes": " ".join("LAYER-MODE-" + name for name in names),
           "merged": scheme_text(os.path.join(out, "merged.png"))}
    home = os.path.join(work, "home")
    os.makedirs(home)
    subprocess.run(["gimp", "-i", "-d", "-f", "--batch-interpreter", "plug-in-script-fu-eval", "-b", script,
                    "-b", "(gimp-quit 0)"], env=dict(os.environ, HOME=home), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300, check=True)
    found = {}
    for number, path in enumerate(paths):
        found[path] = read_gimp_output(os.path.join(work, str(number)), names)
    shutil.rmtree(work, ignore_errors=True)
    return found


def read_gimp_output(out, names):
    lines = open(os.path.join(out, "layers.txt")).read().split("\n")
    mode_names = dict(zip((int(v) for v in lines[0].split()), names))
    width, height = (int(v) for v in lines[1].split())

    def rgba(file, w, h):
        data = subprocess.run(["convert", os.path.join(out, file), "-depth", "8", "rgba:-"],
                              capture_output=True, check=True).stdout
        if len(data) != w * h * 4:
            raise ValueError("%s holds %d bytes, not %d x %d pixels" % (file, len(data), w, h))
        return data

    layers = []
    for index, line in enumerate(l for l in lines[2:] if l.strip()):
        mode, opacity, visible, left, top, w, h = (float(v) for v in line.split())
        data = rgba("layer-%d.png" % index, int(w), int(h))
        gimp_mode = mode_names.get(int(mode), "mode %d" % mode)
        key = next((k for k, modes in GIMP_MODES.items() if gimp_mode in modes), gimp_mode)

        def pixel(x, y, data=data, left=int(left), top=int(top), w=int(w), h=int(h)):
            x, y = x - left, y - top
            if not (0 <= x < w and 0 <= y < h):
                return [0, 0, 0, 0]
            return list(data[(y * w + x) * 4:(y * w + x) * 4 + 4])
        layers.append({"key": key, "opacity": int(round(opacity * 255 / 100)), "visible": visible != 0,
                       "pixel": pixel})
    # GIMP's file-psd loads the bottom layer last.
    layers.reverse()
    merged = rgba("merged.png", width, height)
    return {"width": width, "height": height, "dpi": None, "layers": layers, "gimp": True,
            "merged": lambda x, y: list(merged[(y * width + x) * 4:(y * width + x) * 4 + 3])}


def gimp_reader(path):
    found = gimp_readers([path])
    return None if found is None else found[path]


def near(a, b, tolerance):
    return len(a) == len(b) and all(abs(p - q) <= tolerance for p, q in zip(a, b))


def check(path, expect, gimp, failures):
    tolerance = expect.get("tolerance", 1)
    try:
        own = own_reader(path)
    except Exception as error:  # noqa: BLE001 - any failure to read is the answer
        print("own reader: %s" % error)
        return False
    readers = [("own", own), ("psd-tools", psd_tools_reader(path)),
               ("imagemagick", magick_reader(path, len(own["layers"]))), ("gimp", gimp)]
    for name, found in readers:
        if found is None:
            print("%s: not installed here, not read" % name)
            continue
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
                if field == "key" and found.get("gimp") and wanted["key"] not in GIMP_MODES:
                    continue  # GIMP has no mode for it
                if field in layer and layer[field] != wanted[field]:
                    failures.append("%s: layer %d %s %r, not %r" % (name, index, field, layer[field], wanted[field]))
            if "name" in layer and layer["name"] != wanted.get("name", ""):
                failures.append("%s: layer %d named %r, not %r" % (name, index, layer["name"],
                                                                    wanted.get("name", "")))
            for x, y, *rgba in wanted["pixels"]:
                got = layer["pixel"](x, y)
                if "compose" in layer:
                    # ImageMagick gives the layer's opacity as part of its alpha.
                    rgba = rgba[:3] + [round(rgba[3] * wanted["opacity"] / 255.0)]
                # A transparent pixel has no colour to compare.
                if not near(got if rgba[3] else got[3:], rgba if rgba[3] else rgba[3:], tolerance):
                    failures.append("%s: layer %d (%d, %d) %s, not %s" % (name, index, x, y, got, rgba))
        # GIMP composes the layers itself, over white where no opaque layer is
        # at the bottom; the file's merged image is over the page colour.
        opaque_bottom = bool(expect["layers"]) and all(p[5] == 255 for p in expect["layers"][0]["pixels"])
        for x, y, *rgb in expect.get("merged", []) if opaque_bottom or not found.get("gimp") else []:
            got = found["merged"](x, y)
            if not near(got, rgb, tolerance):
                failures.append("%s: merged (%d, %d) %s, not %s" % (name, x, y, got, rgb))
        print("%s: %d layers %s" % (name, len(found["layers"]),
                                    " ".join("%s/%s/%s" % (l.get("key", l.get("compose")), l.get("opacity", "-"),
                                                           l.get("visible", "-")) for l in found["layers"])))
    return True


def main():
    """FILE EXPECT.json [FILE EXPECT.json ...]: GIMP reads every file in one run."""
    pairs = list(zip(sys.argv[1::2], sys.argv[2::2]))
    gimp = gimp_readers([path for path, _ in pairs])
    failures = []
    for path, expect_path in pairs:
        print("%s:" % path)
        if not check(path, json.load(open(expect_path)), None if gimp is None else gimp[path], failures):
            return 2
    for failure in failures:
        print("MISMATCH " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
