"""AMF0 encoding and decoding (Adobe's published AMF0 format), standard library only.

Python values map to AMF0 as: float/int -> number, bool -> boolean, str -> string (long string
from 65536 bytes), None -> null, dict -> object, list -> strict array, EcmaArray -> ECMA array.
"""
import struct

NUMBER, BOOLEAN, STRING, OBJECT, NULL, UNDEFINED = 0x00, 0x01, 0x02, 0x03, 0x05, 0x06
ECMA_ARRAY, OBJECT_END, STRICT_ARRAY, DATE, LONG_STRING = 0x08, 0x09, 0x0A, 0x0B, 0x0C


class AmfError(ValueError):
    pass


class EcmaArray(dict):
    """A dict sent as an ECMA array rather than an object."""


class Raw(bytes):
    """Bytes put on the wire as they are (for malformed values in tests)."""


def encode_string_body(text):
    data = text.encode('utf-8')
    if len(data) > 0xFFFF:
        raise AmfError('property name too long')
    return struct.pack('>H', len(data)) + data


def encode(value):
    if isinstance(value, Raw):
        return bytes(value)
    if isinstance(value, bool):
        return bytes([BOOLEAN, 1 if value else 0])
    if isinstance(value, (int, float)):
        return bytes([NUMBER]) + struct.pack('>d', float(value))
    if isinstance(value, str):
        data = value.encode('utf-8')
        if len(data) > 0xFFFF:
            return bytes([LONG_STRING]) + struct.pack('>I', len(data)) + data
        return bytes([STRING]) + struct.pack('>H', len(data)) + data
    if value is None:
        return bytes([NULL])
    if isinstance(value, EcmaArray):
        out = bytearray([ECMA_ARRAY]) + struct.pack('>I', len(value))
        for key, item in value.items():
            out += encode_string_body(str(key)) + encode(item)
        return bytes(out + b'\x00\x00' + bytes([OBJECT_END]))
    if isinstance(value, dict):
        out = bytearray([OBJECT])
        for key, item in value.items():
            out += encode_string_body(str(key)) + encode(item)
        return bytes(out + b'\x00\x00' + bytes([OBJECT_END]))
    if isinstance(value, (list, tuple)):
        out = bytearray([STRICT_ARRAY]) + struct.pack('>I', len(value))
        for item in value:
            out += encode(item)
        return bytes(out)
    raise AmfError('cannot encode %r' % (value,))


def encode_all(values):
    return b''.join(encode(v) for v in values)


class Reader:
    def __init__(self, data, pos=0):
        self.data = data
        self.pos = pos

    def remaining(self):
        return len(self.data) - self.pos

    def take(self, n):
        if n < 0 or self.pos + n > len(self.data):
            raise AmfError('value runs past the end of the data')
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack('>H', self.take(2))[0]

    def u32(self):
        return struct.unpack('>I', self.take(4))[0]

    def text(self, n):
        return self.take(n).decode('utf-8', errors='replace')

    def properties(self, target, depth):
        while True:
            length = self.u16()
            if length == 0:
                if self.u8() != OBJECT_END:
                    raise AmfError('object without end marker')
                return target
            key = self.text(length)
            target[key] = self.value(depth + 1)

    def value(self, depth=0):
        if depth > 64:
            raise AmfError('nesting too deep')
        marker = self.u8()
        if marker == NUMBER:
            return struct.unpack('>d', self.take(8))[0]
        if marker == BOOLEAN:
            return self.u8() != 0
        if marker == STRING:
            return self.text(self.u16())
        if marker == LONG_STRING:
            return self.text(self.u32())
        if marker in (NULL, UNDEFINED):
            return None
        if marker == OBJECT:
            return self.properties({}, depth)
        if marker == ECMA_ARRAY:
            self.u32()
            return self.properties(EcmaArray(), depth)
        if marker == STRICT_ARRAY:
            count = self.u32()
            if count > self.remaining():
                raise AmfError('array count past the end of the data')
            return [self.value(depth + 1) for _ in range(count)]
        if marker == DATE:
            millis = struct.unpack('>d', self.take(8))[0]
            self.take(2)
            return millis
        raise AmfError('unknown AMF0 marker 0x%02x' % marker)


def decode_all(data):
    reader = Reader(data)
    values = []
    while reader.remaining() > 0:
        values.append(reader.value())
    return values
