#!/usr/bin/env python3
"""Screenshots a screen rectangle and prints two numbers: the share of pixels in the preview's
background colour (#E9FEFF) and the number of dark (ink) pixels.

Usage: preview_ink.py X Y WIDTH HEIGHT
"""
import sys

from Xlib import X, display

x, y, width, height = (int(v) for v in sys.argv[1:5])
root = display.Display().screen().root
image = root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
data = image.data
background = dark = 0
for i in range(0, len(data), 4):
    b, g, r = data[i], data[i + 1], data[i + 2]
    if (r, g, b) == (0xE9, 0xFE, 0xFF):
        background += 1
    elif r + g + b < 3 * 100:
        dark += 1
print(f"{background / (width * height):.3f} {dark}")
