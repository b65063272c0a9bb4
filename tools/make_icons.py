#!/usr/bin/env python3
"""Draws the small bitmaps of the shared widgets (row buttons, drop arrows,
menu images) from the pictures below and writes them as 24-bit BMP files
into src/widgets/icons/. Magenta (255, 0, 255) is the background that the
widgets make transparent (the colour of the top-left pixel).

Usage: tools/make_icons.py [output folder]
The build does not run this script; the bitmaps are committed.
"""

import os
import struct
import sys

PALETTE = {
    ".": (255, 0, 255),   # transparent background
    "#": (0, 0, 0),       # black
    "g": (0, 128, 0),     # green
    "r": (192, 0, 0),     # red
    "b": (0, 64, 160),    # blue
    "o": (96, 96, 96),    # grey
    "y": (200, 150, 0),   # amber
}

ICONS = {
    # Row buttons, 8 x 10: a star-like plus, a cross, a tick, a turning-back arrow.
    "bmp_append": [
        "........",
        "...gg...",
        ".g.gg.g.",
        "..gggg..",
        "gggggggg",
        "gggggggg",
        "..gggg..",
        ".g.gg.g.",
        "...gg...",
        "........",
    ],
    "bmp_delete": [
        "........",
        "r......r",
        "rr....rr",
        ".rr..rr.",
        "..rrrr..",
        "...rr...",
        "..rrrr..",
        ".rr..rr.",
        "rr....rr",
        "r......r",
    ],
    "bmp_post": [
        "........",
        ".......g",
        "......gg",
        ".....gg.",
        "g...gg..",
        "gg.gg...",
        ".ggg....",
        "..g.....",
        "........",
        "........",
    ],
    "bmp_cancel": [
        "........",
        "..b.....",
        ".bb.....",
        "bbbbbb..",
        ".bb...b.",
        "..b....b",
        ".......b",
        "......b.",
        "..bbbb..",
        "........",
    ],
    # Drop arrows, 9 x 16: a filled triangle, three stacked chevrons.
    "bmp_tgl": [
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".#######.",
        "..#####..",
        "...###...",
        "....#....",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
    ],
    "bmp_drop": [
        ".........",
        ".........",
        ".#.....#.",
        "..#...#..",
        "...#.#...",
        "....#....",
        ".#.....#.",
        "..#...#..",
        "...#.#...",
        "....#....",
        ".#.....#.",
        "..#...#..",
        "...#.#...",
        "....#....",
        ".........",
        ".........",
    ],
    # 16 x 16.
    "bmp_close": [
        "................",
        "................",
        "..##........##..",
        "..###......###..",
        "...###....###...",
        "....###..###....",
        ".....######.....",
        "......####......",
        "......####......",
        ".....######.....",
        "....###..###....",
        "...###....###...",
        "..###......###..",
        "..##........##..",
        "................",
        "................",
    ],
    "bmp_tools": [
        "................",
        "..........ooo...",
        ".........oo.....",
        "........oo......",
        "........oo...o..",
        "........ooo.oo..",
        ".......ooooooo..",
        "......ooo.ooo...",
        ".....ooo........",
        "....ooo.........",
        "...ooo..........",
        "..ooo...........",
        ".ooo............",
        ".oo.............",
        "................",
        "................",
    ],
    "bmp_option": [
        "................",
        ".......oo.......",
        "...o...oo...o...",
        "...oo.oooo.oo...",
        "....oooooooo....",
        "....ooo..ooo....",
        "..oooo....oooo..",
        ".oooo......oooo.",
        ".oooo......oooo.",
        "..oooo....oooo..",
        "....ooo..ooo....",
        "....oooooooo....",
        "...oo.oooo.oo...",
        "...o...oo...o...",
        ".......oo.......",
        "................",
    ],
    # Right-click menu of the grids, 16 x 16.
    "pop_sorta": [
        "................",
        "...b............",
        "..bbb.....#.....",
        ".bbbbb...#.#....",
        "...b....#...#...",
        "...b....#####...",
        "...b....#...#...",
        "...b....#...#...",
        "...b............",
        "...b....#####...",
        "...b.......#....",
        "...b......#.....",
        "...b.....#......",
        "...b....#####...",
        "................",
        "................",
    ],
    "pop_sortd": [
        "................",
        "...b............",
        "...b....#####...",
        "...b.......#....",
        "...b......#.....",
        "...b.....#......",
        "...b....#####...",
        "...b............",
        "...b......#.....",
        "...b.....#.#....",
        "...b....#...#...",
        "...b....#####...",
        ".bbbbb..#...#...",
        "..bbb...#...#...",
        "...b............",
        "................",
    ],
    "pop_filterin": [
        "................",
        ".yyyyyyyyyyyy...",
        "..yyyyyyyyyy....",
        "...yyyyyyyy.....",
        "....yyyyyy......",
        ".....yyyy.......",
        ".....yyyy.......",
        ".....yyyy.......",
        ".....yyyy.......",
        ".....yyyy...g...",
        ".....yyyy..gg...",
        ".....yyy.ggggggg",
        ".....yy...gg....",
        "...........g....",
        "................",
        "................",
    ],
    "pop_filterex": [
        "................",
        ".yyyyyyyyyyyy...",
        "..yyyyyyyyyy....",
        "...yyyyyyyy.....",
        "....yyyyyy......",
        ".....yyyy.......",
        ".....yyyy.......",
        ".....yyyy.......",
        ".....yyyy.r...r.",
        ".....yyyy..r.r..",
        ".....yyyy...r...",
        ".....yyy...r.r..",
        ".....yy...r...r.",
        "................",
        "................",
        "................",
    ],
    "pop_filterun": [
        "................",
        ".oooooooooooo...",
        "..oooooooooo....",
        "...oooooooo.....",
        "....oooooo......",
        ".....oooo.......",
        ".....oooo.......",
        ".....oooo.......",
        ".....oooo.......",
        ".....oooo.......",
        ".....oooo.......",
        ".....ooo........",
        ".....oo.........",
        "................",
        "................",
        "................",
    ],
}


def write_bmp(path, rows):
    height = len(rows)
    width = len(rows[0])
    assert all(len(r) == width for r in rows), path
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # BMP rows run bottom-up
        line = bytearray()
        for ch in row:
            r, g, b = PALETTE[ch]
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + pixels)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src", "widgets", "icons")
    os.makedirs(folder, exist_ok=True)
    for name, rows in sorted(ICONS.items()):
        write_bmp(os.path.join(folder, name + ".bmp"), rows)


if __name__ == "__main__":
    main()
