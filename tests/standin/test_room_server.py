"""The stand-in room message server: its AMF0 and chunk stream against published vectors, its
rooms through a small client written here, its tunnel, and its rtmp and rtmpt sides against
ffmpeg's own RTMP client."""
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'standin'))

import rtmp_amf0 as amf  # noqa: E402
from rtmp_chunks import ChunkReader, ChunkWriter, basic_header, COMMAND_AMF0  # noqa: E402
from room_server import RoomServer  # noqa: E402

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'standin', 'room_server.py')


class Amf0Test(unittest.TestCase):
    def test_encodings_from_the_format(self):
        cases = [
            (1.0, '003ff0000000000000'), (True, '0101'), ('hix', '020003686978'), (None, '05'),
            ({'a': 'b'}, '03' '0001' '61' '020001' '62' '000009'),
            (['x', 2.0], '0a00000002' '02000178' '004000000000000000'),
            (amf.EcmaArray({'k': False}), '0800000001' '0001' '6b' '0100' '000009'),
        ]
        for value, hex_text in cases:
            self.assertEqual(amf.encode(value).hex(), hex_text, value)
            self.assertEqual(amf.decode_all(bytes.fromhex(hex_text)), [value])

    def test_malformed_values_raise(self):
        for hex_text in ('020005' '61', '11', '0a000000ff', '03' '0001' '61' '05'):
            with self.assertRaises(amf.AmfError, msg=hex_text):
                amf.decode_all(bytes.fromhex(hex_text))


class ChunkTest(unittest.TestCase):
    def test_basic_headers_of_every_width(self):
        self.assertEqual(basic_header(0, 3).hex(), '03')
        self.assertEqual(basic_header(3, 64).hex(), 'c000')
        self.assertEqual(basic_header(1, 319).hex(), '40ff')
        self.assertEqual(basic_header(0, 320).hex(), '010001')
        self.assertEqual(basic_header(3, 65599).hex(), 'c1ffff')

    def test_round_trip_with_continuations_and_extended_timestamps(self):
        writer = ChunkWriter()
        writer.chunk_size = 7
        sent = [(3, 0, b'a' * 30), (3, 0, b'b' * 30), (400, 0x1000000, b'c' * 20), (3, 40, b'd' * 3),
                (65599, 5, b'e' * 15)]
        data = b''.join(writer.frame(cs, 20, ts, payload) for cs, ts, payload in sent)
        pos = [0]

        def read_exact(n):
            chunk = data[pos[0]:pos[0] + n]
            if len(chunk) < n:
                raise EOFError
            pos[0] += n
            return chunk

        reader = ChunkReader(read_exact)
        reader.chunk_size = 7
        for cs, ts, payload in sent:
            message = reader.read_message()
            self.assertEqual((message.chunk_stream, message.timestamp, message.payload), (cs, ts, payload))
        self.assertEqual(pos[0], len(data))


class Client:
    """Just enough of an RTMP client to drive the server from here."""

    def __init__(self, port, uid, room):
        self.sock = socket.create_connection(('127.0.0.1', port), timeout=5)
        self.sock.sendall(b'\x03' + bytes(1536))
        self._exact(1 + 1536 * 2)
        self.sock.sendall(bytes(1536))
        self.writer = ChunkWriter()
        self.reader = ChunkReader(self._exact)
        self.txn = 1
        params = [uid, 'nick', '900', '0', room, '1', '1', '2', '{}', 'id']
        self.command(['connect', 1.0, {'app': 'hix/' + room, 'tcUrl': 'rtmp://127.0.0.1/hix/' + room}] + params)

    def _exact(self, n):
        data = bytearray()
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise EOFError
            data += chunk
        return bytes(data)

    def command(self, values):
        self.sock.sendall(self.writer.frame(3, COMMAND_AMF0, 0, amf.encode_all(values)))

    def call(self, method, *args):
        self.txn += 1
        self.command([method, float(self.txn), None] + list(args))
        return self.txn

    def next_command(self):
        while True:
            message = self.reader.read_message()
            if message.type == 1:
                self.reader.chunk_size = struct.unpack('>I', message.payload)[0]
            elif message.type == COMMAND_AMF0:
                return amf.decode_all(message.payload)

    def close(self):
        self.sock.close()


class RoomTest(unittest.TestCase):
    def setUp(self):
        self.server = RoomServer().start()
        self.clients = []

    def tearDown(self):
        for c in self.clients:
            c.close()
        self.server.stop()

    def client(self, uid, room='123'):
        c = Client(self.server.port, uid, room)
        self.clients.append(c)
        reply = c.next_command()
        self.assertEqual(reply[0], '_result')
        self.assertEqual(reply[3]['code'], 'NetConnection.Connect.Success')
        return c

    def test_connect_records_the_ten_parameters(self):
        self.client('1001')
        connect = self.server.wait_for('connect')[0]
        self.assertEqual(connect['params'], ['1001', 'nick', '900', '0', '123', '1', '1', '2', '{}', 'id'])
        self.assertEqual(connect['room'], '123')

    def test_rooms_relay_seeds_and_tell_of_joins(self):
        a = self.client('1')
        b = self.client('2')
        joined = a.next_command()
        self.assertEqual(joined[0], 'participantJoined')
        self.assertEqual(joined[3], '2')
        self.assertEqual(json.loads(joined[4])['fi'], '2')
        other = self.client('3', room='456')
        txn = a.call('sendMsg', '{"type":"1"}', 'public')
        self.assertEqual(a.next_command()[:2], ['_result', float(txn)])
        # A relayed seed names its sender (a number after the seed); the server's own do not.
        for c in (a, b):
            self.assertEqual(c.next_command(), ['sendMsg', 0.0, None, 'public', '{"type":"1"}', 1.0])
        self.assertEqual(self.server.push('456', 'sendMsg', ['public', 'only here']), 1)
        self.assertEqual(other.next_command()[4:], ['only here'])
        self.assertEqual(self.server.push_seeds('123', ['x', 'y']), 2)
        self.assertEqual(b.next_command()[4:], ['x$%^y'])

    def test_stream_info_errors_and_a_second_login(self):
        a = self.client('1')
        self.server.set_live('123', True)
        txn = a.call('getStreamInfo', '1')
        self.assertEqual(a.next_command()[:2], ['_result', float(txn)])
        self.assertEqual(a.next_command(), ['getStreamInfo', 0.0, None, True])
        txn = a.call('noSuchMethod')
        error = a.next_command()
        self.assertEqual(error[:2], ['_error', float(txn)])
        self.assertEqual(error[3]['description'], 'Method not found (noSuchMethod)')
        self.client('1', room='456')
        self.assertEqual(a.next_command(), ['userExist', 0.0, None, '1'])

    def test_the_next_connection_stalls_after_its_connect_reply(self):
        self.server.stall_after_connect = 1
        a = self.client('1')
        a.sock.settimeout(0.5)
        a.call('getStreamInfo', '1')
        self.server.wait_for('call', uid='1', method='getStreamInfo')
        # Half a message, then nothing: no whole message, no answer.
        with self.assertRaises(socket.timeout):
            a.next_command()
        self.assertEqual(len(self.server.events_of('stalled')), 1)
        b = self.client('2')
        txn = b.call('getStreamInfo', '2')
        self.assertEqual(b.next_command()[:2], ['_result', float(txn)])
        self.assertEqual(b.next_command(), ['getStreamInfo', 0.0, None, False])

    def test_a_held_window_waits_for_the_acknowledgement_and_floods_are_numbered(self):
        self.server.window = 4096
        self.server.hold_window = True
        a = self.client('1')
        record = self.server.flood('123', calls=40, rate=0, per_call=2,
                                   seeds=['s{n}-' + 'x' * 200])
        got = []
        # Without an acknowledgement no more than a window's worth comes.
        deadline = time.monotonic() + 5
        while not self.server.events_of('window_held') and time.monotonic() < deadline:
            time.sleep(0.01)
        self.assertTrue(self.server.events_of('window_held'))
        time.sleep(0.2)
        self.assertLess(record['sent_calls'], 40)
        while len(got) < 80:
            values = a.next_command()
            if values[0] == 'sendMsg':
                got += values[4].split('$%^')
            # Acknowledge what came so far, as a client must.
            a.sock.sendall(a.writer.frame(2, 3, 0, struct.pack('>I', a.reader.bytes_read)))
        self.assertEqual([g.split('-')[0] for g in got], ['s%d' % i for i in range(80)])
        self.assertTrue(self.server.wait_for('flood_done'))

    def test_a_flood_before_the_connect_reply(self):
        self.server.connect_mode = 'flood_before_reply'
        self.server.flood_before_reply_s = 0.3
        c = Client(self.server.port, '1', '123')
        self.clients.append(c)
        first = c.next_command()
        self.assertEqual(first[0], 'sendMsg')
        while True:
            values = c.next_command()
            if values[0] == '_result':
                break
        self.assertEqual(values[3]['code'], 'NetConnection.Connect.Success')
        self.assertGreater(self.server.wait_for('flooded_before_reply')[0]['calls'], 1)


class FfmpegTest(unittest.TestCase):
    """ffmpeg's own RTMP client reaches the connect over both schemes."""

    @unittest.skipUnless(shutil.which('ffmpeg'), 'ffmpeg is not installed')
    def test_ffmpeg_connects_over_rtmp_and_rtmpt(self):
        for scheme in ('rtmp', 'rtmpt'):
            with RoomServer() as server:
                result = subprocess.run(
                    ['ffmpeg', '-hide_banner', '-loglevel', 'verbose', '-rw_timeout', '5000000', '-i',
                     server.address(scheme), '-t', '1', '-f', 'null', '-'],
                    capture_output=True, text=True, timeout=60)
                connects = server.wait_for('connect', timeout=1)
                self.assertEqual(len(connects), 1, result.stderr[-2000:])
                self.assertEqual(connects[0]['tcUrl'], 'rtmp%s://127.0.0.1:%d/hix' % (
                    't' if scheme == 'rtmpt' else '', server.port))
                self.assertEqual(connects[0]['transport'], scheme)
                # ffmpeg read the reply: it went on to create its stream.
                calls = server.wait_for('call', timeout=1, method='createStream')
                self.assertEqual(len(calls), 1, result.stderr[-2000:])
                if scheme == 'rtmpt':
                    paths = [e['path'] for e in server.events_of('rtmpt')]
                    self.assertEqual(paths[0], '/open/1')
                    self.assertTrue(any(p.startswith('/send/') for p in paths), paths)


class StandaloneTest(unittest.TestCase):
    def test_prints_its_address_and_answers_control_commands(self):
        process = subprocess.Popen([sys.executable, SCRIPT, '--port', '0', '--control'], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, text=True)
        try:
            line = process.stdout.readline()
            self.assertRegex(line, r'^room server listening on rtmp://127\.0\.0\.1:\d+ and rtmpt://127\.0\.0\.1:\d+$')
            port = int(line.split(':')[2].split()[0])
            with socket.create_connection(('127.0.0.1', port), timeout=5):
                pass
            process.stdin.write(json.dumps({'cmd': 'participants', 'room': '123'}) + '\n')
            process.stdin.flush()
            self.assertEqual(json.loads(process.stdout.readline()), {'ok': True, 'uids': []})
            process.stdin.write('{"cmd": "nonsense"}\n')
            process.stdin.flush()
            self.assertFalse(json.loads(process.stdout.readline())['ok'])
        finally:
            process.stdin.close()
            process.terminate()
            process.wait(timeout=10)
            process.stdout.close()


if __name__ == '__main__':
    unittest.main()
