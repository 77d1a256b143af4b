#!/usr/bin/python3
"""Reads a page the program exported as a layered image and as a PNG, with
readers we did not write for the program (the format reader of
tests/journal/layered_image_check.py, psd-tools, ImageMagick and GIMP where
it is installed), and checks
them against the strokes painted on the page.

    exported_page_check.py PAGE.psd PAGE.png STROKES.json

STROKES holds {"layers": n, "strokes": [{"layer": k, "row": f, "from": f0,
"to": f1}, ...]}: n painted layers above the page colour's layer, and each
stroke's layer (1 for the lowest painted one), row and extent as fractions of
the page. Every reader must find the page colour's layer and the n layers,
each "norm", fully opaque, shown and named ("Background", then "Layer 1"
upwards), paint along each stroke in its own layer
and none of it in the others' layers, and a merged image that is paint on the
strokes and the page colour away from them; the PNG must be the merged image
within 1/255. Prints what was found; exits 1 on a mismatch, 2 when a file
cannot be read."""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "journal"))
from layered_image_check import gimp_reader, magick_reader, own_reader, psd_tools_reader  # noqa: E402


def painted_along(layer, stroke, width, height):
    """How many of the sampled points along the stroke's row have alpha in the layer."""
    y_centre = int(stroke["row"] * height)
    hits = 0
    samples = 0
    for i in range(11):
        x = int((stroke["from"] + (stroke["to"] - stroke["from"]) * (0.1 + 0.08 * i)) * width)
        samples += 1
        # A few rows either side: the stroke's centre line may be a pixel off.
        if any(layer["pixel"](x, y)[3] > 0 for y in range(max(0, y_centre - 4), min(height, y_centre + 5))):
            hits += 1
    return hits, samples


def check_reader(name, found, plan, failures):
    width, height = found["width"], found["height"]
    layers = found["layers"]
    wanted = plan["layers"] + 1
    summary = "%s: %dx%d, %d layers" % (name, width, height, len(layers))
    if len(layers) != wanted:
        failures.append("%s: %d layers, not %d" % (name, len(layers), wanted))
        print(summary)
        return
    for index, layer in enumerate(layers):
        for field, value in (("key", "norm"), ("opacity", 255), ("visible", True)):
            if field in layer and layer[field] != value:
                failures.append("%s: layer %d %s %r" % (name, index, field, layer[field]))
        # The page colour's layer, then the painted ones by their place from the bottom.
        wanted_name = "Background" if index == 0 else "Layer %d" % index
        if "name" in layer and layer["name"] != wanted_name:
            failures.append("%s: layer %d named %r, not %r" % (name, index, layer["name"], wanted_name))
    paper = layers[0]["pixel"](width // 2, height // 2)
    if paper[3] != 255:
        failures.append("%s: the page colour's layer is not opaque: %s" % (name, paper))
    for stroke in plan["strokes"]:
        for index in range(1, wanted):
            hits, samples = painted_along(layers[index], stroke, width, height)
            own = index == stroke["layer"]
            summary += "; layer %d at row %.2f: %d/%d painted" % (index, stroke["row"], hits, samples)
            if own and hits < samples - 1:
                failures.append("%s: the stroke at row %.2f is missing from layer %d (%d of %d points)"
                                % (name, stroke["row"], index, hits, samples))
            if not own and hits:
                failures.append("%s: the stroke at row %.2f shows in layer %d" % (name, stroke["row"], index))
        x = int((stroke["from"] + stroke["to"]) / 2 * width)
        y = int(stroke["row"] * height)
        merged = max(found["merged"](x, yy) for yy in range(y - 3, y + 4))
        darkest = min(sum(found["merged"](x, yy)) for yy in range(y - 3, y + 4))
        if darkest > sum(paper[:3]) - 60:
            failures.append("%s: no paint in the merged image at row %.2f: %s" % (name, stroke["row"], merged))
    away = found["merged"](width // 2, int(0.9 * height))
    if any(abs(a - b) > 1 for a, b in zip(away, paper[:3])):
        failures.append("%s: the merged image away from the strokes is %s, not the page colour %s"
                        % (name, away, paper[:3]))
    print(summary)


def main():
    psd, png, plan_path = sys.argv[1], sys.argv[2], sys.argv[3]
    plan = json.load(open(plan_path))
    failures = []
    try:
        own = own_reader(psd)
    except Exception as error:  # noqa: BLE001 - any failure to read is the answer
        print("own reader: %s" % error)
        return 2
    for name, found in (("own", own), ("psd-tools", psd_tools_reader(psd)),
                        ("imagemagick", magick_reader(psd, len(own["layers"]))), ("gimp", gimp_reader(psd))):
        if found is None:
            print("%s: not installed here, not read" % name)
            continue
        check_reader(name, found, plan, failures)
    # The flat export is the merged image of the layered one.
    size = subprocess.run(["identify", "-format", "%w %h %[channels]", png], capture_output=True,
                          text=True).stdout.split()
    print("png: %s" % " ".join(size))
    if size[:2] != [str(own["width"]), str(own["height"])]:
        failures.append("png: size %s, not %dx%d" % (size[:2], own["width"], own["height"]))
    differing = subprocess.run(["compare", "-metric", "AE", "-fuzz", "0.5%", png, psd + "[0]", "null:"],
                               capture_output=True, text=True).stderr.strip()
    print("png against the merged image: %s pixels differ" % differing)
    if differing != "0":
        failures.append("png: %s pixels differ from the layered image's merged one" % differing)
    for failure in failures:
        print("MISMATCH " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
