#!/usr/bin/env python3
"""Draws the program's pictures and writes them where the build takes them:

- the small bitmaps of the shared widgets (row buttons, drop arrows, menu
  images) from the pictures below, as 24-bit BMP files into
  src/widgets/icons/. Magenta (255, 0, 255) is the background that the
  widgets make transparent (the colour of the top-left pixel);
- the program's icon and the icon of its account book files in the icon
  theme's sizes, as PNG files (and one SVG) into packaging/icons/, laid out
  like the "hicolor" theme: <size>x<size>/apps/qelvar.png and
  <size>x<size>/mimetypes/application-x-qelvar-book.png.

Usage: tools/make_icons.py [widgets folder [theme folder]]
The build does not run this script; the pictures are committed.
"""

import os
import struct
import sys
import zlib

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


# The theme icons are drawn from polygons in a unit square (y downwards),
# filled with 4 x 4 samples per pixel, so every size comes out smooth.
THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
SAMPLES = 4

BLUE_TOP = (38, 92, 150)      # the login banner's blue
BLUE_BOTTOM = (80, 150, 200)
WHITE = (255, 255, 255)
PAGE_EDGE = (120, 120, 120)
PAGE_FOLD = (214, 214, 214)


def rounded_rect(x0, y0, x1, y1, r, steps=8):
    import math
    points = []
    corners = ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180))
    for cx, cy, start in corners:
        for k in range(steps + 1):
            a = math.radians(start + 90.0 * k / steps)
            points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


# A shirt: shoulders, short sleeves, body, and a round collar.
SHIRT = [(0.39, 0.22), (0.22, 0.27), (0.08, 0.44), (0.19, 0.53), (0.28, 0.46),
         (0.28, 0.82), (0.72, 0.82), (0.72, 0.46), (0.81, 0.53), (0.92, 0.44),
         (0.78, 0.27), (0.61, 0.22), (0.58, 0.27), (0.54, 0.295), (0.50, 0.30),
         (0.46, 0.295), (0.42, 0.27)]


def placed(points, x, y, scale):
    return [(x + px * scale, y + py * scale) for px, py in points]


def app_icon(size):
    """The program: a white shirt on a blue tile."""
    return [
        (rounded_rect(0.06, 0.06, 0.94, 0.94, 0.18), (BLUE_TOP, BLUE_BOTTOM)),
        (SHIRT, WHITE),
    ]


def book_icon(size):
    """An account book file: a page with a folded corner and a blue shirt."""
    edge = max(1.0 / size, 0.025)
    page = [(0.16, 0.04), (0.62, 0.04), (0.86, 0.28), (0.86, 0.96), (0.16, 0.96)]
    inner = [(0.16 + edge, 0.04 + edge), (0.62 - edge * 0.4, 0.04 + edge),
             (0.86 - edge, 0.28 + edge * 0.4), (0.86 - edge, 0.96 - edge), (0.16 + edge, 0.96 - edge)]
    fold = [(0.62, 0.04), (0.62, 0.28), (0.86, 0.28)]
    return [
        (page, PAGE_EDGE),
        (inner, WHITE),
        (fold, PAGE_FOLD),
        (placed(SHIRT, 0.21, 0.34, 0.58), (BLUE_TOP, BLUE_BOTTOM)),
    ]


def fill_colour(fill, y):
    if isinstance(fill[0], tuple):
        top, bottom = fill
        return tuple(round(t + (b - t) * y) for t, b in zip(top, bottom))
    return fill


def coverage(points, size):
    """Share of each pixel inside the polygon (even-odd), row by row."""
    cover = [[0.0] * size for _ in range(size)]
    edges = list(zip(points, points[1:] + points[:1]))
    weight = 1.0 / SAMPLES
    for py in range(size):
        row = cover[py]
        for sy in range(SAMPLES):
            y = (py + (sy + 0.5) / SAMPLES) / size
            xs = sorted(x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                        for (x0, y0), (x1, y1) in edges if (y0 <= y) != (y1 <= y))
            for a, b in zip(xs[::2], xs[1::2]):
                a, b = a * size, b * size
                for px in range(max(0, int(a)), min(size, int(b) + 1)):
                    inside = min(b, px + 1) - max(a, px)
                    if inside > 0:
                        row[px] += inside * weight
    return cover


def render(shapes, size):
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for points, fill in shapes:
        cover = coverage(points, size)
        for py in range(size):
            colour = fill_colour(fill, (py + 0.5) / size)
            for px in range(size):
                a = min(1.0, cover[py][px])
                if a <= 0:
                    continue
                r0, g0, b0, a0 = pixels[py][px]
                a0 /= 255.0
                out = a + a0 * (1 - a)
                mix = [(c * a + c0 * a0 * (1 - a)) / out for c, c0 in zip(colour, (r0, g0, b0))]
                pixels[py][px] = tuple(round(v) for v in mix) + (round(out * 255),)
    return pixels


def write_png(path, pixels):
    size = len(pixels)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_svg(path, shapes):
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 1 1">']
    for i, (points, fill) in enumerate(shapes):
        if isinstance(fill[0], tuple):
            (r0, g0, b0), (r1, g1, b1) = fill
            parts.append(f'<linearGradient id="g{i}" x1="0" y1="0" x2="0" y2="1" '
                         f'gradientUnits="userSpaceOnUse">'
                         f'<stop offset="0" stop-color="rgb({r0},{g0},{b0})"/>'
                         f'<stop offset="1" stop-color="rgb({r1},{g1},{b1})"/></linearGradient>')
            paint = f"url(#g{i})"
        else:
            paint = "rgb({},{},{})".format(*fill)
        d = "M" + " L".join(f"{x:.4f},{y:.4f}" for x, y in points) + " Z"
        parts.append(f'<path fill="{paint}" d="{d}"/>')
    parts.append("</svg>")
    with open(path, "w") as out:
        out.write("\n".join(parts) + "\n")


THEME_ICONS = (("apps", "qelvar", app_icon),
               ("mimetypes", "application-x-qelvar-book", book_icon))


def write_theme_icons(folder):
    for context, name, draw in THEME_ICONS:
        for size in THEME_SIZES:
            target = os.path.join(folder, f"{size}x{size}", context)
            os.makedirs(target, exist_ok=True)
            write_png(os.path.join(target, name + ".png"), render(draw(size), size))
        target = os.path.join(folder, "scalable", context)
        os.makedirs(target, exist_ok=True)
        write_svg(os.path.join(target, name + ".svg"), draw(256))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src", "widgets", "icons")
    theme = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "packaging", "icons")
    os.makedirs(folder, exist_ok=True)
    for name, rows in sorted(ICONS.items()):
        write_bmp(os.path.join(folder, name + ".bmp"), rows)
    write_theme_icons(theme)


if __name__ == "__main__":
    main()
