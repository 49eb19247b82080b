"""The stand-in's made-up people: one name per uid, whichever reply names them.

The world's users (world/users.json) and hosts (world/hall.json, world/rooms.json) carry their
own names. Every uid from 30001 up is a made-up viewer named here: the rooms' audiences and user
cards, profiles, fans, rankings and the rooms' scripted chatter all ask name_of().
"""

FIRST = 30001

_NAMES = ["星河", "阿紫", "木木", "大熊", "小橙子", "可乐", "南风", "阿杰", "糖糖", "西瓜",
          "安琪", "白夜", "老王", "小雨", "鱼丸", "初九", "苏苏", "阿飞", "豆豆", "蓝莓",
          "一诺", "小七", "暖阳", "皮皮", "晴天", "北北", "阿狸", "果果", "米粒", "风铃"]

# The rooms' scripted chatters (room_seeds.py), above the audiences' uids; some names try how
# the client shows hostile text.
CHATTERS = {39001: "路人甲", 39002: "捣乱者", 39003: "土豪哥", 39004: "小仙女", 39005: "夜猫子",
            39006: "话痨", 39007: "追风少年", 39008: "甜甜圈", 39009: "大白",
            39010: "');alert(1);('", 39011: "<img src=x onerror=alert(1)>", 39012: "引号\"名字",
            39013: "反斜杠\\君"}


def name_of(uid):
    """The made-up viewer's name (uid 30001 and up)."""
    if uid in CHATTERS:
        return CHATTERS[uid]
    n = uid - FIRST
    return _NAMES[n % len(_NAMES)] + ("" if n < len(_NAMES) else str(n // len(_NAMES) + 1))
