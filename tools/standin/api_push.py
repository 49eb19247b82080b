"""The push service's side of the stand-in: payloads queued for the client, taken by its poll.

A test (or a person with curl) queues a push payload, the client's push stand-in takes what is
pending every few seconds and hands each payload to the application as a received push:

    POST /__standin/push            body: the payload, a JSON object, e.g.
                                    {"aps": {"badge": 1, "alert": "..."}, "type": "host",
                                     "roomid": "1234"}
                                    -> {"ok": true, "pending": <payloads now waiting>}
    GET  /__standin/push/pending    -> {"ok": true, "payloads": [...]}, oldest first; each payload
                                    is handed out once

The reset control drops what is still pending. Tests in Python use queue_push and take_pushes.
"""

import threading

from http_api import RESET_HOOKS, control

_lock = threading.Lock()


def _queue(service):
    """The service's pending payloads (made on first use)."""
    queue = getattr(service, "_push_queue", None)
    if queue is None:
        queue = service._push_queue = []
    return queue


def queue_push(service, payload):
    """Tests: queues one payload (a dict) for the client; returns how many are now pending."""
    if not isinstance(payload, dict):
        raise TypeError("a push payload is a JSON object")
    with _lock:
        queue = _queue(service)
        queue.append(payload)
        return len(queue)


def take_pushes(service):
    """Everything pending, oldest first; the queue is empty afterwards."""
    with _lock:
        queue = _queue(service)
        taken = list(queue)
        queue.clear()
        return taken


def _drop_pending(service):
    with _lock:
        _queue(service).clear()


RESET_HOOKS.append(_drop_pending)


@control("push", method="POST")
def _post_push(service, args):
    # An empty body (curl without -d) parses as {}: no push carries nothing at all.
    if not isinstance(args, dict) or not args:
        return 400, {"ok": False, "error": "a push payload is a non-empty JSON object"}
    return 200, {"ok": True, "pending": queue_push(service, args)}


@control("push/pending", method="GET")
def _get_pending(service, args):
    return 200, {"ok": True, "payloads": take_pushes(service)}
