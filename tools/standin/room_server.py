#!/usr/bin/env python3
"""Stand-in room message server: RTMP remote calls over TCP ("rtmp") and over the HTTP tunnel
("rtmpt"), both on one port. Standard library only.

A client connects with the ten string parameters of a room (uid, nickname, host id, role, room
id, ...). The server keeps rooms of participants, relays "sendMsg" seeds among them, answers
"getStreamInfo", tells others of a join ("participantJoined") and an account used twice
("userExist"). Tests drive it through RoomServer's methods: push any server call, choose the
connect reply, inject faults (drop or stall in the middle of a chunk, malformed AMF0, a message
dripped one byte at a time, a window that is held until the client acknowledges, a flood of
calls before the connect reply, the next connections stalled right after their connect reply)
and flood a room with numbered seeds at a given rate.

Standalone: python3 room_server.py --port N [--control]
With --control, JSON commands on stdin ({"cmd": "push", ...}) are answered by one JSON line each
on stdout; see RoomServer.control().
"""
import argparse
import json
import os
import select
import socket
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import rtmp_amf0 as amf  # noqa: E402
from rtmp_chunks import (ChunkReader, ChunkWriter, ProtocolError, SET_CHUNK_SIZE,  # noqa: E402
                         ACKNOWLEDGEMENT, USER_CONTROL, WINDOW_ACK_SIZE, SET_PEER_BANDWIDTH,
                         COMMAND_AMF0)

HANDSHAKE_SIZE = 1536
SEED_SEPARATOR = '$%^'
CONNECT_MODES = ('fms', 'red5', 'red5_error', 'reject', 'error', 'no_reply', 'no_code',
                 'flood_before_reply')


class Participant:
    """One client connection (TCP, or the inner end of a tunnel)."""

    def __init__(self, server, sock, transport):
        self.server = server
        self.sock = sock
        self.transport = transport  # 'rtmp' or 'rtmpt'
        self.writer = ChunkWriter()
        self.write_lock = threading.Lock()
        self.uid = None
        self.room = None
        self.params = []
        self.app = None
        self.connected = False
        self.closed = False
        self.stalled = False
        self.bytes_sent = 0  # chunk stream bytes after the handshake
        self.boundaries = {0}  # bytes_sent after each whole message
        self.acked = 0  # the sequence number of the client's last acknowledgement
        self.ack_changed = threading.Condition()

    # -- output ------------------------------------------------------------------------
    def send_raw(self, data):
        with self.write_lock:
            if self.closed or self.stalled:
                return False
            try:
                self.sock.sendall(data)
                return True
            except OSError:
                return False

    def _hold_for_window(self):
        """With the server holding to its window: once a window's worth has gone out without an
        acknowledgement, waits for one (or for the connection to end). The message that crosses
        the window still goes, so a client acknowledging at the window size is answered."""
        window = self.server.window
        with self.ack_changed:
            if self.bytes_sent - self.acked < window:
                return True
            self.server.record('window_held', uid=self.uid, sent=self.bytes_sent, acked=self.acked)
            while self.bytes_sent - self.acked >= window:
                if self.closed or not self.server._running:
                    return False
                self.ack_changed.wait(0.2)
        return True

    def send(self, cs, type_, payload, timestamp=0, stream_id=0, held=False):
        if held and self.server.hold_window and not self._hold_for_window():
            return False
        with self.write_lock:
            if self.closed or self.stalled:
                return False
            data = self.writer.frame(cs, type_, timestamp, payload, stream_id)
            # Counted before the bytes leave: the client may acknowledge them before sendall
            # returns here.
            self.bytes_sent += len(data)
            self.boundaries.add(self.bytes_sent)
            try:
                self.sock.sendall(data)
                return True
            except OSError:
                return False

    def send_command(self, values, cs=3, held=False):
        return self.send(cs, COMMAND_AMF0, amf.encode_all(values), held=held)

    def call(self, method, args, cs=3, held=False):
        """A call of the server: method, transaction 0, null, then the arguments. `held`: a
        call from outside the connection's own thread, which waits for the window when the
        server holds to it (the connection's thread must go on reading acknowledgements)."""
        return self.send_command([method, 0.0, None] + list(args), cs, held)

    def set_chunk_size(self, size):
        with self.write_lock:
            data = self.writer.frame(2, SET_CHUNK_SIZE, 0, struct.pack('>I', size))
            self.writer.chunk_size = size
            self.bytes_sent += len(data)
            self.boundaries.add(self.bytes_sent)
            try:
                self.sock.sendall(data)
            except OSError:
                pass

    def close(self):
        with self.write_lock:
            self.closed = True
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        try:
            self.sock.close()
        except OSError:
            pass

    # -- faults --------------------------------------------------------------------------
    def _drip(self, data, interval):
        for i in range(len(data)):
            time.sleep(interval)
            with self.write_lock:
                if self.closed:
                    return
                try:
                    self.sock.sendall(data[i:i + 1])
                except OSError:
                    return
        self.server.record('drip_done', uid=self.uid)

    def fault(self, kind):
        if kind == 'drop_mid_chunk' or kind == 'stall_mid_chunk':
            payload = amf.encode_all(['sendMsg', 0.0, None, 'public', 'x' * 300])
            with self.write_lock:
                data = self.writer.frame(3, COMMAND_AMF0, 0, payload)
                try:
                    self.sock.sendall(data[:len(data) // 2])
                except OSError:
                    pass
                if kind == 'stall_mid_chunk':
                    self.stalled = True
            if kind == 'drop_mid_chunk':
                self.close()
        elif kind == 'malformed_amf':
            # A server call whose string says 200 bytes where 3 follow.
            payload = amf.encode_all(['sendMsg', 0.0, None]) + bytes([amf.STRING, 0, 200]) + b'abc'
            self.send(3, COMMAND_AMF0, payload)
        elif kind == 'unknown_marker':
            payload = amf.encode_all(['sendMsg', 0.0, None]) + bytes([0x11, 0x22, 0x33])
            self.send(3, COMMAND_AMF0, payload)
        elif kind == 'bad_continuation':
            size = self.writer.chunk_size
            payload = amf.encode_all(['sendMsg', 0.0, None, 'y' * (size + 100)])
            with self.write_lock:
                data = bytearray(self.writer.frame(3, COMMAND_AMF0, 0, payload))
                # The first continuation header names a chunk stream that never carried a
                # message: there is nothing its form-3 header could repeat.
                continuations = (len(payload) + size - 1) // size - 1
                header = len(data) - len(payload) - continuations
                first_cont = header + size
                if first_cont < len(data):
                    data[first_cont] = 0xC0 | 62
                try:
                    self.sock.sendall(bytes(data))
                except OSError:
                    pass
        elif kind in ('drip', 'drip_large'):
            # A whole message, or only the header of one that claims 16 MB, then one byte at a
            # time with a pause before each: every single wait is short, the message never ends.
            if kind == 'drip':
                payload = amf.encode_all(['sendMsg', 0.0, None, 'public', 'z' * 100])
                with self.write_lock:
                    data = self.writer.frame(3, COMMAND_AMF0, 0, payload)
                    self.stalled = True
            else:
                data = bytes([0x03]) + bytes(3) + (0xFFFFFF).to_bytes(3, 'big') + \
                    bytes([COMMAND_AMF0]) + bytes(4) + b'\x02' * 100000
                with self.write_lock:
                    self.stalled = True
            interval = self.server.drip_interval
            self.server._spawn(self._drip, data, interval)
        elif kind == 'close':
            self.close()
        else:
            raise ValueError('unknown fault %r' % kind)


class RoomServer:
    def __init__(self, host='127.0.0.1', port=0):
        self.host = host
        self._requested_port = port
        self.port = None
        self._listener = None
        self._threads = []
        self._lock = threading.Condition()
        self._running = False
        self.participants = []
        self.events = []
        self.tunnels = {}
        self.dead_tunnels = set()
        self._tunnel_counter = 0
        self.live = {}
        # Choices tests make.
        self.connect_mode = 'fms'
        self.send_onbwdone = False
        self.chunk_size = 4096
        self.window = 2500000
        self.ping_interval = None
        self.stall_handshake = False
        self.drip_interval = 1.0  # seconds before each byte of a 'drip' fault
        # Holding to the window: no more than `window` bytes go out unacknowledged (pushed calls
        # and floods wait for the client's acknowledgement).
        self.hold_window = False
        # The Set Peer Bandwidth value; None: the same as the window.
        self.peer_bandwidth = None
        # A flood ({"calls", "rate", "per_call", "seeds"}) started for each newcomer right after
        # its connect reply; None: none.
        self.flood_on_join = None
        self.flood_before_reply_s = 30.0
        self.floods = []
        # This many of the next connections stall right after their connect reply: half a
        # message, then nothing more is sent (their calls are still read and recorded).
        self.stall_after_connect = 0

    # -- life ------------------------------------------------------------------------------
    def start(self):
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind((self.host, self._requested_port))
        listener.listen(32)
        self._listener = listener
        self.port = listener.getsockname()[1]
        self._running = True
        self._spawn(self._accept_loop)
        return self

    def stop(self):
        self._running = False
        if self._listener:
            try:
                self._listener.close()
            except OSError:
                pass
        for p in list(self.participants):
            p.close()
        for tunnel in list(self.tunnels.values()):
            tunnel.close()
        for t in self._threads:
            t.join(timeout=2)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def address(self, scheme='rtmp', room='123'):
        return '%s://%s:%d/hix/%s' % (scheme, self.host, self.port, room)

    def _spawn(self, target, *args):
        t = threading.Thread(target=target, args=args, daemon=True)
        t.start()
        self._threads.append(t)
        return t

    # -- events ----------------------------------------------------------------------------
    def record(self, kind, **fields):
        with self._lock:
            fields['kind'] = kind
            self.events.append(fields)
            self._lock.notify_all()

    def events_of(self, kind):
        with self._lock:
            return [e for e in self.events if e['kind'] == kind]

    def wait_for(self, kind, count=1, timeout=5.0, **match):
        """Waits until `count` events of `kind` (with the given fields) were recorded."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                found = [e for e in self.events if e['kind'] == kind and
                         all(e.get(k) == v for k, v in match.items())]
                if len(found) >= count:
                    return found
                left = deadline - time.monotonic()
                if left <= 0:
                    return found
                self._lock.wait(left)

    # -- rooms -----------------------------------------------------------------------------
    def room_participants(self, room):
        with self._lock:
            return [p for p in self.participants if p.connected and not p.closed and p.room == str(room)]

    def push(self, room, method, args=(), chunk_stream=3, uid=None):
        """Sends a server call to the participants of a room (or one uid); returns how many."""
        sent = 0
        for p in self.room_participants(room):
            if uid is not None and p.uid != str(uid):
                continue
            if p.call(method, args, chunk_stream, held=True):
                sent += 1
        return sent

    def flood(self, room, calls, rate, per_call=1, seeds=None, uid=None):
        """Sends `calls` "sendMsg" calls of `per_call` seeds each at `rate` calls a second (0: as
        fast as the connection takes them) to a room, from a thread of its own. Seeds are the
        texts of `seeds` in turn, "{n}" replaced by the number of the seed (from 0). Returns the
        flood's record: {"sent_calls", "sent_seeds", "done", "started", "finished"}."""
        seeds = seeds or ['{"type":2,"act":0,"ti":-1,"fi":30001,"fn":"flood","msg":"line%20{n}"}']
        record = {'id': len(self.floods), 'sent_calls': 0, 'sent_seeds': 0, 'done': False,
                  'started': time.monotonic(), 'finished': None, 'calls': calls}
        self.floods.append(record)

        def run():
            n = 0
            start = time.monotonic()
            for i in range(calls):
                if not self._running:
                    break
                if rate:
                    due = start + i / float(rate)
                    pause = due - time.monotonic()
                    if pause > 0:
                        time.sleep(pause)
                texts = []
                for _ in range(per_call):
                    texts.append(seeds[n % len(seeds)].replace('{n}', str(n)))
                    n += 1
                targets = [p for p in self.room_participants(room) if uid is None or p.uid == str(uid)]
                for p in targets:
                    p.call('sendMsg', ['public', SEED_SEPARATOR.join(texts)], held=True)
                record['sent_calls'] = i + 1
                record['sent_seeds'] = n
            record['done'] = True
            record['finished'] = time.monotonic()
            self.record('flood_done', room=str(room), calls=record['sent_calls'], seeds=n)

        self._spawn(run)
        return record

    def push_seeds(self, room, seeds, channel='public'):
        return self.push(room, 'sendMsg', [channel, SEED_SEPARATOR.join(seeds)])

    def set_live(self, room, live, host_id=None):
        self.live[str(room)] = bool(live)
        if host_id is not None:
            if live:
                self.push(room, 'creatStream', ['stream', str(room), '0', float(host_id), True])
            else:
                self.push(room, 'videoStartAndStop', [str(host_id), 'stopBroad'])

    def inject(self, kind, room=None, uid=None):
        """A fault for the connected participants (of a room, or with a uid); returns how many."""
        if kind == 'stall_handshake':
            self.stall_handshake = True
            return 0
        if kind == 'hold_window':
            self.hold_window = True
            return 0
        count = 0
        with self._lock:
            targets = [p for p in self.participants if p.connected and not p.closed]
        for p in targets:
            if room is not None and p.room != str(room):
                continue
            if uid is not None and p.uid != str(uid):
                continue
            p.fault(kind)
            count += 1
        return count

    def ping(self, room=None, value=12345):
        count = 0
        for p in list(self.participants):
            if p.connected and (room is None or p.room == str(room)):
                p.send(2, USER_CONTROL, struct.pack('>HI', 6, value), timestamp=100)
                count += 1
        return count

    # -- connections -----------------------------------------------------------------------
    def _accept_loop(self):
        while self._running:
            try:
                sock, _ = self._listener.accept()
            except OSError:
                return
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            self._spawn(self._serve_socket, sock)

    def _serve_socket(self, sock):
        try:
            first = sock.recv(1, socket.MSG_PEEK)
        except OSError:
            sock.close()
            return
        if first == b'\x03':
            self._serve_rtmp(sock, 'rtmp')
        elif first[:1].isalpha():
            self._serve_http(sock)
        else:
            sock.close()

    def _serve_rtmp(self, sock, transport):
        p = Participant(self, sock, transport)
        with self._lock:
            self.participants.append(p)

        def read_exact(n):
            data = bytearray()
            while len(data) < n:
                chunk = sock.recv(n - len(data))
                if not chunk:
                    raise EOFError('peer closed')
                data += chunk
            return bytes(data)

        try:
            if self.stall_handshake:
                while self._running and sock.recv(4096):
                    pass
                return
            c0c1 = read_exact(1 + HANDSHAKE_SIZE)
            if c0c1[0] != 3:
                raise ProtocolError('version %d' % c0c1[0])
            s1 = struct.pack('>I', int(time.monotonic() * 1000) & 0xFFFFFFFF) + b'\0' * 4 + os.urandom(HANDSHAKE_SIZE - 8)
            p.send_raw(b'\x03' + s1 + c0c1[1:])
            read_exact(HANDSHAKE_SIZE)
            self.record('handshake', transport=transport, version=list(c0c1[5:9]))
            reader = ChunkReader(read_exact)
            while True:
                message = reader.read_message()
                self._handle(p, reader, message)
        except (EOFError, OSError, ProtocolError, amf.AmfError) as error:
            self.record('disconnect', uid=p.uid, room=p.room, reason=str(error))
        finally:
            p.close()
            with self._lock:
                p.connected = False

    def _handle(self, p, reader, message):
        if message.type == SET_CHUNK_SIZE:
            size = struct.unpack('>I', message.payload[:4])[0]
            reader.chunk_size = size
            self.record('chunk_size', uid=p.uid, value=size)
        elif message.type == ACKNOWLEDGEMENT:
            value = struct.unpack('>I', message.payload[:4])[0]
            with p.ack_changed:
                p.acked = value
                p.ack_changed.notify_all()
            self.record('ack', uid=p.uid, value=value, sent=p.bytes_sent,
                        at_message_end=value in p.boundaries, transport=p.transport)
        elif message.type == USER_CONTROL:
            event = struct.unpack('>H', message.payload[:2])[0]
            value = struct.unpack('>I', message.payload[2:6])[0] if len(message.payload) >= 6 else None
            self.record('user_control', uid=p.uid, event=event, value=value, timestamp=message.timestamp)
        elif message.type in (WINDOW_ACK_SIZE, SET_PEER_BANDWIDTH):
            self.record('window', uid=p.uid, type=message.type)
        elif message.type == COMMAND_AMF0:
            values = amf.decode_all(message.payload)
            if len(values) < 2 or not isinstance(values[0], str):
                raise ProtocolError('command without name')
            name, txn = values[0], values[1]
            args = values[3:] if len(values) > 2 else []
            if name == 'connect':
                self._connect(p, txn, values[2] if len(values) > 2 else None, args, message)
            else:
                self._client_call(p, name, txn, args, message)
        else:
            self.record('message', uid=p.uid, type=message.type)

    def _connect(self, p, txn, command, args, message):
        command = command or {}
        p.app = command.get('app')
        p.params = [a for a in args]
        if len(args) >= 5 and all(isinstance(a, str) for a in args[:5]):
            p.uid, p.room = args[0], args[4]
        elif isinstance(p.app, str) and '/' in p.app:
            p.room = p.app.split('/', 1)[1]
        self.record('connect', uid=p.uid, room=p.room, app=p.app, tcUrl=command.get('tcUrl'),
                    flashVer=command.get('flashVer'), swfUrl=command.get('swfUrl'),
                    command=command, params=args, txn=txn, transport=p.transport,
                    raw=message.payload.hex(), chunk_stream=message.chunk_stream)
        mode = self.connect_mode
        if mode == 'no_reply':
            return
        p.send(2, WINDOW_ACK_SIZE, struct.pack('>I', self.window))
        bandwidth = self.peer_bandwidth if self.peer_bandwidth is not None else self.window
        p.send(2, SET_PEER_BANDWIDTH, struct.pack('>IB', bandwidth, 2))
        if self.chunk_size != 128:
            p.set_chunk_size(self.chunk_size)
        if mode == 'flood_before_reply':
            # Calls as fast as the client takes them, and the reply only after a long while.
            deadline = time.monotonic() + self.flood_before_reply_s
            count = 0
            while time.monotonic() < deadline and not p.closed:
                if not p.call('sendMsg', ['public', 'before the reply %d' % count]):
                    break
                count += 1
            self.record('flooded_before_reply', uid=p.uid, calls=count)
            if p.closed:
                return
            mode = 'fms'
        if self.send_onbwdone:
            p.send_command(['onBWDone', 0.0, None])
        success = {'level': 'status', 'code': 'NetConnection.Connect.Success',
                   'description': 'Connection succeeded.', 'objectEncoding': 0.0}
        server_info = {'fmsVer': 'FMS/3,5,7,7009', 'capabilities': 31.0, 'mode': 1.0}
        joins = mode in ('fms', 'red5')
        if joins:
            # A member before the reply leaves, so that whatever the client does next finds it.
            with self._lock:
                others = [o for o in self.participants if o is not p and o.connected and not o.closed]
                p.connected = True
        if mode == 'fms':
            p.send_command(['_result', txn, server_info, success])
        elif mode == 'red5':
            p.send_command(['_result', txn, None, success])
        elif mode == 'red5_error':
            p.send_command(['_result', txn, None, {'level': 'error', 'code': 'NetConnection.Connect.Rejected',
                                                   'description': 'Room is closed'}])
        elif mode == 'reject':
            p.send_command(['_result', txn, server_info, {'level': 'status', 'code': 'NetConnection.Connect.Rejected',
                                                          'description': 'Rejected'}])
        elif mode == 'no_code':
            p.send_command(['_result', txn, server_info, {'level': 'status', 'description': 'No code'}])
        elif mode == 'error':
            p.send_command(['_error', txn, None, {'level': 'error', 'code': 'NetConnection.Connect.Rejected',
                                                  'description': 'Connection failed: rejected'}])
        if not joins:
            return
        # Someone else with this account is told, then the room learns of the newcomer.
        for o in others:
            if p.uid is not None and o.uid == p.uid:
                o.call('userExist', [p.uid])
        seed = json.dumps({'type': 'enter', 'fi': p.uid, 'fn': p.params[1] if len(p.params) > 1 else '',
                           'roomId': p.room}, ensure_ascii=False)
        for o in others:
            if o.room == p.room:
                o.call('participantJoined', [p.uid or '', seed])
        self.record('joined', uid=p.uid, room=p.room)
        with self._lock:
            stall = self.stall_after_connect > 0
            if stall:
                self.stall_after_connect -= 1
        if stall:
            p.fault('stall_mid_chunk')
            self.record('stalled', uid=p.uid, room=p.room)
            return
        if self.flood_on_join:
            f = self.flood_on_join
            self.flood(p.room, f.get('calls', 1000), f.get('rate', 0), f.get('per_call', 1),
                       f.get('seeds'), uid=p.uid)

    def _client_call(self, p, name, txn, args, message):
        self.record('call', uid=p.uid, room=p.room, method=name, args=args, txn=txn,
                    chunk_stream=message.chunk_stream)
        if name == 'sendMsg':
            strings = [a for a in args if isinstance(a, str)]
            seed = strings[0] if strings else ''
            channel = strings[1] if len(strings) > 1 else 'public'
            p.send_command(['_result', txn, None])
            # Relayed with the sender's id after the seed: the seed is that user's word.
            sender = _number_or_none(p.uid)
            for o in self.room_participants(p.room):
                o.call('sendMsg', [channel, seed] + ([sender] if sender is not None else []))
        elif name == 'getStreamInfo':
            p.send_command(['_result', txn, None])
            p.call('getStreamInfo', [self.live.get(p.room, False)])
        elif name in ('_checkbw', 'echo'):
            p.send_command(['_result', txn, None] + list(args))
        elif name == 'status':
            p.send_command(['onStatus', txn, None] + list(args))
        elif name in ('_result', '_error', 'onStatus', 'onFCPublish'):
            pass
        else:
            p.send_command(['_error', txn, None, {'level': 'error', 'code': 'NetConnection.Call.Failed',
                                                  'description': 'Method not found (%s)' % name}])

    # -- RTMPT -----------------------------------------------------------------------------
    def _serve_http(self, sock):
        buffer = bytearray()
        try:
            while True:
                request = self._read_http_request(sock, buffer)
                if request is None:
                    return
                method, path, body = request
                status, reply = self._tunnel_request(method, path, body)
                head = ('HTTP/1.1 %s\r\nContent-Type: application/x-fcs\r\nContent-Length: %d\r\n'
                        'Cache-Control: no-cache\r\nConnection: Keep-Alive\r\n\r\n' % (status, len(reply)))
                sock.sendall(head.encode('ascii') + reply)
        except (OSError, ValueError):
            pass
        finally:
            sock.close()

    @staticmethod
    def _read_http_request(sock, buffer):
        while b'\r\n\r\n' not in buffer:
            chunk = sock.recv(65536)
            if not chunk:
                return None
            buffer += chunk
            if len(buffer) > 65536 and b'\r\n\r\n' not in buffer:
                raise ValueError('header too long')
        end = buffer.index(b'\r\n\r\n')
        lines = bytes(buffer[:end]).decode('latin-1').split('\r\n')
        del buffer[:end + 4]
        method, path, _ = lines[0].split(' ', 2)
        headers = {}
        for line in lines[1:]:
            if ':' in line:
                k, v = line.split(':', 1)
                headers[k.strip().lower()] = v.strip()
        body = bytearray()
        if headers.get('transfer-encoding', '').lower() == 'chunked':
            while True:
                while b'\r\n' not in buffer:
                    chunk = sock.recv(65536)
                    if not chunk:
                        return None
                    buffer += chunk
                line_end = buffer.index(b'\r\n')
                size = int(bytes(buffer[:line_end]).split(b';')[0], 16)
                del buffer[:line_end + 2]
                while len(buffer) < size + 2:
                    chunk = sock.recv(65536)
                    if not chunk:
                        return None
                    buffer += chunk
                body += buffer[:size]
                del buffer[:size + 2]
                if size == 0:
                    break
        else:
            length = int(headers.get('content-length', '0'))
            while len(buffer) < length:
                chunk = sock.recv(65536)
                if not chunk:
                    return None
                buffer += chunk
            body += buffer[:length]
            del buffer[:length]
        return method, path, bytes(body)

    def _tunnel_request(self, method, path, body):
        parts = [x for x in path.split('/') if x]
        self.record('rtmpt', path=path, length=len(body))
        if method != 'POST' or not parts:
            return '404 Not Found', b''
        command = parts[0]
        if command == 'fcs':
            return '200 OK', b'\x01'
        if command == 'open':
            with self._lock:
                self._tunnel_counter += 1
                client_id = '%d' % (1000000 + self._tunnel_counter)
            outer, inner = socket.socketpair()
            self.tunnels[client_id] = outer
            self._spawn(self._serve_rtmp_inner, inner)
            return '200 OK', (client_id + '\n').encode('ascii')
        if len(parts) < 3 or parts[1] not in self.tunnels:
            return '404 Not Found', b''
        outer = self.tunnels[parts[1]]
        if command == 'close':
            outer.close()
            del self.tunnels[parts[1]]
            return '200 OK', b'\x00'
        if outer.fileno() < 0 or parts[1] in self.dead_tunnels:
            return '404 Not Found', b''
        if command == 'send' and body:
            try:
                outer.sendall(body)
            except OSError:
                self.dead_tunnels.add(parts[1])
        # Give the connection's thread a moment to answer what just came in.
        wait = 0.05 if command == 'send' else 0.0
        data = bytearray()
        while True:
            ready, _, _ = select.select([outer], [], [], wait)
            if not ready:
                break
            try:
                chunk = outer.recv(65536)
            except OSError:
                chunk = b''
            if not chunk:
                # The connection behind the tunnel has ended: later requests get 404.
                self.dead_tunnels.add(parts[1])
                break
            data += chunk
            wait = 0.005
        return '200 OK', b'\x01' + bytes(data)

    def _serve_rtmp_inner(self, sock):
        first = sock.recv(1, socket.MSG_PEEK)
        if first != b'\x03':
            sock.close()
            return
        self._serve_rtmp(sock, 'rtmpt')

    # -- control ---------------------------------------------------------------------------
    def control(self, command):
        """One command of the JSON control channel; returns the reply object."""
        cmd = command.get('cmd')
        if cmd == 'config':
            for key in ('connect_mode', 'send_onbwdone', 'chunk_size', 'window', 'stall_handshake',
                        'drip_interval', 'hold_window', 'peer_bandwidth', 'flood_on_join',
                        'flood_before_reply_s', 'stall_after_connect'):
                if key in command:
                    setattr(self, key, command[key])
            return {'ok': True}
        if cmd == 'push':
            args = [_from_json(a) for a in command.get('args', [])]
            return {'ok': True, 'sent': self.push(command['room'], command['method'], args,
                                                  command.get('chunk_stream', 3), command.get('uid'))}
        if cmd == 'seeds':
            return {'ok': True, 'sent': self.push_seeds(command['room'], command['seeds'],
                                                        command.get('channel', 'public'))}
        if cmd == 'flood':
            record = self.flood(command['room'], command.get('calls', 1000), command.get('rate', 0),
                                command.get('per_call', 1), command.get('seeds'), command.get('uid'))
            return {'ok': True, 'flood': record['id']}
        if cmd == 'flood_status':
            floods = self.floods
            record = floods[command.get('id', len(floods) - 1)] if floods else None
            return {'ok': record is not None, 'flood': record}
        if cmd == 'live':
            self.set_live(command['room'], command['live'], command.get('host_id'))
            return {'ok': True}
        if cmd == 'fault':
            return {'ok': True, 'count': self.inject(command['kind'], command.get('room'), command.get('uid'))}
        if cmd == 'ping':
            return {'ok': True, 'count': self.ping(command.get('room'), command.get('value', 12345))}
        if cmd == 'wait':
            match = command.get('match', {})
            found = self.wait_for(command['kind'], command.get('count', 1), command.get('timeout', 5.0), **match)
            return {'ok': len(found) >= command.get('count', 1), 'events': found}
        if cmd == 'events':
            return {'ok': True, 'events': self.events_of(command['kind'])}
        if cmd == 'room_seeds':  # seeds of the live room's kinds (room_seeds.py)
            import room_seeds
            return room_seeds.control(self, command)
        if cmd == 'participants':
            return {'ok': True, 'uids': [p.uid for p in self.room_participants(command['room'])]}
        return {'ok': False, 'error': 'unknown command %r' % cmd}


def _number_or_none(text):
    try:
        return float(int(str(text)))
    except (TypeError, ValueError):
        return None


def _from_json(value):
    """JSON arguments of a pushed call: {"raw": "hex"} puts bytes on the wire as they are."""
    if isinstance(value, dict) and set(value) == {'raw'}:
        return amf.Raw(bytes.fromhex(value['raw']))
    if isinstance(value, dict) and set(value) == {'ecma'}:
        return amf.EcmaArray(value['ecma'])
    if isinstance(value, int) and not isinstance(value, bool):
        return float(value)
    if isinstance(value, list):
        return [_from_json(v) for v in value]
    if isinstance(value, dict):
        return {k: _from_json(v) for k, v in value.items()}
    return value


def main(argv=None):
    parser = argparse.ArgumentParser(description='stand-in room message server (rtmp and rtmpt)')
    parser.add_argument('--host', default='127.0.0.1')
    parser.add_argument('--port', type=int, default=0)
    parser.add_argument('--control', action='store_true', help='read JSON commands on stdin')
    args = parser.parse_args(argv)
    server = RoomServer(args.host, args.port).start()
    print('room server listening on rtmp://%s:%d and rtmpt://%s:%d' % (args.host, server.port, args.host, server.port),
          flush=True)
    try:
        if args.control:
            for line in sys.stdin:
                line = line.strip()
                if not line:
                    continue
                try:
                    reply = server.control(json.loads(line))
                except Exception as error:  # a bad command must not end the server
                    reply = {'ok': False, 'error': str(error)}
                print(json.dumps(reply, default=str), flush=True)
        else:
            while True:
                time.sleep(3600)
    except KeyboardInterrupt:
        pass
    finally:
        server.stop()


if __name__ == '__main__':
    main()
