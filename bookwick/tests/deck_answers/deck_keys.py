"""Deck answer keys worked out with the standard library alone, to check the program's own.

Reads lines of {"method": ..., "body": ...} on stdin and prints one key per line: the hex SHA-256 of
{"body": body, "method": method} as compact JSON, maps ordered by UTF-16 code units, non-ASCII as itself.
"""
import hashlib
import json
import sys


def utf16(key):
    return key.encode("utf-16-be", "surrogatepass")


def ordered(value):
    if isinstance(value, dict):
        return {k: ordered(value[k]) for k in sorted(value, key=utf16)}
    if isinstance(value, list):
        return [ordered(v) for v in value]
    return value


for line in sys.stdin:
    line = line.strip()
    if not line:
        continue
    item = json.loads(line)
    text = json.dumps(ordered({"method": item["method"], "body": item["body"]}),
                      separators=(",", ":"), ensure_ascii=False)
    print(hashlib.sha256(text.encode("utf-8")).hexdigest())
