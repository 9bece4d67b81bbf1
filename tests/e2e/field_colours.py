#!/usr/bin/env python3
"""Screenshots a screen rectangle and prints how many of its pixels are in two kinds of colour
the expression field draws over its light cyan base: red (a bracket without a partner) and a
light blue tint (behind a matched bracket pair, inside a blank). Ink of any colour with its
anti-aliased edges, the base and the strong blue of a selection count as neither.

Usage: field_colours.py X Y WIDTH HEIGHT
"""
import sys

from Xlib import X, display

x, y, width, height = (int(v) for v in sys.argv[1:5])
root = display.Display().screen().root
data = root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data
red = tint = 0
for i in range(0, len(data), 4):
    b, g, r = data[i], data[i + 1], data[i + 2]
    if r > 150 and g < 110 and b < 110:
        red += 1
    elif r > 120 and g > r + 30 and b > g + 10:
        tint += 1
print(f"{red} {tint}")
