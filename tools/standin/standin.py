#!/usr/bin/env python3
"""The local stand-in service: plays the service's servers on loopback for the client and tests.

    python3 tools/standin/standin.py [--port N] [--address-file F] [--world DIR] [--static DIR]
                                     [--room-port N]

Starts the HTTP API and static files on the given port (a free one by default), prints its
address "http://127.0.0.1:PORT" and writes it to the address file, then runs until SIGTERM or
SIGINT. The client is pointed at it with KAVUNO_SERVICE_BASE=<that address>.
When the room message server is present it is started too (on --room-port, free by default).
"""

import argparse
import os
import signal
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
if HERE not in sys.path:
    sys.path.insert(0, HERE)

import http_api  # noqa: E402


def _write_address(path, address):
    # Written whole and renamed, so a reader polling for a non-empty file never sees half of it.
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(address + "\n")
    os.replace(tmp, path)


def _start_room_server(port):
    try:
        from room_server import RoomServer
    except ImportError:
        return None
    try:
        server = RoomServer("127.0.0.1", port)
        server.start()
        return server
    except Exception as e:  # the API must still come up without it
        print("room message server not started: %s" % e, file=sys.stderr, flush=True)
        return None


def main(argv=None):
    parser = argparse.ArgumentParser(description="kavuno local stand-in service")
    parser.add_argument("--port", type=int, default=0, help="HTTP port (default: a free one)")
    parser.add_argument("--address-file", help="file to write the service address to")
    parser.add_argument("--world", default=http_api.DEFAULT_WORLD_DIR, help="world folder")
    parser.add_argument("--static", default=http_api.DEFAULT_STATIC_DIR, help="static files")
    parser.add_argument("--room-port", type=int, default=0,
                        help="room message server port (default: a free one)")
    args = parser.parse_args(argv)

    service = http_api.StandinService(port=args.port, world_dir=args.world,
                                      static_dir=args.static).start()
    room = _start_room_server(args.room_port)
    service.room_server = room  # actions that hand out room addresses read its port

    stop = threading.Event()

    def on_signal(signum, frame):
        stop.set()

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)

    print(service.base, flush=True)
    if room is not None:
        print("room message server on port %d" % room.port, flush=True)
    if args.address_file:
        _write_address(args.address_file, service.base)

    try:
        while not stop.wait(0.5):
            pass
    finally:
        if room is not None:
            room.stop()
        service.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
