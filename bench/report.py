#!/usr/bin/python3
"""Turns the raw benchmark output of scripts/bench.sh into the Markdown tables of PERFORMANCE.md."""
import json
import platform
import re
import statistics
import subprocess
import sys
from collections import defaultdict
from pathlib import Path


def machine():
    cpu = "unknown CPU"
    for line in Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
    cores = subprocess.run(["nproc"], capture_output=True, text=True).stdout.strip()
    return f"{cpu}, {cores} cores, Linux {platform.release()}"


def spread(values, fmt):
    return f"{fmt(statistics.median(values))} ({fmt(min(values))}–{fmt(max(values))})"


def startup_table(out, platform_name, path):
    runs = defaultdict(list)
    for line in path.read_text().splitlines():
        row = json.loads(line)
        runs[Path(row["program"]).name].append(row)
    floor, formulox = runs["startup_floor"], runs["startup_formulox"]
    ms = lambda rows: [r["ms"] for r in rows]
    mb = lambda rows: [r["peak_kb"] / 1024 for r in rows]
    time_ratio = statistics.median(ms(formulox)) / statistics.median(ms(floor))
    rss_ratio = statistics.median(mb(formulox)) / statistics.median(mb(floor))
    out.append(f"\n### Start-up, {platform_name} ({len(floor)} runs each, alternating)\n")
    out.append("| program | time to first frame, ms: median (min–max) | peak RSS, MB: median (min–max) |")
    out.append("|---|---|---|")
    for name, rows in (("bare Qt window (floor)", floor), ("Formulox", formulox)):
        out.append(f"| {name} | {spread(ms(rows), lambda v: f'{v:.1f}')} "
                   f"| {spread(mb(rows), lambda v: f'{v:.1f}')} |")
    out.append(f"| **Formulox / floor** | **{time_ratio:.2f}×** (goal ≤ 1.15×) "
               f"| **{rss_ratio:.2f}×** (goal ≤ 1.2×) |")


def instructions_table(out, path):
    counts = {name: int(count) for name, count in
              (line.split() for line in path.read_text().splitlines() if line.strip())}
    floor = counts["startup_floor:hidden"]
    hidden, shown = counts["startup_formulox:hidden"], counts["startup_formulox:shown"]
    out.append("\n### Start-up instructions to first frame, Xvfb (callgrind, repeatable)\n")
    out.append("| program | instructions | against the floor |")
    out.append("|---|---|---|")
    out.append(f"| bare Qt window (floor) | {floor:,} | |")
    out.append(f"| Formulox, preview hidden | {hidden:,} | **{hidden / floor:.3f}×** |")
    out.append(f"| Formulox, preview shown | {shown:,} | **{shown / floor:.3f}×** |")
    out.append(f"\nShown against hidden: **{shown / hidden:.3f}×** (goal ≤ 1.05×). The helper "
               "starts after the first frame, outside these counts.")


def micros(value):
    return f"{value:.0f}" if value >= 100 else f"{value:.1f}" if value >= 10 else f"{value:.2f}"


def without_iterations(name):
    return re.sub(r"/iterations:\d+", "", name)


def response_tables(out, paths):
    runs = [run for path in paths for run in json.loads(path.read_text())["benchmarks"]]
    times = defaultdict(list)
    counters = {}
    peaks = {}
    for run in runs:
        if run.get("run_type") != "iteration":
            continue
        name = run["run_name"]
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[run["time_unit"]]
        times[name].append(run["real_time"] * scale)
        if "peak_rss_mb" in run:
            peaks[name] = run["peak_rss_mb"]
        for key in ("history_bytes", "history_entries"):
            if key in run:
                counters.setdefault(name, {})[key] = run[key]
    out.append("\n### Response (real time per operation, µs: median (min–max) of 5 repetitions)\n")
    out.append("| operation | time | growth ×10 size |")
    out.append("|---|---|---|")
    medians = {name: statistics.median(values) for name, values in times.items()}
    for name, values in times.items():
        if name in counters or name in peaks:
            continue
        growth = ""
        match = re.match(r"(.*?/)(\d+)(/.*)?$", without_iterations(name))
        if match and int(match.group(2)) >= 100:
            smaller = f"{match.group(1)}{int(match.group(2)) // 10}{match.group(3) or ''}"
            candidates = [n for n in medians if without_iterations(n) == smaller]
            if candidates and medians[candidates[0]] > 0:
                growth = f"{medians[name] / medians[candidates[0]]:.1f}×"
        out.append(f"| `{without_iterations(name)}` "
                   f"| {spread(values, micros)} | {growth} |")
    out.append("\nThe field's helpers per key, goal ≤ 1 ms at 1,000 characters and ≤ 16 ms at "
               "100,000: `BM_CaretMove` (the bracket pair at the caret), `BM_KeystrokeBrace` "
               "(brackets that gain or lose a partner), `BM_NextBlank` (F4), "
               "`BM_KeystrokeAmongBlanks` (the blanks' boxes laid out again) and "
               "`BM_CompletionKeystroke` (the list of commands under the caret). The time is "
               "the key's handling; the paint that follows it is outside.")
    if peaks:
        out.append("\n### Pasted text: longest single step and peak RSS\n")
        out.append("Goals: no step blocks the GUI thread longer than 100 ms up to 100,000 characters,")
        out.append("1 s up to the limit of 1,000,000. Peak RSS is the process's, after the case.\n")
        out.append("| operation | time, ms: median (min–max) | peak RSS, MB |")
        out.append("|---|---|---|")
        for name, peak in peaks.items():
            shown = without_iterations(name)
            values = [v / 1000 for v in times[name]]
            out.append(f"| `{shown}` | {spread(values, lambda v: f'{v:.1f}')} | {peak:.0f} |")
        out.append("\nThe spell check runs in slices of at most 10 ms: the paste checks its first "
                   "lines and returns, and the rest is checked a slice per pass of the event loop, "
                   "outside the timed step. What is left is Qt's own insertion, text layout and "
                   "paint of the pasted paragraphs.")
    if counters:
        out.append("\n### Memory held by the history\n")
        out.append("| after | entries | bytes held by the texts |")
        out.append("|---|---|---|")
        for name, values in counters.items():
            out.append(f"| `{name}` | {int(values['history_entries'])} "
                       f"| {int(values['history_bytes']):,} |")


def preview_startup_table(out, hidden_path, shown_path):
    medians = {}
    for state, path in (("hidden", hidden_path), ("shown", shown_path)):
        runs = defaultdict(list)
        for line in path.read_text().splitlines():
            row = json.loads(line)
            runs[Path(row["program"]).name].append(row["ms"])
        medians[state] = (statistics.median(runs["startup_floor"]),
                          statistics.median(runs["startup_formulox"]))
    out.append("\n### Start-up with the live preview hidden and shown, offscreen\n")
    out.append("The preview's state comes from a settings folder of its own; its helper starts "
               "after the first frame.\n")
    out.append("| preview | bare Qt window, ms | Formulox, ms | Formulox / floor |")
    out.append("|---|---|---|---|")
    for state, (floor, formulox) in medians.items():
        out.append(f"| {state} | {floor:.1f} | {formulox:.1f} | {formulox / floor:.2f}× |")
    ratio = medians["shown"][1] / medians["hidden"][1]
    out.append(f"| **shown / hidden** | | | **{ratio:.2f}×** (goal ≤ 1.05×) |")


def preview_table(out, path):
    r = json.loads(path.read_text())
    memory = r["memory"]

    def steps(key):
        return " / ".join(f"{r[case][key]:.1f}" for case in ("corpus", "text_1k", "text_10k"))

    def latency(case):
        return f"{r[case]['median_ms']:.1f} / {r[case]['p95_ms']:.1f} ms"

    out.append("\n## Live preview\n")
    out.append("`build/bench/bench_preview` against the real MathJax helper (the bundle the build "
               "makes), offscreen. Latency runs from the request for a changed text to the widget "
               "painting its image, with the GUI thread waiting for events in between as in the "
               "program; the corpus is the ready-made formulas five times over, the long texts are "
               "formulas joined by `\\quad`. A GUI-thread step is one pass of the event loop, "
               "timed in the thread's own CPU time. Beside it, a probe thread posts the time to "
               "the GUI thread every millisecond and the longest lateness is noted, first with "
               "nothing to do (idle), then during each pass: it also counts the moments the GUI "
               "thread waited for a core while the helper and the drawing thread worked. Memory "
               "is measured in a helper of its own, typesetting a formula with a new number each "
               "time, before the long texts.\n")
    out.append("| measure | result | goal |")
    out.append("|---|---|---|")
    out.append(f"| helper cold start, median of 5 | {r['cold_start_ms_median']:.0f} ms | ≤ 300 ms |")
    out.append(f"| corpus, median / p95 | {latency('corpus')} | ≤ 16 / ≤ 33 ms |")
    out.append(f"| formulas loading a package (first use, `\\require`), median / p95 "
               f"| {latency('packages')} | ≤ 16 / ≤ 33 ms |")
    out.append(f"| 1,000 characters, median / p95 | {latency('text_1k')} | |")
    out.append(f"| 2,000 characters, median / p95 | {latency('text_2k')} | ≤ 100 ms median |")
    out.append(f"| 10,000 characters, median / p95 | {latency('text_10k')} | ≤ 100 ms |")
    out.append(f"| longest GUI-thread step, its CPU time: corpus / 1k / 10k "
               f"| {steps('longest_gui_step_cpu_ms')} ms | ≤ 5 ms |")
    out.append(f"| longest an event waited for the GUI thread: corpus / 1k / 10k "
               f"| {steps('longest_gui_delay_ms')} ms (idle: {r['longest_gui_delay_idle_ms']:.1f}) | |")
    out.append(f"| helper RSS over {memory['renders']:,} renders: after the first / peak / end "
               f"| {memory['helper_rss_mb_first']:.1f} / {memory['helper_rss_mb_peak']:.1f} / "
               f"{memory['helper_rss_mb_end']:.1f} MB | ≤ 80 MB, flat |")
    speaking = r["memory_with_speech"]
    out.append(f"| helper RSS over {speaking['renders']:,} renders with the words (a screen reader "
               f"listening), a pause every 20: after the first / peak / end "
               f"| {speaking['helper_rss_mb_first']:.1f} / {speaking['helper_rss_mb_peak']:.1f} / "
               f"{speaking['helper_rss_mb_end']:.1f} MB | |")
    out.append(f"| helper RSS after the long texts | {r['helper_rss_mb_after_long_texts']:.1f} MB | |")
    out.append("\nWhere the time goes at 10,000 characters: mostly in MathJax itself (`node "
               "--cpu-prof` on the helper), of which nearly half is V8's garbage collector working "
               "in the helper's 48 MB heap. The answer is about 1.7 MB of JSON: decoding it takes "
               "25–30 ms on the client's decoding thread, and repairing, parsing and drawing its "
               "1.5 MB SVG about 65 ms on the widget's drawing thread. The GUI thread only hands "
               "bytes and finished images on. MathJax used to count every operator's whole row to "
               "choose the operator's form, which made a long flat row cost the square of its "
               "length; the helper now answers that question looking at most two children ahead.")


def faults_table(out, path):
    r = json.loads(path.read_text())
    out.append("\n## Hostile formulas\n")
    out.append("`build/bench/bench_faults` in the real main window with the preview shown, "
               "offscreen. Each formula is pasted and previewed, copied as MathML, copied as an "
               "image and typed after (one more letter, previewed again); message boxes close as "
               "soon as they show. A probe thread posts the time to the GUI thread every "
               "millisecond: *waited* is the longest an event waited for the GUI thread, in real "
               "time (the helper and the picture's drawing share the two "
               "cores with it); *CPU* is the most CPU time the GUI thread used between two "
               "events handled, its longest step of its own work. Goal: no GUI-thread step over "
               "100 ms.\n")
    out.append("| formula | characters | waited, ms | CPU, ms | longest wait in |")
    out.append("|---|---|---|---|---|")
    for case in r["cases"]:
        stages = case["longest_gui_delay_ms_by_stage"]
        stage = max(stages, key=stages.get).replace("_", " ")
        unfinished = f" (unfinished: {', '.join(case['unfinished'])})" if case["unfinished"] else ""
        formula = case["formula"].replace("|", "\\|")
        out.append(f"| {formula}{unfinished} | {case['characters']:,} "
                   f"| {case['longest_gui_delay_ms']:.1f} | {case['longest_gui_step_cpu_ms']:.1f} "
                   f"| {stage} |")
    out.append(f"| **all** | | **{r['longest_gui_delay_ms']:.1f}** "
               f"| **{r['longest_gui_step_cpu_ms']:.1f}** (goal ≤ 100) | |")
    out.append("\nWhere the longest steps go: Qt's own layout of one long paragraph in the field, "
               "not Formulox's work. 5,000 combining accents on one letter are one cluster that "
               "HarfBuzz shapes anew on every keystroke (`perf`: the GUI thread's time is nearly "
               "all in `libharfbuzz`); a single line of 20,000 characters costs 40–55 ms a paste "
               "or keystroke the same way. Typesetting runs in the helper, decoding its answer "
               "and drawing the preview on threads of their own, and the pictures for Copy as "
               "Image, Save Image and a drag on the thread pool, so a picture of the largest "
               "size allowed (`\\rule{80em}{80em}`, 14.7 megapixels) holds the GUI thread for "
               "about a millisecond.")
    if "inputs" in r:
        hostile_inputs_table(out, r)
    if r.get("long_texts") or r.get("blanks"):
        long_texts_table(out, r)


def long_texts_table(out, r):
    out.append("\n### Long lines and many blanks\n")
    out.append("The same window and probe: each text pasted into the empty field, then five "
               "letters typed at its end, every key's work done before the next (the longest "
               "key counts); and Next Blank (F4) pressed 30 times from the text's start. Goal: "
               "a key at 100,000 characters within 16 ms, nothing over 100 ms.\n")
    out.append("| text | characters | paste: waited, ms | paste: CPU, ms "
               "| a key: waited, ms | a key: CPU, ms |")
    out.append("|---|---|---|---|---|---|")
    for case in r.get("long_texts", []):
        refused = " (refused)" if case["refused"] else ""
        out.append(f"| {case['text']}{refused} | {case['characters']:,} "
                   f"| {case['paste_gui_delay_ms']:.1f} | {case['paste_gui_step_cpu_ms']:.1f} "
                   f"| {case['key_gui_delay_ms']:.1f} | {case['key_gui_step_cpu_ms']:.1f} |")
    for case in r.get("blanks", []):
        out.append(f"| {case['text']}, a step | {case['characters']:,} | | "
                   f"| {case['step_gui_delay_ms']:.1f} | {case['step_gui_step_cpu_ms']:.1f} |")
    out.append("\nBefore, Qt broke the field's lines between words: it looks for a line's break "
               "up to the next break between words, so a line of letters cost the square of its "
               "length (100,000 letters: 1,140 ms to paste, 397 ms a key; 999,990 letters froze "
               "the window for minutes). Past 10,000 characters the field now breaks lines "
               "anywhere, and it lays Latin text out unshaped, which halves what Qt does per key. "
               "What is left is Qt laying the whole paragraph out again at every key, about "
               "40 ms a key at 300,000 characters and over 350 ms at a million, so a paste or a "
               "drop may make the expression at most 300,000 characters long; longer is refused "
               "with a message. Next Blank takes 10–14 ms on a line of 10,000 blanks (Qt "
               "placing the caret in the long line), 1 ms with ten blanks a line.")


def hostile_inputs_table(out, r):
    out.append("\n### Hostile pictures and drafts\n")
    out.append("The same window and probe: each picture pasted (on the clipboard as `image/svg+xml` "
               "or `image/png`) or dropped as a file link, once, until its refusal shows or its "
               "formula is in the field; the preview hidden and shown again (F5 twice) with a "
               "settings file of 50 MB, and of 1 MB; the library window opened (Ctrl+Shift+L) on "
               "50 formulas of 1,000,000 characters each, until its rows show; and a second "
               "window made and shown while a draft of 1,000,000 characters is left, until its "
               "recovery offer shows. Goal: no GUI-thread step over 100 ms.\n")
    out.append("| input | waited, ms | CPU, ms | goal, ms |")
    out.append("|---|---|---|---|")
    for case in r["inputs"]:
        unfinished = "" if case["finished"] else " (unfinished)"
        name = case["input"].replace("|", "\\|").replace("<", "&lt;")
        out.append(f"| {name}{unfinished} | {case['longest_gui_delay_ms']:.1f} "
                   f"| {case['longest_gui_step_cpu_ms']:.1f} | 100 |")
    out.append(f"| **all** | **{r['inputs_longest_gui_delay_ms']:.1f}** "
               f"| **{r['inputs_longest_gui_step_cpu_ms']:.1f}** | **100** |")
    for case in r["inputs"]:
        if "rss_mb_before" in case:
            out.append(f"\nResident memory of the process (all the cases before included) for "
                       f"the {case['input']}: {case['rss_mb_before']:.0f} MB before, "
                       f"{case['rss_mb_after']:.0f} MB after, at most "
                       f"{case['rss_mb_peak']:.0f} MB meanwhile.")
    out.append("\nWhere the time went before, and what is left. An SVG was parsed whole, by a "
               "stream reader that keeps every open element: 21 million `<g>` never closed took "
               "more than 3 GB and ended in `std::bad_alloc`, 5 million froze the window 3.7 s. "
               "Now an SVG is parsed only when its bytes hold both the formula element's name "
               "and its namespace (or a character reference that could write it), a scan of "
               "10–50 ms for 63 MB; then in pieces of 64 kB, only until the formula, and never "
               "past 256 levels or 100,000 elements, so a picture of Formulox's is read no "
               "further than its metadata. A PNG file is read chunk head by chunk head up to the "
               "image data, a few hundred bytes of 60 MB. A file is opened without blocking and "
               "read only when it is a regular file within 64 MB, judged on the open file, so a "
               "FIFO, a device or a file too large is refused at once. The recovery offer shows "
               "and reads the first 300 characters of a draft and its length, not a million "
               "characters laid out in a label (30 s before). F5 kept the preview's choice by "
               "reading and writing the whole settings file on the GUI thread, 3.2 s a press "
               "with a file of 50 MB; the settings are now read once a session and kept in "
               "memory, a change is written on a thread of its own (nothing when the value is "
               "kept already), and a file over 1 MB, far past the few kB Formulox writes, is "
               "neither read nor written, the user told once. The library window held and laid "
               "out every formula whole, 920 ms and 140 MB more for 50 formulas of 1,000,000 "
               "characters (run alone: 517 MB before, 657 MB after, 720 MB at most; now 516, "
               "525 and 525 MB); a row now holds a long formula's first 20,000 characters (SQL "
               "`substr`) and its length, shows and names its first 300, and the formula is read "
               "whole only to be inserted or copied. SQLite still reads each formula listed "
               "whole to count its characters, about 45 ms for 50 MB, most of what that case "
               "costs now. A settings file of 1 MB, the largest read, is read in about 18 ms. What stays over the goal: "
               "an SVG of 50 MB that names the formula's element and namespace without holding "
               "the formula is parsed whole, at about 300 MB/s.")


def keystrokes_table(out, path):
    r = json.loads(path.read_text())
    out.append("\n## Keys to compose a formula\n")
    out.append("`build/bench/bench_keystrokes` plans, for each formula of the Formulas menu and "
               "five everyday ones, the keys and clicks that compose it from an empty field, "
               "carries them out in the real main window (offscreen) and checks that the field "
               "then holds exactly the formula. *Composed*: each command by the cheaper of "
               "completion (a backslash, the fewest letters that bring the command within reach, "
               "Down to it, Enter) and a Shift+click on a palette button that inserts it (a click "
               "on its page's tab first when another page shows), either leaving the first blank "
               "selected; blanks filled in turn with F4, Right or End to leave a command, the rest "
               "typed. *Found*: Ctrl+K, the fewest letters of the formula's name that put it "
               "first, Enter (menu formulas only). A key is one press or click, with or without "
               "modifiers. Goals: at most 0.5 of the characters typed by hand in total, at most "
               "0.7 without Ctrl+K.\n")
    out.append("| formula | characters | composed | found (query) |")
    out.append("|---|---|---|---|")
    for f in r["formulas"]:
        formula = f["formula"].replace("|", "\\|")
        out.append(f"| `{formula}` | {f['characters']} | {f['composed_keys']} "
                   f"| {f['found_keys']} (`{f['query']}`) |")
    for f in r.get("everyday", []):
        formula = f["formula"].replace("|", "\\|")
        out.append(f"| `{formula}` | {f['characters']} | {f['composed_keys']} | — |")
    out.append(f"| **menu formulas** | **{r['characters']}** | **{r['composed_keys']}** "
               f"({r['composed_ratio']:.2f}) | **{r['found_keys']}** |")
    if "all_composed_ratio" in r:
        out.append(f"\nAll 27 formulas: composed alone, **{r['all_composed_ratio']:.2f}** of the "
                   f"characters (goal ≤ 0.7); the fewer of the two ways for each, "
                   f"**{r['all_best_ratio']:.2f}** (goal ≤ 0.5). The menu formulas alone: "
                   f"{r['composed_ratio']:.2f} composed, {r['best_ratio']:.2f} the fewer of "
                   "the two. Most characters left are letters, digits and operators typed as they "
                   "are; palette clicks and completion save the commands' names and braces, F4 "
                   "the moves between blanks.")


def export_table(out, path):
    r = json.loads(path.read_text())
    out.append("\n## Copying as MathML and as an image\n")
    out.append("`build/bench/bench_export` in the real main window (offscreen): the time from the "
               "command to the clipboard holding the data, waited for in an event loop woken by "
               "the clipboard as the program's is. Cold: a new window with the preview hidden, "
               "its helper not started. Warm: a new formula each time, with the preview shown, "
               "whose request for the same text goes first. The preview and the exports share "
               "one helper: memory is this process and its helper together.\n")
    out.append("| measure | result | goal |")
    out.append("|---|---|---|")
    out.append(f"| Copy as MathML, cold / warm median (max) | {r['cold_mathml_ms']:.0f} / "
               f"{r['warm_mathml_ms_median']:.1f} ({r['warm_mathml_ms_max']:.1f}) ms "
               f"| ≤ 400 / ≤ 50 ms |")
    out.append(f"| Copy as Image, cold / warm median (max) | {r['cold_image_ms']:.0f} / "
               f"{r['warm_image_ms_median']:.1f} ({r['warm_image_ms_max']:.1f}) ms "
               f"| ≤ 400 / ≤ 50 ms |")
    alone = r["rss_mb_preview_alone"]
    out.append(f"| program + helper RSS: the preview alone / after MathML copies / after image "
               f"copies too | {alone:.1f} / {r['rss_mb_after_one_export_kind']:.1f} / "
               f"{r['rss_mb_after_exports']:.1f} MB "
               f"({r['rss_mb_after_one_export_kind'] / alone:.2f}× / "
               f"{r['rss_mb_after_exports'] / alone:.2f}×) | ≤ 1.1× |")


def library_table(out, path):
    r = json.loads(path.read_text())
    runs = defaultdict(list)
    for b in r["benchmarks"]:
        if b.get("run_type", "iteration") == "iteration":
            runs[without_iterations(b["name"]).replace("/real_time", "")].append(b)
    load = ", ".join(f"{v:.1f}" for v in r["context"].get("load_avg", []))
    out.append("\n## Formula library\n")
    out.append("`build/bench/bench_library` with a library of 100,000 formulas (eight shapes of "
               "a physics student's formulas, each with its own indices), offscreen; median "
               f"(min–max) of {len(next(iter(runs.values())))} repetitions, load average "
               f"{load} at the start. *Open to first rows*: a FormulaLibrary opened on the file "
               "and its window shown with its first 500 rows, as Ctrl+Shift+L the first time. "
               "*Search per keystroke*: each prefix of the text typed searched in turn by the "
               "store, the work of the search thread for one keystroke; the slowest keystroke "
               "of the run. *Typed in the window*: the same keystrokes typed into the library "
               "window's search field; the time is from the last keystroke to its rows shown, "
               "the slowest keystroke what one costs the GUI thread (a search not begun when a "
               "newer one is asked for is skipped). *Add*: what keeping a copied formula costs "
               "the GUI thread (the writer thread does the rest). Goals: open ≤ 100 ms, "
               "≤ 16 ms per keystroke, an add ≤ 1 ms on the GUI thread.\n")
    out.append("| case | time | slowest keystroke, ms | rows found |")
    out.append("|---|---|---|---|")
    for name, rows in runs.items():
        if name.startswith("BM_SizePer1000"):
            continue
        unit = rows[0]["time_unit"]
        if "rows_after_last_ms" in rows[0]:
            typed = "`" + rows[0].get("label", name.split("/", 1)[1]).replace("|", "\\|") + "`"
            time = spread([b["rows_after_last_ms"] for b in rows], lambda v: f"{v:.1f}")
            slowest = spread([b["slowest_keystroke_ms"] for b in rows], lambda v: f"{v:.2f}")
            out.append(f"| typed in the window, {typed} | {time} ms | {slowest} "
                       f"| {rows[0]['found']:.0f} |")
        elif "per_keystroke" in rows[0]:
            typed = "`" + rows[0].get("label", name.split("/", 1)[1]).replace("|", "\\|") + "`"
            time = spread([b["per_keystroke"] * 1000 for b in rows], lambda v: f"{v:.1f}")
            slowest = spread([b["slowest_keystroke_ms"] for b in rows], lambda v: f"{v:.1f}")
            out.append(f"| search per keystroke, {typed} | {time} ms | {slowest} "
                       f"| {rows[0]['found']:.0f} |")
        else:
            time = spread([b["real_time"] for b in rows], micros)
            label = {"BM_OpenToFirstRows": "open to first rows",
                     "BM_AddOnGuiThread": "add on the GUI thread",
                     "BM_FirstAddOnGuiThread": "first add of a session (opens the library) "
                                               "on the GUI thread"}.get(name, name)
            out.append(f"| {label} | {time} {unit} | | |")
    for name, rows in runs.items():
        if name.startswith("BM_SizePer1000"):
            out.append(f"\nDatabase size: **{rows[0]['kB_per_1000']:.0f} kB per 1,000 formulas**, "
                       "the trigram search index included.")


def main():
    results = Path(sys.argv[1])
    out = ["# Performance", "",
           "Latest figures from `./scripts/bench.sh` on " + machine() + ".",
           "Start-up compares Formulox's real start-up path with a bare Qt window holding the",
           "same controls and no logic; both end right after the first frame is painted.",
           "Response cases run through the core alone (`Core*`) or through the real main window",
           "on the offscreen platform. Size arguments are characters of expression text;",
           "the second argument is where the caret is: 0 start, 1 middle, 2 end, 3 a selection.",
           "Texts are lines of LaTeX of about 70 characters; one single line of 100,000 characters",
           "costs about 15 ms a keystroke in Qt's own text layout, with or without Formulox."]
    for name, file in (("Xvfb (xcb)", "startup-xcb.jsonl"), ("offscreen", "startup-offscreen.jsonl")):
        if (results / file).exists():
            startup_table(out, name, results / file)
    if (results / "startup-preview-shown.jsonl").exists():
        preview_startup_table(out, results / "startup-preview-hidden.jsonl",
                              results / "startup-preview-shown.jsonl")
    if (results / "startup-instructions.txt").exists():
        instructions_table(out, results / "startup-instructions.txt")
    response_tables(out, [results / "response.json", results / "response-paste.json"])
    if (results / "preview.json").exists():
        preview_table(out, results / "preview.json")
    if (results / "export.json").exists():
        export_table(out, results / "export.json")
    if (results / "keystrokes.json").exists():
        keystrokes_table(out, results / "keystrokes.json")
    if (results / "faults.json").exists():
        faults_table(out, results / "faults.json")
    if (results / "library.json").exists():
        library_table(out, results / "library.json")
    print("\n".join(out))


main()
