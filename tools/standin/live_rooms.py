#!/usr/bin/env python3
"""The rooms of a stand-in world that the live host (live-stream.sh) gives a picture: every room
the stand-in enters, that is every room of "rooms.json" and every host's room of "hall.json",
except those marked "stream": false (a room without a stream: its player finds no stream at the
live host and the program takes its network-error path).

    python3 tools/standin/live_rooms.py [--world DIR]     # one room id a line
"""

import argparse
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_WORLD_DIR = os.path.join(HERE, "world")

# A room id becomes part of an RTMP application name in the live host's configuration.
ROOM_ID = re.compile(r"^[A-Za-z0-9_.-]+$")


def _read(folder, name, default):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        return default
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def stream_rooms(folder=DEFAULT_WORLD_DIR):
    """The ids of the world's rooms that have a stream, each once, in the world files' order."""
    records = list(_read(folder, "rooms.json", []))
    records += [{"roomId": h.get("roomId"), "stream": h.get("stream", True)}
                for h in _read(folder, "hall.json", {}).get("hosts", [])]
    seen, silent, rooms = set(), set(), []
    for record in records:
        room = str(record.get("roomId", ""))
        if record.get("stream", True) is False:
            silent.add(room)
        if room in seen:
            continue
        if not ROOM_ID.match(room):
            print("live_rooms: room %r cannot be served (its id is no RTMP application name)" % room,
                  file=sys.stderr)
            continue
        seen.add(room)
        rooms.append(room)
    # A room marked without a stream in either file has none.
    return [r for r in rooms if r not in silent]


def main(argv=None):
    parser = argparse.ArgumentParser(description="rooms of a stand-in world with a live stream")
    parser.add_argument("--world", default=DEFAULT_WORLD_DIR, help="world folder")
    args = parser.parse_args(argv)
    for room in stream_rooms(args.world):
        print(room)
    return 0


if __name__ == "__main__":
    sys.exit(main())
