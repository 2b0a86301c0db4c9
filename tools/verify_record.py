#!/usr/bin/env python3
"""Independent verifier of an Orvanta draw record (公证记录), written from docs/verifiable-draw.md.

Usage: python3 verify_record.py RECORD.jsonl
Prints the seal, one line per Start and entry worth telling, then the verdict: "核验通过" (exit 0),
"种子尚未公布，中奖结果将在公布种子后可复算" (exit 3: chain, seals and digests hold, the Starts wait for
the seed) or the first failing entry and why (exit 1); after a verdict other than a failure, the section
"与封存计划的差异". The record is read line by line, twice: the chain and the seeds, then the replay.
Only Python's standard library is used.
"""
import bisect
import hashlib
import hmac
import json
import re
import sys
from array import array

ZERO = "0" * 64
ROW_PREFIX = b'{"kind":"row"'
NULL = -(1 << 63)


def sha256_hex(data):
    return hashlib.sha256(data).hexdigest()


def seal_code(line_hash):
    code = line_hash[:16].upper()
    return "-".join((code[0:4], code[4:8], code[8:12], code[12:16]))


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
    """K = HMAC-SHA256(key = the seed's 32 bytes, "orvanta-draw/1\\n" + public number + "\\n" + Start)."""
    return hmac.new(seed, b"orvanta-draw/1\n" + public_number.encode("utf-8") + b"\n" + str(start).encode(),
                    hashlib.sha256).digest()


class Stream:
    """Blocks HMAC-SHA256(K, label + ":" + j), read 8 bytes at a time; continues across uniform() calls."""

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


class Failure(Exception):
    pass


def entry_failure(n, why):
    return Failure("第%d条记录：%s" % (n, why))


class Texts:
    """Won-prize lists, each kept once; participants hold an index (-1: null)."""

    def __init__(self):
        self.texts, self.prizes, self.index = [], [], {}

    def intern(self, text):
        i = self.index.get(text)
        if i is None:
            i = len(self.texts)
            self.texts.append(text)
            found = []
            for part in text.split("|"):
                if part and re.fullmatch(r"-?[0-9]+", part) and ("|%s|" % part) in text and int(part) not in found:
                    found.append(int(part))
            self.prizes.append(found)
            self.index[text] = i
        return i


def whole_number(value):
    """A list value read as a whole number, as the program's verifier reads it: anything else counts as 0."""
    if isinstance(value, bool):
        return 0
    if isinstance(value, int):
        return value
    if isinstance(value, float) and value.is_integer():
        return int(value)
    return 0


class Roster:
    """The replayed participants in ascending ID, column by column."""

    def __init__(self):
        self.ids, self.diff, self.status, self.jx = array("q"), array("q"), array("q"), array("i")

    def find(self, pid):
        i = bisect.bisect_left(self.ids, pid)
        return i if i < len(self.ids) and self.ids[i] == pid else -1


def round_half_even(a, b):
    q, r = divmod(a, b)
    if 2 * r > b or (2 * r == b and q % 2 != 0):
        q += 1
    return q


def planned_batch(jx_num, jx_group, drawn):
    """The next batch of a prize as sealed: JXNum winners in JXGroup batches, drawn already won."""
    if jx_num < 1:
        return 0
    batches = max(1, min(jx_group, jx_num))
    size = round_half_even(jx_num, batches)
    done = 0 if drawn <= 0 else (drawn + size - 1) // size
    if done >= batches - 1:
        size = jx_num - size * (batches - 1)
    size = min(size, jx_num - drawn)
    return max(0, size)


def plan_of(prize_list):
    plan = [{"id": r[0], "order": r[1], "name": r[2], "winners": r[4], "batches": r[5], "row": r} for r in prize_list]
    plan.sort(key=lambda p: (p["order"], p["id"]))
    return plan


def prize_changes(before, after):
    parts = []
    old_by_id = {p["id"]: p for p in before}
    new_ids = {p["id"] for p in after}
    for now in after:
        old = old_by_id.get(now["id"])
        if old is None:
            parts.append("新增奖项%d「%s」%d 名" % (now["id"], now["name"], now["winners"]))
        elif old["winners"] != now["winners"]:
            parts.append("奖项%d「%s」名额 %d→%d" % (now["id"], now["name"], old["winners"], now["winners"]))
        elif old["row"] != now["row"]:
            parts.append("奖项%d「%s」设置有变更" % (now["id"], now["name"]))
    for old in before:
        if old["id"] not in new_ids:
            parts.append("删除奖项%d「%s」" % (old["id"], old["name"]))
    return "；".join(parts) if parts else "无实质变更"


def read_lines(path):
    with open(path, "rb") as f:
        for line in f:
            if line.endswith(b"\n"):
                line = line[:-1]
            yield line


def id_text(ids):
    return ",".join(map(str, ids))


ORDER, SIZE, PRIZES, SET_ASIDE, LIST_CHANGED, RESEAL, LATE_CHECKIN, TRIGGERS = range(8)


class Verification:
    def __init__(self, lines, out):
        self.lines = lines          # a function giving a fresh iterator over the record's lines
        self.out = out
        self.parts = []             # [commitment, seed or None] per seal and reseal
        self.people = Roster()
        self.texts = Texts()
        self.checked_in = set()
        self.wins = {}
        self.plan = []
        self.part = -1
        self.part_closed = self.public_seen = self.part_started = self.any_start = False
        self.public_number = ""
        self.starts = 0
        self.pending = False
        self.snapshot = None
        self.deviations = [[] for _ in range(8)]

    # Pass 1: the chain, the seals and the revealed seeds.
    def chain(self):
        prev, n = ZERO, 0
        for number, line in enumerate(self.lines(), 1):
            if line.startswith(ROW_PREFIX):
                continue
            try:
                e = json.loads(line.decode("utf-8"))
            except (ValueError, UnicodeDecodeError) as error:
                raise Failure("第%d行不是有效的记录（%s）" % (number, error))
            if not isinstance(e, dict):
                raise Failure("第%d行不是有效的记录" % number)
            kind = e.get("kind")
            if kind == "row":
                continue
            n += 1
            if e.get("n") != n:
                raise entry_failure(n, "编号不连续（记录被删除或调换了顺序）")
            if e.get("prev") != prev:
                raise entry_failure(n, "与前一条记录的哈希不符（记录被改动、删除或调换了顺序）")
            prev = sha256_hex(line)
            if n == 1 and kind != "seal":
                raise entry_failure(1, "记录不是以封存开始的")
            if kind in ("seal", "reseal"):
                if kind == "seal" and n > 1:
                    raise entry_failure(n, "记录中出现第二次封存")
                if kind == "reseal" and self.parts[-1][1] is None:
                    raise entry_failure(n, "上一次封存的种子尚未公布就重新封存")
                if e.get("algorithm") != "orvanta-draw/1":
                    raise entry_failure(n, "不认识的算法版本")
                if n == 1:
                    self.out("封存码 %s，封存时间 %s，名单 %d 人，奖项 %d 个" % (
                        seal_code(prev), e.get("time"), e.get("participants"), e.get("prizes")))
                self.parts.append([e.get("commitment"), None])
            elif kind == "reveal":
                if self.parts[-1][1] is not None:
                    raise entry_failure(n, "这次封存的种子已经公布过")
                try:
                    seed = bytes.fromhex(e.get("seed", ""))
                except (ValueError, TypeError):
                    seed = b""
                if len(seed) != 32 or sha256_hex(seed) != self.parts[-1][0]:
                    raise entry_failure(n, "公开的种子与封存时的承诺不符")
                self.parts[-1][1] = seed
        if n == 0:
            raise entry_failure(1, "记录不是以封存开始的")

    # Pass 2: the replay.
    def replay(self):
        n = 0
        for number, line in enumerate(self.lines(), 1):
            if line.startswith(ROW_PREFIX):
                self.row(line, number)
                continue
            e = json.loads(line.decode("utf-8"))
            if e.get("kind") == "row":
                self.row(line, number)
                continue
            self.finish_snapshot()
            n += 1
            if e.get("kind") == "reseal":
                self.reseal_code = seal_code(sha256_hex(line))
            self.entry(e, n)
        self.finish_snapshot()

    def row(self, line, number):
        try:
            obj = json.loads(line.decode("utf-8"))
        except (ValueError, UnicodeDecodeError):
            obj = {}
        s = self.snapshot
        if s is None or not isinstance(obj, dict) or obj.get("kind") != "row" or obj.get("snap") != s["entry"]:
            raise Failure("第%d行的名单行不属于它前面的封存或名单记录" % number)
        r = obj.get("r")
        if not isinstance(r, list) or len(r) != 6:
            raise Failure("第%d行的名单行格式不符" % number)
        s["hash"].update(canonical_line(r))
        pid = r[0]
        nxt = s["next"]
        if len(nxt.ids) and pid <= nxt.ids[-1]:
            raise entry_failure(s["entry"], "名单不是按编号升序排列的")
        diff = NULL if r[3] is None else whole_number(r[3])
        status = NULL if r[4] is None else whole_number(r[4])
        jx = -1 if r[5] is None else self.texts.intern(r[5])
        if s["list"]:
            old = self.people
            c = s["cursor"]
            while c < len(old.ids) and old.ids[c] < pid:
                c += 1
            s["cursor"] = c
            if c < len(old.ids) and old.ids[c] == pid:
                same = old.status[c] == status and old.jx[c] == jx
            else:
                s["added"] += 1
                same = status in (0, NULL) and (jx == -1 or self.texts.texts[jx] == "")
            if not same:
                raise entry_failure(s["entry"], "参与者 %d 的中奖结果在抽奖之外被改动" % pid)
        nxt.ids.append(pid)
        nxt.diff.append(diff)
        nxt.status.append(status)
        nxt.jx.append(jx)

    def finish_snapshot(self):
        s = self.snapshot
        if s is None:
            return
        count = len(s["next"].ids)
        if count != s["participants"]:
            raise entry_failure(s["entry"], "名单人数与记录不符")
        if s["hash"].hexdigest() != s["digest"]:
            raise entry_failure(s["entry"], "名单摘要不符（封存后的名单被改动）")
        if s["list"]:
            removed = len(self.people.ids) - (count - s["added"])
            self.out("第%d条：封存后名单有变更，已重新记录（%d 人）" % (s["entry"], count))
            self.deviations[LIST_CHANGED].append("第%d条：封存后名单有变更（%d 人，新增 %d 人，删除 %d 人）" % (
                s["entry"], count, s["added"], removed))
        self.people = s["next"]
        self.snapshot = None
        self.wins = {}
        for jx in self.people.jx:
            if jx != -1:
                for prize in self.texts.prizes[jx]:
                    self.wins[prize] = self.wins.get(prize, 0) + 1

    def wins_of(self, jx, delta):
        if jx != -1:
            for prize in self.texts.prizes[jx]:
                self.wins[prize] = self.wins.get(prize, 0) + delta

    def meets(self, rule, prize, i, fallback):
        p = self.people
        status = p.status[i]
        if status == NULL or status == 1:
            return False
        jx = p.jx[i]
        if jx != -1:
            text = self.texts.texts[jx]
            if rule["reLuck"] == 1:
                if text != "":
                    return False
            elif ("|%d|" % prize) in text:
                return False
        if rule.get("checkedInOnly") and p.ids[i] not in self.checked_in:
            return False
        t, n1, n2 = rule["rangeType"], rule["n1"], rule["n2"]
        if t not in (1, 2, 3, 4):
            return True
        d = p.diff[i]
        if d == NULL:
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

    def choose(self, key, label, meets, low, span, probe_from, need, chosen):
        if need <= 0 or span <= 0:
            return
        taken = set()
        found = 0
        if span >= probe_from:
            stream = Stream(key, label + "/probe")
            for _ in range(min(4000, 16 * need + 64)):
                pid = low + stream.uniform(span)
                i = self.people.find(pid)
                if i >= 0 and pid not in taken and meets(i):
                    taken.add(pid)
                    chosen.append(pid)
                    found += 1
                    if found == need:
                        return
        ids = self.people.ids
        rest = [ids[i] for i in range(len(ids)) if ids[i] not in taken and meets(i)]
        stream = Stream(key, label + "/list")
        while found < need and rest:
            j = stream.uniform(len(rest))
            chosen.append(rest[j])
            rest[j] = rest[-1]
            rest.pop()
            found += 1

    def draw(self, e, n):
        kind = e.get("kind")
        start = e.get("start")
        if start != self.starts + 1:
            raise entry_failure(n, "开始序号应为 %d，记录为 %s（有开始未被记录）" % (self.starts + 1, start))
        if self.part_closed:
            raise entry_failure(n, "种子公布之后没有重新封存就开始了抽奖")
        self.starts = start
        self.part_started = self.any_start = True
        rule = e["rule"]
        prize, count, probe_from = e["prize"], e["count"], e["probeFrom"]
        recorded = e.get("winners", [])
        batch = kind == "batch"
        if batch:
            expected = next((p for p in self.plan if self.wins.get(p["id"], 0) < p["winners"]), None)
            if expected is not None and expected["id"] != prize:
                self.deviations[ORDER].append("第%d条：第%d次开始抽取奖项%d，封存的顺序应为奖项%d" % (
                    n, start, prize, expected["id"]))
            this = next((p for p in self.plan if p["id"] == prize), None)
            planned = 0 if this is None else planned_batch(this["winners"], this["batches"], self.wins.get(prize, 0))
            if planned != count:
                self.deviations[SIZE].append("第%d条：第%d次开始 奖项%d 本批 %d 人，封存的计划为 %d 人" % (
                    n, start, prize, count, planned))
        else:
            self.deviations[SET_ASIDE].append("第%d条：第%d次开始被清除，放下的中奖者：%s" % (n, start, id_text(recorded)))
        seed = self.parts[self.part][1]
        if seed is None:
            self.pending = True
            self.out("第%d次开始 奖项%d：%d 人%s，待公布种子后复算（%s）" % (
                start, prize, len(recorded), "" if batch else "，放弃未记录", id_text(recorded)))
        else:
            key = start_key(seed, self.public_number, start)
            ids = self.people.ids
            low = ids[0] if len(ids) else 0
            span = (ids[-1] - low + 1) if len(ids) else 0
            chosen = []
            self.choose(key, "in", lambda i: self.meets(rule, prize, i, False), low, span, probe_from, count, chosen)
            missing = count - len(chosen)
            if missing > 0 and rule["rangeType"] in (1, 2, 3, 4) and rule.get("onlyInRange") != 1:
                self.choose(key, "out", lambda i: self.meets(rule, prize, i, True), low, span, probe_from, missing,
                            chosen)
            if chosen != recorded:
                raise entry_failure(n, "第%d次开始的中奖者与复算结果不符" % start)
            self.out("第%d次开始 奖项%d：%d 人%s，复算一致（%s）" % (
                start, prize, len(chosen), "" if batch else "，放弃未记录", id_text(chosen)))
        if batch:
            marker = "|%d|" % prize
            p = self.people
            for pid in recorded:
                i = p.find(pid)
                if i < 0:
                    raise entry_failure(n, "中奖者 %d 不在名单中" % pid)
                old = p.jx[i]
                self.wins_of(old, -1)
                p.jx[i] = self.texts.intern(("" if old == -1 else self.texts.texts[old]) + marker)
                p.status[i] = 3
                self.wins_of(p.jx[i], 1)

    def entry(self, e, n):
        kind = e.get("kind")
        p = self.people
        if kind in ("seal", "reseal", "prizes"):
            prizes = e.get("prizeList", [])
            if len(prizes) != e.get("prizes") or digest_rows(prizes) != e.get("prizeDigest"):
                raise entry_failure(n, "奖项摘要不符")
            plan = plan_of(prizes)
            if kind == "prizes":
                self.out("第%d条：封存后奖项有变更，已重新记录（%d 个）" % (n, len(prizes)))
                if self.public_seen or self.part_started:
                    self.deviations[PRIZES].append("第%d条：公开随机数之后奖项有变更（补奖或修改奖项）：%s" % (
                        n, prize_changes(self.plan, plan)))
            self.plan = plan
        if kind in ("seal", "list"):
            self.snapshot = {"entry": n, "list": kind == "list", "participants": e.get("participants"),
                             "digest": e.get("listDigest"), "hash": hashlib.sha256(), "next": Roster(),
                             "cursor": 0, "added": 0}
            if kind == "seal":
                self.part = 0
                self.checked_in = set(e.get("checkedIn", []))
        elif kind == "reseal":
            self.part += 1
            self.part_closed = self.public_seen = self.part_started = False
            self.public_number = ""
            self.out("第%d条：公布种子后重新封存，封存码 %s" % (n, self.reseal_code))
            self.deviations[RESEAL].append("第%d条：公布种子后重新封存（新的封存码 %s）" % (n, self.reseal_code))
        elif kind == "prizes":
            pass
        elif kind == "reveal":
            self.part_closed = True
            self.out("第%d条：公布种子" % n)
        elif kind in ("public", "nopublic"):
            number = e.get("number", "")
            if (self.public_seen or self.part_started or self.part_closed
                    or (kind == "public" and not (isinstance(number, str) and re.fullmatch(r"[0-9]{1,40}", number)))):
                raise entry_failure(n, "公开随机数无效或在开始抽奖之后才输入")
            self.public_seen = True
            self.public_number = number if kind == "public" else ""
            self.out("公开随机数 %s" % number if kind == "public" else "第%d条：不使用公开随机数" % n)
        elif kind in ("batch", "abandon"):
            self.draw(e, n)
        elif kind == "cancel":
            prize = e["prize"]
            marker = "|%d|" % prize
            ids = e.get("ids", [])
            for pid in ids:
                i = p.find(pid)
                if i < 0:
                    raise entry_failure(n, "撤消的参与者 %d 不在名单中" % pid)
                old = p.jx[i]
                if old == -1 or marker not in self.texts.texts[old]:
                    continue
                self.wins_of(old, -1)
                rest = self.texts.texts[old].replace(marker, "")
                p.jx[i] = self.texts.intern(rest)
                if rest == "":
                    p.status[i] = 0
                self.wins_of(p.jx[i], 1)
            self.out("第%d条：撤消奖项%d的一批中奖" % (n, prize))
            self.deviations[SET_ASIDE].append("第%d条：撤消奖项%d的中奖：%s" % (n, prize, id_text(ids)))
        elif kind == "forfeit":
            ids = e.get("ids", [])
            forfeited = self.texts.intern("无")
            for pid in ids:
                i = p.find(pid)
                if i < 0:
                    raise entry_failure(n, "弃奖的参与者 %d 不在名单中" % pid)
                self.wins_of(p.jx[i], -1)
                p.jx[i] = forfeited
                p.status[i] = 1
            self.out("第%d条：%d 人弃奖" % (n, len(ids)))
        elif kind == "checkin":
            added, removed = e.get("added", []), e.get("removed", [])
            self.checked_in.update(added)
            self.checked_in.difference_update(removed)
            self.out("第%d条：签到变更（新签到 %d 人，取消 %d 人），已签到 %d 人" % (
                n, len(added), len(removed), len(self.checked_in)))
            if self.any_start:
                self.deviations[LATE_CHECKIN].append("第%d条：开始抽奖后签到有变更（新签到 %d 人，取消 %d 人）" % (
                    n, len(added), len(removed)))
        elif kind == "reset":
            winners = sum(1 for s in p.status if s == 3)
            empty = self.texts.intern("")
            for i in range(len(p.ids)):
                p.jx[i] = empty
                p.status[i] = 0
            self.wins = {}
            self.out("第%d条：清空全部中奖结果" % n)
            self.deviations[SET_ASIDE].append("第%d条：清空全部中奖结果（%d 人的中奖被放下）" % (n, winners))
        elif kind == "triggers":
            names = "、".join(e.get("missing", []))
            self.out("第%d条：记录触发器曾被删除（%s），已重新记录名单和奖项" % (n, names))
            self.deviations[TRIGGERS].append("第%d条：记录触发器曾被删除（%s）" % (n, names))
        else:
            raise entry_failure(n, "不认识的记录类型“%s”" % kind)

    def run(self):
        """0: passed, 3: the seed is not public yet; raises Failure."""
        self.chain()
        self.replay()
        if self.pending:
            self.out("种子尚未公布，中奖结果将在公布种子后可复算")
        else:
            self.out("核验通过")
        deviations = [line for kind in self.deviations for line in kind]
        if not deviations:
            self.out("与封存计划的差异：无")
        else:
            self.out("与封存计划的差异：")
            for line in deviations:
                self.out("  " + line)
        return 3 if self.pending else 0


def verify(data, out):
    """Verifies a record held in memory (bytes); returns 0 or 3, raises Failure."""
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return Verification(lambda: iter(lines), out).run()


def verify_file(path, out):
    return Verification(lambda: read_lines(path), out).run()


def main(argv):
    if hasattr(sys.stdout, "reconfigure"):
        sys.stdout.reconfigure(encoding="utf-8")
    if len(argv) != 2:
        print("用法：python3 verify_record.py 公证记录文件", file=sys.stderr)
        return 1
    try:
        with open(argv[1], "rb"):
            pass
    except OSError as e:
        print("核验失败：无法打开文件“%s”（%s）" % (argv[1], e.strerror))
        return 1
    try:
        return verify_file(argv[1], print)
    except Failure as failure:
        print("核验失败：" + str(failure))
        return 1
    except (KeyError, TypeError, AttributeError, IndexError, ValueError, OverflowError) as e:
        print("核验失败：记录格式不符（%r）" % (e,))
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
