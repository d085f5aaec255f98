#!/usr/bin/env python3
"""Draws the arrow picture of the main window's panels (BMPS/yokoyajisusi167-89aqua.bmp): a
right-pointing arrow, aqua with a teal edge, on white (the panels show the bottom-left colour as
transparent). A 167 x 89 24-bit Windows bitmap.

Usage: arrowgen.py OUTPUT_FILE
       arrowgen.py --check SOURCE_DIR   (the shipped file is this script's output)
"""
import struct
import sys

WIDTH, HEIGHT = 167, 89
WHITE = (255, 255, 255)
AQUA = (0, 255, 255)
TEAL = (0, 128, 128)
EDGE = 2  # pixels of teal inside the outline

# The outline, clockwise from the shaft's top left.
OUTLINE = [(6, 28), (102, 28), (102, 5), (161, 44), (102, 83), (102, 60), (6, 60)]


def inside(x, y):
    """Even-odd test of the pixel centre against the outline."""
    px, py = x + 0.5, y + 0.5
    hit = False
    n = len(OUTLINE)
    for i in range(n):
        x1, y1 = OUTLINE[i]
        x2, y2 = OUTLINE[(i + 1) % n]
        if (y1 > py) != (y2 > py):
            cross = x1 + (py - y1) * (x2 - x1) / (y2 - y1)
            if px < cross:
                hit = not hit
    return hit


def pixels():
    mask = [[inside(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]

    def near_outside(x, y):
        for dy in range(-EDGE, EDGE + 1):
            for dx in range(-EDGE, EDGE + 1):
                nx, ny = x + dx, y + dy
                if not (0 <= nx < WIDTH and 0 <= ny < HEIGHT) or not mask[ny][nx]:
                    return True
        return False

    rows = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            if not mask[y][x]:
                row.append(WHITE)
            elif near_outside(x, y):
                row.append(TEAL)
            else:
                row.append(AQUA)
        rows.append(row)
    return rows


def bitmap():
    stride = (WIDTH * 3 + 3) // 4 * 4
    body = bytearray()
    for row in reversed(pixels()):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        body += line
    info = struct.pack('<IiiHHIIiiII', 40, WIDTH, HEIGHT, 1, 24, 0, len(body), 3780, 3780, 0, 0)
    head = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(body), 0, 0, 14 + len(info))
    return head + info + bytes(body)


def main(argv):
    if len(argv) == 3 and argv[1] == '--check':
        path = argv[2] + '/data/tessel4/BMPS/yokoyajisusi167-89aqua.bmp'
        with open(path, 'rb') as f:
            if f.read() != bitmap():
                print(path + ' differs from the generator output')
                return 1
        return 0
    if len(argv) != 2:
        print(__doc__)
        return 2
    with open(argv[1], 'wb') as f:
        f.write(bitmap())
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
