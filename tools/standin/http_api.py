"""The stand-in service's HTTP side: the API endpoint, static files and a small control endpoint.

Written from the service's interface alone (envelope, ACIDs, reply codes), independently of the
client, so that each side checks the other. Standard library only.

The API: POST /app/open/open.do?ACID=<n>&VERS=<v> with a JSON envelope
{"requeststamp": text, "data": {...}} and the header "sessionId". The reply is a JSON object
with "code", "message" and the operation's fields.

Shared reply codes:
  200    success
  401    the session has expired
  10032  not signed in (no session: the header is missing, empty or "default")
  10254  not signed in (a session id the service does not know)
  501    server error (an action failed inside the service)
  701    parameter error (a body that is not an envelope, a missing or mistyped field,
         an unknown ACID)
Other codes are the actions' own, each with its "message".

Tests steer the service through its Python API (StandinService.add_fault and friends) or over
HTTP through /__standin/... (see ControlHandler below).
"""

import json
import os
import posixpath
import select
import socket
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

# The action modules import this one by its plain name; make that work however it was reached.
if os.path.dirname(os.path.abspath(__file__)) not in sys.path:
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import api_world  # noqa: E402

API_PATH = "/app/open/open.do"
STATIC_PREFIX = "/static/"
CONTROL_PREFIX = "/__standin/"

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_WORLD_DIR = os.path.join(HERE, "world")
DEFAULT_STATIC_DIR = os.path.join(HERE, "static")

CONTENT_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".htm": "text/html; charset=utf-8",
    ".js": "application/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".jpeg": "image/jpeg",
    ".gif": "image/gif",
    ".swf": "application/x-shockwave-flash",
    ".plist": "application/xml",
}


class ApiError(Exception):
    """An action's failure: the reply carries this code and message."""

    def __init__(self, code, message):
        super().__init__(message)
        self.code = code
        self.message = message


# Every action module registers its handlers here: ACID -> Action.
ACTIONS = {}

# Control endpoints of the modules: (method, name) -> fn(service, args) -> (status, reply).
CONTROLS = {}
# Called with the service on every reset.
RESET_HOOKS = []
# Called on every successful reply: fn(service, acid, reply dict) -> the reply to send.
REPLY_HOOKS = []

# Plain GET paths served beside the API (the fruit game server): path -> fn(service, path,
# query {name: value}) -> (status, bytes, content type), or None to drop the connection.
GET_ROUTES = {}

# Plain POST paths served beside the API (the avatar upload): path -> fn(service, raw query text,
# headers with lower-cased names, body bytes) -> (status, bytes, content type), or None to drop
# the connection.
POST_ROUTES = {}

# Static files the modules draw on request: prefix under /static/ -> fn(rest of the path) ->
# (bytes, content type), or None for "no such file".
GENERATED_STATIC = {}

# Web pages the modules make: path -> fn(service, query dict of single values) ->
# (status, HTML bytes).
GENERATED_PAGES = {}

# Pages of the service's other hosts served from the same address: path prefix -> fn(rest of the
# path) -> (bytes, content type), or None for "no such page".
PAGE_ROUTES = {}


def control(name, method="POST"):
    """Registers fn(service, args) -> (status, reply dict) as /__standin/<name> for method."""

    def wrap(fn):
        CONTROLS[(method, name)] = fn
        return fn

    return wrap


class Action:
    def __init__(self, acid, fn, session, fields):
        self.acid = acid
        self.fn = fn
        self.session = session  # "required", "optional" or "none"
        self.fields = fields    # {name: type or tuple of types}; checked before fn runs


def action(acid, session="required", fields=None):
    """Registers fn(ctx, data) -> dict as the handler of acid."""

    def wrap(fn):
        ACTIONS[acid] = Action(acid, fn, session, fields or {})
        return fn

    return wrap


TEXT = str
NUMBER = (int, float)
TEXT_OR_NUMBER = (str, int, float)


def _type_ok(value, kind):
    if isinstance(value, bool):
        # JSON booleans count as numbers on the client side; only number fields take them.
        return kind is NUMBER or kind is TEXT_OR_NUMBER
    return isinstance(value, kind)


class Context:
    """What an action sees of its request."""

    def __init__(self, service, acid, version, session_id, session, headers):
        self.service = service
        self.world = service.world
        self.acid = acid
        self.version = version
        self.session_id = session_id
        self.session = session  # the session record or None
        self.headers = headers

    @property
    def base(self):
        return self.service.base

    def url(self, path):
        """An address on this service (static files and pages)."""
        return self.service.base + path

    def require_session(self):
        """For actions whose session is optional but which need one for this request."""
        if self.session is None:
            if self.session_id in (None, "", "default"):
                raise ApiError(10032, "您还未登录，请先登录")
            raise ApiError(10254, "用户未登录，请先登录")

    @property
    def uid(self):
        return self.session["uid"] if self.session else None


class Fault:
    def __init__(self, acid=None, delay=0.0, drop=False, non_json=False, code=None,
                 message=None, times=None, body=None, status=None, content_type=None,
                 endless=False, length=None, rows=None):
        self.acid = acid
        self.delay = float(delay or 0)
        self.drop = bool(drop)
        self.non_json = bool(non_json)
        self.code = code
        self.message = message
        self.times = times          # None = until cleared
        self.body = body            # raw bytes to send in place of the reply
        self.status = status        # HTTP status in place of 200
        self.content_type = content_type
        self.endless = bool(endless)  # a reply of no stated length that never ends
        self.length = length        # a JSON reply of exactly this many bytes, length stated
        self.rows = rows            # a JSON reply listing this many users, length stated

    @classmethod
    def from_json(cls, obj):
        return cls(acid=obj.get("acid"), delay=obj.get("delay", 0), drop=obj.get("drop", False),
                   non_json=obj.get("nonJson", False), code=obj.get("code"),
                   message=obj.get("message"), times=obj.get("times"),
                   body=obj["body"].encode("utf-8") if isinstance(obj.get("body"), str) else None,
                   status=obj.get("status"), content_type=obj.get("contentType"),
                   endless=obj.get("endless", False), length=obj.get("length"),
                   rows=obj.get("rows"))


def _load_action_modules():
    """Imports every api_*.py beside this file: each registers its actions with @action."""
    import importlib

    for name in sorted(os.listdir(HERE)):
        if name.startswith("api_") and name.endswith(".py") and name != "api_world.py":
            importlib.import_module(name[:-3])


class StandinService:
    """The HTTP side of the stand-in on one loopback port."""

    def __init__(self, host="127.0.0.1", port=0, world_dir=None, static_dir=None):
        _load_action_modules()

        self.host = host
        self.requested_port = port
        self.world = api_world.World(world_dir or DEFAULT_WORLD_DIR)
        self.static_dir = os.path.abspath(static_dir or DEFAULT_STATIC_DIR)
        self._faults = []
        self._lock = threading.Lock()
        self.requests = []  # every API request seen: dicts of acid, version, headers, body
        self.visits = []  # every address asked of the service but the control's: method, path
        # The open client connections: socket -> BUSY, WAITING or HELD; and accepts under way.
        # See wait_until_quiet.
        self._traffic = threading.Condition()
        self._connections = {}
        self._accepting = 0
        self._server = None
        self._thread = None
        self.room_server = None  # the room message server, when standin.py started one

    # -- life --------------------------------------------------------------------------------

    def start(self):
        handler = _make_handler(self)
        self._server = _Server((self.host, self.requested_port), handler)
        self._server.service = self
        self._server.daemon_threads = True
        self._thread = threading.Thread(target=self._server.serve_forever,
                                        kwargs={"poll_interval": 0.1}, daemon=True)
        self._thread.start()
        return self

    def stop(self):
        if self._server is not None:
            self._server.shutdown()
            self._server.server_close()
            self._thread.join(timeout=5)
            self._server = None

    @property
    def port(self):
        return self._server.server_address[1]

    @property
    def base(self):
        return "http://%s:%d" % (self.host, self.port)

    def api_url(self, acid, version="4.0"):
        return "%s%s?ACID=%d&VERS=%s" % (self.base, API_PATH, acid, version)

    # -- test steering -----------------------------------------------------------------------

    def add_fault(self, **kwargs):
        """Faults for the next requests: delay (s), drop (close without a reply), non_json,
        code/message (a chosen reply code), body/status/content_type (a raw reply),
        acid (None = every action), times (None = until cleared)."""
        fault = Fault(**kwargs)
        with self._lock:
            self._faults.append(fault)
        return fault

    def clear_faults(self):
        with self._lock:
            self._faults.clear()

    def reset(self):
        """Faults cleared, the request log emptied and the world reloaded from its files."""
        with self._lock:
            self._faults.clear()
            self.requests.clear()
            self.visits.clear()
        self.world.reload()
        for hook in RESET_HOOKS:
            hook(self)

    # A connection's state: its handler reads or handles a request (BUSY), waits for the next
    # one with nothing of it read (WAITING), or holds back the reply of a logged one on purpose,
    # a delay fault (HELD).
    BUSY, WAITING, HELD = "busy", "waiting", "held"
    # How long a reset waits for the other connections at most: a slow action or an endless
    # reply must not hold up the next test for ever.
    QUIET_BOUND_S = 5.0

    def wait_until_quiet(self, own=None, bound_s=None):
        """Waits until no connection but `own` has a request coming in or being handled, and
        none is waiting to be accepted; False when bound_s (QUIET_BOUND_S) passed first.

        A request whose bytes reached the service before this was called is then in the log:
        its connection was waiting in the listen queue, being accepted, holding unread bytes
        (or the end), or its handler was busy, and each of those is watched here. A HELD
        connection is not waited for: its request is logged, only its reply (and the action
        behind it) comes after. What a client sends later is not seen either."""
        deadline = time.monotonic() + (self.QUIET_BOUND_S if bound_s is None else bound_s)
        while True:
            if self._quiet(own):
                return True
            if time.monotonic() >= deadline:
                return False
            time.sleep(0.002)

    def _quiet(self, own):
        # The order matters: the listener before the accepts and connections, a connection's
        # bytes before its handler's state (a handler marks itself busy before it reads).
        if _readable([self._server.socket], 0):
            return False
        with self._traffic:
            if self._accepting:
                return False
            others = [c for c, state in self._connections.items()
                      if c is not own and state != self.HELD]
        try:
            if others and _readable(others, 0):
                return False
        except (OSError, ValueError):  # one closed meanwhile: look again
            return False
        with self._traffic:
            return all(self._connections.get(c, self.WAITING) in (self.WAITING, self.HELD)
                       for c in others)

    def _set_state(self, connection, state):
        with self._traffic:
            if connection in self._connections:
                self._connections[connection] = state

    def take_fault(self, acid):
        with self._lock:
            for fault in self._faults:
                if fault.acid is None or fault.acid == acid:
                    if fault.times is not None:
                        fault.times -= 1
                        if fault.times <= 0:
                            self._faults.remove(fault)
                    return fault
        return None

    def record(self, entry):
        with self._lock:
            self.requests.append(entry)

    def visit(self, method, path):
        with self._lock:
            self.visits.append({"method": method, "path": path})

    def requests_for(self, acid):
        with self._lock:
            return [r for r in self.requests if r["acid"] == acid]

    # -- the API -----------------------------------------------------------------------------

    def answer(self, acid, version, headers, body):
        """Runs one action; returns the reply dictionary. headers: lower-cased names."""
        if acid not in ACTIONS:
            return reply_error(701, "请求参数错误")
        act = ACTIONS[acid]
        try:
            envelope = json.loads(body.decode("utf-8")) if body else None
        except (UnicodeDecodeError, ValueError):
            envelope = None
        if not isinstance(envelope, dict) or not isinstance(envelope.get("requeststamp"), str):
            return reply_error(701, "请求参数错误")
        data = envelope.get("data", {})
        if not isinstance(data, dict):
            return reply_error(701, "请求参数错误")

        session_id = headers.get("sessionid")
        session = None
        if act.session != "none" and session_id not in (None, "", "default"):
            session = self.world.session(session_id)
            if session is None and act.session == "required":
                return reply_error(10254, "用户未登录，请先登录")
            if session is not None and session.get("expired"):
                return reply_error(401, "登录信息已失效，请重新登录")
        if act.session == "required" and session is None:
            return reply_error(10032, "您还未登录，请先登录")

        for name, kind in act.fields.items():
            if name not in data or not _type_ok(data[name], kind):
                return reply_error(701, "请求参数错误")

        ctx = Context(self, acid, version, session_id, session, headers)
        try:
            result = act.fn(ctx, data)
        except ApiError as e:
            return reply_error(e.code, e.message)
        except Exception as e:  # a fault inside the stand-in is the service's 501
            return reply_error(501, "系统无响应: %s" % e)
        reply = {"code": 200, "message": "成功"}
        reply.update(result or {})
        for hook in REPLY_HOOKS:
            reply = hook(self, acid, reply)
        return reply


def _readable(sockets, timeout_ms=None):
    """The events of those sockets that have bytes to read, their end, or an error; waits up to
    timeout_ms (None: until one has)."""
    poller = select.poll()
    for s in sockets:
        poller.register(s, select.POLLIN)
    return poller.poll(timeout_ms)


class _Server(ThreadingHTTPServer):
    service = None  # the StandinService, which watches the connections

    def get_request(self):
        # Counted from before the accept until the connection is known, so that a reset never
        # sees it in neither place.
        traffic = self.service._traffic
        with traffic:
            self.service._accepting += 1
        try:
            connection, address = super().get_request()
            with traffic:
                self.service._connections[connection] = StandinService.BUSY  # until it waits
            return connection, address
        finally:
            with traffic:
                self.service._accepting -= 1

    def shutdown_request(self, request):
        with self.service._traffic:
            self.service._connections.pop(request, None)
        super().shutdown_request(request)

    def handle_error(self, request, client_address):
        # A client that went away mid-reply (a cancelled request) is normal here.
        if isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            return
        super().handle_error(request, client_address)


def reply_error(code, message):
    return {"code": code, "message": message}


def _make_handler(service):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        server_version = "kavuno-standin/1"

        def log_message(self, fmt, *args):  # quiet: tests read the request log instead
            pass

        def handle_one_request(self):
            # WAITING only while blocked with nothing of the next request read, and BUSY again
            # before reading it: a reset can then tell a connection with a request coming in
            # (bytes unread, or its handler busy) from one with none (see wait_until_quiet).
            if not self._holds_bytes():
                service._set_state(self.connection, service.WAITING)
                try:
                    _readable([self.connection])
                except (OSError, ValueError):
                    pass
                service._set_state(self.connection, service.BUSY)
            super().handle_one_request()

        def _holds_bytes(self):
            """Whether the reader already holds bytes of the next request (a client that sends
            before its last reply came). Reads what the socket has without waiting; the
            connection is still BUSY here."""
            self.connection.setblocking(False)
            try:
                return bool(self.rfile.peek(1))
            except OSError:
                return False
            finally:
                self.connection.setblocking(True)

        # -- plumbing ----------------------------------------------------------------------

        def _body(self):
            length = int(self.headers.get("Content-Length") or 0)
            return self.rfile.read(length) if length > 0 else b""

        def _send(self, status, payload, content_type):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(payload)))
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(payload)

        def _send_json(self, obj, status=200):
            payload = json.dumps(obj, ensure_ascii=False).encode("utf-8")
            self._send(status, payload, "application/json; charset=utf-8")

        def _send_endless(self):
            """A JSON list that goes on until the client hangs up (or 256 MB have gone)."""
            self.close_connection = True
            self.send_response(200)
            self.send_header("Content-Type", "application/json; charset=utf-8")
            self.send_header("Connection", "close")
            self.end_headers()
            row = b'{"uid":1,"nickname":"row"},' * 2048
            try:
                self.wfile.write(b'{"code":200,"data":[')
                for _ in range((256 << 20) // len(row)):
                    self.wfile.write(row)
            except OSError:
                pass

        def _send_sized(self, length):
            """A JSON object of exactly `length` bytes, stated in Content-Length and written in
            pieces: {"code":200,"message":"long","pad":"xx..."}."""
            head, tail = b'{"code":200,"message":"long","pad":"', b'"}'
            pad = max(0, int(length) - len(head) - len(tail))
            self.send_response(200)
            self.send_header("Content-Type", "application/json; charset=utf-8")
            self.send_header("Content-Length", str(len(head) + pad + len(tail)))
            self.end_headers()
            piece = b"x" * (1 << 20)
            try:
                self.wfile.write(head)
                while pad > 0:
                    self.wfile.write(piece[:pad])
                    pad -= min(pad, len(piece))
                self.wfile.write(tail)
            except OSError:
                self.close_connection = True

        def _send_rows(self, count):
            """{"code":200,"message":"long","data":[...]}: `count` users of about 140 bytes each,
            the kind of list the long ranking and audience replies carry."""
            row = ('{"uid":%d,"nickName":"row %d","avatar":"http://127.0.0.1/static/avatar/%d.png",'
                   '"level":%d,"richLevel":%d,"vip":%d,"score":%d,"isLive":%d},')
            chunks, piece = [], []
            for i in range(int(count)):
                piece.append(row % (10001 + i, i, i % 100, i % 30, i % 24, i % 7, i * 13, i % 2))
                if len(piece) == 4096:
                    chunks.append("".join(piece).encode())
                    piece = []
            chunks.append("".join(piece).encode())
            body = b"".join(chunks)
            payload = b'{"code":200,"message":"long","data":[' + body[:-1] + b"]}"
            self._send(200, payload, "application/json; charset=utf-8")

        def _drop(self):
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

        # -- verbs -------------------------------------------------------------------------

        def do_POST(self):
            url = urllib.parse.urlsplit(self.path)
            if not url.path.startswith(CONTROL_PREFIX):
                service.visit(self.command, self.path)
            if url.path == API_PATH:
                self._api(url, self._body())
            elif url.path.startswith(CONTROL_PREFIX):
                self._control(url.path[len(CONTROL_PREFIX):], self._body())
            elif url.path in POST_ROUTES:
                headers = {k.lower(): v for k, v in self.headers.items()}
                made = POST_ROUTES[url.path](service, url.query, headers, self._body())
                if made is None:
                    self._drop()
                else:
                    self._send(made[0], made[1], made[2])
            else:
                self._body()
                self._send(404, b"not found", "text/plain; charset=utf-8")

        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            if not url.path.startswith(CONTROL_PREFIX):
                service.visit(self.command, self.path)
            if url.path == API_PATH:
                self._api(url, b"")
            elif url.path.startswith(CONTROL_PREFIX):
                self._control(url.path[len(CONTROL_PREFIX):], b"")
            elif url.path.startswith(STATIC_PREFIX):
                self._static(url.path[len(STATIC_PREFIX):])
            elif url.path in GENERATED_PAGES:
                query = {k: v[0] for k, v in urllib.parse.parse_qs(url.query, keep_blank_values=True).items()}
                status, page = GENERATED_PAGES[url.path](service, query)
                self._send(status, page, "text/html; charset=utf-8")
            elif url.path in GET_ROUTES:
                query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
                made = GET_ROUTES[url.path](service, url.path, query)
                if made is None:
                    self._drop()
                else:
                    self._send(made[0], made[1], made[2])
            else:
                for prefix, make in PAGE_ROUTES.items():
                    if url.path.startswith(prefix):
                        made = make(url.path[len(prefix):])
                        if made is not None:
                            self._send(200, made[0], made[1])
                            return
                self._send(404, b"not found", "text/plain; charset=utf-8")

        do_HEAD = do_GET

        def _api(self, url, body):
            query = urllib.parse.parse_qs(url.query)
            try:
                acid = int(query.get("ACID", [""])[0])
            except ValueError:
                acid = None
            version = query.get("VERS", [""])[0]
            # Header names are case-insensitive: the log and the actions see them lower-cased.
            headers = {k.lower(): v for k, v in self.headers.items()}
            service.record({"acid": acid, "version": version, "method": self.command,
                            "path": self.path, "headers": headers, "body": body})
            fault = service.take_fault(acid)
            if fault and fault.delay:
                service._set_state(self.connection, service.HELD)
                time.sleep(fault.delay)
                service._set_state(self.connection, service.BUSY)
            if fault and fault.drop:
                self._drop()
                return
            if fault and fault.non_json:
                self._send(200, b"<html>502 Bad Gateway</html>", "text/html; charset=utf-8")
                return
            if fault and fault.endless:
                self._send_endless()
                return
            if fault and fault.length is not None:
                self._send_sized(fault.length)
                return
            if fault and fault.rows is not None:
                self._send_rows(fault.rows)
                return
            if fault and fault.body is not None:
                self._send(fault.status or 200, fault.body,
                           fault.content_type or "application/json; charset=utf-8")
                return
            if fault and fault.code is not None:
                reply = reply_error(fault.code, fault.message or "")
            elif acid is None:
                reply = reply_error(701, "请求参数错误")
            else:
                reply = service.answer(acid, version, headers, body)
            self._send_json(reply, fault.status if fault and fault.status else 200)

        def _static(self, rel):
            rel = urllib.parse.unquote(rel)
            for prefix, make in GENERATED_STATIC.items():
                if rel.startswith(prefix):
                    made = make(rel[len(prefix):])
                    if made is None:
                        self._send(404, b"not found", "text/plain; charset=utf-8")
                    else:
                        self._send(200, made[0], made[1])
                    return
            norm = posixpath.normpath("/" + rel).lstrip("/")
            path = os.path.abspath(os.path.join(service.static_dir, norm))
            if not (path + os.sep).startswith(service.static_dir + os.sep) or not os.path.isfile(path):
                self._send(404, b"not found", "text/plain; charset=utf-8")
                return
            ext = os.path.splitext(path)[1].lower()
            with open(path, "rb") as f:
                payload = f.read()
            self._send(200, payload, CONTENT_TYPES.get(ext, "application/octet-stream"))

        def _control(self, what, body):
            """POST fault {acid, delay, drop, nonJson, code, message, times, body, status,
            contentType, endless, length, rows}; POST clear-faults; POST reset (once the other
            connections are quiet, see wait_until_quiet; {"quiet": false} when it gave up waiting);
            POST expire {sessionId};
            GET requests (the log, bodies as text); GET visits (every address asked but the
            control's, static files and pages included: method and path); and the modules' own
            (CONTROLS)."""
            try:
                args = json.loads(body.decode("utf-8")) if body else {}
            except ValueError:
                self._send_json({"ok": False, "error": "body is not JSON"}, 400)
                return
            if what == "fault" and self.command == "POST":
                with service._lock:
                    service._faults.append(Fault.from_json(args))
                self._send_json({"ok": True})
            elif what == "clear-faults":
                service.clear_faults()
                self._send_json({"ok": True})
            elif what == "reset":
                # What a test left on its way lands before the log is emptied, not in the next
                # test's count.
                quiet = service.wait_until_quiet(own=self.connection)
                service.reset()
                self._send_json({"ok": True, "quiet": quiet})
            elif what == "expire" and self.command == "POST":
                ok = service.world.expire_session(args.get("sessionId", ""))
                self._send_json({"ok": ok})
            elif what == "requests":
                with service._lock:
                    log = [dict(r, body=r["body"].decode("utf-8", "replace")) for r in service.requests]
                self._send_json({"ok": True, "requests": log})
            elif what == "visits":
                with service._lock:
                    visits = list(service.visits)
                self._send_json({"ok": True, "visits": visits})
            elif (self.command, what) in CONTROLS:
                status, reply = CONTROLS[(self.command, what)](service, args)
                self._send_json(reply, status)
            else:
                self._send_json({"ok": False, "error": "unknown control"}, 404)

    return Handler
