#!/usr/bin/python3
"""Many simulated players against a dancetiles-server (or nginx in front of several).

Each player plays as the game does: a first start (version gate, clock, device account, user
code, session node, user node, the absent record and a blank one written), then turns a second
or two apart with a record save after each, the three leaderboard posts when a game ends, and
now and then a coupon typed in (issue, then confirm). At the end it reads the database itself:
every player's last acknowledged record is there and whole, every leaderboard entry is the best
value that player posted, and no coupon was confirmed by more players than its limit.

  tools/loadtest/loadtest.py --url http://127.0.0.1:8080 --db postgresql://… --players 2000 --minutes 3

The coupons it redeems are created first with `dancetiles-server coupon` on the same database
(--binary, default: the one in build/). The server needs --device-limit high enough for all
players, since they all come from one address.
"""

import argparse
import asyncio
import csv
import json
import multiprocessing
import os
import random
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse

# ----------------------------------------------------------------------------------------------
# The record and its checksum, as the game writes them.


def crc16_modbus(data: bytes) -> int:
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def record_body(rec: dict) -> dict:
    return {k: v for k, v in rec.items() if k != "crc"}


def seal(rec: dict) -> dict:
    rec["crc"] = crc16_modbus(json.dumps(record_body(rec), sort_keys=True, separators=(",", ":")).encode())
    return rec


def is_whole(rec) -> bool:
    return isinstance(rec, dict) and "crc" in rec and seal(dict(rec))["crc"] == rec["crc"]


def blank_record() -> dict:
    return seal({"celebrity": 20, "dancePoint": 0, "day": 1, "score": 0, "turn": 0,
                 "rows": [{"col": [0, 0, 0, 0]} for _ in range(4)],
                 "items": {"Ban": 0, "Trim": 0, "Change": 0}, "dances": [0], "stages": [0], "remixes": [0]})


# ----------------------------------------------------------------------------------------------
# A small HTTP/1.1 client: one kept-alive connection per player, as a phone has.


class HttpError(Exception):
    def __init__(self, kind):
        super().__init__(kind)
        self.kind = kind


class Connection:
    def __init__(self, host, port, timeout):
        self.host, self.port, self.timeout = host, port, timeout
        self.reader = self.writer = None

    async def close(self):
        if self.writer:
            self.writer.close()
            try:
                await self.writer.wait_closed()
            except Exception:
                pass
        self.reader = self.writer = None

    async def request(self, method, target, headers=None, body=None):
        try:
            return await asyncio.wait_for(self._request(method, target, headers or {}, body), self.timeout)
        except asyncio.TimeoutError:
            await self.close()
            raise HttpError("timeout")
        except (ConnectionError, OSError, asyncio.IncompleteReadError, ValueError) as e:
            await self.close()
            raise HttpError(type(e).__name__)

    async def _request(self, method, target, headers, body):
        fresh = self.writer is None
        for attempt in range(2):
            if self.writer is None:
                self.reader, self.writer = await asyncio.open_connection(self.host, self.port)
                fresh = True
            data = body.encode() if isinstance(body, str) else (body or b"")
            head = [f"{method} {target} HTTP/1.1", f"Host: {self.host}:{self.port}", f"Content-Length: {len(data)}"]
            if data:
                head.append("Content-Type: application/json")
            head += [f"{k}: {v}" for k, v in headers.items()]
            self.writer.write(("\r\n".join(head) + "\r\n\r\n").encode() + data)
            try:
                await self.writer.drain()
                status_line = await self.reader.readline()
            except (ConnectionError, OSError):
                status_line = b""
            if status_line:
                break
            # A kept-alive connection the other side had closed while we thought: the request was
            # never read (nothing came back at all), so it goes once more on a new connection.
            await self.close()
            if fresh or attempt == 1:
                raise ConnectionResetError("connection closed before an answer")
        status = int(status_line.split()[1])
        length, chunked, close = 0, False, False
        while True:
            line = await self.reader.readline()
            if line in (b"\r\n", b"\n", b""):
                break
            name, _, value = line.decode("latin-1").partition(":")
            name, value = name.strip().lower(), value.strip()
            if name == "content-length":
                length = int(value)
            elif name == "transfer-encoding" and "chunked" in value.lower():
                chunked = True
            elif name == "connection" and value.lower() == "close":
                close = True
        if chunked:
            parts = []
            while True:
                size = int((await self.reader.readline()).split(b";")[0], 16)
                if size == 0:
                    await self.reader.readline()
                    break
                parts.append(await self.reader.readexactly(size))
                await self.reader.readline()
            payload = b"".join(parts)
        else:
            payload = await self.reader.readexactly(length) if length else b""
        if close:
            await self.close()
        return status, payload.decode("utf-8", "replace")


# ----------------------------------------------------------------------------------------------
# One simulated player.

BOARDS = ("DailyDancePoint", "TotalDancePoint", "TotalBusinessDay")


class Stats:
    def __init__(self):
        self.latency = {}  # kind -> [seconds]
        self.errors = {}  # (kind, reason) -> [seconds since start]
        self.requests = 0
        self.coupons = {}  # coupon answer code -> count

    def merge(self, other):
        for k, v in other.latency.items():
            self.latency.setdefault(k, []).extend(v)
        for k, v in other.errors.items():
            self.errors.setdefault(k, []).extend(v)
        self.requests += other.requests
        for k, v in other.coupons.items():
            self.coupons[k] = self.coupons.get(k, 0) + v


class Player:
    def __init__(self, index, args, stats, t0, coupons, rng):
        self.index, self.args, self.stats, self.t0, self.coupons, self.rng = index, args, stats, t0, coupons, rng
        url = urllib.parse.urlsplit(args.url)
        self.conn = Connection(url.hostname, url.port or 80, args.timeout)
        self.auth = {}
        self.account = self.code = None
        self.session = f"load-{args.run}-{index}"
        # What the check compares with the database.
        self.last_acked = None  # the record of the last save answered 200
        self.unacked = []  # records sent after it without an answer (they may or may not be in)
        self.posted = {b: {"acked": None, "sent": set()} for b in BOARDS}
        self.confirmed = []  # coupon codes answered COUPON_CONFIRMED

    async def call(self, kind, method, target, body=None, ok=(200,)):
        start = time.monotonic()
        self.stats.requests += 1
        try:
            status, text = await self.conn.request(method, target, self.auth, body)
        except HttpError as e:
            self.stats.errors.setdefault((kind, e.kind), []).append(time.monotonic() - self.t0)
            return None
        self.stats.latency.setdefault(kind, []).append(time.monotonic() - start)
        if status not in ok:
            self.stats.errors.setdefault((kind, f"HTTP {status}"), []).append(time.monotonic() - self.t0)
            return None
        return text

    async def think(self, low, high):
        await asyncio.sleep(self.rng.uniform(low, high) * self.args.think)

    async def first_start(self):
        # The start-up scene: version gate and clock, then the account and the player's code.
        if await self.call("latestVersion", "GET", "/latestVersion") is None:
            return False
        if await self.call("date", "GET", "/date") is None:
            return False
        text = await self.call("auth/device", "POST", "/auth/device", json.dumps({"deviceName": f"Load {self.index}"}))
        if text is None:
            return False
        cred = json.loads(text)
        self.account = cred["account"]
        self.auth = {"Authorization": f"Bearer {cred['account']}:{cred['secret']}"}
        session = f"/db/Dummy-Sessions/{self.session}"
        if await self.call("db GET", "GET", session) is None:
            return False
        code = await self.call("generateUniqueCode", "GET", "/generateUniqueCode")
        if code is None:
            return False
        self.code = code
        if await self.call("db PUT", "PUT", session, json.dumps(code)) is None:
            return False
        users = f"/db/Dummy-Users/{code}"
        if await self.call("db PATCH", "PATCH", users, json.dumps({"Dummy": self.session})) is None:
            return False
        if await self.call("db GET", "GET", f"/db/Dummy-PlayData/{code}") is None:
            return False
        await self.save(blank_record())
        await self.call("profile PUT", "PUT", "/profile", json.dumps({"displayName": f"Dancer {self.index}"}))
        return True

    async def save(self, rec):
        self.unacked.append(rec)
        if await self.call("db PUT", "PUT", f"/db/Dummy-PlayData/{self.code}", json.dumps(rec)) is not None:
            self.last_acked, self.unacked = rec, []

    async def post(self, board, value):
        p = self.posted[board]
        p["sent"].add(value)
        if await self.call("leaderboard POST", "POST", f"/leaderboard/{board}", json.dumps({"value": value})):
            p["acked"] = value if p["acked"] is None else max(p["acked"], value)

    async def redeem(self):
        code = self.rng.choice(self.coupons)
        q = urllib.parse.urlencode({"couponCode": code, "userCode": self.code})
        text = await self.call("issueCoupon", "GET", f"/issueCoupon?{q}")
        if text is None:
            return
        answer = json.loads(text)["code"]
        self.stats.coupons[answer] = self.stats.coupons.get(answer, 0) + 1
        if answer != "COUPON_VALID":
            return
        await self.think(0.5, 1.5)  # the reward popup
        text = await self.call("confirmCoupon", "GET", f"/confirmCoupon?{q}")
        if text is None:
            return
        answer = json.loads(text)["code"]
        self.stats.coupons[answer] = self.stats.coupons.get(answer, 0) + 1
        if answer == "COUPON_CONFIRMED":
            self.confirmed.append(code)

    async def play(self, until):
        if not await self.first_start():
            await self.conn.close()
            return
        rec = dict(self.last_acked or blank_record())
        total, day = 0, 1
        while time.monotonic() < until:
            # One game: a few dozen turns, a swipe every second or two, the record saved after each.
            turns, score = self.rng.randint(*self.args.turns), 0
            for _ in range(turns):
                await self.think(0.7, 2.3)
                if time.monotonic() >= until:
                    break
                score += self.rng.choice((0, 4, 8, 16, 32))
                rec = seal(dict(rec, score=score, turn=rec["turn"] + 1,
                                rows=[{"col": [self.rng.choice((0, 2, 4, 8)) for _ in range(4)]} for _ in range(4)]))
                await self.save(rec)
            if time.monotonic() >= until:
                break
            # Game over: the score becomes dance points, the business day advances, the boards hear it.
            total += score
            day += 1
            rec = seal(dict(rec, dancePoint=total, day=day, score=0))
            await self.think(1.0, 3.0)
            await self.save(rec)
            for board, value in zip(BOARDS, (score, total, day)):
                await self.post(board, value)
            if self.rng.random() < self.args.coupon_chance:
                await self.think(2.0, 5.0)  # typing the code
                await self.redeem()
        await self.conn.close()


# ----------------------------------------------------------------------------------------------
# A worker process runs a share of the players on one event loop.


def run_worker(first, count, args, coupons, t0_wall, progress):
    rng = random.Random(args.seed * 1000003 + first)
    stats = Stats()

    async def main():
        t0 = time.monotonic() - (time.time() - t0_wall)
        until = t0 + args.minutes * 60
        players = [Player(first + i, args, stats, t0, coupons, random.Random(rng.random())) for i in range(count)]

        async def arrive(p):
            # Players arrive spread over the first part of the run, not all in one instant.
            await asyncio.sleep(rng.uniform(0, args.ramp))
            await p.play(until)

        async def report():
            while True:
                await asyncio.sleep(1)
                progress.put((first, stats.requests, sum(len(v) for v in stats.errors.values())))

        reporter = asyncio.ensure_future(report())
        await asyncio.gather(*(arrive(p) for p in players))
        reporter.cancel()
        return players

    players = asyncio.run(main())
    return stats, [
        {"account": p.account, "code": p.code, "last": p.last_acked, "unacked": p.unacked,
         "posted": {b: {"acked": v["acked"], "sent": sorted(v["sent"])} for b, v in p.posted.items()},
         "confirmed": p.confirmed}
        for p in players
    ]


def worker_entry(first, count, args, coupons, t0_wall, progress, results):
    try:
        results.put((first, run_worker(first, count, args, coupons, t0_wall, progress)))
    except Exception as e:  # the parent reports it; a silent worker would just look slow
        results.put((first, e))


# ----------------------------------------------------------------------------------------------
# The database check.


def open_db(url):
    if url.startswith("sqlite:"):
        import sqlite3
        conn = sqlite3.connect(url[len("sqlite:"):], timeout=30)
        return conn, "?"
    import psycopg2
    return psycopg2.connect(url), "%s"


def check_database(url, players, coupon_limits):
    conn, mark = open_db(url)
    cur = conn.cursor()
    problems = []
    started = [p for p in players if p["code"]]
    for p in started:
        cur.execute(f"SELECT value FROM nodes WHERE path = {mark}", (f"Dummy-PlayData/{p['code']}",))
        row = cur.fetchone()
        stored = json.loads(row[0]) if row and row[0] is not None else None
        allowed = ([p["last"]] if p["last"] is not None else []) + p["unacked"]
        if p["last"] is None and stored is None:
            continue
        if stored not in allowed:
            problems.append(f"player {p['code']}: the stored record is not the last one acknowledged"
                            f" (turn {stored.get('turn') if isinstance(stored, dict) else stored!r},"
                            f" acknowledged turn {p['last']['turn'] if p['last'] else None})")
        elif not is_whole(stored):
            problems.append(f"player {p['code']}: the stored record fails its checksum")
    for p in started:
        for board, posted in p["posted"].items():
            if not posted["sent"]:
                continue
            cur.execute(f"SELECT value FROM leaderboard WHERE category = {mark} AND period = -1 AND account_id = {mark}",
                        (board, p["account"]))
            row = cur.fetchone()
            stored = row[0] if row else None
            best_acked = posted["acked"]
            # The entry is the best value posted: at least the best acknowledged one, and one that
            # was sent (a post whose answer was lost may have landed).
            if stored is None:
                ok = best_acked is None
            else:
                ok = stored in posted["sent"] and (best_acked is None or stored >= best_acked)
            if not ok:
                problems.append(f"player {p['code']}: {board} holds {stored}, best acknowledged {best_acked}")
    confirmed_answers = {}
    for p in started:
        for c in p["confirmed"]:
            confirmed_answers[c] = confirmed_answers.get(c, 0) + 1
    for code, limit in coupon_limits.items():
        cur.execute(f"SELECT COUNT(*) FROM redemptions WHERE code = {mark} AND state = 'confirmed'", (code,))
        n = cur.fetchone()[0]
        if limit and n > limit:
            problems.append(f"coupon {code}: {n} players confirmed, limit {limit}")
        if n < confirmed_answers.get(code, 0):
            problems.append(f"coupon {code}: {confirmed_answers[code]} confirmations answered, {n} stored")
    cur.execute("SELECT user_code, COUNT(*) FROM redemptions r JOIN coupon_codes c ON c.code = r.code "
                "WHERE r.state = 'confirmed' GROUP BY c.campaign_id, r.user_code HAVING COUNT(*) > 1")
    for user_code, n in cur.fetchall():
        problems.append(f"player {user_code}: rewarded {n} times by one campaign")
    conn.close()
    return problems, len(started)


# ----------------------------------------------------------------------------------------------


def percentile(values, q):
    if not values:
        return float("nan")
    s = sorted(values)
    return s[min(len(s) - 1, int(q * len(s)))]


def default_binary():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    for b in ("build/server/dancetiles-server", "build/test-plain/server/dancetiles-server"):
        if os.access(os.path.join(root, b), os.X_OK):
            return os.path.join(root, b)
    return "dancetiles-server"


def create_coupons(args):
    """A shared code with a limit below the players who will try it, and a batch of single-use
    codes; returns the codes and their limits."""
    env = dict(os.environ, DANCETILES_DB=args.db)
    shared = f"LOAD{args.run.upper()}"
    limit = max(1, args.players // 8)
    subprocess.run([args.binary, "coupon", "create", "--code", shared, "--celeb", "5", "--ban", "1", "--max", str(limit)],
                   check=True, env=env, stdout=subprocess.DEVNULL)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "codes.csv")
        subprocess.run([args.binary, "coupon", "batch", "--count", str(max(1, args.players // 20)), "--prefix",
                        f"B{args.run.upper()}", "--change", "1", "--out", out], check=True, env=env,
                       stdout=subprocess.DEVNULL)
        with open(out) as f:
            batch = [r["code"] for r in csv.DictReader(f)]
    limits = {shared: limit}
    limits.update({c: 1 for c in batch})
    # Half the attempts go to the shared code, so its limit is reached; half to batch codes.
    return [shared] * len(batch) + batch, limits


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--url", required=True, help="the server or the balancer, http://HOST:PORT")
    ap.add_argument("--db", required=True, help="the database the servers use (sqlite:PATH or postgresql://…)")
    ap.add_argument("--players", type=int, default=100)
    ap.add_argument("--minutes", type=float, default=1.0)
    ap.add_argument("--ramp", type=float, default=None, help="seconds over which players arrive (default a tenth of the run, at most 30)")
    ap.add_argument("--think", type=float, default=1.0, help="scale of the think times (1: a player's pace)")
    ap.add_argument("--turns", default="15-60", help="turns a game lasts, LOW-HIGH")
    ap.add_argument("--coupon-chance", type=float, default=0.3, help="chance of a coupon after a game")
    ap.add_argument("--processes", type=int, default=None,
                    help="worker processes (default one per 500 players, at most 8): one event loop carries"
                         " about a thousand requests a second before its own delays show in the figures")
    ap.add_argument("--timeout", type=float, default=10.0, help="seconds a request may take (the game waits 10)")
    ap.add_argument("--binary", default=default_binary(), help="dancetiles-server, for creating the coupons")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--max-errors", type=int, default=0, help="errors allowed before the run counts as failed")
    args = ap.parse_args()
    if args.processes is None:
        args.processes = max(1, min(8, os.cpu_count() or 1, args.players // 500))
    if args.ramp is None:
        args.ramp = min(30.0, args.minutes * 6)
    low, _, high = args.turns.partition("-")
    args.turns = (int(low), int(high or low))
    args.run = "%06x" % random.SystemRandom().getrandbits(24)

    coupons, limits = create_coupons(args)
    procs = max(1, min(args.processes, args.players))
    ctx = multiprocessing.get_context("fork")
    progress, results = ctx.Queue(), ctx.Queue()
    t0_wall = time.time()
    shares = [(i * args.players // procs, (i + 1) * args.players // procs - i * args.players // procs) for i in range(procs)]
    workers = [ctx.Process(target=worker_entry, args=(f, n, args, coupons, t0_wall, progress, results)) for f, n in shares]
    for w in workers:
        w.start()
    print(f"{args.players} players on {args.url} for {args.minutes:g} min ({procs} processes)", flush=True)
    counts, errs, done, last, last_total = {}, {}, {}, time.time(), 0
    while len(done) < procs:
        while not results.empty():
            first, r = results.get()
            done[first] = r
        while not progress.empty():
            first, n, e = progress.get()
            counts[first], errs[first] = n, e
        now = time.time()
        if now - last >= 5:
            total = sum(counts.values())
            print(f"  {now - t0_wall:6.0f} s  {total:8d} requests  {(total - last_total) / (now - last):7.0f}/s"
                  f"  {sum(errs.values())} errors", flush=True)
            last, last_total = now, total
        time.sleep(0.2)
    for w in workers:
        w.join()
    elapsed = time.time() - t0_wall
    for first, r in done.items():
        if isinstance(r, Exception):
            print(f"a worker failed: {r!r}", file=sys.stderr)
            return 1
    stats, players = Stats(), []
    for first in sorted(done):
        s, ps = done[first]
        stats.merge(s)
        players += ps

    print(f"\n{stats.requests} requests in {elapsed:.1f} s: {stats.requests / elapsed:.0f} requests a second")
    print(f"{'request':<20}{'count':>9}{'p50 ms':>9}{'p99 ms':>9}")
    for kind in sorted(stats.latency):
        v = stats.latency[kind]
        print(f"{kind:<20}{len(v):>9}{percentile(v, 0.5) * 1000:>9.1f}{percentile(v, 0.99) * 1000:>9.1f}")
    every = [x for v in stats.latency.values() for x in v]
    print(f"{'all':<20}{len(every):>9}{percentile(every, 0.5) * 1000:>9.1f}{percentile(every, 0.99) * 1000:>9.1f}")
    n_errors = sum(len(v) for v in stats.errors.values())
    print(f"errors: {n_errors}")
    for (kind, reason), times in sorted(stats.errors.items()):
        print(f"  {kind:<20}{reason:<24}{len(times):>6}  at {min(times):.1f}–{max(times):.1f} s")
    print("coupon answers: " + ", ".join(f"{k} {v}" for k, v in sorted(stats.coupons.items())))

    problems, checked = check_database(args.db, players, limits)
    print(f"database check of {checked} players and {len(limits)} coupon codes: "
          + ("all acknowledged writes there, whole; boards hold the best values; no coupon over its limit"
             if not problems else f"{len(problems)} problems"))
    for p in problems[:50]:
        print("  " + p)
    failed = bool(problems) or n_errors > args.max_errors or checked < args.players
    if checked < args.players:
        print(f"only {checked} of {args.players} players got through their first start")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
