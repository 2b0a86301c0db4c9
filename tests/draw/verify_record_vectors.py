#!/usr/bin/env python3
"""The worked vectors of docs/verifiable-draw.md, checked in the independent verifier (tools/verify_record.py).

Usage: python3 verify_record_vectors.py PATH/TO/verify_record.py
Prints "2 passed, 0 failed" and exits 0 when both vectors hold.
"""
import hashlib
import importlib.util
import sys

spec = importlib.util.spec_from_file_location("verify_record", sys.argv[1])
v = importlib.util.module_from_spec(spec)
spec.loader.exec_module(v)

VECTORS = [
    {"seed": bytes(range(32)), "public": "20261231", "start": 1,
     "key": "d8ad95ecc01eca86b0eae0b2c9420a3e7186a518ba436f1b8b0a4c288e30902b",
     "in_list": ["52f74ed77ffef25c", "54859d5dff295f25", "faf829ef11500067"],
     "rows": [(i, 0) for i in range(1, 11)],
     "rule": {"reLuck": 0, "rangeType": 0, "n1": 0, "n2": 0, "onlyInRange": 0}, "count": 3,
     "winners": [3, 2, 8]},
    {"seed": hashlib.sha256(b"orvanta").digest(), "public": "", "start": 2,
     "key": "546a64bf154ce6030f8584282f47519ae25a66a6e6196b30cce47dbd28da4347",
     "in_list": ["0560ee5d912274d6", "88136d48349c4e85", "1433369973dbcf78"],
     "rows": [(3 * i, i % 10) for i in range(1, 11)],
     "rule": {"reLuck": 0, "rangeType": 1, "n1": 6, "n2": 0, "onlyInRange": 0}, "count": 5,
     "winners": [27, 24, 21, 18, 9]},
]


def check(vector):
    problems = []
    key = v.start_key(vector["seed"], vector["public"], vector["start"])
    if key.hex() != vector["key"]:
        problems.append("K %s" % key.hex())
    stream = v.Stream(key, "in/list")
    values = [format(stream.next64(), "016x") for _ in vector["in_list"]]
    if values != vector["in_list"]:
        problems.append("stream %s" % values)
    verification = v.Verification(lambda: iter([]), lambda line: None)
    people = verification.people
    for pid, diff in vector["rows"]:
        people.ids.append(pid)
        people.diff.append(diff)
        people.status.append(0)
        people.jx.append(-1)
    rule, count = vector["rule"], vector["count"]
    low, span = people.ids[0], people.ids[-1] - people.ids[0] + 1
    chosen = []
    verification.choose(key, "in", lambda i: verification.meets(rule, 1, i, False), low, span, 4096, count, chosen)
    if len(chosen) < count and rule["rangeType"] in (1, 2, 3, 4):
        verification.choose(key, "out", lambda i: verification.meets(rule, 1, i, True), low, span, 4096,
                            count - len(chosen), chosen)
    if chosen != vector["winners"]:
        problems.append("winners %s" % chosen)
    return problems


def main():
    if hashlib.sha256(bytes(range(32))).hexdigest() != "630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd":
        print("commitment of vector 1 differs")
        return 1
    failed = 0
    for number, vector in enumerate(VECTORS, 1):
        problems = check(vector)
        if problems:
            failed += 1
            print("vector %d: %s" % (number, "; ".join(problems)))
    print("%d passed, %d failed" % (len(VECTORS) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
