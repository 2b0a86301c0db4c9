#!/usr/bin/env python3
"""Independent verifier of an Orvanta draw record (公证记录), written from docs/verifiable-draw.md.

Usage: python3 verify_record.py RECORD.jsonl
Prints one line per Start and "核验通过" (exit 0), or the first failing entry and why (exit 1).
Only Python's standard library is used.
"""
import hashlib
import hmac
import json
import re
import sys

ZERO = "0" * 64


def sha256_hex(data):
    return hashlib.sha256(data).hexdigest()


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t")
            .replace("\n", "\\n").replace("\r", "\\r"))


def canonical_line(values):
    parts = []
    for v in values:
        if v is None:
            parts.append("\\N")
        elif isinstance(v, str):
            parts.append(escape(v))
        else:
            parts.append(str(int(v)))
    return ("\t".join(parts) + "\n").encode("utf-8")


def digest_rows(rows):
    h = hashlib.sha256()
    for row in rows:
        h.update(canonical_line(row))
    return h.hexdigest()


def start_key(seed, public_number, start):
    return hmac.new(seed, b"orvanta-draw/1\n" + public_number.encode("utf-8") + b"\n" + str(start).encode(),
                    hashlib.sha256).digest()


class Stream:
    def __init__(self, key, label):
        self.key = key
        self.label = label.encode("utf-8") + b":"
        self.counter = 0
        self.buffer = b""

    def next64(self):
        if len(self.buffer) < 8:
            self.buffer = hmac.new(self.key, self.label + str(self.counter).encode(), hashlib.sha256).digest()
            self.counter += 1
        value = int.from_bytes(self.buffer[:8], "big")
        self.buffer = self.buffer[8:]
        return value

    def uniform(self, n):
        limit = (1 << 64) - ((1 << 64) % n)
        while True:
            x = self.next64()
            if x < limit:
                return x % n


def choose(key, label, people, meets, low, span, probe_from, need, chosen):
    if need <= 0 or span <= 0:
        return
    taken = set()
    found = 0
    if span >= probe_from:
        stream = Stream(key, label + "/probe")
        limit = min(4000, 16 * need + 64)
        for _ in range(limit):
            pid = low + stream.uniform(span)
            if pid in people and meets(people[pid]) and pid not in taken:
                taken.add(pid)
                chosen.append(pid)
                found += 1
                if found == need:
                    return
    rest = [pid for pid in sorted(people) if meets(people[pid]) and pid not in taken]
    stream = Stream(key, label + "/list")
    while found < need and rest:
        j = stream.uniform(len(rest))
        chosen.append(rest[j])
        rest[j] = rest[-1]
        rest.pop()
        found += 1


def base_ok(rule, prize, p):
    status, jx = p["status"], p["jx"]
    if status is None or status == 1:
        return False
    if jx is None:
        return True
    if rule["reLuck"] == 1:
        return jx == ""
    return ("|%d|" % prize) not in jx


def range_ok(rule, p, fallback):
    t, n1, n2 = rule["rangeType"], rule["n1"], rule["n2"]
    if t not in (1, 2, 3, 4):
        return True
    d = p["diff"]
    if d is None:
        return False
    if not fallback:
        return {1: d > n1, 2: d == n1, 3: d < n1, 4: n1 < d < n2}[t]
    if t == 1:
        return d <= n1
    if t == 2:
        return d == 0 if n1 != 0 else d != 0
    if t == 3:
        return d >= n1
    return d <= n1 or d >= n2


class Failure(Exception):
    pass


def verify(data, out):
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    entries, raw, snapshots = [], [], {}
    prev = ZERO
    for i, line in enumerate(lines, 1):
        try:
            obj = json.loads(line.decode("utf-8"))
        except (ValueError, UnicodeDecodeError) as e:
            raise Failure("第%d行不是有效的记录（%s）" % (i, e))
        if not isinstance(obj, dict):
            raise Failure("第%d行不是有效的记录" % i)
        if obj.get("kind") == "row":
            if not entries or entries[-1].get("n") != obj.get("snap"):
                raise Failure("第%d行的名单行不属于它前面的封存或名单记录" % i)
            snapshots.setdefault(obj["snap"], []).append(obj["r"])
            continue
        n = len(entries) + 1
        if obj.get("n") != n:
            raise Failure("第%d条记录：编号不连续（记录被删除或调换了顺序）" % n)
        if obj.get("prev") != prev:
            raise Failure("第%d条记录：与前一条记录的哈希不符（记录被改动、删除或调换了顺序）" % n)
        prev = sha256_hex(line)
        entries.append(obj)
        raw.append(line)
    if not entries or entries[0].get("kind") != "seal":
        raise Failure("第1条记录：记录不是以封存开始的")
    seal = entries[0]
    if seal.get("algorithm") != "orvanta-draw/1":
        raise Failure("第1条记录：不认识的算法版本")
    reveal = entries[-1]
    if reveal.get("kind") != "reveal":
        raise Failure("第%d条记录：记录末尾没有公开种子（reveal）" % len(entries))
    try:
        seed = bytes.fromhex(reveal.get("seed", ""))
    except ValueError:
        seed = b""
    if len(seed) != 32 or sha256_hex(seed) != seal.get("commitment"):
        raise Failure("第%d条记录：公开的种子与封存时的承诺不符" % len(entries))
    code = sha256_hex(raw[0])[:16].upper()
    out("封存码 %s-%s-%s-%s，封存时间 %s，名单 %d 人，奖项 %d 个" % (
        code[0:4], code[4:8], code[8:12], code[12:16], seal.get("time"), seal.get("participants"), seal.get("prizes")))

    people = {}
    checked_in = set(seal.get("checkedIn", []))
    public_number, public_seen, starts = "", False, 0
    for i, e in enumerate(entries[:-1]):
        n = i + 1
        kind = e.get("kind")
        if i > 0 and kind == "seal":
            raise Failure("第%d条记录：记录中出现第二次封存" % n)
        if kind in ("seal", "list"):
            rows = snapshots.get(n, [])
            if len(rows) != e.get("participants"):
                raise Failure("第%d条记录：名单人数与记录不符" % n)
            if digest_rows(rows) != e.get("listDigest"):
                raise Failure("第%d条记录：名单摘要不符（封存后的名单被改动）" % n)
            ids = [r[0] for r in rows]
            if any(b <= a for a, b in zip(ids, ids[1:])):
                raise Failure("第%d条记录：名单不是按编号升序排列的" % n)
            people = {r[0]: {"id": r[0], "diff": r[3], "status": r[4], "jx": r[5]} for r in rows}
            if kind == "list":
                out("第%d条：封存后名单有变更，已重新记录（%d 人）" % (n, len(rows)))
        if kind in ("seal", "prizes"):
            prizes = e.get("prizeList", [])
            if len(prizes) != e.get("prizes") or digest_rows(prizes) != e.get("prizeDigest"):
                raise Failure("第%d条记录：奖项摘要不符" % n)
            if kind == "prizes":
                out("第%d条：封存后奖项有变更，已重新记录（%d 个）" % (n, len(prizes)))
        elif kind == "public":
            public_number = e.get("number", "")
            if public_seen or starts > 0 or not re.fullmatch(r"[0-9]{1,40}", public_number):
                raise Failure("第%d条记录：公开随机数无效或在开始抽奖之后才输入" % n)
            public_seen = True
            out("公开随机数 %s" % public_number)
        elif kind in ("batch", "abandon"):
            start = e.get("start")
            if start != starts + 1:
                raise Failure("第%d条记录：开始序号应为 %d，记录为 %s（有开始未被记录）" % (n, starts + 1, start))
            starts = start
            rule = e["rule"]
            prize, count, probe_from = e["prize"], e["count"], e["probeFrom"]
            key = start_key(seed, public_number, start)
            low = min(people) if people else 0
            span = (max(people) - low + 1) if people else 0
            chosen = []
            present = (lambda p: p["id"] in checked_in) if rule.get("checkedInOnly") else (lambda p: True)
            choose(key, "in", people, lambda p: base_ok(rule, prize, p) and present(p) and range_ok(rule, p, False),
                   low, span, probe_from, count, chosen)
            missing = count - len(chosen)
            if missing > 0 and rule["rangeType"] in (1, 2, 3, 4) and rule.get("onlyInRange") != 1:
                choose(key, "out", people, lambda p: base_ok(rule, prize, p) and present(p) and range_ok(rule, p, True),
                       low, span, probe_from, missing, chosen)
            if chosen != e.get("winners"):
                raise Failure("第%d条记录：第%d次开始的中奖者与复算结果不符" % (n, start))
            out("第%d次开始 奖项%d：%d 人%s，复算一致（%s）" % (
                start, prize, len(chosen), "" if kind == "batch" else "，放弃未记录", ",".join(map(str, chosen))))
            if kind == "batch":
                for pid in chosen:
                    p = people[pid]
                    p["jx"] = (p["jx"] or "") + "|%d|" % prize
                    p["status"] = 3
        elif kind == "cancel":
            marker = "|%d|" % e["prize"]
            for pid in e.get("ids", []):
                p = people.get(pid)
                if p is None or p["jx"] is None or marker not in p["jx"]:
                    continue
                p["jx"] = p["jx"].replace(marker, "")
                if p["jx"] == "":
                    p["status"] = 0
            out("第%d条：撤消奖项%d的一批中奖" % (n, e["prize"]))
        elif kind == "forfeit":
            ids = e.get("ids", [])
            for pid in ids:
                if pid in people:
                    people[pid]["jx"] = "无"
                    people[pid]["status"] = 1
            out("第%d条：%d 人弃奖" % (n, len(ids)))
        elif kind == "checkin":
            added, removed = e.get("added", []), e.get("removed", [])
            checked_in.update(added)
            checked_in.difference_update(removed)
            out("第%d条：签到变更（新签到 %d 人，取消 %d 人），已签到 %d 人" % (n, len(added), len(removed), len(checked_in)))
        elif kind == "reset":
            for p in people.values():
                p["jx"] = ""
                p["status"] = 0
            out("第%d条：清空全部中奖结果" % n)
        elif kind not in ("seal", "list"):
            raise Failure("第%d条记录：不认识的记录类型“%s”" % (n, kind))


def main(argv):
    if hasattr(sys.stdout, "reconfigure"):
        sys.stdout.reconfigure(encoding="utf-8")
    if len(argv) != 2:
        print("用法：python3 verify_record.py 公证记录文件", file=sys.stderr)
        return 1
    try:
        with open(argv[1], "rb") as f:
            data = f.read()
    except OSError as e:
        print("核验失败：无法打开文件“%s”（%s）" % (argv[1], e.strerror))
        return 1
    try:
        verify(data, print)
    except Failure as failure:
        print("核验失败：" + str(failure))
        return 1
    except (KeyError, TypeError, AttributeError) as e:
        print("核验失败：记录格式不符（%r）" % (e,))
        return 1
    print("核验通过")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
