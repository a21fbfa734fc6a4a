#!/usr/bin/python3
"""The load test's database check finds each kind of loss it is there for, and a short run of a
few hundred players on the real server leaves nothing lost, on SQLite and on PostgreSQL."""

import json
import os
import re
import sqlite3
import signal
import subprocess
import sys
import tempfile
import unittest
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loadtest  # noqa: E402


def _die_with_parent():
    """In the child before it runs: the kernel ends it when the test process ends, however that ends."""
    import ctypes
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG

BINARY = os.environ.get("DT_SERVER_BINARY") or loadtest.default_binary()
LOADTEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "loadtest.py")


def make_schema(db_url):
    # Any command opens the store, which creates the tables.
    subprocess.run([BINARY, "coupon", "list", "--db", db_url], check=True, stdout=subprocess.DEVNULL)


class DatabaseCheckFindsLosses(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.tmp.name, "db.sqlite")
        self.url = "sqlite:" + self.path
        make_schema(self.url)
        self.acked = loadtest.seal(dict(loadtest.blank_record(), turn=7, score=40))
        self.later = loadtest.seal(dict(self.acked, turn=8, score=44))
        self.player = {"account": "a" * 32, "code": "CODE234567", "last": self.acked, "unacked": [],
                       "posted": {"DailyDancePoint": {"acked": 40, "sent": [12, 40]},
                                  "TotalDancePoint": {"acked": None, "sent": []},
                                  "TotalBusinessDay": {"acked": None, "sent": []}},
                       "confirmed": ["SHARED"]}

    def tearDown(self):
        self.tmp.cleanup()

    def store(self, record=None, board=40, confirmed=("CODE234567",), limit=2):
        db = sqlite3.connect(self.path)
        if record is not None:
            db.execute("INSERT INTO nodes (path, owner, value) VALUES (?, ?, ?)",
                       ("Dummy-PlayData/CODE234567", "a" * 32, record if isinstance(record, str) else json.dumps(record)))
        if board is not None:
            db.execute("INSERT INTO leaderboard VALUES ('DailyDancePoint', -1, ?, ?, 0)", ("a" * 32, board))
        db.execute("INSERT INTO campaigns VALUES ('c1', 'shared', 'SHARED', 1, 0, 0, 0, NULL, NULL, ?, 0)", (limit,))
        db.execute("INSERT INTO coupon_codes VALUES ('SHARED', 'c1', 0)")
        for user in confirmed:
            db.execute("INSERT INTO redemptions VALUES ('c1', ?, 'SHARED', 'confirmed', 0, 0)", (user,))
        db.commit()
        db.close()

    def test_each_loss_is_reported(self):
        torn = dict(self.acked, score=41)  # changed after its checksum was made
        cases = [
            ("nothing lost", {}, {}, None),
            ("the answer of a later save was lost but it landed", {"record": self.later}, {"unacked": [self.later]}, None),
            ("the acknowledged record is missing", {"record": None}, {}, "not the last one acknowledged"),
            ("an older record is stored", {"record": loadtest.blank_record()}, {}, "not the last one acknowledged"),
            ("the record is torn", {"record": torn}, {"last": torn}, "fails its checksum"),
            ("the board kept a lower value", {"board": 12}, {}, "DailyDancePoint holds 12"),
            ("the board lost the entry", {"board": None}, {}, "DailyDancePoint holds None"),
            ("the board holds a value never posted", {"board": 99}, {}, "DailyDancePoint holds 99"),
            ("a coupon over its limit", {"confirmed": ("CODE234567", "X1", "X2")}, {}, "3 players confirmed, limit 2"),
            ("an answered confirmation not stored", {"confirmed": ()}, {}, "1 confirmations answered, 0 stored"),
        ]
        for name, stored, player_change, expected in cases:
            with self.subTest(name):
                os.remove(self.path)
                make_schema(self.url)
                self.store(**{"record": self.acked, **stored})
                problems, checked = loadtest.check_database(self.url, [dict(self.player, **player_change)],
                                                            {"SHARED": 2})
                self.assertEqual(checked, 1)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertTrue(any(expected in p for p in problems), problems)

    def test_a_player_rewarded_twice_by_one_campaign_is_reported(self):
        self.store(record=self.acked, confirmed=("CODE234567",), limit=0)
        db = sqlite3.connect(self.path)
        # A second code of the same campaign, confirmed by the same player (the table's key would
        # refuse this; the check must not rely on it).
        db.execute("CREATE TABLE r2 AS SELECT * FROM redemptions")
        db.execute("DROP TABLE redemptions")
        db.execute("ALTER TABLE r2 RENAME TO redemptions")
        db.execute("INSERT INTO coupon_codes VALUES ('SHARED2', 'c1', 0)")
        db.execute("INSERT INTO redemptions VALUES ('c1', 'CODE234567', 'SHARED2', 'confirmed', 0, 0)")
        db.commit()
        db.close()
        problems, _ = loadtest.check_database(self.url, [self.player], {"SHARED": 0})
        self.assertTrue(any("rewarded 2 times" in p for p in problems), problems)


class ShortRunLosesNothing(unittest.TestCase):
    def run_against(self, db_url):
        server = subprocess.Popen([BINARY, "serve", "--listen", "127.0.0.1:0", "--db", db_url, "--device-limit",
                                   "1000000"], preexec_fn=_die_with_parent, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True)
        try:
            line = server.stdout.readline()
            m = re.search(r"listening on [\d.]+:(\d+)", line)
            self.assertIsNotNone(m, line)
            run = subprocess.run([sys.executable, LOADTEST, "--url", f"http://127.0.0.1:{m.group(1)}", "--db", db_url,
                                  "--players", "300", "--minutes", "0.12", "--ramp", "2", "--think", "0.3",
                                  "--turns", "3-8", "--coupon-chance", "0.8", "--processes", "2", "--binary", BINARY],
                                 capture_output=True, text=True, timeout=300)
        finally:
            server.terminate()
            server.wait(timeout=30)
            server.stdout.close()
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("database check of 300 players", run.stdout)
        self.assertRegex(run.stdout, r"COUPON_CONFIRMED \d+")
        self.assertRegex(run.stdout, r"COUPON_ALL_ISSUED \d+")

    def test_sqlite(self):
        with tempfile.TemporaryDirectory() as tmp:
            self.run_against("sqlite:" + os.path.join(tmp, "db.sqlite"))

    def test_postgresql(self):
        pg = os.environ.get("DANCETILES_TEST_PG")
        if not pg:
            self.skipTest("DANCETILES_TEST_PG is not set; the PostgreSQL run is skipped")
        import psycopg2
        schema = "load_" + uuid.uuid4().hex[:8]
        conn = psycopg2.connect(pg)
        conn.autocommit = True
        conn.cursor().execute(f"CREATE SCHEMA {schema}")
        try:
            self.run_against(pg + ("&" if "?" in pg else "?") + f"options=-csearch_path%3D{schema}")
        finally:
            conn.cursor().execute(f"DROP SCHEMA {schema} CASCADE")
            conn.close()


if __name__ == "__main__":
    unittest.main()
