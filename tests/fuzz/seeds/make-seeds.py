#!/usr/bin/env python3
"""Writes the fuzz targets' seeds from the tests' hostile tables (the score service's refused
bodies and queries, the stored keys' hostile values, a small sound bundle and damaged ones).
Run again after changing a table: python3 tests/fuzz/seeds/make-seeds.py"""
import json
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def write(folder, items):
    path = os.path.join(here, folder)
    os.makedirs(path, exist_ok=True)
    for old in os.listdir(path):
        os.remove(os.path.join(path, old))
    for i, data in enumerate(items):
        with open(os.path.join(path, f"{i:03d}"), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("utf-8", "surrogatepass"))


def entry(name="Ok", floor=2, kills=3, **extra):
    record = {"name": name, "floor": floor, "kills": kills, "eliteKills": 0, "bossKills": 0, "time": 60, "dev": False}
    record.update(extra)
    return json.dumps(record, separators=(",", ":"))


valid = entry()


def with_member(member, raw):
    record = json.loads(valid)
    record[member] = json.loads(raw)
    return json.dumps(record, separators=(",", ":"))


bodies = [valid, "{name: 'x'", "", "[1,2,3]", '"run"', "null",
          '{"name":"x","kills":1,"eliteKills":0,"bossKills":0,"time":1,"dev":false}',
          '{"name":"x","floor":1,"kills":1,"eliteKills":0,"bossKills":0,"time":1,"dev":false,"date":5}',
          with_member("floor", '"3"'), with_member("floor", "2.5"), with_member("floor", "0"),
          with_member("floor", "10001"), with_member("kills", "-1"), with_member("kills", "1e300"),
          with_member("kills", "123456789012345678901234567890"), with_member("kills", "true"),
          with_member("eliteKills", "[1]"), with_member("bossKills", "{}"), with_member("time", "null"),
          with_member("time", "31536001"), with_member("name", "42"),
          with_member("name", '"\\u0001\\u0002\\u001b"'), with_member("name", '"    "'),
          with_member("dev", '"false"'), with_member("dev", "true"),
          b'{"name":"\xff\xfe","floor":1,"kills":1,"eliteKills":0,"bossKills":0,"time":1,"dev":false}',
          valid + "\0" + '{"garbage"', '{"name":"x"\0,"floor":1}', valid + " x", valid + valid,
          '{"name":"x","floor":1,"kills":1,"eliteKills":0,"bossKills":0,"time":1,"floor":9999,"dev":false}',
          entry("<script>alert(1)</script>"), entry("\u202eevil\u202c"), entry("\\ud800 lone"),
          entry("A" * 40), entry("\u00e9t\u00e9 \U0001f680 " * 4)]
# The query: first byte 1 = sort given, 2 = limit given, 3 = both (sort, a newline, the limit).
queries = [b"\x03floor\n8", b"\x03kills\n100", b"\x03eliteKills\n1", b"\x01time", b"\x02-5", b"\x02 8",
           b"\x021e3", b"\x0299999999999999999999", b"\x03floor\n8x", b"\x00", b"\x03\n"]
write("score_request", [b if isinstance(b, bytes) else b.encode() for b in bodies] + queries)

markup = '<img src=x onerror="window.__pwned=1"><b id=pwned>x</b>'
hostile = ['{"fragments":', '"hello"', '{"a":1}', '[1,"x",null]', "1e308", "-1", "NaN", "Infinity", "1e999",
           '{"a":' * 1000 + "1" + "}" * 1000, "[" * 600 + "]" * 600, markup, '["\\ud800","\udc00"]',
           '{"name":"\udc00 lone \ud800","floor":2}', '["a\\u0000b","c\u0000d"]', json.dumps("x" * 4000)]
bad = {"name": markup, "floor": 1e308, "kills": -1, "eliteKills": "9", "bossKills": None, "time": "x", "dev": "yes"}
board = json.dumps([bad, json.loads(entry("\udc00 lone"))]).replace("null,", "1e999,")
shaped = {
    "board": [board, json.dumps([json.loads(entry("Ada", date=1700000000000))]),
              "[" + ",".join(f'{{"floor":0,"date":{i}}}' for i in range(300)) + "]"],
    "daily": [board, json.dumps([json.loads(entry("Ada", daily=True, day="2026-01-02", date=1700000000000))])],
    "floors": ['{"1":{"name":' + json.dumps(markup) + ',"time":1e999},"2":{"name":7,"time":-1},"x":1}',
               '{"1":{"name":"Ada","time":31.5}}'],
    "meta": ['{"fragments":1e308,"lifetime":1e308,"unlocked":["class:blade"]}',
             '{"fragments":-1,"lifetime":-1,"unlocked":[]}',
             '{"fragments":1e999,"lifetime":-1e999,"unlocked":[null,7,{}]}',
             '{"fragments":2147483646,"lifetime":2147483647,"unlocked":[]}',
             '{"fragments":30,"lifetime":70,"unlocked":["class:blade"]}'],
    "archives": ['["sector-recovery-basement","boss-eye"]', "[" + ",".join(f'"id-{i}"' for i in range(300)) + "]"],
    "settings": ['{"musicVolume":1e999,"sfxVolume":-1,"language":"<b>"}',
                 '{"musicVolume":0.3,"sfxVolume":0.4,"language":"en"}'],
    "name": ["Ada", markup, "\udc00", "A" * 200],
}
for record, own in shaped.items():
    write(f"record_{record}", hostile + own)

# A bundle of two files, then the same damaged: the header's counts, an offset, the key order.
def bundle(keys, streams):
    header_size, entry_size, stream_size = 16, 12, 12
    blob_keys = b"".join(keys)
    tables = header_size + entry_size * len(keys) + stream_size * len(streams)
    offsets, at = [], tables
    for k in keys:
        offsets.append((at, len(k)))
        at += len(k)
    stream_at = at
    out = b"KLB1" + struct.pack("<III", len(keys), len(streams), 0)
    for i, (o, n) in enumerate(offsets):
        out += struct.pack("<III", o, n, i % len(streams))
    for s in streams:
        out += struct.pack("<III", stream_at, len(s), len(s) * 4)
        stream_at += len(s)
    return out + blob_keys + b"".join(streams)


good = bundle([b"index.html", b"main.js"], [b"\x0b\x02\x80hello", b"\x0b\x03\x80world!"])
write("bundle_index", [good, good[:11], good[:20], good[:4] + struct.pack("<II", 0xFFFFFFFF, 1) + good[12:],
                       bundle([b"main.js", b"index.html"], [b"\x0b\x02\x80hi"]), b"", b"KLB1",
                       good.replace(b"index.html", b"index\0html")])
