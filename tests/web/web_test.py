#!/usr/bin/python3
"""The browser build on the real server: dancetiles-server serves build/web on loopback and
Debian's Chromium, headless and emulating a phone (390 x 844, pixel ratio 3, touch), plays it as a
player would. Every console error fails the test that saw it."""

import http.client
import json
import os
import re
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

BINARY = os.environ.get("DT_SERVER_BINARY", "dancetiles-server")
SITE = os.environ.get("DT_WEB_SITE", os.path.join(os.path.dirname(__file__), "../../build/web"))
SHOTS = os.environ.get("DT_WEB_SCREENSHOTS")  # a folder: the screens are saved there as PNGs
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"
PHONE = {"width": 390, "height": 844, "pixelRatio": 3.0}


def _die_with_parent():
    import ctypes
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class ServerRun:
    """dancetiles-server serve --web on a fresh SQLite file."""

    def __init__(self, connect=()):
        self.tmp = tempfile.mkdtemp(prefix="dt-web-")
        self.db = "sqlite:" + os.path.join(self.tmp, "db.sqlite")
        args = [BINARY, "serve", "--listen", "127.0.0.1:0", "--db", self.db, "--web", SITE]
        if connect:
            args += ["--web-connect", ",".join(connect)]
        self.log = open(os.path.join(self.tmp, "server.log"), "w+")
        self.proc = subprocess.Popen(args, preexec_fn=_die_with_parent, stdout=subprocess.PIPE, stderr=self.log, text=True)
        m = re.search(r"listening on [\d.]+:(\d+)", self.proc.stdout.readline())
        assert m, "the server did not start: " + self.log_text()
        self.port = int(m.group(1))
        self.url = f"http://127.0.0.1:{self.port}/"

    def cli(self, *args):
        return subprocess.run([BINARY, *args, "--db", self.db], check=True, capture_output=True, text=True).stdout

    def nodes(self, prefix):
        with sqlite3.connect(self.db[len("sqlite:"):]) as c:
            return dict(c.execute("SELECT path, value FROM nodes WHERE path LIKE ?", (prefix + "%",)).fetchall())

    def get(self, path, headers=None, method="GET"):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        c.request(method, path, headers=headers or {})
        r = c.getresponse()
        body = r.read()
        c.close()
        return r.status, {k.lower(): v for k, v in r.getheaders()}, body

    def log_text(self):
        self.log.flush()
        with open(self.log.name) as f:
            return f.read()

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=30)
        self.proc.stdout.close()
        self.log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)


class Phone:
    """One headless Chromium as a phone, with its own profile (its own storage)."""

    def __init__(self, metrics=PHONE, profile=None, before_page=None):
        self.profile = profile or tempfile.mkdtemp(prefix="dt-web-profile-")
        o = Options()
        o.binary_location = CHROMIUM
        for a in ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--disable-quic", "--autoplay-policy=no-user-gesture-required", "--user-data-dir=" + self.profile]:
            o.add_argument(a)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            o.add_argument("--no-sandbox")
        o.add_experimental_option("mobileEmulation", {
            "deviceMetrics": metrics,
            "userAgent": "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Mobile Safari/537.36"})
        o.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.d = webdriver.Chrome(service=Service(CHROMEDRIVER), options=o)
        if before_page:
            self.d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": before_page})
        self.logs = []

    def js(self, script, *args):
        return self.d.execute_script(script, *args)

    def hook(self, name):
        return self.js(f"return window.dancetiles ? window.dancetiles.{name}() : null")

    def open(self, url):
        self.d.get(url)

    def wait_for(self, what, seconds=60, step=0.25):
        end = time.time() + seconds
        while time.time() < end:
            value = what()
            if value:
                return value
            time.sleep(step)
        return None

    def wait_for_board(self, seconds=60):
        ok = self.wait_for(lambda: self.hook("scene") == "metropolis" and self.hook("record") not in (None, "null"), seconds)
        return bool(ok)

    def record(self):
        return json.loads(self.hook("record"))

    def frames(self):
        return self.hook("frames") or 0

    def settle(self, frames=30):
        """Waits for `frames` more frames to be drawn."""
        start = self.frames()
        self.wait_for(lambda: self.frames() >= start + frames, 30, 0.05)

    def touch(self, kind, points):
        self.d.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for i, x, y in points]})

    def swipe(self, x, y, dx, dy, steps=6, finger=0, resting=()):
        rest = [(i, rx, ry) for i, rx, ry in resting]
        self.touch("touchStart", rest + [(finger, x, y)])
        for k in range(1, steps + 1):
            self.touch("touchMove", rest + [(finger, x + dx * k / steps, y + dy * k / steps)])
            time.sleep(0.02)
        self.touch("touchEnd", rest)

    def tap(self, x, y):
        self.touch("touchStart", [(0, x, y)])
        time.sleep(0.08)
        self.touch("touchEnd", [])

    def button(self, name):
        for b in self.hook("buttons") or []:
            if b["name"] == name:
                return b
        return None

    def press(self, name):
        b = self.button(name)
        assert b, f"no button {name} on the screen: " + ", ".join(x["name"] for x in self.hook("buttons") or [])
        self.tap(b["x"] + b["w"] / 2, b["y"] + b["h"] / 2)

    def screenshot(self, name):
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            self.d.save_screenshot(os.path.join(SHOTS, name + ".png"))

    def console_logs(self):
        self.logs += self.d.get_log("browser")
        return self.logs

    def console_errors(self):
        self.logs += self.d.get_log("browser")
        return [e["message"] for e in self.logs if e["level"] == "SEVERE"]

    def quit(self):
        self.d.quit()
        shutil.rmtree(self.profile, ignore_errors=True)


def grid_of(record):
    return record["grid"] if "grid" in record else None


class WebGameTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dead = f"http://127.0.0.1:{free_port()}"
        cls.server = ServerRun(connect=[cls.dead])

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def setUp(self):
        self.phones = []

    def tearDown(self):
        for p in self.phones:
            errors = p.console_errors()
            p.quit()
            self.assertEqual(errors, [], "errors in the browser's console")

    def phone(self, **kw):
        p = Phone(**kw)
        self.phones.append(p)
        return p

    def swipe_until_a_move(self, p):
        before = p.record()
        cx, cy = PHONE["width"] / 2, PHONE["height"] * 0.6
        for dx, dy in [(150, 0), (0, 150), (-150, 0), (0, -150)]:
            p.swipe(cx - dx / 2, cy - dy / 2, dx, dy)
            if p.wait_for(lambda: p.record()["move"] > before["move"], 5):
                return True
        return False

    def test_touch_swipes_move_the_board_and_a_reload_keeps_it(self):
        p = self.phone()
        p.open(self.server.url)
        self.assertTrue(p.wait_for_board(), "the board never came: " + p.hook("texts"))
        p.settle()
        p.screenshot("board-portrait-en")
        start = p.record()
        self.assertTrue(self.swipe_until_a_move(p), "no swipe moved the board")
        moved = p.record()
        self.assertEqual(moved["move"], start["move"] + 1)
        # A second finger resting on the glass does not turn into a swipe of its own, nor make
        # the first finger's swipe count twice.
        p.settle(20)
        cx, cy = PHONE["width"] / 2, PHONE["height"] * 0.6
        p.touch("touchStart", [(5, 40, cy)])
        p.settle(10)
        p.touch("touchEnd", [])
        p.settle(20)
        self.assertEqual(p.record()["move"], moved["move"], "a resting finger moved the board")
        # The music streams in after the board: nothing of it was fetched before the first frame.
        self.assertTrue(p.wait_for(lambda: p.hook("remixes") >= 1, 30), "no remix arrived")
        early = p.js("""const board = performance.getEntriesByName('dancetiles-board')[0].startTime;
                        return performance.getEntriesByType('resource')
                          .filter(e => e.name.includes('/Music/') && e.startTime < board).length;""")
        self.assertEqual(early, 0)
        # A reload (the saved turn is in the browser's storage) comes back to the same board.
        saved = p.record()
        p.settle(30)
        p.d.refresh()
        self.assertTrue(p.wait_for_board(), "the board never came after the reload")
        again = p.record()
        self.assertEqual((again["move"], again["day"], grid_of(again)), (saved["move"], saved["day"], grid_of(saved)))

    def test_a_coupon_is_redeemed_and_the_record_reaches_the_server(self):
        self.server.cli("coupon", "create", "--code", "WEBPHONE1", "--celeb", "70")
        p = self.phone()
        p.open(self.server.url + "?open=settings")
        self.assertTrue(p.wait_for_board())
        p.settle(60)
        before = p.record()["celebrity"]
        p.press("Coupon")
        p.settle(40)
        field = p.wait_for(lambda: [b for b in p.hook("buttons") if b["field"]], 5)
        self.assertTrue(field, "the coupon box has no field")
        p.tap(field[0]["x"] + field[0]["w"] / 2, field[0]["y"] + field[0]["h"] / 2)
        p.settle(10)
        p.d.find_element("id", "canvas").send_keys("WEBPHONE1")
        p.settle(10)
        p.screenshot("coupon-typed-en")
        self.assertIn("WEBPHONE1", p.hook("texts"))
        p.press("Confirm")
        self.assertTrue(p.wait_for(lambda: p.record()["celebrity"] >= before + 70, 20), "the reward never came")
        p.settle(30)
        p.screenshot("coupon-redeemed-en")
        saved = p.wait_for(lambda: [v for v in self.server.nodes("Dummy-PlayData").values() if v and '"celebrity"' in v], 20)
        self.assertTrue(saved, "no play data reached the server's database")
        self.assertEqual(json.loads(saved[0])["celebrity"], p.record()["celebrity"])

    # Every panel --open knows, as ?open= opens it; the rewarded video needs the stand-in ad
    # network, which only the desktop's --fake-ads turns on.
    PANELS = ["danceset", "danceset:stages", "danceset:remixes", "settings", "credits", "credits:notices",
              "credits:end", "fever", "fever:offer", "newgame", "getitem", "shop", "shop:items", "shop:costumes",
              "items:ban", "items:change", "leaderboard", "leaderboard:alltime", "leaderboard:total",
              "leaderboard:name", "leaderboard:refused"]

    def every_panel_opens(self, lang):
        p = self.phone()
        for panel in self.PANELS:
            with self.subTest(panel=panel, lang=lang):
                p.open(f"{self.server.url}?open={panel}&lang={lang}")
                self.assertTrue(p.wait_for_board(), f"{panel}: the board never came")
                p.settle(90)
                texts = p.hook("texts")
                self.assertTrue(texts.strip(), f"{panel}: nothing drawn")
                if lang == "ko":
                    self.assertRegex(texts, "[\uac00-\ud7a3]", f"{panel}: no Korean on the screen")
                p.screenshot(f"panel-{panel.replace(':', '-')}-{lang}")
                if panel == "leaderboard:refused":
                    # The refusal is the point: the browser reports the server's 400 to the name.
                    p.logs = [e for e in p.console_logs() if not ("/profile - Failed to load resource" in e["message"]
                                                                   and "400" in e["message"])]

    def test_every_panel_opens_in_english(self):
        self.every_panel_opens("en")

    def test_every_panel_opens_in_korean(self):
        self.every_panel_opens("ko")

    def test_touch_the_browsers_back_is_the_games_back_key(self):
        p = self.phone()
        p.open(self.server.url + "?open=danceset")
        self.assertTrue(p.wait_for_board())
        self.assertTrue(p.wait_for(lambda: p.button("ReturnButton"), 20), "the dance set panel did not open")
        p.settle(30)
        p.d.back()
        self.assertTrue(p.wait_for(lambda: not p.button("ReturnButton") and p.button("DanceSetButton"), 10),
                        "the back gesture did not close the panel")
        # The page is still the game's: the back gesture did not leave it.
        self.assertEqual(p.hook("scene"), "metropolis")

    def test_touch_a_forced_update_opens_the_site_again(self):
        self.server.cli("version", "set", "9.9.9-release.1+999999", "--force")
        try:
            p = self.phone()
            p.open(self.server.url)
            self.assertTrue(p.wait_for(lambda: p.button("Confirm"), 40), "no update notice")
            p.js("window.beforeTheUpdate = true;")
            p.press("Confirm")
            # The page is loaded again (the server would hand out the new build), and asks again.
            self.assertTrue(p.wait_for(lambda: p.js("return window.beforeTheUpdate === undefined"), 20), "no reload")
            self.assertTrue(p.wait_for(lambda: p.button("Confirm"), 40), "no update notice after the reload")
        finally:
            self.server.cli("version", "set", "1.0.0-release.1+1", "--force")

    def test_landscape_and_a_turned_phone(self):
        p = self.phone(metrics={"width": 844, "height": 390, "pixelRatio": 3.0})
        p.open(self.server.url + "?lang=ko")
        self.assertTrue(p.wait_for_board())
        p.settle(60)
        p.screenshot("board-landscape-ko")
        size = p.js("const c = document.getElementById('canvas'); return [c.width, c.height, c.clientWidth, c.clientHeight];")
        self.assertEqual(size[2:], [844, 390])
        self.assertEqual(size[:2], [1688, 780], "the drawing follows the layout at the capped pixel ratio")
        # Turned back to portrait: the canvas and the layout follow.
        p.d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                            {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
        self.assertTrue(p.wait_for(lambda: p.js("return document.getElementById('canvas').height") == 1688, 10))
        p.settle(30)
        p.screenshot("board-turned-portrait-ko")
        self.assertTrue(self.swipe_until_a_move(p), "no swipe moved the board after turning")

    def test_without_the_server_the_start_up_says_so(self):
        p = self.phone()
        p.open(self.server.url + "?server=" + self.dead)
        # The start-up goes on asking, shows its notice, and the page keeps drawing.
        said = p.wait_for(lambda: "Network" in (p.hook("texts") or "") or "네트워크" in (p.hook("texts") or ""), 60)
        self.assertTrue(said, "no notice: " + (p.hook("texts") or ""))
        frames = p.frames()
        p.settle(30)
        self.assertGreater(p.frames(), frames)
        self.assertNotEqual(p.hook("scene"), "metropolis")
        p.screenshot("startup-no-server-en")
        # Failed requests are the browser's own console errors; they are the point of this test.
        # The notice itself is logged as an error by the start-up, as on the desktop.
        p.logs = [e for e in p.d.get_log("browser")
                  if self.dead not in e["message"] and "start-up notice: Popup_Splash_InternetFail" not in e["message"]]

    def test_problems_are_said_in_the_players_language(self):
        cases = [
            ("no-webgl", "HTMLCanvasElement.prototype.getContext = function () { return null; };",
             "WebGL 2", "WebGL 2"),
            ("no-wasm", "delete window.WebAssembly;", "WebAssembly", "WebAssembly"),
        ]
        for name, script, english, korean in cases:
            for lang, word, expect in (("en", english, "cannot"), ("ko", korean, "없")):
                with self.subTest(case=name, lang=lang):
                    p = self.phone(before_page=script)
                    p.open(f"{self.server.url}?lang={lang}")
                    text = p.wait_for(lambda: p.js("const e = document.getElementById('problem'); return e.hidden ? '' : e.textContent"), 10)
                    self.assertTrue(text and word in text and expect in text, text)
                    p.screenshot(f"problem-{name}-{lang}")
        # A second tab of the same browser: the first keeps the game, the second says so.
        p = self.phone()
        p.open(self.server.url)
        self.assertTrue(p.wait_for_board())
        p.js("window.open(arguments[0], '_blank')", self.server.url + "?lang=ko")
        p.d.switch_to.window(p.d.window_handles[-1])
        text = p.wait_for(lambda: p.js("const e = document.getElementById('problem'); return e.hidden ? '' : e.textContent"), 15)
        self.assertIn("이미 열려", text or "")
        p.screenshot("problem-second-tab-ko")
        p.d.switch_to.window(p.d.window_handles[0])
        self.assertEqual(p.hook("scene"), "metropolis")

    def test_storage_a_damaged_record_is_set_aside_as_on_the_desktop(self):
        p = self.phone()
        p.open(self.server.url)
        self.assertTrue(p.wait_for_board())
        p.settle(30)
        # The stored preferences damaged in the browser's storage, as a crash or a bad disk would.
        p.js("Module.FS.writeFile('/data/prefs.txt', 'dancetiles-prefs 1\\n\\u0000garbage\\n'); Module.dtPersist();")
        p.settle(30)
        p.d.refresh()
        self.assertTrue(p.wait_for_board(), "the game did not start on a damaged record")
        kept = p.js("return Module.FS.readdir('/data').filter(n => n.startsWith('prefs.txt.damaged-'))")
        self.assertEqual(len(kept), 1, "the damaged file was not kept aside")
        # Setting the damaged file aside is reported as an error, as on the desktop.
        p.logs = [e for e in p.d.get_log("browser") if "damaged" not in e["message"]]

    def test_storage_refused_the_game_plays_and_says_so(self):
        refuse = ("Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('refused', 'SecurityError'); } });")
        p = self.phone(before_page=refuse)
        p.open(self.server.url)
        self.assertTrue(p.wait_for_board(), "the game did not start without storage")
        note = p.js("return [...document.querySelectorAll('[role=status]')].map(e => e.textContent).join(' ')")
        self.assertIn("private mode", note)
        # The refusal shows as a warning; only errors fail.

    def test_the_site_is_served_as_the_page_needs(self):
        status, headers, body = self.server.get("/")
        self.assertEqual(status, 200)
        self.assertEqual(headers["cross-origin-opener-policy"], "same-origin")
        self.assertEqual(headers["cross-origin-embedder-policy"], "require-corp")
        self.assertIn("script-src 'self' 'wasm-unsafe-eval'", headers["content-security-policy"])
        self.assertEqual(headers["cache-control"], "no-cache")
        page = body.decode()
        wasm = re.search(r"dancetiles\.[0-9a-f]{12}\.wasm", page).group(0)
        status, headers, body = self.server.get("/" + wasm, {"Accept-Encoding": "gzip, br"})
        self.assertEqual((status, headers["content-type"], headers["content-encoding"]), (200, "application/wasm", "br"))
        self.assertIn("immutable", headers["cache-control"])
        status, headers, body = self.server.get("/manifest.webmanifest")
        manifest = json.loads(body)
        self.assertEqual((manifest["display"], manifest["orientation"]), ("fullscreen", "portrait"))
        for icon in manifest["icons"]:
            self.assertEqual(self.server.get("/" + icon["src"])[0], 200)
        self.assertEqual(self.server.get("/../../etc/passwd")[0], 404)
        self.assertEqual(self.server.get("/index.html", method="DELETE")[0], 405)
        # The API still answers beside the site.
        self.assertEqual(self.server.get("/healthz")[2], b"ok")


if __name__ == "__main__":
    if not os.path.exists(os.path.join(SITE, "index.html")):
        # ./scripts/test requires the site; a build without the browser's toolchain skips these.
        print(f"no site in {SITE}: build it with ./scripts/web")
        sys.exit(1 if os.environ.get("DT_WEB_REQUIRED") else 77)
    unittest.main()
