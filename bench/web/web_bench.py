#!/usr/bin/python3
"""Measures the browser build in headless Chromium (SwiftShader) against the desktop build in the
same run on this machine:
  1. bytes fetched before the board's first frame (compressed, as sent), and what the music adds;
  2. launch to the board's first frame, beside the desktop game's own start-up on the same server;
  3. frame times at 540 x 960, pixel ratio 1, 16 dancers (?bench-frames=N), beside the desktop's
     --bench-frames N;
  4. WebAssembly memory after every panel has been opened and a remix played.
Usage: bench/web/web_bench.py [--frames N] [--runs N] (bench/web/run.sh builds what it needs)."""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../tests/web"))
import web_test  # noqa: E402  (the test's server and phone)

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "../.."))
GAME = os.environ.get("DT_GAME_BINARY", os.path.join(ROOT, "build/package/app/dancetiles"))


def page_figures(phone):
    return phone.js("""
      const board = performance.getEntriesByName('dancetiles-board')[0];
      const nav = performance.getEntriesByType('navigation')[0];
      let before = nav.transferSize, music = 0;
      for (const e of performance.getEntriesByType('resource')) {
        if (e.name.includes('/Music/')) music += e.transferSize;
        else if (e.responseEnd <= board.startTime) before += e.transferSize;
      }
      return {board: board.startTime, before: before, music: music};""")


def desktop_startup(server_url):
    """The desktop game's own start-up on the same server: its 'board scene shown' line."""
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([GAME, "--headless", "--realtime", "--frames", "10", "--data-dir", data,
                              "--server", server_url.rstrip("/")], capture_output=True, text=True, timeout=120)
    m = re.search(r"board scene shown (\d+) ms after launch", out.stderr + out.stdout)
    return int(m.group(1)) if m else None


def desktop_frames(frames):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([GAME, "--bench-frames", str(frames), "--data-dir", data], capture_output=True, text=True,
                             timeout=600, env=env)
    return [l for l in out.stdout.splitlines() if "median" in l]


def web_frames(server, frames):
    phone = web_test.Phone(metrics={"width": 540, "height": 960, "pixelRatio": 1.0})
    try:
        phone.open(f"{server.url}?bench-frames={frames}")
        phone.wait_for(lambda: any("frame median" in e["message"] for e in phone.console_logs()), 600, 1)
        return [re.sub(r'^.*"(.*)".*$', r"\1", e["message"]) for e in phone.logs if "median" in e["message"]]
    finally:
        phone.quit()


def memory_after_every_panel(server):
    phone = web_test.Phone()
    try:
        phone.open(server.url)
        phone.wait_for_board()
        phone.settle(60)
        # As a player goes through them: each panel's button, its pages, and back.
        route = ["DanceSetButton", "Tab1", "Tab2", "ReturnButton", "ShopButton", "Shop_Tab_Item", "Shop_Tab_Costum",
                 "ReturnButton", "SettingButton", "Credit", "Close", "Ranking"]
        pressed = []
        for name in route:
            if phone.button(name):
                phone.press(name)
                pressed.append(name)
                phone.settle(45)
        phone.wait_for(lambda: phone.hook("remixes") >= 1, 60)
        phone.settle(120)
        return phone.hook("memory") / 1048576.0, pressed
    finally:
        phone.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--frames", type=int, default=600)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    server = web_test.ServerRun()
    try:
        launches, befores, musics, desktop = [], [], [], []
        for _ in range(args.runs):
            phone = web_test.Phone()
            try:
                start = time.time()
                phone.open(server.url)
                phone.wait_for_board()
                f = page_figures(phone)
                phone.wait_for(lambda: phone.hook("remixes") >= 16, 120, 0.5)
                music = page_figures(phone)["music"]
            finally:
                phone.quit()
            launches.append(f["board"] / 1000.0)
            befores.append(f["before"])
            musics.append(music)
            d = desktop_startup(server.url)
            if d:
                desktop.append(d / 1000.0)
        print(f"bytes before the board's first frame: median {statistics.median(befores) / 1e6:.2f} MB (compressed); "
              f"the sixteen remixes afterwards: {statistics.median(musics) / 1e6:.2f} MB")
        print(f"launch to the board: browser median {statistics.median(launches):.2f} s, "
              f"desktop start-up on the same server median {statistics.median(desktop):.2f} s "
              f"(difference {statistics.median(launches) - statistics.median(desktop):+.2f} s) over {args.runs} runs")
        print("frame times, desktop --bench-frames %d:" % args.frames)
        for line in desktop_frames(args.frames):
            print("  " + line)
        print("frame times, browser ?bench-frames=%d at 540x960, ratio 1:" % args.frames)
        for line in web_frames(server, args.frames):
            print("  " + line)
        memory, pressed = memory_after_every_panel(server)
        print(f"WebAssembly memory after {', '.join(pressed)} and a remix: {memory:.0f} MB")
    finally:
        server.stop()


if __name__ == "__main__":
    main()
