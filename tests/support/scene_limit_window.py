#!/usr/bin/env python3
"""A scenario's time limit in a real window lasts its seconds, at 60 frames a second and drawing as fast as the
machine can (--vsync 0): `scene Nowhere S` gives up S seconds after the scene was loaded, as in a headless run.
The time is read from the log file's stamps (the scene's "Scene loaded" line to "Run ended"). Needs an X display;
without one the test is skipped.

    scene_limit_window.py GAME
"""
import datetime
import os
import pathlib
import subprocess
import sys
import tempfile

LIMIT = 4.0
# A frame may run over the limit, and a frame longer than a quarter second (a shader compiled, a loaded machine)
# counts as 1/60 s of game time: the real time may be longer (a busy two-core machine), never shorter.
SLACK = 8.0


def stamp(line):
    return datetime.datetime.strptime(line[:23], "%Y-%m-%d %H:%M:%S.%f")


def run(game, work, vsync):
    scenario = work / "limit.scn"
    scenario.write_text(f"scene Nowhere {LIMIT:g}\n")
    data = work / f"data-{vsync}"
    env = dict(os.environ, XDG_DATA_HOME=str(data))
    args = [game, "--prefs", ":memory:", "--vsync", vsync, "--width", "320", "--height", "240",
            "--scene", "MainMenu", "--scenario", str(scenario)]
    done = subprocess.run(args, env=env, capture_output=True, text=True, timeout=120)
    out = done.stdout + done.stderr
    expected = f"expected scene Nowhere within {LIMIT:g} s, found scene MainMenu"
    if done.returncode != 1 or expected not in out:
        return f"--vsync {vsync}: wanted status 1 and '{expected}', got status {done.returncode}\n{out}"
    lines = (data / "freewheel" / "freewheel.log").read_text().splitlines()
    loaded = [stamp(l) for l in lines if l.endswith("Scene loaded: MainMenu")]
    ended = [stamp(l) for l in lines if "Run ended after" in l]
    if not loaded or not ended:
        return f"--vsync {vsync}: the log lacks the scene's load or the run's end:\n" + "\n".join(lines)
    seconds = (ended[-1] - loaded[-1]).total_seconds()
    frames = [l for l in lines if "Run ended after" in l][-1].split("[info] ")[-1]
    print(f"--vsync {vsync}: the limit of {LIMIT:g} s gave up after {seconds:.2f} s ({frames})")
    if not LIMIT <= seconds <= LIMIT + SLACK:
        return f"--vsync {vsync}: {seconds:.2f} s, not {LIMIT:g} to {LIMIT + SLACK:g} s"
    return ""


def main():
    if not os.environ.get("DISPLAY"):
        print("no X display: skipped")
        return 0
    game = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="fw-scene-limit-") as tmp:
        faults = [f for f in (run(game, pathlib.Path(tmp), v) for v in ("1", "0")) if f]
    for f in faults:
        print("FAIL: " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
