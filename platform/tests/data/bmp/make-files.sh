#!/bin/sh
# Writes the BMP decoder's test pictures with ImageMagick (a test-only tool
# from Debian, installed by scripts/setup.sh), so that the decoder is checked
# against an encoder it shares nothing with. Each NAME.bmp comes with
# NAME.png, ImageMagick's own decoding of it. ImageMagick writes neither
# 16-bit nor top-down files: those are rewritten from its other files by the
# few lines of Python below (rows reversed, height negated, colours cut to
# 5-5-5), and ImageMagick then decodes them like the others.
# Run from this folder; the files are committed.
set -eu

convert -size 37x23 gradient:red-blue \
  \( -size 23x37 gradient:yellow-black -rotate 90 \) -compose Multiply -composite \
  -fill white -draw "rectangle 3,3 10,8" -fill black -draw "line 0,22 36,0" \
  -define png:color-type=2 -define png:exclude-chunks=date,time picture.png

convert picture.png -colors 2 -type palette -compress None BMP3:1bit.bmp
convert picture.png -colors 16 -type palette -compress None BMP3:4bit.bmp
convert picture.png -colors 200 -type palette -compress None BMP3:8bit.bmp
convert picture.png -colors 200 -type palette -compress RLE BMP3:8bit-rle.bmp
convert picture.png -type truecolor BMP3:24bit.bmp
convert picture.png -type truecolor BMP2:24bit-core.bmp
convert picture.png -alpha set -channel A -fx "i/w" +channel -define bmp3:alpha=true BMP3:32bit.bmp
convert picture.png -alpha set -channel A -fx "i/w" +channel BMP:32bit-v5.bmp

python3 - <<'PYTHON'
import struct

def load(name):
    data = bytearray(open(name, 'rb').read())
    offset = struct.unpack_from('<I', data, 10)[0]
    width, height = struct.unpack_from('<ii', data, 18)
    bits = struct.unpack_from('<H', data, 28)[0]
    stride = (width * bits + 31) // 32 * 4
    return data, offset, width, height, bits, stride

def top_down(source, target):
    data, offset, width, height, bits, stride = load(source)
    rows = [data[offset + r * stride: offset + (r + 1) * stride] for r in range(height)]
    data[offset:offset + stride * height] = b''.join(reversed(rows))
    struct.pack_into('<i', data, 22, -height)
    open(target, 'wb').write(data)

def rgb555(source, target):
    data, offset, width, height, bits, stride = load(source)
    assert bits == 24
    out_stride = (width * 16 + 31) // 32 * 4
    pixels = bytearray()
    for r in range(height):
        row = bytearray()
        for x in range(width):
            b, g, red = data[offset + r * stride + 3 * x: offset + r * stride + 3 * x + 3]
            row += struct.pack('<H', (red >> 3) << 10 | (g >> 3) << 5 | (b >> 3))
        pixels += row + bytes(out_stride - len(row))
    header = bytearray(data[14:54])
    struct.pack_into('<H', header, 14, 16)
    struct.pack_into('<I', header, 20, len(pixels))
    out = b'BM' + struct.pack('<IHHI', 54 + len(pixels), 0, 0, 54) + header + pixels
    open(target, 'wb').write(out)

top_down('24bit.bmp', '24bit-topdown.bmp')
top_down('1bit.bmp', '1bit-topdown.bmp')
top_down('4bit.bmp', '4bit-topdown.bmp')
top_down('8bit.bmp', '8bit-topdown.bmp')
top_down('32bit.bmp', '32bit-topdown.bmp')
rgb555('24bit.bmp', '16bit.bmp')
top_down('16bit.bmp', '16bit-topdown.bmp')
PYTHON

for bmp in *.bmp; do
  convert "$bmp" -define png:exclude-chunks=date,time "PNG32:${bmp%.bmp}.png"
done
