#!/usr/bin/python3
"""Takes the CLIPBOARD selection and never answers a request for it, like a hung program.

Usage: silent_owner.py SECONDS. Prints "owning" once it holds the selection, then sleeps."""
import sys
import time

from Xlib import X, display

connection = display.Display()
window = connection.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
window.set_selection_owner(connection.intern_atom("CLIPBOARD"), X.CurrentTime)
connection.sync()
print("owning", flush=True)
time.sleep(float(sys.argv[1]))
