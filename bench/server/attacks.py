#!/usr/bin/env python3
"""Attacks on a running dancetiles-server, as a script with no credential would try them, while
a normal client measures GET /date. Prints one line per attack: what the server answered, how
long a normal request took meanwhile (p50/p99) and the server's resident memory (now and peak).

Usage: attacks.py --port P --pid PID [--seconds N] [--idle 5000] [--slow 200]
The server should run with the default limits; the account attack needs its default quotas.
"""
import argparse
import gzip
import json
import os
import random
import resource
import socket
import statistics
import threading
import time
import urllib.request

ap = argparse.ArgumentParser()
ap.add_argument("--port", type=int, required=True)
ap.add_argument("--pid", type=int, required=True)
ap.add_argument("--seconds", type=float, default=10)
ap.add_argument("--idle", type=int, default=5000)
ap.add_argument("--slow", type=int, default=200)
args = ap.parse_args()
HOST = "127.0.0.1"

soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


def memory():
    fields = {}
    with open("/proc/%d/status" % args.pid) as f:
        for line in f:
            k, _, v = line.partition(":")
            fields[k] = v.strip()
    mib = lambda k: int(fields.get(k, "0 kB").split()[0]) // 1024
    return "RSS %d MiB (peak %d MiB)" % (mib("VmRSS"), mib("VmHWM"))


def connect():
    s = socket.create_connection((HOST, args.port), timeout=30)
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return s


def read_answer(s, limit=65536):
    """The status of the first answer, or None when the connection closed without one."""
    data = b""
    try:
        while b"\r\n" not in data and len(data) < limit:
            chunk = s.recv(4096)
            if not chunk:
                break
            data += chunk
    except (ConnectionResetError, socket.timeout, BrokenPipeError):
        pass
    if data.startswith(b"HTTP/1."):
        return int(data.split(b" ")[1])
    return None


class Measure:
    """A normal player: GET /date in a loop on one kept-alive connection."""

    def __init__(self):
        self.latencies, self.failures, self.stop = [], 0, False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        s = None
        while not self.stop:
            try:
                if s is None:
                    s = connect()
                t0 = time.perf_counter()
                s.sendall(b"GET /date HTTP/1.1\r\nHost: x\r\n\r\n")
                data = b""
                while b"\r\n\r\n" not in data or len(data) < data.index(b"\r\n\r\n") + 4 + 24:
                    chunk = s.recv(4096)
                    if not chunk:
                        raise ConnectionError("closed")
                    data += chunk
                self.latencies.append(time.perf_counter() - t0)
                if not data.startswith(b"HTTP/1.1 200"):
                    self.failures += 1
            except OSError:
                self.failures += 1
                s = None
                time.sleep(0.01)
            time.sleep(0.005)

    def finish(self):
        self.stop = True
        self.thread.join()
        if not self.latencies:
            return "normal GET /date: no answer (%d failures)" % self.failures
        lat = sorted(self.latencies)
        p99 = lat[min(len(lat) - 1, int(len(lat) * 0.99))]
        return "normal GET /date p50 %.2f ms p99 %.2f ms max %.1f ms (%d requests, %d failures)" % (
            statistics.median(lat) * 1000, p99 * 1000, lat[-1] * 1000, len(lat), self.failures)


def report(name, outcome, measure):
    print("%-34s %s; %s; %s" % (name + ":", outcome, measure.finish(), memory()), flush=True)


def attack_gzip():
    m = Measure()
    # 1 GiB of zeros, gzip'ed: a megabyte on the wire.
    body = gzip.compress(b"\0" * (64 << 20), 9) * 16
    s = connect()
    s.sendall(b"POST /auth/device HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
              b"Content-Encoding: gzip\r\nContent-Length: %d\r\n\r\n" % len(body))
    try:
        s.sendall(body)
    except OSError:
        pass
    report("gzip bomb (%d KiB, 1 GiB inside)" % (len(body) // 1024), "status %s" % read_answer(s), m)


def attack_brotli():
    m = Measure()
    body = os.urandom(2388)
    s = connect()
    s.sendall(b"POST /auth/device HTTP/1.1\r\nHost: x\r\nContent-Encoding: br\r\nContent-Length: %d\r\n\r\n"
              % len(body) + body)
    report("brotli body (2388 B)", "status %s" % read_answer(s), m)


def attack_chunked():
    m = Measure()
    s = connect()
    s.sendall(b"PUT /nowhere HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n")
    chunk = b"%x\r\n" % (1 << 20) + b"x" * (1 << 20) + b"\r\n"
    sent = 0
    try:
        while sent < 300 << 20:
            s.sendall(chunk)
            sent += 1 << 20
    except OSError:
        pass
    report("300 MiB chunked body", "status %s after %d MiB sent" % (read_answer(s), sent >> 20), m)


def attack_headers():
    m = Measure()
    s = connect()
    s.sendall(b"GET /date HTTP/1.1\r\nHost: x\r\n")
    line = b"X-Pad: " + b"a" * 8185 + b"\r\n"
    sent = 0
    try:
        while sent < 100000:
            s.sendall(line)
            sent += 1
    except OSError:
        pass
    report("100,000 headers of 8 KB", "status %s after %d headers sent" % (read_answer(s), sent), m)


def hold_idle(n):
    socks = []
    for _ in range(n):
        try:
            socks.append(connect())
        except OSError:
            break
    return socks


class Slowloris:
    """n connections that each send one byte every 3 s, reconnecting when cut."""

    def __init__(self, n):
        self.request = b"GET /date HTTP/1.1\r\nHost: x\r\nX-Slow: " + b"s" * 4000 + b"\r\n\r\n"
        self.socks = [[None, 0] for _ in range(n)]
        self.stop, self.cut = False, 0
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.stop:
            for entry in self.socks:
                try:
                    if entry[0] is None:
                        entry[0], entry[1] = connect(), 0
                    entry[0].send(self.request[entry[1]:entry[1] + 1])
                    entry[1] += 1
                except OSError:
                    self.cut += 1
                    entry[0] = None
            for _ in range(30):
                if self.stop:
                    break
                time.sleep(0.1)

    def finish(self):
        self.stop = True
        self.thread.join()
        for entry in self.socks:
            if entry[0] is not None:
                entry[0].close()


def attack_idle_and_slow():
    idle = hold_idle(args.idle)
    slow = Slowloris(args.slow)
    time.sleep(1)
    m = Measure()
    time.sleep(args.seconds)
    outcome = "%d idle and %d slow connections open, slow ones cut %d times" % (len(idle), args.slow, slow.cut)
    report("idle flood + slowloris", outcome, m)
    slow.finish()
    for s in idle:
        s.close()


def attack_disk():
    """One account writes 60 KiB nodes under fresh session ids as fast as it can."""
    m = Measure()
    base = "http://%s:%d" % (HOST, args.port)
    req = urllib.request.Request(base + "/auth/device", data=b'{"deviceName":"script"}', method="POST")
    cred = json.load(urllib.request.urlopen(req))
    auth = "Bearer %s:%s" % (cred["account"], cred["secret"])
    body = json.dumps({"pad": "x" * (60 * 1024 - 12)}).encode()
    stored = refused = 0
    until = time.time() + args.seconds
    s = connect()
    while time.time() < until:
        path = "/db/Sessions/%016x" % random.getrandbits(64)
        head = "PUT %s HTTP/1.1\r\nHost: x\r\nAuthorization: %s\r\nContent-Length: %d\r\n\r\n" % (
            path, auth, len(body))
        try:
            s.sendall(head.encode() + body)
            status = read_answer(s)
        except OSError:
            status = None
        if status == 200:
            stored += 1
            # Drain the echoed value before the next request on this connection.
            s.close()
            s = connect()
        else:
            refused += 1
            s.close()
            s = connect()
    report("one account filling the disk", "%d nodes of 60 KiB stored, %d refused in %.0f s" % (
        stored, refused, args.seconds), m)


for attack in (attack_gzip, attack_brotli, attack_chunked, attack_headers, attack_idle_and_slow, attack_disk):
    attack()
