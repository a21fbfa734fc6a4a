#!/usr/bin/python3
"""The operators' console on the real program: used in Debian's Chromium, headless, as an
operator uses it, and attacked over plain HTTP as an outsider would."""

import http.client
import json
import os
import re
import shutil
import sqlite3
import ssl
import signal
import subprocess
import tempfile
import time
import unittest
import urllib.parse


def _die_with_parent():
    """In the child before it runs: the kernel ends it when the test process ends, however that ends."""
    import ctypes
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG

BINARY = os.environ.get("DT_SERVER_BINARY", "dancetiles-server")
SHOTS = os.environ.get("DT_CONSOLE_SCREENSHOTS")  # a folder: the pages are saved there as PNGs


class ServerRun:
    """dancetiles-server serve with the console, on a fresh SQLite file, and its two operators."""

    def __init__(self, tls=False):
        self.tmp = tempfile.mkdtemp(prefix="dt-console-")
        self.db = "sqlite:" + os.path.join(self.tmp, "db.sqlite")
        self.tokens = {name: self.create_operator(name) for name in ("alice", "bob")}
        args = [BINARY, "serve", "--listen", "127.0.0.1:0", "--console", "127.0.0.1:0", "--db", self.db]
        if tls:
            cert, key = os.path.join(self.tmp, "cert.pem"), os.path.join(self.tmp, "key.pem")
            subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                            "-days", "1", "-keyout", key, "-out", cert], check=True, capture_output=True)
            args += ["--tls-cert", cert, "--tls-key", key]
        self.log = open(os.path.join(self.tmp, "server.log"), "w+")
        self.proc = subprocess.Popen(args, preexec_fn=_die_with_parent, stdout=subprocess.PIPE, stderr=self.log, text=True)
        game = re.search(r"listening on [\d.]+:(\d+)", self.proc.stdout.readline())
        console = re.search(r"console on (https?)://[\d.]+:(\d+)/", self.proc.stdout.readline())
        assert game and console, "the server did not start"
        self.game_port, self.scheme, self.port = int(game.group(1)), console.group(1), int(console.group(2))
        self.url = f"{self.scheme}://127.0.0.1:{self.port}/"

    def create_operator(self, name):
        out = subprocess.run([BINARY, "operator", "create", name, "--db", self.db], check=True, capture_output=True,
                             text=True).stdout
        return re.search(r"^([0-9a-f]{64})$", out, re.M).group(1)

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=30)
        self.proc.stdout.close()
        self.log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def log_text(self):
        self.log.flush()
        with open(self.log.name) as f:
            return f.read()

    def connection(self, port=None):
        if self.scheme == "https":
            return http.client.HTTPSConnection("127.0.0.1", port or self.port, timeout=10,
                                               context=ssl._create_unverified_context())
        return http.client.HTTPConnection("127.0.0.1", port or self.port, timeout=10)

    def request(self, method, path, body=None, headers=None, port=None):
        c = self.connection(port)
        c.request(method, path, body=body, headers=headers or {})
        r = c.getresponse()
        data = r.read().decode()
        c.close()
        return r.status, dict(r.getheaders()), data

    # The game's side: a player who redeems a coupon.
    def game(self, method, path, auth=None, body=None):
        headers = {"Authorization": auth} if auth else {}
        if body is not None:
            headers["Content-Type"] = "application/json"
        status, _, data = self.request(method, path, body, headers, port=self.game_port)
        assert status == 200, (path, status, data)
        return data

    def new_player(self):
        cred = json.loads(self.game("POST", "/auth/device", body=json.dumps({"deviceName": "Phone"})))
        auth = f"Bearer {cred['account']}:{cred['secret']}"
        code = self.game("GET", "/generateUniqueCode", auth)
        return auth, code

    def redeem(self, auth, user_code, coupon):
        q = urllib.parse.urlencode({"couponCode": coupon, "userCode": user_code})
        issued = json.loads(self.game("GET", "/issueCoupon?" + q, auth))["code"]
        confirmed = json.loads(self.game("GET", "/confirmCoupon?" + q, auth))["code"]
        return issued, confirmed

    # The console's side over plain HTTP: a session as the page would open it.
    def sign_in(self, token):
        status, headers, page = self.request("GET", "/")
        presign = re.search(r'name="dt-presign" content="([0-9a-f]+)"', page).group(1)
        cookie = headers["Set-Cookie"].split(";")[0]
        status, headers, data = self.request("POST", "/api/signin", json.dumps({"token": token}),
                                             {"Content-Type": "application/json", "X-CSRF-Token": presign,
                                              "Cookie": cookie})
        return status, headers, (json.loads(data) if status == 200 else data)


def chromium():
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    opts = webdriver.ChromeOptions()
    opts.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--window-size=1280,900"):
        opts.add_argument(flag)
    profile = tempfile.mkdtemp(prefix="dt-chromium-")
    opts.add_argument("--user-data-dir=" + profile)
    # Downloads (the batch CSV) land in the profile, where a test opens them as a spreadsheet would.
    os.makedirs(os.path.join(profile, "downloads"))
    opts.add_experimental_option("prefs", {"download.default_directory": os.path.join(profile, "downloads"),
                                           "download.prompt_for_download": False})
    if os.geteuid() == 0:
        opts.add_argument("--no-sandbox")  # Chromium's sandbox cannot run as root
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)
    return driver, profile


@unittest.skipUnless(os.path.exists("/usr/bin/chromium") and os.path.exists("/usr/bin/chromedriver"),
                     "Chromium and its driver are not installed (scripts/deps.sh installs them)")
class ConsoleInTheBrowser(unittest.TestCase):
    def setUp(self):
        from selenium.webdriver.support.ui import WebDriverWait
        self.server = ServerRun()
        self.driver, self.profile = chromium()
        self.wait = WebDriverWait(self.driver, 15)

    def tearDown(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)
        self.server.stop()

    def find(self, css):
        from selenium.webdriver.common.by import By
        return self.driver.find_element(By.CSS_SELECTOR, css)

    def visible(self, css):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support import expected_conditions as EC
        return self.wait.until(EC.visibility_of_element_located((By.CSS_SELECTOR, css)))

    def wait_text(self, css, text):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support import expected_conditions as EC
        self.wait.until(EC.text_to_be_present_in_element((By.CSS_SELECTOR, css), text))
        return self.find(css).text

    def shot(self, name):
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            self.driver.save_screenshot(os.path.join(SHOTS, name + ".png"))

    def type_into(self, css, text):
        e = self.find(css)
        e.clear()
        e.send_keys(text)

    def test_an_operator_signs_in_creates_a_coupon_sees_it_used_and_looks_up_the_player(self):
        d = self.driver
        d.get(self.server.url)
        self.visible("#signin-view")
        self.shot("signin")

        # A wrong token is refused, and nothing of the console shows.
        self.type_into("#token", "0" * 64)
        self.find("#signin-form button").click()
        self.wait_text("#signin-error", "not an operator token")
        self.assertFalse(self.find("#app").is_displayed())
        self.shot("signin-refused")

        self.type_into("#token", self.server.tokens["alice"])
        self.find("#signin-form button").click()
        self.wait_text("#operator-name", "Signed in as alice")
        self.wait_text("#ov-db", "Reachable")
        self.wait_text("#ov-version", "1.0.0-release.4+20")
        self.shot("health")

        # A forced update published from the page is what the game's version gate reads.
        self.find('#tabs button[data-tab="version"]').click()
        self.visible("#version-form")
        self.type_into("#v-version", "1.0.0-release.4+")  # the game could not read this
        self.find("#version-form button").click()
        self.wait_text("#notice", "the game cannot read")
        self.type_into("#v-version", "1.0.1-release.5+21")
        self.find("#v-force").click()
        self.find("#version-form button").click()
        self.wait.until(lambda drv: drv.switch_to.alert).accept()  # "every older build will have to update"
        self.wait_text("#notice", "Version 1.0.1-release.5+21 is published.")
        self.wait_text("#v-current", "1.0.1-release.5+21 (forced)")
        self.assertEqual(self.server.game("GET", "/latestVersion"), "1.0.1-release.5+21 /-/ true")
        self.shot("version")

        # A coupon made in the console...
        self.find('#tabs button[data-tab="coupons"]').click()
        self.visible("#coupon-form")
        self.type_into("#c-code", "SPRING27")
        self.type_into("#c-celeb", "5")
        self.type_into("#c-ban", "2")
        self.type_into("#c-max", "3")
        self.find("#coupon-form button").click()
        self.wait_text("#notice", "Coupon SPRING27 is created.")
        row = self.wait_text("#coupon-table tbody", "SPRING27")
        self.assertIn("5 Celeb, 2 Ban", row)

        # A batch of single-use codes: counted in the batches table, offered as a CSV.
        self.type_into("#b-prefix", "GIFT")
        self.type_into("#b-count", "3")
        self.type_into("#b-change", "1")
        self.find("#batch-form button").click()
        self.wait_text("#notice", "3 single-use codes are created.")
        self.assertEqual(self.find("#b-result a").get_attribute("download"), "GIFT.csv")
        batch = self.wait_text("#batch-table tbody", "GIFT")
        self.assertIn("1 Change", batch)
        rows = self.csv_rows()
        self.assertEqual(rows[0], ["code"])
        self.assertEqual(len(rows), 4)
        self.assertTrue(all(len(r) == 1 and r[0].startswith("GIFT") and len(r[0]) == 14 for r in rows[1:]), rows)

        # A prefix a spreadsheet would run as a formula, with a quote and a comma in it, stays text.
        for prefix in ('=1+1,"', "@SUM(1),", "+1,", "-1,"):
            self.type_into("#b-prefix", prefix)
            self.type_into("#b-count", "2")
            self.find("#batch-form button").click()
            self.wait.until(lambda _: self.download_name() == prefix + ".csv")
            rows = self.csv_rows()
            self.assertEqual(len(rows), 3, rows)
            for cells in rows[1:]:
                self.assertEqual(len(cells), 1, cells)
                self.assertTrue(cells[0].startswith("'" + prefix), cells)

        # ...works in the game, and its use shows when the operator looks again.
        auth, user_code = self.server.new_player()
        # A string value with a right-to-left override: shown escaped, so the line reads as stored.
        record = {"celebrity": 25, "dancePoint": 120, "day": 3, "crc": 4660, "note": "coins \u202e00001"}
        self.server.game("PUT", f"/db/PlayData/{user_code}", auth, json.dumps(record))
        self.server.game("POST", "/leaderboard/TotalDancePoint", auth, json.dumps({"value": 120}))
        self.assertEqual(self.server.redeem(auth, user_code, "SPRING27"), ("COUPON_VALID", "COUPON_CONFIRMED"))
        self.find('#tabs button[data-tab="overview"]').click()
        self.find('#tabs button[data-tab="coupons"]').click()
        self.wait.until(lambda _: self.coupon_cells("SPRING27")[3] == "1")
        cells = self.coupon_cells("SPRING27")
        self.assertEqual((cells[3], cells[4], cells[5]), ("1", "0", "3"))  # confirmed, reserved, limit
        self.shot("coupons")

        # Support looks the player up: the record, read-only, and what the coupon granted.
        self.find('#tabs button[data-tab="player"]').click()
        self.type_into("#p-code", user_code)
        self.find("#player-form button").click()
        self.visible("#player-result")
        coupons = self.wait_text("#p-coupons tbody", "SPRING27")
        self.assertIn("confirmed", coupons)
        self.assertIn("5 Celeb, 2 Ban", coupons)
        self.assertEqual(json.loads(self.find("#p-record").text), record)
        self.assertNotIn("\u202e", self.find("#p-record").text)
        self.assertIn("\\u202e", self.find("#p-record").text)
        self.assertEqual(self.find("#p-record").tag_name, "pre")  # shown, not editable
        self.shot("player")

        # An unknown code says so.
        self.type_into("#p-code", "NOSUCHCODE")
        self.find("#player-form button").click()
        self.wait_text("#notice", "no player has the user code NOSUCHCODE")

        self.find('#tabs button[data-tab="boards"]').click()
        self.visible("#board-table")
        self.wait_text("#board-table tbody", "Nobody is on this board yet")  # no game's dance points posted
        from selenium.webdriver.support.ui import Select
        Select(self.find("#lb-category")).select_by_value("TotalDancePoint")
        self.find("#board-form button").click()
        self.wait_text("#board-table tbody", "Player " + user_code[:4])
        self.assertIn("120", self.find("#board-table tbody").text)
        self.shot("leaderboards")

        log = self.server.log_text()
        for line in ("console: refused a sign-in with a wrong token", "console: operator alice signed in",
                     "console: operator alice published version 1.0.1-release.5+21 (forced update)",
                     "console: operator alice created coupon SPRING27",
                     "console: operator alice created a batch of 3 single-use coupons with prefix GIFT", f"console: operator alice looked up player {user_code}"):
            self.assertIn(line, log)
        self.assertNotIn(self.server.tokens["alice"], log)

    def download_name(self):
        from selenium.common.exceptions import NoSuchElementException, StaleElementReferenceException
        try:
            return self.find("#b-result a").get_attribute("download")
        except (NoSuchElementException, StaleElementReferenceException):
            return None  # the link is being replaced by the next batch's

    def csv_text(self):
        """Downloads the batch's CSV through the page's link and reads the file the browser saved."""
        folder = os.path.join(self.profile, "downloads")
        before = set(os.listdir(folder))
        self.find("#b-result a").click()
        def saved(_):
            # Chromium writes a download to a hidden temporary name (and to .crdownload) and renames
            # it when done: only a visible, finished file is the download.
            fresh = []
            for f in set(os.listdir(folder)) - before:
                if f.startswith(".") or f.endswith(".crdownload"):
                    continue
                try:
                    if os.path.getsize(os.path.join(folder, f)) > 0:
                        fresh.append(f)
                except FileNotFoundError:
                    pass  # renamed away since the listing
            return fresh[0] if fresh else None
        name = self.wait.until(saved)
        with open(os.path.join(folder, name), newline="") as f:
            return f.read()

    def csv_rows(self):
        import csv
        import io
        return list(csv.reader(io.StringIO(self.csv_text(), newline="")))

    def coupon_cells(self, code):
        from selenium.common.exceptions import StaleElementReferenceException
        from selenium.webdriver.common.by import By
        # The table is drawn again when a refresh lands; rows read half-way are read afresh.
        for _ in range(5):
            try:
                for tr in self.driver.find_elements(By.CSS_SELECTOR, "#coupon-table tbody tr"):
                    cells = [td.text for td in tr.find_elements(By.TAG_NAME, "td")]
                    if cells and cells[0] == code:
                        return cells
                return [""] * 7
            except StaleElementReferenceException:
                continue
        return [""] * 7

    def test_a_session_survives_a_reload_and_ends_with_sign_out(self):
        d = self.driver
        d.get(self.server.url)
        self.type_into("#token", self.server.tokens["bob"])
        self.find("#signin-form button").click()
        self.wait_text("#operator-name", "Signed in as bob")
        d.refresh()
        self.wait_text("#operator-name", "Signed in as bob")
        self.find("#signout").click()
        self.wait_text("#signin-error", "You are signed out.")
        d.refresh()
        self.visible("#signin-view")
        self.assertFalse(self.find("#app").is_displayed())


class ConsoleRefusesOutsiders(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = ServerRun()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def published(self):
        return self.server.game("GET", "/latestVersion")

    def test_no_session_no_token_or_a_forged_one_gets_nothing(self):
        s = self.server
        status, headers, alice = s.sign_in(s.tokens["alice"])
        self.assertEqual(status, 200)
        good = headers["Set-Cookie"].split(";")[0]
        json_type = {"Content-Type": "application/json"}
        body = json.dumps({"version": "9.9.9-release.1+1", "force": True})
        cases = [
            ("no cookie, reading", "GET", "/api/overview", None, {}, 401),
            ("no cookie, reading a player", "GET", "/api/player?code=ABC", None, {}, 401),
            ("no cookie, a change", "POST", "/api/version", body, json_type, 401),
            ("a forged cookie", "GET", "/api/coupons", None, {"Cookie": "dt_console=" + "ab" * 32}, 401),
            ("a cookie that is not hex", "GET", "/api/coupons", None, {"Cookie": "dt_console=' OR 1=1 --"}, 401),
            ("the session without its CSRF token", "POST", "/api/version", body, {**json_type, "Cookie": good}, 403),
            ("the session with a wrong CSRF token", "POST", "/api/version", body,
             {**json_type, "Cookie": good, "X-CSRF-Token": "0" * 64}, 403),
            ("a sign-in without the page's token", "POST", "/api/signin", json.dumps({"token": s.tokens["bob"]}),
             json_type, 403),
            ("a token in place of a cookie", "GET", "/api/overview", None,
             {"Cookie": "dt_console=" + s.tokens["alice"]}, 401),
        ]
        for name, method, path, data, headers, expected in cases:
            with self.subTest(name):
                status, _, answer = s.request(method, path, data, headers)
                self.assertEqual(status, expected, answer)
                self.assertIn("error", json.loads(answer))
        self.assertEqual(self.published(), "1.0.0-release.4+20 /-/ false")
        # The real thing works, so the refusals above were not a broken route.
        status, _, answer = s.request("POST", "/api/version", body,
                                      {**json_type, "Cookie": good, "X-CSRF-Token": alice["csrf"]})
        self.assertEqual(status, 200, answer)
        self.assertEqual(self.published(), "9.9.9-release.1+1 /-/ true")
        self.assertIn("console: operator alice published version 9.9.9-release.1+1 (forced update)", s.log_text())

    def test_another_operators_cookie_does_not_carry_this_operators_token(self):
        s = self.server
        _, a_headers, alice = s.sign_in(s.tokens["alice"])
        _, b_headers, bob = s.sign_in(s.tokens["bob"])
        a_cookie, b_cookie = (h["Set-Cookie"].split(";")[0] for h in (a_headers, b_headers))
        self.assertNotEqual(a_cookie, b_cookie)
        json_type = {"Content-Type": "application/json"}
        create = json.dumps({"code": "STOLEN1", "celeb": 1000})
        status, _, _ = s.request("POST", "/api/coupons/create", create,
                                 {**json_type, "Cookie": b_cookie, "X-CSRF-Token": alice["csrf"]})
        self.assertEqual(status, 403)
        # Each session says whose it is, to its own token only.
        for cookie, token, name in ((a_cookie, alice["csrf"], "alice"), (b_cookie, bob["csrf"], "bob")):
            status, _, answer = s.request("GET", "/api/session", None, {"Cookie": cookie, "X-CSRF-Token": token})
            self.assertEqual((status, json.loads(answer)["operator"]), (200, name))
            self.assertNotIn("csrf", json.loads(answer), "the token is never handed out again")
        status, _, _ = s.request("GET", "/api/session", None, {"Cookie": b_cookie, "X-CSRF-Token": alice["csrf"]})
        self.assertEqual(status, 403)
        # A removed operator's session ends at once.
        subprocess.run([BINARY, "operator", "remove", "bob", "--db", s.db], check=True, capture_output=True)
        status, _, _ = s.request("GET", "/api/session", None, {"Cookie": b_cookie, "X-CSRF-Token": bob["csrf"]})
        self.assertEqual(status, 401)
        status, _, answer = s.request("GET", "/api/coupons", None, {"Cookie": a_cookie, "X-CSRF-Token": alice["csrf"]})
        self.assertEqual(status, 200)
        self.assertNotIn("STOLEN1", answer)

    def test_a_cross_site_form_changes_nothing(self):
        s = self.server
        _, headers, alice = s.sign_in(s.tokens["alice"])
        cookie = headers["Set-Cookie"].split(";")[0]
        # What a form on another site can send with the operator's cookie (a browser that
        # ignores SameSite would attach it), down to a copy of the CSRF token it cannot know.
        cases = [
            ("an ordinary form", "application/x-www-form-urlencoded", "code=EVIL1&celeb=1000", {}),
            ("a multipart form", "multipart/form-data; boundary=x",
             '--x\r\nContent-Disposition: form-data; name="code"\r\n\r\nEVIL1\r\n--x--\r\n', {}),
            ("a text/plain form shaped like JSON", "text/plain", '{"code": "EVIL1", "celeb": 1000}', {}),
            ("JSON with the right token but another site's Origin", "application/json",
             '{"code": "EVIL1", "celeb": 1000}', {"X-CSRF-Token": alice["csrf"], "Origin": "http://evil.example"}),
        ]
        for name, ctype, body, extra in cases:
            with self.subTest(name):
                status, _, answer = s.request("POST", "/api/coupons/create", body,
                                              {"Content-Type": ctype, "Cookie": cookie, **extra})
                self.assertEqual(status, 403, answer)
        status, _, answer = s.request("GET", "/api/coupons", None, {"Cookie": cookie, "X-CSRF-Token": alice["csrf"]})
        self.assertEqual(status, 200)
        self.assertNotIn("EVIL1", answer)
        self.assertNotIn("EVIL1", s.log_text())

    def test_cookies_are_http_only_and_strict_and_the_page_loads_nothing_foreign(self):
        status, headers, _ = self.server.sign_in(self.server.tokens["alice"])
        self.assertEqual(status, 200)
        attributes = [a.strip() for a in headers["Set-Cookie"].split(";")]
        self.assertIn("HttpOnly", attributes)
        self.assertIn("SameSite=Strict", attributes)
        self.assertNotIn("Secure", attributes)  # plain HTTP on loopback: a Secure cookie would never come back
        status, headers, page = self.server.request("GET", "/")
        self.assertIn("frame-ancestors 'none'", headers["Content-Security-Policy"])
        self.assertEqual(re.findall(r'(?:src|href)="(?!/)', page), [])

    def test_tokens_and_sessions_are_stored_only_hashed(self):
        s = self.server
        _, headers, _ = s.sign_in(s.tokens["alice"])
        session = headers["Set-Cookie"].split(";")[0].split("=", 1)[1]
        db = sqlite3.connect(s.db[len("sqlite:"):])
        dump = "\n".join(db.iterdump())
        db.close()
        for secret in (s.tokens["alice"], s.tokens["bob"], session):
            self.assertNotIn(secret, dump)


class ConsoleUnderASecondProbe(unittest.TestCase):
    """What a page or service on another port of the host can do with what it receives there."""

    @classmethod
    def setUpClass(cls):
        cls.server = ServerRun()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def signed_in(self, name="alice"):
        status, headers, session = self.server.sign_in(self.server.tokens[name])
        self.assertEqual(status, 200, session)
        return headers["Set-Cookie"].split(";")[0], session["csrf"]

    def test_the_cookie_alone_opens_no_call_and_hands_out_no_token(self):
        s = self.server
        auth, user_code = s.new_player()
        cookie, _ = self.signed_in()
        json_type = {"Content-Type": "application/json"}
        calls = [("GET", "/api/session", None), ("GET", "/api/overview", None), ("GET", "/api/coupons", None),
                 ("GET", "/api/leaderboard?category=TotalDancePoint", None),
                 ("GET", "/api/player?code=" + user_code, None),
                 ("POST", "/api/coupons/create", json.dumps({"code": "STOLEN2", "celeb": 999999})),
                 ("POST", "/api/coupons/batch", json.dumps({"prefix": "X", "count": 5})),
                 ("POST", "/api/coupons/disable", json.dumps({"code": "SPRING27"})),
                 ("POST", "/api/version", json.dumps({"version": "9.9.9-release.1+1", "force": True})),
                 ("POST", "/api/signout", None)]
        for method, path, body in calls:
            with self.subTest(f"{method} {path}"):
                headers = {"Cookie": cookie, **(json_type if method == "POST" else {})}
                status, _, answer = s.request(method, path, body, headers)
                self.assertIn(status, (401, 403), answer)
                self.assertNotIn("csrf", answer)
        log = s.log_text()
        self.assertNotIn("STOLEN2", log)
        # An image tag on a page of the host loads the player's page with the cookie: no audit line
        # in the operator's name.
        self.assertNotIn("looked up player " + user_code, log)
        # The session itself still works with its token.
        status, _, _ = s.request("GET", "/api/session", None, {"Cookie": cookie, "X-CSRF-Token": self.signed_in()[1]})
        self.assertEqual(status, 403, "another sign-in's token is not this session's")

    def test_a_tossed_cookie_beside_the_real_one_locks_nobody_out(self):
        s = self.server
        status, headers, page = s.request("GET", "/")
        presign = re.search(r'name="dt-presign" content="([0-9a-f]+)"', page).group(1)
        real_presign = headers["Set-Cookie"].split(";")[0]
        # The other page's cookie comes first (a longer path sorts first in the browser).
        tossed = "dt_console_presign=" + "0" * 32 + "; " + real_presign
        status, headers, data = s.request("POST", "/api/signin", json.dumps({"token": s.tokens["alice"]}),
                                          {"Content-Type": "application/json", "X-CSRF-Token": presign, "Cookie": tossed})
        self.assertEqual(status, 200, data)
        real, csrf = headers["Set-Cookie"].split(";")[0], json.loads(data)["csrf"]
        for name, cookie in (("before", "dt_console=" + "0" * 64 + "; " + real), ("after", real + "; dt_console=" + "0" * 64)):
            with self.subTest(name):
                status, _, answer = s.request("GET", "/api/overview", None, {"Cookie": cookie, "X-CSRF-Token": csrf})
                self.assertEqual(status, 200, answer)

    def test_a_foreign_host_name_is_misdirected(self):
        s = self.server
        for host in ("evil.example", f"evil.example:{s.port}", f"127.0.0.2:{s.port}", f"127.0.0.1:{s.port + 1}"):
            for method, path, body in (("GET", "/", None), ("POST", "/api/signin", "{}")):
                with self.subTest(host=host, path=path):
                    status, _, _ = s.request(method, path, body, {"Host": host, "Content-Type": "application/json"})
                    self.assertEqual(status, 421)
        for host in (f"127.0.0.1:{s.port}", f"localhost:{s.port}", f"LOCALHOST:{s.port}"):
            with self.subTest(host=host):
                status, _, _ = s.request("GET", "/", None, {"Host": host})
                self.assertEqual(status, 200)

    def test_stored_texts_are_checked_and_codes_and_versions_refuse_what_the_game_misreads(self):
        s = self.server
        cookie, csrf = self.signed_in()
        headers = {"Content-Type": "application/json", "Cookie": cookie, "X-CSRF-Token": csrf}
        for code in ("GIFT\u202e01", "GIFT\u0085", "\u2066GIFT"):
            with self.subTest(code=code):
                status, _, answer = s.request("POST", "/api/coupons/create", json.dumps({"code": code, "celeb": 1}), headers)
                self.assertEqual(status, 400, answer)
        status, _, answer = s.request("POST", "/api/version", json.dumps({"version": "01.0.0-release.4+20"}), headers)
        self.assertEqual(status, 400, answer)
        self.assertEqual(s.game("GET", "/latestVersion"), "1.0.0-release.4+20 /-/ false")


class ConsoleSignInLimit(unittest.TestCase):
    def test_a_burst_of_wrong_tokens_is_limited_and_logged_once(self):
        server = ServerRun()
        try:
            statuses, retry = [], None
            status, headers, page = server.request("GET", "/")
            presign = re.search(r'name="dt-presign" content="([0-9a-f]+)"', page).group(1)
            cookie = headers["Set-Cookie"].split(";")[0]
            conn = server.connection()
            for _ in range(300):
                conn.request("POST", "/api/signin", body=json.dumps({"token": "0" * 64}),
                             headers={"Content-Type": "application/json", "X-CSRF-Token": presign, "Cookie": cookie})
                r = conn.getresponse()
                r.read()
                statuses.append(r.status)
                retry = r.getheader("Retry-After") or retry
            conn.close()
            self.assertEqual(statuses[:10], [401] * 10)
            self.assertEqual(set(statuses[10:]), {429})
            self.assertTrue(retry and 0 < int(retry) <= 60, retry)
            # Even the right token waits out the minute.
            status, _, _ = server.sign_in(server.tokens["alice"])
            self.assertEqual(status, 429)
            lines = [l for l in server.log_text().splitlines() if "refused a sign-in" in l]
            self.assertEqual(len(lines), 1, lines)
        finally:
            server.stop()


class ConsoleUnderTls(unittest.TestCase):
    def test_cookies_are_secure_under_tls(self):
        server = ServerRun(tls=True)
        try:
            self.assertEqual(server.scheme, "https")
            status, headers, _ = server.sign_in(server.tokens["alice"])
            self.assertEqual(status, 200)
            self.assertIn("Secure", [a.strip() for a in headers["Set-Cookie"].split(";")])
        finally:
            server.stop()


if __name__ == "__main__":
    unittest.main()
