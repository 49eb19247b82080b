"""The RTMP chunk stream (the published RTMP protocol document, section 5.3), server side.

ChunkReader reassembles messages from a blocking byte source; ChunkWriter frames messages with
header compression. Both handle chunk stream ids up to 65599 and extended timestamps.
"""
import struct

SET_CHUNK_SIZE, ABORT, ACKNOWLEDGEMENT, USER_CONTROL = 1, 2, 3, 4
WINDOW_ACK_SIZE, SET_PEER_BANDWIDTH = 5, 6
AUDIO, VIDEO, DATA_AMF0, COMMAND_AMF0 = 8, 9, 18, 20

MAX_CHUNK_STREAM_ID = 65599
EXTENDED = 0xFFFFFF


class ProtocolError(Exception):
    pass


class Message:
    __slots__ = ('chunk_stream', 'type', 'timestamp', 'stream_id', 'payload')

    def __init__(self, chunk_stream, type_, timestamp, stream_id, payload):
        self.chunk_stream = chunk_stream
        self.type = type_
        self.timestamp = timestamp
        self.stream_id = stream_id
        self.payload = payload

    def __repr__(self):
        return 'Message(cs=%d, type=%d, ts=%d, len=%d)' % (
            self.chunk_stream, self.type, self.timestamp, len(self.payload))


def basic_header(fmt, cs):
    if cs < 2 or cs > MAX_CHUNK_STREAM_ID:
        raise ValueError('chunk stream id out of range: %d' % cs)
    if cs < 64:
        return bytes([(fmt << 6) | cs])
    if cs < 320:
        return bytes([fmt << 6, cs - 64])
    return bytes([(fmt << 6) | 1]) + struct.pack('<H', cs - 64)


class _StreamState:
    __slots__ = ('timestamp', 'delta', 'length', 'type', 'stream_id', 'extended',
                 'partial', 'used')

    def __init__(self):
        self.timestamp = self.delta = self.length = self.type = self.stream_id = 0
        self.extended = False
        self.partial = None
        self.used = False


class ChunkReader:
    """read_exact(n) must return exactly n bytes or raise (EOFError / OSError)."""

    def __init__(self, read_exact):
        self.read_exact = read_exact
        self.chunk_size = 128
        self.streams = {}
        self.bytes_read = 0

    def _read(self, n):
        data = self.read_exact(n)
        self.bytes_read += len(data)
        return data

    def read_message(self):
        while True:
            message = self.read_chunk()
            if message is not None:
                return message

    def read_chunk(self):
        first = self._read(1)[0]
        fmt, cs = first >> 6, first & 0x3F
        if cs == 0:
            cs = self._read(1)[0] + 64
        elif cs == 1:
            low, high = self._read(2)
            cs = low + (high << 8) + 64
        state = self.streams.setdefault(cs, _StreamState())
        if fmt == 0:
            head = self._read(11)
            ts = int.from_bytes(head[0:3], 'big')
            state.length = int.from_bytes(head[3:6], 'big')
            state.type = head[6]
            state.stream_id = struct.unpack('<I', head[7:11])[0]
        elif fmt == 1:
            head = self._read(7)
            ts = int.from_bytes(head[0:3], 'big')
            state.length = int.from_bytes(head[3:6], 'big')
            state.type = head[6]
        elif fmt == 2:
            ts = int.from_bytes(self._read(3), 'big')
        else:
            ts = None
        if ts is not None:
            state.extended = ts == EXTENDED
            if state.extended:
                ts = struct.unpack('>I', self._read(4))[0]
        elif state.extended:
            self._read(4)
        if state.partial is None:
            if fmt == 0:
                state.delta = ts
                state.timestamp = ts
            elif fmt in (1, 2):
                state.delta = ts
                state.timestamp = (state.timestamp + ts) & 0xFFFFFFFF
            else:
                if not state.used:
                    raise ProtocolError('type 3 chunk on an unused chunk stream %d' % cs)
                state.timestamp = (state.timestamp + state.delta) & 0xFFFFFFFF
            state.partial = bytearray()
        elif fmt != 3:
            raise ProtocolError('new message header on chunk stream %d inside a message' % cs)
        state.used = True
        take = min(self.chunk_size, state.length - len(state.partial))
        state.partial += self._read(take)
        if len(state.partial) < state.length:
            return None
        payload = bytes(state.partial)
        state.partial = None
        return Message(cs, state.type, state.timestamp, state.stream_id, payload)


class ChunkWriter:
    def __init__(self):
        self.chunk_size = 128
        self.streams = {}

    def frame(self, cs, type_, timestamp, payload, stream_id=0):
        state = self.streams.get(cs)
        length = len(payload)
        if state is None or state.stream_id != stream_id or timestamp < state.timestamp:
            fmt, field = 0, timestamp
        else:
            delta = timestamp - state.timestamp
            if state.type != type_ or state.length != length:
                fmt = 1
            elif delta != state.delta:
                fmt = 2
            else:
                fmt = 3
            field = delta
        if state is None:
            state = self.streams[cs] = _StreamState()
        extended = field >= EXTENDED if fmt < 3 else state.extended
        out = bytearray(basic_header(fmt, cs))
        if fmt < 3:
            out += min(field, EXTENDED).to_bytes(3, 'big')
            if fmt < 2:
                out += length.to_bytes(3, 'big') + bytes([type_])
            if fmt == 0:
                out += struct.pack('<I', stream_id)
            if extended:
                out += struct.pack('>I', field)
        elif extended:
            out += struct.pack('>I', state.delta)
        if fmt < 3:
            state.delta = field
        state.timestamp, state.length, state.type = timestamp, length, type_
        state.stream_id, state.extended = stream_id, extended
        pos = 0
        while True:
            out += payload[pos:pos + self.chunk_size]
            pos += self.chunk_size
            if pos >= length:
                break
            out += basic_header(3, cs)
            if extended:
                out += struct.pack('>I', state.delta)
        return bytes(out)
