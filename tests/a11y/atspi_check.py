#!/usr/bin/python3
"""Formulox as a screen reader meets it, through AT-SPI: the accessible tree and its events.

Starts the binary given as the first argument (with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 in the
environment), checks that every control is named, that the focus starts in the expression field
and typing lands there, that a palette press, a copy and a refused copy are spoken, and that
Escape closes the About window. The application is stopped by its PID at the end.
"""
import re
import subprocess
import sys
import time

import application
import pyatspi
from gi.repository import GLib

APP_NAME = "Formulox"
PAGE_CAPTIONS = ["Math and Greek", "Calculus", "Kinematics", "Vectors", "Dynamics"]
STRIP_BUTTONS = {"Clear", "Undo", "Redo", "Copy to Clipboard"}
WORDS = re.compile(r"^[A-Za-z0-9][A-Za-z0-9 ,]*$")
MARKUP = re.compile("[\\\\{}^_\u20de]")

heard = []  # (event type, source role, source name, detail, detail1), in arrival order


def fail(message):
    raise SystemExit(f"FAIL: {message}")


def pump(seconds):
    """Lets AT-SPI deliver events for `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def wait_for(condition, what, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump(0.05)
        result = condition()
        if result:
            return result
    fail(f"timed out waiting for {what}")


def on_event(event):
    try:
        role, name = event.source.getRoleName(), event.source.name
    except Exception:  # the object may be gone already
        role, name = "", ""
    detail = event.any_data if isinstance(event.any_data, str) else ""
    heard.append((event.type, role, name, detail, event.detail1))


def heard_since(start, kind, role=None, name=None, detail=None, detail1=None):
    return [e for e in heard[start:]
            if e[0].startswith(kind) and (role is None or e[1] == role)
            and (name is None or e[2] == name) and (detail is None or detail in e[3])
            and (detail1 is None or e[4] == detail1)]


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == APP_NAME:
            return app
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def controls(app, role):
    return [n for n in walk(app) if n.getRoleName() == role]


def only(nodes, what):
    if len(nodes) != 1:
        fail(f"expected one {what}, found {len(nodes)}")
    return nodes[0]


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=20, capture_output=True)
    time.sleep(0.2)


def check_tree(app):
    """Every control is named; the palette buttons in words, with word descriptions."""
    buttons = controls(app, "push button")
    palette = [b for b in buttons if b.description.startswith("Inserts ")]
    if len(palette) != 128:
        fail(f"{len(palette)} palette buttons described, expected 128")
    for button in palette:
        if not WORDS.match(button.name):
            fail(f"palette button name not in words: {button.name!r}")
        if MARKUP.search(button.description):
            fail(f"palette description holds LaTeX: {button.description!r}")
    strip = {b.name for b in buttons if b not in palette}
    if not STRIP_BUTTONS <= strip:
        fail(f"strip buttons named {sorted(strip)}")
    tabs = [t.name for t in controls(app, "page tab")]
    if tabs != PAGE_CAPTIONS:
        fail(f"page tabs named {tabs}")
    unnamed = [f"{n.getRoleName()} in {n.parent.getRoleName()} '{n.parent.name}'"
               for n in walk(app) if n.getState().contains(pyatspi.STATE_FOCUSABLE) and not n.name]
    if unnamed:
        fail(f"focusable controls without a name: {unnamed}")
    field = only([t for t in controls(app, "text") if t.name == "Expression"], "field named Expression")
    if not field.description:
        fail("the field has no description")
    return field


def main():
    with application.running(sys.argv[1]) as app_process:
        run(app_process)
    print("PASS")


def run(app_process):
    pyatspi.Registry.registerEventListener(
        on_event, "object:state-changed:showing",
        "object:state-changed:focused", "object:text-changed:insert", "window:activate")
    app = wait_for(find_app, "the application in the AT-SPI registry", seconds=20)
    window = wait_for(lambda: next((w for w in app if w.name == "Formulox"), None),
                      "the main window in the tree")
    field = check_tree(app)
    print("tree: every control named, 128 palette buttons in words")

    # The window manager gives the new window the keyboard; the field has the focus already.
    window_id = subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Formulox$"],
        check=True, timeout=20, capture_output=True, text=True).stdout.split()[0]
    xdotool("windowfocus", "--sync", window_id)
    wait_for(lambda: focused(field), "the focus in the field at start")
    start = len(heard)
    xdotool("type", "--delay", "30", "v = d/t")
    text = field.queryText()
    wait_for(lambda: text.getText(0, -1) == "v = d/t", "typed text in the field")
    if not heard_since(start, "object:text-changed:insert", name="Expression"):
        fail("typing raised no text-changed event on the field")
    print("focus: starts in the field, typing lands there")

    # F5 shows the preview; a screen reader reads the typeset formula from its description, in
    # MathJax's words for it.
    xdotool("key", "F5")

    def preview(description):
        return lambda: next((n for n in walk(app)
                             if n.name == "Preview" and n.description == description), None)
    wait_for(preview("v equals d divided by t"),
             "the preview named, with the formula in words as its description", seconds=20)
    # A TeX error takes the formula's place in the description, with where it is.
    xdotool("type", "--delay", "30", "^{")
    wait_for(preview("Error: Extra open brace or missing close brace, at character 9"),
             "the error and its place as the preview's description", seconds=20)
    xdotool("key", "BackSpace", "BackSpace")
    wait_for(preview("v equals d divided by t"), "the formula back in the description",
             seconds=20)
    xdotool("key", "F5")
    print("preview: named 'Preview', the formula or the error readable in words")

    # An announcement is a notification appearing with the message as its name.
    def announced(words, since, times=1):
        return lambda: len(heard_since(since, "object:state-changed:showing", role="notification",
                                       name=words, detail1=1)) >= times

    buttons = controls(app, "push button")
    copy = only([b for b in buttons if b.name == "Copy to Clipboard"], "copy button")
    start = len(heard)
    copy.queryAction().doAction(0)
    wait_for(announced("LaTeX copied", start), "the copy announced")
    wait_for(lambda: heard_since(start, "object:state-changed:showing", role="status bar",
                                 name="Copied", detail1=1), "the Copied status showing")
    # The same message again appears again.
    copy.queryAction().doAction(0)
    wait_for(announced("LaTeX copied", start, times=2), "the second copy announced too")
    print("copy: 'LaTeX copied' announced, twice for two copies, and the Copied status shown")

    fraction = only([b for b in buttons if b.name == "fraction with two blanks"], "fraction")
    start = len(heard)
    fraction.queryAction().doAction(0)
    wait_for(announced("Inserted fraction with two blanks", start), "the insertion announced")
    print("palette: 'Inserted fraction with two blanks' announced")

    # The field's text is the expression's own; a piece of it read out, as a screen reader asks
    # for the character or line at the caret, gives each blank in words at its own offsets.
    expression = "v = d/t\\frac{ \u20de}{ \u20de}"
    wait_for(lambda: text.getText(0, -1) == expression, "the fraction in the field's text")
    mark = expression.index(" \u20de")
    character = tuple(text.getTextAtOffset(mark, pyatspi.TEXT_BOUNDARY_CHAR))
    if character != (" blank", mark, mark + 2):
        fail(f"the character at the first blank reads {character!r}")
    line = tuple(text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START))
    if line[0].rstrip("\n") != "v = d/t\\frac{ blank}{ blank}":
        fail(f"the line reads {line!r}")
    print("field: its text as typed, a blank read out as 'blank'")

    # A refused copy shows a modal box; the copy runs from its shortcut so nothing waits on it.
    start = len(heard)
    xdotool("key", "ctrl+s")

    def refusal():
        for node in app:
            if node is not None and "The placeholder square" in node.description:
                return node
        return None
    box = wait_for(refusal, "the refusal box with the placeholder in words")
    box_role = box.getRoleName()
    if not heard_since(start, "window:activate"):
        fail("the refusal box was not activated")
    xdotool("key", "Return")
    wait_for(lambda: refusal() is None, "the refusal box to close")
    print(f"refused copy: {box_role} shown with the placeholder named in words")

    def about_window():
        return next((w for w in app if w is not None and w.name == "About"), None)

    # File > About from the keyboard. Without a window manager nobody hands the keyboard back
    # to the main window, and the menu may open too late for the first Return: try again.
    start = len(heard)
    for _attempt in range(3):
        xdotool("windowfocus", "--sync", window_id)
        xdotool("key", "alt+f")
        pump(0.5)
        xdotool("key", "Return")
        try:
            about = wait_for(about_window, "the About window", seconds=5)
            break
        except SystemExit:
            xdotool("key", "Escape")
    else:
        fail("File > About did not open the About window")
    wait_for(lambda: heard_since(start, "object:state-changed:focused", name="Formulox icon"),
             "the focus on the About icon")
    if "Formulox" not in about.description:
        fail(f"About window's text not readable: {about.description!r}")
    xdotool("key", "Escape")
    wait_for(lambda: all(w is None or w.name != "About" for w in app), "About to close")
    print("About: focus on the icon, its text readable, Escape closes it")
    if app_process.poll() is not None:
        fail("the application ended early")


if __name__ == "__main__":
    main()
