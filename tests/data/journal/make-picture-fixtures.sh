#!/usr/bin/env bash
# Regenerates the pictures the page-from-picture tests place on a 96 x 64 page
# (run once; the results are checked in). Needs ImageMagick, libjxr-tools and python3.
# Every picture is opaque, so where it lands shows in the layer's alpha:
#   wide-adobe98.png   192 x 64, Adobe RGB (1998) profile embedded (iCCP)
#   small-srgb.jpg      24 x 16, sRGB profile embedded (APP2)
#   tall-romm.tif       48 x 128, ROMM RGB profile embedded (tag 34675)
#   exact-plain.bmp     96 x 64, no profile
#   small-plain.gif     24 x 16, no profile
#   large-plain.jxr    144 x 128, no profile
#   small-adobe98.jxr   40 x 24, Adobe RGB (1998) profile embedded (tag 0x8773)
#   small-plain.png     30 x 20, no profile
#   wide-plain.jpg     192 x 32, no profile
#   tall-plain.tif      64 x 256, no profile
#   small-apple.gif     20 x 12, Apple RGB profile embedded (ICCRGBG1 extension)
#   large-srgb.bmp     192 x 128, sRGB profile embedded (version 5 header)
set -euo pipefail
cd "$(dirname "$0")"
profiles=../../../assets/colorprofiles
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

card() {  # card <w> <h> <file.pam>: opaque gradients with a checker
  python3 - "$1" "$2" "$3" <<'PY'
import sys
w, h, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
out = bytearray()
for y in range(h):
    for x in range(w):
        out += bytes((x * 255 // max(w - 1, 1), y * 255 // max(h - 1, 1), 200 if (x // 4 + y // 4) % 2 else 40))
with open(path, 'wb') as f:
    f.write(b'P7\nWIDTH %d\nHEIGHT %d\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n' % (w, h))
    f.write(out)
PY
}
card 192 64 "$tmp/wide.pam"
card 24 16 "$tmp/small.pam"
card 48 128 "$tmp/tall.pam"
card 96 64 "$tmp/exact.pam"
convert "$tmp/wide.pam" -profile "$profiles/Adobe98.icc" PNG24:wide-adobe98.png
convert "$tmp/small.pam" -profile "$profiles/sRGB_IEC61966_21.icm" -quality 95 small-srgb.jpg
convert "$tmp/tall.pam" -profile "$profiles/ISO22028-2_ROMM-RGB.icc" -compress lzw tall-romm.tif
convert "$tmp/exact.pam" BMP3:exact-plain.bmp
convert "$tmp/small.pam" -strip small-plain.gif
card 144 128 "$tmp/large.pam"
card 30 20 "$tmp/small30.pam"
card 192 32 "$tmp/wide32.pam"
card 64 256 "$tmp/tall256.pam"
card 20 12 "$tmp/small20.pam"
card 192 128 "$tmp/large192.pam"
convert "$tmp/small30.pam" -strip PNG24:small-plain.png
convert "$tmp/wide32.pam" -strip -quality 95 wide-plain.jpg
convert "$tmp/tall256.pam" -strip -compress lzw tall-plain.tif
convert "$tmp/small20.pam" -profile "$profiles/AppleRGB.icc" small-apple.gif
convert "$tmp/large192.pam" -profile "$profiles/sRGB_IEC61966_21.icm" BMP:large-srgb.bmp
card 40 24 "$tmp/small40.pam"
convert "$tmp/large.pam" BMP3:"$tmp/large.bmp"
JxrEncApp -i "$tmp/large.bmp" -o large-plain.jxr -c 0 -q 1 >/dev/null
convert "$tmp/small40.pam" BMP3:"$tmp/small40.bmp"
JxrEncApp -i "$tmp/small40.bmp" -o "$tmp/small40.jxr" -c 0 -q 1 >/dev/null
# The encoder embeds no profile: the container's tag directory is rewritten at
# the end of the file with the ICC profile tag added, the profile after it.
python3 - "$tmp/small40.jxr" "$profiles/Adobe98.icc" small-adobe98.jxr <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
icc = open(sys.argv[2], 'rb').read()
assert data[:4] == b'II\xbc\x01'
ifd = struct.unpack_from('<I', data, 4)[0]
count = struct.unpack_from('<H', data, ifd)[0]
entries = [bytes(data[ifd + 2 + 12 * i: ifd + 14 + 12 * i]) for i in range(count)]
while len(data) % 2:
    data.append(0)
at = len(data)
data += icc
while len(data) % 2:
    data.append(0)
entries.append(struct.pack('<HHII', 0x8773, 7, len(icc), at))
entries.sort(key=lambda e: struct.unpack_from('<H', e)[0])
struct.pack_into('<I', data, 4, len(data))
data += struct.pack('<H', len(entries)) + b''.join(entries) + struct.pack('<I', 0)
open(sys.argv[3], 'wb').write(data)
PY
