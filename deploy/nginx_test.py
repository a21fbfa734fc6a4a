#!/usr/bin/python3
"""deploy/dancetiles-nginx.conf in a real nginx: a request that reached an instance which died
before answering is sent on to another instance only when doing it twice is harmless, and the
client address the server trusts is the one nginx saw, not one the client wrote."""

import http.client
import json
import os
import re
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BINARY = os.environ.get("DT_SERVER_BINARY", "dancetiles-server")
NGINX = shutil.which("nginx") or "/usr/sbin/nginx"


class DyingInstance(threading.Thread):
    """An instance that reads each request whole and dies before answering, as one killed in
    the middle of a request does. Remembers what it was sent."""

    def __init__(self):
        super().__init__(daemon=True)
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(64)
        self.port = self.sock.getsockname()[1]
        self.seen = []
        self.lock = threading.Lock()

    def run(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            threading.Thread(target=self.swallow, args=(conn,), daemon=True).start()

    def swallow(self, conn):
        data = b""
        conn.settimeout(5)
        try:
            while b"\r\n\r\n" not in data:
                chunk = conn.recv(65536)
                if not chunk:
                    return
                data += chunk
            head, _, body = data.partition(b"\r\n\r\n")
            m = re.search(rb"content-length: *(\d+)", head, re.I)
            while m and len(body) < int(m.group(1)):
                body += conn.recv(65536)
            with self.lock:
                self.seen.append(head.split(b"\r\n")[0].decode())
        except OSError:
            pass
        finally:
            conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
            conn.close()  # a reset, no answer

    def stop(self):
        self.sock.close()


@unittest.skipUnless(os.path.exists(NGINX), "nginx is not installed (scripts/deps.sh installs it)")
class NginxInFront(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="dt-nginx-")
        os.chmod(cls.tmp, 0o755)
        db = "sqlite:" + os.path.join(cls.tmp, "db.sqlite")
        cls.server = subprocess.Popen([BINARY, "serve", "--listen", "127.0.0.1:0", "--db", db, "--trust-proxy",
                                       "--device-limit", "4"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                      text=True)
        cls.server_port = int(re.search(r":(\d+)\s*$", cls.server.stdout.readline()).group(1))
        subprocess.run([BINARY, "coupon", "create", "--code", "ONCE", "--celeb", "5", "--db", db], check=True,
                       capture_output=True)
        cls.dying = DyingInstance()
        cls.dying.start()
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            cls.port = s.getsockname()[1]
        # The shipped configuration, with the dying instance never taken out of the rotation so
        # that every kind of request meets it.
        with open(os.path.join(ROOT, "deploy", "dancetiles-nginx.conf")) as f:
            conf = f.read()
        conf = conf.replace("@UPSTREAM_SERVERS@", f"server 127.0.0.1:{cls.server_port};\n"
                                                  f"    server 127.0.0.1:{cls.dying.port} max_fails=0;")
        conf = conf.replace("@LISTEN@", f"127.0.0.1:{cls.port}")
        # A small site in place of the browser build: its page and one hashed file with its gzip copy.
        cls.site = os.path.join(cls.tmp, "site")
        os.makedirs(os.path.join(cls.site, "Music"))
        with open(os.path.join(cls.site, "index.html"), "w") as f:
            f.write("<!doctype html><title>Dance Tiles</title>")
        with open(os.path.join(cls.site, "dancetiles.0123456789ab.wasm"), "wb") as f:
            f.write(b"\0asm" + bytes(4096))
        subprocess.run(["gzip", "-k", "-9", os.path.join(cls.site, "dancetiles.0123456789ab.wasm")], check=True)
        conf = conf.replace("@WEB_ROOT@", cls.site)
        with open(os.path.join(cls.tmp, "dancetiles.conf"), "w") as f:
            f.write(conf)
        with open(os.path.join(cls.tmp, "nginx.conf"), "w") as f:
            f.write(f"""daemon off;
worker_processes 1;
pid {cls.tmp}/nginx.pid;
error_log {cls.tmp}/error.log warn;
events {{ worker_connections 256; }}
http {{
    access_log off;
    client_body_temp_path {cls.tmp}/body;
    proxy_temp_path {cls.tmp}/proxy;
    fastcgi_temp_path {cls.tmp}/fastcgi;
    uwsgi_temp_path {cls.tmp}/uwsgi;
    scgi_temp_path {cls.tmp}/scgi;
    include {cls.tmp}/dancetiles.conf;
}}
""")
        cls.nginx = subprocess.Popen([NGINX, "-p", cls.tmp, "-c", os.path.join(cls.tmp, "nginx.conf")],
                                     stderr=subprocess.DEVNULL)
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", cls.port), timeout=1).close()
                break
            except OSError:
                time.sleep(0.05)

    @classmethod
    def tearDownClass(cls):
        cls.nginx.terminate()
        cls.nginx.wait(timeout=30)
        cls.server.terminate()
        cls.server.wait(timeout=30)
        cls.server.stdout.close()
        cls.dying.stop()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def request(self, method, path, body=None, headers=None):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=20)
        c.request(method, path, body=body, headers=headers or {})
        r = c.getresponse()
        data = r.read().decode()
        c.close()
        return r.status, data

    def test_the_site_is_served_beside_the_api(self):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=20)
        c.request("GET", "/")
        r = c.getresponse()
        page = r.read().decode()
        self.assertEqual(r.status, 200)
        self.assertIn("Dance Tiles", page)
        self.assertEqual(r.getheader("Cross-Origin-Opener-Policy"), "same-origin")
        self.assertEqual(r.getheader("Cross-Origin-Embedder-Policy"), "require-corp")
        self.assertIn("'wasm-unsafe-eval'", r.getheader("Content-Security-Policy"))
        self.assertEqual(r.getheader("Cache-Control"), "no-cache")
        c.request("GET", "/dancetiles.0123456789ab.wasm", headers={"Accept-Encoding": "gzip"})
        r = c.getresponse()
        r.read()
        self.assertEqual((r.status, r.getheader("Content-Type"), r.getheader("Content-Encoding")),
                         (200, "application/wasm", "gzip"))
        self.assertIn("immutable", r.getheader("Cache-Control"))
        self.assertEqual(r.getheader("Cross-Origin-Embedder-Policy"), "require-corp")
        c.close()
        # Whatever is not a file of the site reaches the instances.
        status, text = self.request("GET", "/healthz")
        self.assertEqual((status, text), (200, "ok"))
        self.assertEqual(self.request("GET", "/../../etc/passwd")[0], 400)

    def seen_by_dying(self, fragment):
        with self.dying.lock:
            return sum(1 for line in self.dying.seen if fragment in line)

    def test_only_idempotent_requests_are_sent_again(self):
        status, text = self.request("POST", "/auth/device", json.dumps({"deviceName": "Phone"}),
                                    {"Content-Type": "application/json"})
        # The first POST may itself meet the dying instance; then it was refused and tells so.
        while status != 200:
            status, text = self.request("POST", "/auth/device", json.dumps({"deviceName": "Phone"}),
                                        {"Content-Type": "application/json"})
        cred = json.loads(text)
        auth = {"Authorization": f"Bearer {cred['account']}:{cred['secret']}", "Content-Type": "application/json"}
        code = None
        while code is None:
            status, text = self.request("GET", "/generateUniqueCode", headers=auth)
            code = text if status == 200 else None
        record = json.dumps({"dancePoint": 10, "crc": 1})
        q = urllib.parse.urlencode({"couponCode": "ONCE", "userCode": code})

        # Round robin sends every second request to the dying instance: each kind four times is
        # enough for both instances to see it.
        cases = [
            # (what, method, path, body, sent again on the other instance)
            ("a tree read", "GET", f"/db/PlayData/{code}", None, True),
            ("a record save", "PUT", f"/db/PlayData/{code}", record, True),
            ("a tree removal", "DELETE", f"/db/Sessions/s-{code}", None, True),
            ("the clock", "GET", "/date", None, True),
            ("a leaderboard post", "POST", "/leaderboard/TotalDancePoint", json.dumps({"value": 5}), False),
            ("a tree update", "PATCH", f"/db/Users/{code}", json.dumps({"Dummy": "x"}), False),
            ("a coupon issue", "GET", f"/issueCoupon?{q}", None, False),
            ("a new user code", "GET", "/generateUniqueCode", None, False),
        ]
        for what, method, path, body, retried in cases:
            with self.subTest(what):
                before = self.seen_by_dying(f"{method} {path.split('?')[0]}")
                statuses = [self.request(method, path, body, auth)[0] for _ in range(4)]
                met = self.seen_by_dying(f"{method} {path.split('?')[0]}") - before
                self.assertGreater(met, 0, "the dying instance never got one; the test proves nothing")
                if retried:
                    self.assertEqual(statuses, [200] * 4)
                else:
                    # Each one that met the dying instance was answered 502 and not sent again.
                    self.assertEqual(statuses.count(502), met, statuses)
                    self.assertEqual(statuses.count(200), 4 - met, statuses)

        # A confirmation is never carried out twice: it was confirmed by the living instance at
        # most once, and every attempt that met the dying one came back as a failure.
        answers = []
        for _ in range(4):
            status, text = self.request("GET", f"/confirmCoupon?{q}", headers=auth)
            answers.append(json.loads(text)["code"] if status == 200 else status)
        self.assertGreater(self.seen_by_dying("GET /confirmCoupon"), 0)
        self.assertLessEqual(answers.count("COUPON_CONFIRMED"), 1, answers)
        self.assertEqual(answers.count(502), self.seen_by_dying("GET /confirmCoupon"), answers)

    def test_the_trusted_client_address_is_the_one_nginx_saw(self):
        # The server allows 4 new accounts per client address and hour. A client that writes its
        # own X-Forwarded-For gets no new address from it: nginx appends the real one, and the
        # server takes only the last entry.
        statuses = []
        for i in range(12):
            status, _ = self.request("POST", "/auth/device", json.dumps({"deviceName": "Phone"}),
                                     {"Content-Type": "application/json", "X-Forwarded-For": f"203.0.113.{i}"})
            if status != 502:
                statuses.append(status)
        self.assertIn(429, statuses)
        self.assertLessEqual(statuses.count(200), 4)


if __name__ == "__main__":
    unittest.main()
