#!/usr/bin/python3
"""Formulox as Orca speaks it, from the keyboard only.

Arguments: the binary, Orca's debug log and Orca's PID. Waits for Orca to be up, starts the
binary (with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 in the environment), gives its window the
keyboard and presses keys through XTEST, checking after each step that Orca said what a user
must hear: every "SPEECH OUTPUT:" line of the log is a line spoken. The application is stopped
by its PID at the end.
"""
import os
import re
import subprocess
import sys
import time

import application

# The words between the quotes; the voice settings may follow.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?(?:\{.*\})?$")
# Shift+Tab presses from the field to the fraction button: the window's focus order runs
# Button1 (the fraction), Button2, Button3, Button9, Button10, Button11, Button14, Button16,
# equalButton, Button25, Button27, Button33, Button34, Button35, Button37, Button38, Outputfield.
BACK_TO_FRACTION = 16


def fail(message):
    raise SystemExit(f"FAIL: {message}")


class Speech:
    """The lines Orca has spoken so far, read from its debug log as it grows."""

    def __init__(self, path, orca_pid):
        self.path = path
        self.orca_pid = orca_pid
        self.offset = 0
        self.partial = ""
        self.lines = []

    def read(self):
        if os.path.exists(self.path):
            with open(self.path, encoding="utf-8", errors="replace") as log:
                log.seek(self.offset)
                text = log.read()
                self.offset = log.tell()
            *complete, self.partial = (self.partial + text).split("\n")
            for line in complete:
                match = SPOKEN.search(line)
                if match:
                    self.lines.append(match.group(1))
        return self.lines

    def mark(self):
        return len(self.read())

    def orca_running(self):
        try:
            os.kill(self.orca_pid, 0)
        except ProcessLookupError:
            return False
        # A zombie has ended too.
        with open(f"/proc/{self.orca_pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"

    def expect(self, words, since, what, seconds=30, times=1):
        """Waits for `times` lines spoken after mark `since` that contain `words`."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            said = [line for line in self.read()[since:] if words in line]
            if len(said) >= times:
                return said
            if not self.orca_running():
                fail(f"Orca ended while waiting for {what}")
            time.sleep(0.05)
        heard = "\n".join(f"    {line!r}" for line in self.lines[since:]) or "    (nothing)"
        fail(f"{what}: Orca did not say {words!r}" + (f" {times} times" if times > 1 else "")
             + f" within {seconds} s; it said:\n{heard}")


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, timeout=30, capture_output=True,
                          text=True).stdout


def press(*keys):
    xdotool("key", "--delay", "150", *keys)


def windows():
    """The visible windows titled Formulox: the main window, and a message box while one is open."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Formulox$"],
                          timeout=30, capture_output=True, text=True).stdout.split()


def wait_for(condition, what, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return
        time.sleep(0.05)
    fail(f"timed out waiting for {what}")


def main():
    binary, log, orca_pid = sys.argv[1], sys.argv[2], int(sys.argv[3])
    speech = Speech(log, orca_pid)
    speech.expect("Screen reader on", 0, "Orca starting", seconds=60)
    with application.running(binary) as app_process:
        run(speech)
        if app_process.poll() is not None:
            fail("the application ended early")
    print("Orca said, in order:")
    for line in speech.lines:
        print(f"    {line!r}")
    print("PASS")


def run(speech):
    # Without a window manager nobody gives the new window the keyboard: the test does. The
    # focus starts in the field, and Orca names it.
    start = speech.mark()
    window_id = xdotool("search", "--sync", "--onlyvisible", "--name", "^Formulox$").split()[0]
    xdotool("windowfocus", "--sync", window_id)
    speech.expect("Expression text", start, "the focus in the field at start", seconds=60)
    print("start: the field named")

    start = speech.mark()
    press(*["shift+Tab"] * BACK_TO_FRACTION)
    speech.expect("fraction with two blanks push button", start,
                  "Shift+Tab to the fraction button")
    print("Shift+Tab: the fraction button named")

    start = speech.mark()
    press("space")
    speech.expect("notification Inserted fraction with two blanks", start,
                  "Space on the fraction button")
    print("Space: the insertion announced")

    start = speech.mark()
    press("F4")
    speech.expect("notification Blank 1 of 2", start, "F4 to the first blank")
    print("F4: the blank reached announced")

    # An arrow key that brings the caret back to the blank says which it is too; F4 selects it
    # again.
    start = speech.mark()
    press("Right", "Left")
    speech.expect("notification Blank 1 of 2", start, "Left back onto the first blank")
    # Orca reads the character at the caret too: the blank, in words.
    speech.expect(" blank", start, "the character at the caret on the first blank")
    press("F4")
    print("Left: the blank reached by the caret announced and read as 'blank'")

    # Ctrl+S copies the expression; with blanks left it is refused, in a box read out in words.
    start = speech.mark()
    press("ctrl+s")
    speech.expect("The placeholder square character is just a place holder", start,
                  "copying with blanks left")
    # Return closes the box; nobody gives the main window the keyboard back but the test.
    press("Return")
    wait_for(lambda: windows() == [window_id], "the refusal box to close")
    start = speech.mark()
    xdotool("windowfocus", "--sync", window_id)
    speech.expect("Expression text", start, "the focus back in the field after the refusal")
    print("Ctrl+S with blanks: the refusal read")

    # The blanks filled, the copy goes through; the same confirmation twice is said twice.
    press("a", "F4", "b")
    start = speech.mark()
    press("ctrl+s")
    speech.expect("notification LaTeX copied", start, "the copy")
    press("ctrl+s")
    speech.expect("notification LaTeX copied", start, "the copy made again", times=2)
    print("Ctrl+S: 'LaTeX copied' said, and again for the second copy")

    # Revert to Last Expression undoes the last recorded step, the typed b, and reads what is
    # left.
    start = speech.mark()
    press("ctrl+bracketleft")
    speech.expect("notification Undone: a over blank", start, "Revert to Last Expression")
    print("Ctrl+[: the undo announced")

    start = speech.mark()
    press("ctrl+d")
    speech.expect("notification Cleared", start, "Clear")
    print("Ctrl+D: 'Cleared' said")

    # A command's name typed after a backslash: the list under the caret offers the best match,
    # and Enter inserts it with its blanks.
    start = speech.mark()
    press("backslash", "f", "r")
    speech.expect("notification frac, 1 of", start, "the command offered")
    start = speech.mark()
    press("Return")
    speech.expect("notification Inserted fraction with two blanks", start, "the command chosen")
    print("completion: the command offered and the one chosen announced")

    # With the preview shown, a formula that does not parse is announced with where it fails.
    press("ctrl+d")
    start = speech.mark()
    press("F5")
    speech.expect("notification Preview shown", start, "F5")
    start = speech.mark()
    press("x", "asciicircum", "braceleft")
    speech.expect("notification Error: Extra open brace or missing close brace, at character 3",
                  start, "an open brace never closed")
    start = speech.mark()
    press("F5")
    speech.expect("notification Preview hidden", start, "F5 again")
    print("preview: shown, hidden, and the TeX error with its place announced")


if __name__ == "__main__":
    main()
