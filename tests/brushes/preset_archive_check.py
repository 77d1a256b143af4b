#!/usr/bin/env python3
"""An independent description of the brush-preset archive and its preset
record, written from the byte tables of the format with the struct module.

It parses the archive that the program's writer makes and checks every value
against the writer's own description of what it wrote; then it makes archives
with records of every older version (0 to 7, and 8) and checks what the
program's reader makes of them.

usage: preset_archive_check.py <archive tool> <work folder> [--seeds <folder>]
"""

import json
import os
import struct
import subprocess
import sys

ACCEPTED_MAGICS = (4318, 4442, 4499, 4676, 4688, 4694, 4695, 4699)
ARCHIVE_MAGIC = 0xDABADADA
FIELD_BYTES = 4096

# (first item, last item, type, owner, first version, names); reserved
# positions have no name.
ITEMS = [
    (3, 20, 'f32', 'preset', 0, ['StrokeOpacity', 'PenetrationJitter', 'Penetration', 'MinPenetration', 'BleedJitter', 'Bleed', 'MinBleed', 'ResaturationJitter', 'Resaturation', 'MinResaturation', 'Scatter', 'PaperJitter', 'PaperAngleJitter', 'PaperScaleJitter', 'StylusPressureStrength', 'StylusVelocityStrength', 'FingerVelocityStrength', 'PaperScaleMultiplier']),
    (21, 21, 'u32', 'preset', 0, ['Mode']),
    (22, 57, 'byte', 'preset', 0, ['ApplyPaperTexture', 'ApplyModePerTip', 'FeatherVariesWithPressure', 'FlowVariesWithPressure', 'DiamVariesWithPressure', 'AccumVariesWithPressure', 'FeatherVariesWithStylusSpeed', 'FeatherVariesWithStylusSlowness', 'FeatherVariesWithFingerSpeed', 'FeatherVariesWithFingerSlowness', 'FlowVariesWithStylusSpeed', 'FlowVariesWithStylusSlowness', 'FlowVariesWithFingerSpeed', 'FlowVariesWithFingerSlowness', 'DiamVariesWithStylusSpeed', 'DiamVariesWithStylusSlowness', 'DiamVariesWithFingerSpeed', 'DiamVariesWithFingerSlowness', 'AccumVariesWithStylusSpeed', 'AccumVariesWithStylusSlowness', 'AccumVariesWithFingerSpeed', 'AccumVariesWithFingerSlowness', 'AngleVariesWithTwist', 'PenetrationVariesWithPressure', 'PenetrationVariesWithStylusSpeed', 'PenetrationVariesWithStylusSlowness', 'PenetrationVariesWithFingerSpeed', 'PenetrationVariesWithFingerSlowness', 'RoundnessVariesWithPressure', 'RoundnessVariesWithStylusSpeed', 'RoundnessVariesWithStylusSlowness', 'RoundnessVariesWithFingerSpeed', 'RoundnessVariesWithFingerSlowness', 'BleedVariesWithPressure', 'BleedVariesWithStylusSpeed', 'BleedVariesWithFingerSpeed']),
    (58, 58, 'byte', '-', 0, [None]),
    (59, 61, 'byte', 'preset', 0, ['ResaturationVariesWithPressure', 'ResaturationVariesWithStylusSpeed', 'ResaturationVariesWithFingerSpeed']),
    (62, 62, 'byte', '-', 0, [None]),
    (63, 67, 'byte', 'preset', 0, ['PaperAngleVariesWithPressure', 'PaperAngleVariesWithTwist', 'PaperScaleVariesWithPressure', 'PaperScaleVariesWithTwist', 'Locked']),
    (68, 87, 'f32', 'shape', 0, ['Diameter', 'MaxDiameter', 'MinDiameterRatio', 'DiameterJitter', 'Roundness', 'RoundnessVariesTo', 'RoundnessJitter', 'Feather', 'FeatherVariesTo', 'FeatherJitter', 'Angle', 'AngleJitter', 'Spacing', 'MinSpacing', 'Flow', 'MinFlowRatio', 'FlowJitter', 'TipOpacity', 'MinTipOpacityRatio', 'TipOpacityJitter']),
    (88, 88, 'f32', 'preset', 0, ['ExtraScale']),
    (89, 89, 'u32', 'shape', 0, ['TipProfile']),
    (90, 90, 'u32', '-', 0, [None]),
    (91, 91, 'f32', 'preset', 1, ['MouseVelocityStrength']),
    (92, 107, 'byte', 'preset', 1, ['DiamVariesWithMouseSpeed', 'DiamVariesWithMouseSlowness', 'FeatherVariesWithMouseSpeed', 'FeatherVariesWithMouseSlowness', 'FlowVariesWithMouseSpeed', 'FlowVariesWithMouseSlowness', 'AccumVariesWithMouseSpeed', 'AccumVariesWithMouseSlowness', 'PenetrationVariesWithMouseSpeed', 'PenetrationVariesWithMouseSlowness', 'RoundnessVariesWithMouseSpeed', 'RoundnessVariesWithMouseSlowness', 'BleedVariesWithStylusSlowness', 'BleedVariesWithFingerSlowness', 'BleedVariesWithMouseSpeed', 'BleedVariesWithMouseSlowness']),
    (108, 111, 'byte', 'preset', 3, ['ResaturationVariesWithStylusSlowness', 'ResaturationVariesWithFingerSlowness', 'ResaturationVariesWithMouseSpeed', 'ResaturationVariesWithMouseSlowness']),
    (112, 112, 'byte', 'preset', 5, ['FeatherVariesWithTilt']),
    (113, 115, 'byte', 'preset', 6, ['AccumVariesWithTilt', 'ResaturationVariesWithTilt', 'BleedVariesWithTilt']),
    (116, 120, 'f32', 'preset', 2, ['HueJitter', 'SaturationJitter', 'ValueJitter', 'PurityShift', 'WetEdges']),
    (121, 121, 'byte', 'preset', 2, ['PaperShaderMode']),
    (122, 139, 'byte', 'preset', 2, ['AngleVariesWithDirection', 'AngleUseFirstVariation', 'AngleVariesWithTilt', 'RandomFlipHorizontal', 'RandomFlipVertical', 'FlipHorizontal', 'FlipVertical', 'ScatterPerpend', 'DiamVariesWithBarrelPressure', 'RoundnessVariesWithBarrelPressure', 'FeatherVariesWithBarrelPressure', 'AngleVariesWithBarrelPressure', 'FlowVariesWithBarrelPressure', 'AccumVariesWithBarrelPressure', 'PenetrationVariesWithBarrelPressure', 'BleedVariesWithBarrelPressure', 'ResaturationVariesWithBarrelPressure', 'PaperFlagB']),
    (140, 150, 'f32', 'preset', 3, ['ExtraLengthA', 'ExtraAmountA', 'ExtraLengthB', 'ExtraLengthC', 'ExtraAmountB', 'ExtraAmountC', 'ExtraAmountD', 'ExtraAmountE', 'TiltThreshold', 'TiltShapeFactor', 'TiltFullEffect']),
    (151, 151, 'f32', '-', 3, [None]),
    (152, 164, 'f32', 'preset', 3, ['TiltFullEffect2', 'ExtraAmountF', 'PenetrationJitterSmoothing', 'BleedJitterSmoothing', 'ResaturationJitterSmoothing', 'PaperJitterSmoothing', 'Aux1JitterSmoothing', 'Aux2JitterSmoothing', 'Aux3JitterSmoothing', 'HueJitterSmoothing', 'SaturationJitterSmoothing', 'ValueJitterSmoothing', 'ScatterJitterSmoothing']),
    (165, 170, 'f32', 'shape', 3, ['FlowJitterSmoothing', 'TipOpacityJitterSmoothing', 'AngleJitterSmoothing', 'FeatherJitterSmoothing', 'RoundnessJitterSmoothing', 'DiameterJitterSmoothing']),
    (171, 171, 'f32', 'preset', 5, ['ExtraAmountG']),
    (172, 182, 'u16', 'preset', 3, ['PenetrationJitterMode', 'BleedJitterMode', 'ResaturationJitterMode', 'PaperJitterMode', 'Aux1JitterMode', 'Aux2JitterMode', 'Aux3JitterMode', 'HueJitterMode', 'SaturationJitterMode', 'ValueJitterMode', 'ScatterJitterMode']),
    (183, 187, 'u16', 'shape', 3, ['RoundnessJitterMode', 'DiameterJitterMode', 'FeatherJitterMode', 'FlowJitterMode', 'TipOpacityJitterMode']),
    (188, 202, 'byte', 'preset', 3, ['PenetrationJitterDrift', 'BleedJitterDrift', 'ResaturationJitterDrift', 'PaperJitterDrift', 'Aux1JitterDrift', 'Aux2JitterDrift', 'Aux3JitterDrift', 'ColorJitterDrift', 'ScatterJitterDrift', 'PaperEnabled', 'ExtraFlagA', 'ExtraFlagB', 'DiamVariesWithTilt', 'FlowVariesWithTilt', 'PenetrationVariesWithTilt']),
    (203, 208, 'byte', 'shape', 3, ['RoundnessJitterDrift', 'DiameterJitterDrift', 'FeatherJitterDrift', 'AngleJitterDrift', 'FlowJitterDrift', 'TipOpacityJitterDrift']),
    (209, 211, 'f32', 'preset', 4, ['PaperShaderValueA', 'PaperShaderValueB', 'PaperShaderValueC']),
    (212, 212, 'byte', 'preset', 8, ['ShaderVariant']),
    (213, 215, 'byte', '-', 8, [None, None, None]),
]

# Bytes items that are not flags.
BYTE_VALUES = ("PaperShaderMode", "ShaderVariant")
SIZES = {"f32": 4, "u32": 4, "u16": 2, "byte": 1}
FORMATS = {"f32": "<f", "u32": "<I", "u16": "<H", "byte": "<B"}


def layout(version):
    """The items a record of this version holds, in stored order: (item,
    type, owner, name); a 'skip' entry stands for four unused bytes."""
    out = []
    for first, last, typ, owner, frm, names in ITEMS:
        for offset, name in enumerate(names):
            item = first + offset
            if item == 108 and version in (1, 2):
                out.append((0, "skip", "-", None))
            if version >= frm:
                out.append((item, typ, owner, name))
    return out


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


class Bytes:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.at + size > len(self.data):
            raise ValueError("data end early at %d" % self.at)
        value = struct.unpack_from(fmt, self.data, self.at)
        self.at += size
        return value[0] if len(value) == 1 else value

    def raw(self, count):
        if self.at + count > len(self.data):
            raise ValueError("data end early at %d" % self.at)
        chunk = self.data[self.at:self.at + count]
        self.at += count
        return chunk


# ---- parsing what the writer made ------------------------------------------

def parse_paper(b):
    assert b.take("<I") == 0, "paper's first u32 is written 0"
    p = {}
    for name in ("Intensity", "Level", "Scale", "Rotation", "Weight"):
        p[name] = b.take("<f")
    assert b.take("<f") == 0.0, "paper's reserved float is written 0"
    for name in ("Invert", "OptionA", "OptionB"):
        byte = b.take("<B")
        assert byte in (0, 1), "paper switch written as 1 or 0"
        p[name] = byte == 1
    p["ConstantFlag"] = b.take("<B")
    for name in ("OffsetX", "OffsetY", "Extent"):
        p[name] = b.take("<f")
    p["PaperId"] = b.raw(16).hex()
    return p


def parse_record(b):
    magic, version = b.take("<H"), b.take("<H")
    assert magic == 4699 and version == 8, (magic, version)
    count = b.take("<I")
    assert count <= FIELD_BYTES and count % 2 == 0
    name = b.raw(count).decode("utf-16-le")
    assert b.raw(FIELD_BYTES - count) == bytes(FIELD_BYTES - count), "name padding is zero"
    rec = {"Name": name, "preset": {}, "shape": {}}
    for item, typ, owner, field in layout(8):
        value = b.take(FORMATS[typ])
        if owner == "-":
            assert value == 0, "reserved item %d written 0" % item
            continue
        if typ == "byte" and field not in BYTE_VALUES:
            assert value in (0, 1), "flag %s written as 1 or 0" % field
            value = value == 1
        rec[owner][field] = value
    rec["paper"] = parse_paper(b)
    rec["TipId"] = b.raw(16).hex()
    link = b.take("<B")
    assert link in (0, 1)
    rec["Original"] = parse_record(b) if link == 1 else None
    return rec


def parse_archive(data):
    b = Bytes(data)
    magic, version, header, groups, total = b.take("<5I")
    assert (magic, version, header) == (ARCHIVE_MAGIC, 3, 20)
    lists = []
    for _ in range(groups):
        size, gversion = b.take("<H"), b.take("<H")
        assert (size, gversion) == (20, 2)
        tool, count, selected, has_current = b.take("<4I")
        assert has_current in (0, 1)
        current = parse_record(b) if has_current else None
        presets = [parse_record(b) for _ in range(count)]
        lists.append({"ToolType": tool, "SelectedIndex": selected,
                      "CurrentPreset": current, "Presets": presets})
    assert b.take("<I") == 0 and b.take("<I") == 0, "the per-user file ends with two zero counts"
    assert b.at == len(data), "nothing after the sections"
    return total, lists


def variant_code(value):
    if 1 <= value <= 3:
        return value
    if 5 <= value <= 15:
        return value - 1
    return 0


def check_written(parsed, described, where):
    assert parsed["Name"] == described["Name"], where
    for owner, source in (("preset", described), ("shape", described["shape"])):
        for field, value in parsed[owner].items():
            expected = source[field]
            if field == "ShaderVariant":
                expected = variant_code(int(expected))
            elif field == "PaperShaderMode":
                expected = int(expected) & 0xFF
            elif isinstance(expected, bool):
                pass
            elif field.endswith("JitterMode"):
                expected = int(expected) & 0xFFFF
            elif isinstance(value, float):
                expected = f32(expected)
            assert value == expected, "%s: %s is %r, described %r" % (where, field, value, expected)
    for field, value in parsed["paper"].items():
        expected = described["paper"][field]
        if isinstance(value, float):
            expected = f32(expected)
        assert value == expected, "%s: paper %s is %r, described %r" % (where, field, value, expected)
    assert parsed["TipId"] == described["shape"]["TipId"], where
    assert (parsed["Original"] is None) == (described["Original"] is None), where
    if parsed["Original"] is not None:
        check_written(parsed["Original"], described["Original"], where + " original")


# ---- making records of older versions -------------------------------------

def pattern(seed):
    """Values for every item, in range and different from each other."""
    values = {}
    for first, last, typ, owner, frm, names in ITEMS:
        for offset, name in enumerate(names):
            item = first + offset
            if name is None:
                continue
            if name == "Mode":
                v = 30 + seed % 10
            elif name == "TipProfile":
                v = seed % 5
            elif name == "PaperShaderMode":
                v = 200 + seed
            elif name == "ShaderVariant":
                v = 4
            elif typ == "f32":
                v = f32(0.25 + (item + seed) / 1024.0)
            elif typ == "u16":
                v = item * 3 + seed
            else:
                v = (item + seed) % 3 == 0
            values[name] = v
    return values


PAPER = {"Intensity": 1.5, "Level": 0.25, "Scale": 2.0, "Rotation": 30.0, "Weight": 0.75,
         "Invert": True, "OptionA": False, "OptionB": True, "ConstantFlag": 9,
         "OffsetX": 0.5, "OffsetY": 0.25, "Extent": 4.0, "PaperId": "11" * 16}
TIP = "5a" * 16


def make_name(version, name):
    units = name.encode("utf-16-le")
    n = len(units) // 2
    if version >= 2:
        return struct.pack("<I", len(units)) + units + bytes(FIELD_BYTES - len(units))
    # Older records count code units; version 0 skips the rest of the field by
    # that count, version 1 by the bytes the text took.
    rest = FIELD_BYTES - (n if version == 0 else len(units))
    return struct.pack("<I", n) + units + bytes(rest)


def make_record(version, name, values, original=None, magic=4699):
    out = struct.pack("<HH", magic, version) + make_name(version, name)
    for item, typ, owner, field in layout(version):
        if typ == "skip":
            out += b"\xee" * 4
        elif owner == "-":
            out += struct.pack(FORMATS[typ], 0)
        else:
            v = values[field]
            out += struct.pack(FORMATS[typ], int(v) if typ != "f32" else v)
    if version >= 2:
        p = PAPER
        out += struct.pack("<I5ff4B3f", 0, p["Intensity"], p["Level"], p["Scale"], p["Rotation"],
                           p["Weight"], 0.0, int(p["Invert"]), int(p["OptionA"]), int(p["OptionB"]),
                           p["ConstantFlag"], p["OffsetX"], p["OffsetY"], p["Extent"])
        out += bytes.fromhex(p["PaperId"]) + bytes.fromhex(TIP)
        out += b"\x01" + original if original is not None else b"\x00"
    return out


def make_archive(version, groups):
    """groups: (tool type, [record bytes]); versions below 2 use the old group header."""
    file_version = 1 if version < 2 else 3
    total = sum(len(records) for _, records in groups)
    out = struct.pack("<5I", ARCHIVE_MAGIC, file_version, 20, len(groups), total)
    for tool, records in groups:
        if file_version < 2:
            out += struct.pack("<HHII", 12, 1, tool, len(records))
        else:
            out += struct.pack("<HHIIII", 20, 2, tool, len(records), 0, 0)
        out += b"".join(records)
    if file_version >= 2:
        out += struct.pack("<II", 0, 0)
    return out


EXCHANGED = [("TipOpacity", "Flow"), ("MinTipOpacityRatio", "MinFlowRatio"),
             ("TipOpacityJitter", "FlowJitter"), ("TipOpacityJitterSmoothing", "FlowJitterSmoothing"),
             ("AccumVariesWithTilt", "FlowVariesWithTilt")] + [
    ("AccumVariesWith" + i, "FlowVariesWith" + i)
    for i in ("Pressure", "StylusSpeed", "StylusSlowness", "FingerSpeed", "FingerSlowness",
              "MouseSpeed", "MouseSlowness", "BarrelPressure")]


def expected_read(version, name, values, tool, defaults, original=None):
    """What a reader must make of a record, from the rules of the format."""
    preset = {k: v for k, v in defaults.items() if k not in ("shape", "paper", "Original", "Name")}
    shape = dict(defaults["shape"])
    held = {field for _, _, owner, field in layout(version) if field}
    for field in held:
        owner = "shape" if field in shape else "preset"
        (shape if owner == "shape" else preset)[field] = values[field]
    if version in (3, 4):
        preset["TiltFullEffect"] = preset["TiltFullEffect2"] = 0.5
    if "ShaderVariant" in held:
        preset["ShaderVariant"] = 5 if values["ShaderVariant"] == 4 else 0
    paper = dict(defaults["paper"])
    if version >= 2:
        paper = dict(PAPER)
        shape["TipId"] = TIP
    if version < 7 and (tool in (0, 2, 7) or (tool == 1 and preset["Resaturation"] == 1.0)):
        for a, b in EXCHANGED:
            for table in (preset, shape):
                if a in table:
                    table[a], table[b] = table[b], table[a]
    return {"Name": name, "preset": preset, "shape": shape, "paper": paper, "Original": original}


def same(actual, expected):
    if isinstance(expected, bool) or isinstance(actual, bool):
        return bool(actual) == bool(expected) and isinstance(actual, bool) == isinstance(expected, bool)
    if isinstance(expected, float) or isinstance(actual, float):
        return f32(actual) == f32(expected)
    return actual == expected


def check_read(described, expected, where):
    assert described["Name"] == expected["Name"], "%s: name %r" % (where, described["Name"])
    for field, value in expected["preset"].items():
        assert same(described[field], value), "%s: %s is %r, expected %r" % (where, field, described[field], value)
    for field, value in expected["shape"].items():
        got = described["shape"][field]
        assert same(got, value), "%s: shape %s is %r, expected %r" % (where, field, got, value)
    for field, value in expected["paper"].items():
        got = described["paper"][field]
        assert same(got, value), "%s: paper %s is %r, expected %r" % (where, field, got, value)
    assert (described["Original"] is None) == (expected["Original"] is None), where + ": original"
    if expected["Original"] is not None:
        check_read(described["Original"], expected["Original"], where + " original")


def run(tool, *args):
    subprocess.run([tool, *args], check=True)


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def main(argv):
    if len(argv) not in (3, 5):
        print(__doc__, file=sys.stderr)
        return 2
    tool, work = argv[1], argv[2]
    seeds = argv[4] if len(argv) == 5 and argv[3] == "--seeds" else None
    os.makedirs(work, exist_ok=True)

    # What the writer makes.
    archive, description = os.path.join(work, "written.azb"), os.path.join(work, "written.json")
    run(tool, "write", archive, description)
    with open(archive, "rb") as f:
        data = f.read()
    described = load(description)["lists"]
    total, lists = parse_archive(data)
    assert total == sum(len(l["Presets"]) + (l["CurrentPreset"] is not None) for l in described)
    assert len(lists) == len(described)
    for g, (parsed, want) in enumerate(zip(lists, described)):
        assert parsed["ToolType"] == want["ToolType"] and parsed["SelectedIndex"] == want["SelectedIndex"]
        assert (parsed["CurrentPreset"] is None) == (want["CurrentPreset"] is None)
        if parsed["CurrentPreset"] is not None:
            check_written(parsed["CurrentPreset"], want["CurrentPreset"], "group %d current" % g)
        assert len(parsed["Presets"]) == len(want["Presets"])
        for k, (p, w) in enumerate(zip(parsed["Presets"], want["Presets"])):
            check_written(p, w, "group %d preset %d" % (g, k))
    if seeds:
        os.makedirs(seeds, exist_ok=True)
        with open(os.path.join(seeds, "written.azb"), "wb") as f:
            f.write(data)

    # What the reader makes of every version.
    defaults_path = os.path.join(work, "defaults.json")
    run(tool, "defaults", defaults_path)
    defaults = load(defaults_path)
    for version in range(9):
        magic = ACCEPTED_MAGICS[version % len(ACCEPTED_MAGICS)]
        full = dict(pattern(1), Resaturation=1.0)
        plain, blend, air = pattern(2), pattern(3), pattern(4)
        name = "Version %d \u00e9\u00e8" % version
        groups = [(1, [make_record(version, name, full, magic=magic), make_record(version, "plain", plain)]),
                  (13, [make_record(version, "blend", blend)])]
        expected = [[expected_read(version, name, full, 1, defaults), expected_read(version, "plain", plain, 1, defaults)],
                    [expected_read(version, "blend", blend, 13, defaults)]]
        if version >= 2:
            inner_version = 7 if version < 7 else 5
            inner = pattern(5)
            inner_record = make_record(inner_version, "inner", inner)
            groups.append((2, [make_record(version, "air", air, original=inner_record)]))
            expected.append([expected_read(version, "air", air, 2, defaults,
                                           original=expected_read(inner_version, "inner", inner, 2, defaults))])
        else:
            groups.append((2, [make_record(version, "air", air)]))
            expected.append([expected_read(version, "air", air, 2, defaults)])
        path = os.path.join(work, "version%d.azb" % version)
        with open(path, "wb") as f:
            f.write(make_archive(version, groups))
        if seeds:
            with open(os.path.join(seeds, "version%d.azb" % version), "wb") as f:
                f.write(make_archive(version, groups))
        out = os.path.join(work, "version%d.json" % version)
        run(tool, "read", path, out)
        result = load(out)
        assert result["complete"] is True, "version %d read completely" % version
        assert [l["ToolType"] for l in result["lists"]] == [1, 13, 2]
        for g, (got, want) in enumerate(zip(result["lists"], expected)):
            assert got["SelectedIndex"] == 0 and got["CurrentPreset"] is None
            assert len(got["Presets"]) == len(want)
            for k, (d, e) in enumerate(zip(got["Presets"], want)):
                check_read(d, e, "version %d group %d preset %d" % (version, g, k))
    print("brush-preset archive: writer and reader agree with the format description")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
