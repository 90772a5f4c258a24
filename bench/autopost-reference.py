#!/usr/bin/env python3
"""The auto-poster's reference: a minimal client sending, for each of ROWS rows, the very
requests one auto-posted row sends (recorded from the program: the content sources' and
the four XML-RPC calls), over the same connections (a new one per source request, one
for the row's XML-RPC calls, kept alive), reading every answer whole.

Usage: autopost-reference.py REQUESTS.json ROWS
REQUESTS.json: [{"host": ..., "port": ..., "method": ..., "target": ..., "headers":
[[name, value], ...], "body": ..., "connection": N}, ...]; requests of one connection
number share a connection."""
import http.client
import json
import sys


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        requests = json.load(f)
    rows = int(sys.argv[2])
    for _ in range(rows):
        connections = {}
        for r in requests:
            key = r["connection"]
            if key not in connections:
                connections[key] = http.client.HTTPConnection(r["host"], r["port"])
            c = connections[key]
            body = r["body"].encode("utf-8") if r["body"] else None
            c.request(r["method"], r["target"], body=body, headers=dict(r["headers"]))
            answer = c.getresponse()
            answer.read()
            if answer.status >= 400:
                sys.exit("HTTP %d for %s" % (answer.status, r["target"]))
        for c in connections.values():
            c.close()


if __name__ == "__main__":
    main()
