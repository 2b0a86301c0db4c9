#!/usr/bin/env python3
"""Writes the public record (公证记录) of a large event for measuring the verifiers.

Usage: python3 bench/make-big-record.py OUT.jsonl [PARTICIPANTS]   (default 1,000,000)

The event: PARTICIPANTS participants (IDs 1..N, DiffNum 0..9), 10 prizes of 10 batches of 20 winners,
a public number, 5,000 check-ins after the seal, a forfeit and a cancel; the record ends with the
revealed seed. Each batch is chosen by the documented algorithm (docs/verifiable-draw.md), so both
verifiers accept the file. Run it outside the repository's tree:

    python3 bench/make-big-record.py /tmp/big-record.jsonl
    /usr/bin/time -v build/orvanta-draw --verify /tmp/big-record.jsonl
    /usr/bin/time -v python3 tools/verify_record.py /tmp/big-record.jsonl
"""
import hashlib
import hmac
import json
import sys


def sha(data):
    return hashlib.sha256(data).hexdigest()


class Stream:
    def __init__(self, key, label):
        self.key, self.label, self.counter, self.buffer = key, label.encode() + b":", 0, b""

    def uniform(self, n):
        limit = (1 << 64) - ((1 << 64) % n)
        while True:
            if len(self.buffer) < 8:
                self.buffer = hmac.new(self.key, self.label + str(self.counter).encode(), hashlib.sha256).digest()
                self.counter += 1
            x = int.from_bytes(self.buffer[:8], "big")
            self.buffer = self.buffer[8:]
            if x < limit:
                return x % n


def main(argv):
    out_path = argv[1]
    n = int(argv[2]) if len(argv) > 2 else 1000000
    seed = hashlib.sha256(b"orvanta bench seed").digest()
    public = "20261231"
    out = open(out_path, "wb")
    state = {"n": 0, "prev": "0" * 64}

    def entry(obj):
        state["n"] += 1
        full = {"kind": obj.pop("kind"), **obj, "n": state["n"], "prev": state["prev"]}
        if full["kind"] != "reveal":   # as the program writes it: a reveal has no time
            full["time"] = "2026-12-31T20:00:00"
        line = json.dumps(full, ensure_ascii=False, separators=(",", ":")).encode()
        out.write(line + b"\n")
        state["prev"] = sha(line)
        return state["n"]

    def canonical(values):
        return ("\t".join("\\N" if v is None else str(v) for v in values) + "\n").encode()

    rows = [[i, "员工%d" % i, "部门%d" % (i % 50), i % 10, 0, None] for i in range(1, n + 1)]
    digest = hashlib.sha256()
    for r in rows:
        digest.update(canonical(r))
    prizes = [[p, p, "奖项%d" % p, "奖品%d" % p, 200, 10, 0, 0, 0, 0, 0] for p in range(1, 11)]
    prize_digest = hashlib.sha256()
    for p in prizes:
        prize_digest.update(canonical(p))
    snap = entry({"kind": "seal", "algorithm": "orvanta-draw/1", "participants": n, "listDigest": digest.hexdigest(),
                  "prizes": len(prizes), "prizeDigest": prize_digest.hexdigest(), "prizeList": prizes,
                  "commitment": sha(seed), "checkedIn": []})
    for r in rows:
        out.write(b'{"kind":"row","snap":%d,"r":%s}\n' % (snap, json.dumps(r, ensure_ascii=False, separators=(",", ":")).encode()))
    del rows
    entry({"kind": "public", "number": public})
    entry({"kind": "checkin", "added": list(range(1, n + 1, max(1, n // 5000))), "removed": []})
    won = {}
    start = 0
    for prize in range(1, 11):
        for _ in range(10):
            start += 1
            key = hmac.new(seed, b"orvanta-draw/1\n" + public.encode() + b"\n" + str(start).encode(), hashlib.sha256).digest()
            stream = Stream(key, "in/probe")
            winners = []
            while len(winners) < 20:
                pid = 1 + stream.uniform(n)
                if won.get(pid) != "无" and prize not in won.get(pid, ()) and pid not in winners:
                    winners.append(pid)
            rule = {"reLuck": 0, "rangeType": 0, "n1": 0, "n2": 0, "onlyInRange": 0, "checkedInOnly": False}
            entry({"kind": "batch", "start": start, "prize": prize, "count": 20, "rule": rule, "probeFrom": 4096,
                   "winners": winners})
            for pid in winners:
                won.setdefault(pid, []).append(prize)
            last = (prize, winners)
        if prize == 5:
            entry({"kind": "forfeit", "ids": last[1][:2]})
            for pid in last[1][:2]:
                won[pid] = "无"
    entry({"kind": "cancel", "prize": last[0], "ids": last[1]})
    entry({"kind": "reveal", "seed": seed.hex()})
    out.close()


if __name__ == "__main__":
    main(sys.argv)
