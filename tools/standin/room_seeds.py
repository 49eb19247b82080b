"""Seeds of the live room, as the room message server sends them: one function per code and
type, and the lively default room (a generator of seed batches) for the run command.

A seed is the text of one JSON object; "msg" is percent-encoded UTF-8 (spaces and non-ASCII
escaped, URL punctuation kept), and several seeds of one call are joined by "$%^".
Standard library only.
"""

import json
import random
import urllib.parse

import people

SEPARATOR = "$%^"

# Characters kept by the client's chat encoder: letters, digits, marks and URL punctuation.
_SAFE = "-_.!~*'();/?:@&=+$,"


def encode(text):
    return urllib.parse.quote(text, safe=_SAFE)


def seed(code=0, type_=None, act=None, msg=None, fi=None, fn=None, ti=None, tn=None, raw_msg=False,
         **extra):
    """One seed's text. None leaves a key out; msg is encoded unless raw_msg."""
    obj = {"code": code}
    for key, value in (("type", type_), ("act", act), ("fi", fi), ("fn", fn), ("ti", ti), ("tn", tn)):
        if value is not None:
            obj[key] = value
    if msg is not None:
        obj["msg"] = msg if raw_msg else encode(str(msg))
    obj.update(extra)
    return json.dumps(obj, ensure_ascii=False)


def join(seeds):
    return SEPARATOR.join(seeds)


# -- ordinary seeds (code 0), by type ---------------------------------------------------------

def system_level(ti, tn, level, host=False):
    """Type 0: a user's wealth level (info "0") or the host's level (info "1") rose."""
    return seed(0, 0, 0, str(level), ti=ti, tn=tn, info="1" if host else "0")


def system_text(content):
    """Type 0 with a JSON text: a system message."""
    return seed(0, 0, 0, json.dumps({"content": content}, ensure_ascii=False), info="2")


def enter_record(rich=0, vip=0, car=0):
    fields = ["0"] * 15
    fields[1], fields[6], fields[14] = str(rich), str(vip), str(car)
    return "|".join(fields)


def enter(fi, fn, rich=0, vip=0, car=0, badges=""):
    """Type 1 act 1: a user came in (the enter record carries levels and the mount)."""
    return seed(0, 1, 1, enter_record(rich, vip, car), fi=fi, fn=fn, userBadgeIds=badges)


def leave(fi, fn):
    return seed(0, 1, 0, "0", fi=fi, fn=fn)


def chat(fi, fn, text, ti=-1, tn="所有人"):
    """Type 2: public chat, act 0 to everyone and act 1 to one user."""
    return seed(0, 2, 1 if ti is not None and ti >= 1 else 0, text, fi=fi, fn=fn, ti=ti, tn=tn)


def whisper(fi, fn, ti, tn, text):
    """Type 3: a whisper."""
    return seed(0, 3, 0, text, fi=fi, fn=fn, ti=ti, tn=tn)


def gift(fi, fn, ti, tn, gift_id, count, name, room_id="", combo=-1):
    """Type 4 act 0: a gift was sent."""
    return seed(0, 4, 0, "%s|%d|%s|0|%s" % (gift_id, count, name, fi), fi=fi, fn=fn, ti=ti, tn=tn,
                roomId=room_id, lianSongTime=combo)


def fly_screen(fi, fn, text, tn=""):
    """Type 4 act 1: a fly-screen message."""
    return seed(0, 4, 1, text, fi=fi, fn=fn, tn=tn)


def lottery_win(fi, fn, beans, gift_id, count, room_id=""):
    """Type 4 act 2: a gift won a lottery prize."""
    return seed(0, 4, 2, "%d|%s|%d" % (beans, gift_id, count), fi=fi, fn=fn, roomId=room_id)


def beans_to_top(fi, fn, people, beans):
    """Type 4 act 3: beans given to the room's top users."""
    return seed(0, 4, 3, ",".join(["x"] * people), fi=fi, fn=fn, info=str(beans))


def nothing():
    return seed(0, 5, 0, "x")


def live(started):
    """Type 6: the live show started (act 1) or stopped (act 0)."""
    return seed(0, 6, 1 if started else 0, "live")


def disconnected():
    return seed(0, 7, 0, "lost")


def room_notice(public="", public_link="", private="", private_link=""):
    """Type 8: a room notice with public and private parts."""
    return seed(0, 8, 0, "|#|".join([public, public_link, private, private_link]))


# -- room-control seeds ------------------------------------------------------------------------

def kick(ti, tn, fi, fn, code=2):
    return seed(code, ti=ti, tn=tn, fi=fi, fn=fn)


def gag(ti, tn, fi, fn):
    return seed(3, act=0, ti=ti, tn=tn, fi=fi, fn=fn)


def ungag(ti, tn, fi=None, fn=None):
    return seed(3, act=1, ti=ti, tn=tn, fi=fi, fn=fn)


def room_setting(act=0):
    return seed(4, act=act)


def admin(ti, tn, granted=True):
    return seed(5, act=0 if granted else 1, ti=ti, tn=tn)


def seal(fi, fn, ti, tn, seal_id):
    return seed(26, msg=str(seal_id), fi=fi, fn=fn, ti=ti, tn=tn)


def site_horn(sender, text, link_room="", kind="0"):
    """Code 50 type 4: a site-wide horn; the sender may carry backslash-u escapes."""
    return seed(50, 4, msg=text, mtype=kind, mlink=str(link_room), **{"from": sender})


def private_message(text, ti=-1, fi=None):
    """Code 50 type 3: a private message (to everyone with ti -1)."""
    return seed(50, 3, msg=text, ti=ti, fi=fi)


def system_lottery(text):
    """Code 50 type 1: the system lottery banner."""
    return seed(50, 1, msg=text)


def every_kind(viewer=10001, viewer_name="小鱼儿", host=20001, host_name="主播甜甜"):
    """One seed of every code and type the room knows, in a fixed order (name, seed text)."""
    a, an = 39001, people.name_of(39001)
    b, bn = 39002, people.name_of(39002)
    c, cn = 39003, people.name_of(39003)
    return [
        ("system level", system_level(a, an, 17)),
        ("host level", system_level(host, host_name, 12, host=True)),
        ("system text", system_text("系统维护将于今晚进行")),
        ("enter", enter(a, an, rich=3, vip=2, badges="7,12")),
        ("enter riding", enter(c, cn, rich=25, car=6)),
        ("leave", leave(a, an)),
        ("public chat", chat(a, an, "大家好`赞")),
        ("chat to the viewer", chat(a, an, "你好呀", viewer, viewer_name)),
        ("whisper", whisper(a, an, viewer, viewer_name, "悄悄话")),
        ("gift", gift(a, an, host, host_name, 1110, 1, "玫瑰")),
        ("fly screen", fly_screen(a, an, "飞屏来啦")),
        ("lottery win", lottery_win(a, an, 500, 1110, 1)),
        ("beans to top", beans_to_top(a, an, 3, 100)),
        ("nothing", nothing()),
        ("live start", live(True)),
        ("live stop", live(False)),
        ("disconnected", disconnected()),
        ("room notice", room_notice("欢迎来到直播间", "", "主播私信：谢谢支持", "")),
        ("kick", kick(b, bn, host, host_name)),
        ("kick 32", kick(b, bn, host, host_name, code=32)),
        ("gag", gag(b, bn, host, host_name)),
        ("ungag", ungag(b, bn)),
        ("room setting", room_setting()),
        ("admin", admin(a, an)),
        ("admin lost", admin(a, an, granted=False)),
        ("seal", seal(c, cn, a, an, 4)),
        ("site horn", site_horn("\\u5927\\u5587\\u53ed", "全站喇叭：今晚八点不见不散", "2002", "0")),
        ("private message", private_message("全体注意：活动开始")),
        ("system lottery", system_lottery("恭喜%s抽中一等奖" % an)),
    ]


# -- the lively default room -------------------------------------------------------------------

_LINES = ["主播好美`赞", "晚上好`欢迎", "来了来了`大笑", "这首歌好听`色色", "666`给力`给力",
          "打卡`胜利", "主播唱一首吧`害羞", "前排围观`挑眉", "哈哈哈`狂笑", "加油`抱拳",
          "今天也很开心`开心", "`V5 太强了", "第一次来，多多关照", "有人吗`困惑"]


class LivelyRoom:
    """Seed batches of a busy room: step() gives the seeds of one moment (a list, maybe empty).

    Viewers come and go, chat with emotions (some with hostile names), whisper to the viewer,
    rise in level, get gagged, stamped, and now and then a horn or the lottery banner passes.
    Deterministic for a given seed value."""

    def __init__(self, viewer=10001, viewer_name="小鱼儿", host=20001, host_name="主播甜甜",
                 room_id="2001", rng_seed=1):
        self.viewer, self.viewer_name = viewer, viewer_name
        self.host, self.host_name = host, host_name
        self.room_id = room_id
        self.rng = random.Random(rng_seed)
        self.present = {}
        self.tick = 0

    def _someone(self):
        if not self.present or self.rng.random() < 0.15:
            # Now and then a scripted chatter (some with hostile names), else someone of the
            # audience; each under the one name the stand-in gives them.
            if self.rng.random() < 0.4:
                uid = self.rng.choice(sorted(people.CHATTERS))
            else:
                uid = people.FIRST + self.rng.randrange(0, 400)
            return uid, people.name_of(uid), True
        uid = self.rng.choice(sorted(self.present))
        return uid, self.present[uid], False

    def step(self):
        self.tick += 1
        out = []
        uid, name, new = self._someone()
        if new:
            self.present[uid] = name
            rich = self.rng.choice([0, 1, 3, 5, 8, 12, 15, 23, 26])
            car = self.rng.choice([0, 0, 0, 2, 6, 9]) if rich >= 12 else 0
            badges = self.rng.choice(["", "", "7", "7,12", "11001"])
            out.append(enter(uid, name, rich=rich, vip=self.rng.choice([0, 0, 1, 3]), car=car,
                             badges=badges))
            return out
        roll = self.rng.random()
        if roll < 0.55:
            out.append(chat(uid, name, self.rng.choice(_LINES)))
        elif roll < 0.62:
            out.append(chat(uid, name, "@" + self.viewer_name + " 你好呀`害羞", self.viewer, self.viewer_name))
        elif roll < 0.67:
            out.append(whisper(uid, name, self.viewer, self.viewer_name, "悄悄告诉你，今晚有抽奖`眨眼"))
        elif roll < 0.75:
            out.append(leave(uid, name))
            self.present.pop(uid, None)
        elif roll < 0.82:
            out.append(system_level(uid, name, self.rng.randrange(1, 30)))
        elif roll < 0.85:
            out.append(gag(uid, name, self.host, self.host_name))
        elif roll < 0.87:
            out.append(ungag(uid, name, self.host, self.host_name))
        elif roll < 0.90:
            other = self.rng.choice(sorted(self.present))
            out.append(seal(uid, name, other, self.present[other], self.rng.randrange(1, 20)))
        elif roll < 0.92:
            out.append(site_horn("\\u5927\\u5587\\u53ed", "全站喇叭：%s 的直播间正在抽奖！" % self.host_name,
                                 self.room_id, "0"))
        elif roll < 0.94:
            out.append(system_lottery("恭喜 %s 在幸运抽奖中获得 %d 金豆" % (name, self.rng.randrange(100, 5000))))
        elif roll < 0.96:
            out.append(system_level(self.host, self.host_name, self.rng.randrange(1, 25), host=True))
        else:
            out.append(chat(uid, name, self.rng.choice(_LINES)))
            out.append(chat(uid, name, self.rng.choice(_LINES)))
        return out


def control(server, command):
    """The room server's control command "room_seeds": {"room", "kinds": [...]} sends seeds of
    the named kinds ("all": every one); {"room", "lively": N} sends N moments of the lively
    room at once."""
    room = str(command["room"])
    if "lively" in command:
        lively = LivelyRoom(room_id=room, rng_seed=command.get("seed", 1))
        sent = 0
        for _ in range(int(command["lively"])):
            batch = lively.step()
            if batch:
                sent += server.push_seeds(room, batch)
        return {"ok": True, "sent": sent}
    table = dict(every_kind())
    kinds = command.get("kinds", [])
    if kinds in ("all", ["all"]):
        kinds = list(table)
    unknown = [k for k in kinds if k not in table]
    if unknown:
        return {"ok": False, "error": "unknown kinds %s" % unknown}
    return {"ok": True, "sent": server.push_seeds(room, [table[k] for k in kinds])}
