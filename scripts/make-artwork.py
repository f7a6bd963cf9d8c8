#!/usr/bin/env python3
"""Draws Quorvane's own pictures: the program icon (32, 48, 128 and 256 pixels), the hand pointer
HAND-M.CUR and the drag pointer drag.ico. The results are committed; run this again only to change
them. Needs ImageMagick's convert for the icon; the two pointers are pixel art written here.

    scripts/make-artwork.py            # writes app/icons/*.png, dist/quorvane.ico, dist/*.CUR, dist/drag.ico
"""

import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ICON_SIZES = (256, 128, 48, 32)

# The icon, drawn at 256 pixels: a page with its corner folded, a red PDF band and a picture on it,
# the picture standing for the TIFF the page becomes.
ICON_DRAWING = [
    "-fill", "#ffffff", "-stroke", "#37474f", "-strokewidth", "8",
    "-draw", "polygon 52,18 170,18 218,66 218,238 52,238",
    "-fill", "#cfd8dc", "-draw", "polygon 170,18 170,66 218,66",
    "-stroke", "none", "-fill", "#c62828", "-draw", "roundrectangle 22,44 140,96 10,10",
    "-fill", "#ffffff", "-font", "DejaVu-Sans-Bold", "-pointsize", "38",
    "-draw", "text 36,85 'PDF'",
    "-fill", "#4fc3f7", "-stroke", "#37474f", "-strokewidth", "5",
    "-draw", "rectangle 76,118 196,214",
    "-stroke", "none", "-fill", "#ffd54f", "-draw", "circle 168,142 168,156",
    "-fill", "#2e7d32", "-draw", "polygon 79,211 118,152 146,190 162,172 193,211",
]

# The pointers, 32 x 32: '#' black, '.' white, 'b' blue, anything else transparent.
HAND = """
     ##
    #..#
    #..#
    #..#
    #..#
    #..###
    #..#..###
    #..#..#..##
 ## #..#..#..#.#
#..##........#.#
#...#..........#
 #.............#
  #............#
  #............#
   #...........#
   #..........#
    #.........#
    #.........#
     #.......#
     #.......#
     #########
"""
HAND_HOTSPOT = (5, 0)  # the fingertip

DRAG = """
    ##########
    #........##
    #........#.#
    #........####
    #..######...#
    #...........#
    #..######...#
    #...........#
    #..######...#
    #...........#
    #..####.....#
    #...........#
    #############

       bb
      bbbb
     bbbbbb
       bb
       bb
       bb
     bbbbbb
      bbbb
       bb
"""

COLOURS = {"#": (0, 0, 0, 255), ".": (255, 255, 255, 255), "b": (21, 101, 192, 255)}


def pixels(art):
    rows = art.strip("\n").split("\n")
    grid = [[(0, 0, 0, 0)] * 32 for _ in range(32)]
    for y, row in enumerate(rows[:32]):
        for x, ch in enumerate(row[:32]):
            grid[y][x] = COLOURS.get(ch, (0, 0, 0, 0))
    return grid


def icon_file(grid, kind, hotspot=(0, 0)):
    """One 32 x 32 image as an icon (kind 1) or a cursor (kind 2) file: 32-bit BGRA and its mask."""
    xor = b"".join(struct.pack("BBBB", b, g, r, a) for row in reversed(grid) for (r, g, b, a) in row)
    mask = b""
    for row in reversed(grid):
        bits = 0
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    planes, bits = hotspot if kind == 2 else (1, 32)
    entry = struct.pack("<BBBBHHII", 32, 32, 0, 0, planes, bits, len(image), 22)
    return struct.pack("<HHH", 0, kind, 1) + entry + image


def draw_icon():
    icons = os.path.join(ROOT, "app", "icons")
    os.makedirs(icons, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        big = os.path.join(work, "big.png")
        subprocess.run(["convert", "-size", "256x256", "xc:none"] + ICON_DRAWING + [big], check=True)
        pngs = []
        for size in ICON_SIZES:
            out = os.path.join(icons, "quorvane-%d.png" % size)
            subprocess.run(["convert", big, "-filter", "Lanczos", "-resize", "%dx%d" % (size, size),
                            "-depth", "8", "-strip", "-define", "png:exclude-chunks=date,time", out], check=True)
            pngs.append(out)
        subprocess.run(["convert"] + pngs + [os.path.join(ROOT, "dist", "quorvane.ico")], check=True)


def main():
    draw_icon()
    with open(os.path.join(ROOT, "dist", "HAND-M.CUR"), "wb") as f:
        f.write(icon_file(pixels(HAND), 2, HAND_HOTSPOT))
    with open(os.path.join(ROOT, "dist", "drag.ico"), "wb") as f:
        f.write(icon_file(pixels(DRAG), 1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
