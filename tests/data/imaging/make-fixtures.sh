#!/usr/bin/env bash
# Regenerates the imaging fixtures and their reference pixels (run once; the
# results are checked in). Needs ImageMagick, libjxr-tools and python3.
# Each <name> gets <name>.rgba16: frame 0 as 16-bit straight RGBA decoded by
# ImageMagick (JPEG XR by JxrDecApp, then ImageMagick), the independent reference.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A 23 x 17 test card: gradients in colour, a checker in blue, alpha from 0 to opaque.
python3 - "$tmp/card.pam" "$tmp/card2.pam" <<'PY'
import sys
w, h = 23, 17
def card(path, flip):
    out = bytearray()
    for y in range(h):
        for x in range(w):
            r = x * 65535 // (w - 1)
            g = y * 65535 // (h - 1)
            b = 60000 if (x // 3 + y // 3) % 2 else 9000
            a = 65535 if x < 8 else (0 if x > 19 else (x - 8) * 65535 // 12)
            if flip:
                r, g = 65535 - r, 65535 - g
            for v in (r, g, b, a):
                out += v.to_bytes(2, 'big')
    with open(path, 'wb') as f:
        f.write(b'P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 65535\nTUPLTYPE RGB_ALPHA\nENDHDR\n' % (w, h))
        f.write(out)
card(sys.argv[1], False)
card(sys.argv[2], True)
PY
card=$tmp/card.pam
card2=$tmp/card2.pam
im() { convert "$@"; }

im "$card" -depth 8 PNG32:png-rgba8.png
im "$card" -depth 16 PNG64:png-rgba16.png
im "$card" -depth 8 -colors 40 PNG8:png-palette.png
im "$card" -colorspace gray -depth 8 -define png:color-type=4 png-gray-alpha.png
im "$card" -alpha off -colorspace gray -depth 16 -define png:color-type=0 png-gray16.png
im "$card" -depth 8 -interlace PNG -units PixelsPerInch -density 300 PNG32:png-interlaced.png
im "$card" -alpha off -quality 92 -units PixelsPerInch -density 150 jpeg-rgb.jpg
im "$card" -alpha off -colorspace CMYK -quality 92 jpeg-cmyk.jpg
im "$card" -alpha off -colorspace gray -quality 92 jpeg-gray.jpg
im "$card" -depth 8 -compress lzw -define tiff:alpha=unassociated -units PixelsPerCentimeter -density 40 tiff-rgba8.tif
im "$card" -depth 8 -compress lzw -define tiff:alpha=associated tiff-associated.tif
im "$card" -depth 16 -compress zip tiff-rgba16.tif
im "$card" "$card2" -depth 8 -compress lzw tiff-multipage.tif
im "$card" -depth 8 -interlace plane tiff-planar.tif
im "$card" -depth 8 -define tiff:tile-geometry=16x16 tiff-tiled.tif
im "$card" -alpha off -colorspace CMYK -depth 8 tiff-cmyk.tif
im "$card" -depth 32 -define quantum:format=floating-point -compress zip tiff-float.tif
im "$card" -alpha off -type palette -colors 30 tiff-palette.tif
im "$card" -alpha off -monochrome -depth 1 tiff-bilevel.tif
im "$card" -alpha off -compress jpeg -quality 95 tiff-jpeg.tif
im "$card" -alpha off -monochrome -compress group4 tiff-g4.tif
im "$card" -depth 64 -define quantum:format=floating-point -compress zip tiff-double.tif
# The card stored as is, with each orientation value (EXIF in the JPEG, tag 274
# in the TIFF); the references are ImageMagick's auto-oriented pixels.
im "$card" -alpha off -quality 92 "$tmp/plain.jpg"
names=(TopLeft TopRight BottomRight BottomLeft LeftTop RightTop RightBottom LeftBottom)
for n in 1 2 3 4 5 6 7 8; do
  python3 - "$tmp/plain.jpg" "jpeg-orient-$n.jpg" "$n" <<'PY'
import sys, struct
data = open(sys.argv[1], 'rb').read()
tiff = b'MM\0*' + struct.pack('>IH', 8, 1) + struct.pack('>HHIHH', 274, 3, 1, int(sys.argv[3]), 0) + b'\0\0\0\0'
app1 = b'Exif\0\0' + tiff
open(sys.argv[2], 'wb').write(data[:2] + b'\xff\xe1' + struct.pack('>H', len(app1) + 2) + app1 + data[2:])
PY
  im "$card" -depth 8 -compress lzw -orient "${names[n - 1]}" "tiff-orient-$n.tif"
done
im "$card" "$card2" -depth 8 -delay 10 gif-animated.gif
im "$card" -alpha off -monochrome BMP3:bmp-1bit.bmp
im "$card" -alpha off -type palette -colors 30 -compress none BMP3:bmp-8bit.bmp
im "$card" -alpha off -type palette -colors 30 -compress rle BMP3:bmp-rle8.bmp
im "$card" -alpha off BMP3:bmp-24bit.bmp
im "$card" -alpha off -type palette -colors 12 -compress none BMP3:bmp-4bit.bmp
im "$card" -alpha off -define bmp:subtype=RGB565 BMP:bmp-16bit-565.bmp
im "$card" -depth 8 -units PixelsPerInch -density 72 BMP:bmp-32bit-v5.bmp
# Top-down rows: the 24-bit file with its rows reversed and a negative height.
python3 - bmp-24bit.bmp bmp-topdown.bmp <<'PY'
import sys, struct
data = bytearray(open(sys.argv[1], 'rb').read())
offset = struct.unpack_from('<I', data, 10)[0]
w, h = struct.unpack_from('<ii', data, 18)
stride = (w * 24 + 31) // 32 * 4
rows = [data[offset + i * stride: offset + (i + 1) * stride] for i in range(h)]
data[offset:offset + h * stride] = b''.join(reversed(rows))
struct.pack_into('<i', data, 22, -h)
open(sys.argv[2], 'wb').write(data)
PY
im "$card" -alpha off BMP3:"$tmp/card.bmp"
JxrEncApp -i "$tmp/card.bmp" -o jxr-bgr24.jxr -c 0 -q 1 >/dev/null
im "$card" -depth 16 -alpha off "$tmp/card48.tif"
JxrEncApp -i "$tmp/card48.tif" -o jxr-rgb48.wdp -c 10 -q 1 >/dev/null
im "$card" -depth 8 BMP:"$tmp/card32.bmp"
JxrEncApp -i "$tmp/card32.bmp" -o jxr-bgra32.jxr -c 22 -q 1 >/dev/null
im "$card" -depth 16 -define quantum:format=floating-point -compress zip "$tmp/half-zip.tif"
tiffcp -c none "$tmp/half-zip.tif" "$tmp/half.tif"
JxrEncApp -i "$tmp/half.tif" -o jxr-rgbahalf.jxr -c 25 -q 1 >/dev/null 2>&1
# A large flat 24-bit image (4096 x 2048, a few KB coded) for the decode's memory.
im -size 4096x2048 xc:'#3366cc' -alpha off BMP3:"$tmp/flat.bmp"
JxrEncApp -i "$tmp/flat.bmp" -o jxr-large-flat.jxr -c 0 -q 40 >/dev/null 2>&1
# Six flipped bits that make jxrlib print one complaint per entry of a damaged
# tag directory: some 32000 lines on standard error before it gives up.
python3 - jxr-bgr24.jxr jxr-noisy.jxr <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
for at, bits in ((33, 128), (144, 32), (257, 128), (392, 2), (703, 1), (2798, 64)):
    data[at] ^= bits
open(sys.argv[2], 'wb').write(data)
PY

# tiff-turned-odd.tif is kept as fuzzing found it (31 x 17 gray, orientation 5,
# damaged colour tags); only its reference is made here.
for f in *.png *.jpg *.tif *.gif *.bmp; do
  case $f in bomb* | *-short.tif | gif-screen.gif) continue ;; esac
  im "$f[0]" -auto-orient -depth 16 rgba:"${f%.*}.rgba16"
done
# Compressed strips that end early in files whose sizes and offsets all agree:
# every strip's byte count is halved.
for f in tiff-jpeg tiff-g4; do
  python3 - "$f.tif" "$f-short.tif" <<'PY'
import sys, struct
data = bytearray(open(sys.argv[1], 'rb').read())
order = '<' if data[:2] == b'II' else '>'
ifd = struct.unpack_from(order + 'I', data, 4)[0]
for i in range(struct.unpack_from(order + 'H', data, ifd)[0]):
    entry = ifd + 2 + 12 * i
    tag, kind, count = struct.unpack_from(order + 'HHI', data, entry)
    if tag != 279:
        continue
    size = 2 if kind == 3 else 4
    at = entry + 8 if count * size <= 4 else struct.unpack_from(order + 'I', data, entry + 8)[0]
    code = order + ('H' if kind == 3 else 'I')
    for k in range(count):
        struct.pack_into(code, data, at + k * size, struct.unpack_from(code, data, at + k * size)[0] // 2)
open(sys.argv[2], 'wb').write(data)
PY
done
for f in *.jxr *.wdp; do
  case $f in jxr-noisy*) continue ;; esac
  JxrDecApp -i "$f" -o "$tmp/${f%.*}.tif" >/dev/null
  im "$tmp/${f%.*}.tif" -depth 16 rgba:"${f%.*}.rgba16"
done

# Headers that claim huge images over almost no data: a decoder must refuse them
# before it allocates anything.
python3 - <<'PY'
import struct, zlib
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
open('bomb.png', 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 60000, 60000, 8, 6, 0, 0, 0))
                             + chunk(b'IDAT', zlib.compress(b'\0' * 4096)) + chunk(b'IEND', b''))
bmp = bytearray(b'BM' + struct.pack('<IHHI', 0, 0, 0, 54) + struct.pack('<IiiHHIIiiII', 40, 60000, 60000, 1, 32, 0, 0, 0, 0, 0, 0))
open('bomb.bmp', 'wb').write(bmp + b'\0' * 64)
gif = b'GIF89a' + struct.pack('<HHBBB', 65535, 65535, 0x80, 0, 0) + b'\0\0\0\xff\xff\xff'
gif += b',' + struct.pack('<HHHHB', 0, 0, 65535, 65535, 0) + b'\x02\x02\x44\x01\x00;'
open('bomb.gif', 'wb').write(gif)
# A 4096 x 4096 screen with one black pixel drawn at its corner, the rest transparent.
gif = b'GIF89a' + struct.pack('<HHBBB', 4096, 4096, 0x80, 0, 0) + b'\0\0\0\xff\xff\xff'
gif += b',' + struct.pack('<HHHHB', 0, 0, 1, 1, 0) + b'\x02\x02\x44\x01\x00;'
open('gif-screen.gif', 'wb').write(gif)
entries = [(256, 4, 1, 60000), (257, 4, 1, 60000), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
           (273, 4, 1, 8), (277, 3, 1, 1), (278, 4, 1, 60000), (279, 4, 1, 16)]
ifd = struct.pack('<H', len(entries)) + b''.join(struct.pack('<HHII', t, k, n, v) for t, k, n, v in entries) + b'\0\0\0\0'
open('bomb.tif', 'wb').write(b'II*\0' + struct.pack('<I', 24) + b'\0' * 16 + ifd)
PY
python3 - jpeg-gray.jpg bomb.jpg <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
sof = data.index(b'\xff\xc0')
data[sof + 5:sof + 9] = (60000).to_bytes(2, 'big') * 2
open(sys.argv[2], 'wb').write(data)
PY
