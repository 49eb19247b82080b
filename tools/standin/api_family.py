"""Families on the stand-in: the family home page (ACID 2141), the viewer's family state (2142),
sign-in (2143), applying to join (2144), the family details (2145), leaving (2146), answering
an invitation (2151), the family boards (2140), the family search (2152), the family shop (2149
list, 2150 buy) and donations (2147 donate, 2148 history pages).

world/families.json holds the families (name, level, badge word, notice, ranks, owner, deputies,
badge members, VIPs, resident hosts, donation lines) and the memberships by uid: the own family
("hasFamily", "familyId", "isFamilyGuest", "userBadgeType"), "isEmcee", and "guest": the
attached families as [familyId, badge kind] (a guest VIP place for a viewer, a residence for a
host). Family 301 is the full one: 20 as a rank, 6 VIPs, 12 resident hosts of whom the live ones
play in the hall's rooms (a host's room is also found by the host's uid), three donation lines.
Viewer 10001 is a family VIP of 301 and guest of 302; host 20001 a member of 301 resident in 302
and 303; host 10002 (host01) has no own family and resides in 301 and 302.

Reply codes besides 200: 10141 no such family, 10143 not a member / 10144 already signed in
today, 10145 already in a family / 10146 already applied, 10147 the owner cannot leave / 10148
not in that family, 10151 no invitation from that family; shop: 10160 not a member or guest of
that family, 10161 badges are for members only, 10162 no such good, 10163 today's limit reached,
10164 not enough contribution points, 10165 not enough beans; donations: 10170 only plain members
donate, 10171 no such gift, 10172 not enough beans.

Boards (2140): the three families of families.json and the 22 board-only families of
"boardFamilies", each scored per board and period by a fixed formula, highest first. Search (2152):
families whose name, or the name followed by "家族", contains the trimmed keyword
(case-insensitive), board-only ones included.
Shop (2149): "shopGoods" of families.json, the three badges first; the goods past the family's
level wait as "nextLevelGoods". Contribution points are per uid (1200 to start), beans are the
account's balance ("virtualCurrency" of users.json); a purchase spends both, a donation spends beans (diqi 1810 costs 10
beans a piece and earns 2 points, goutoujin 1811 costs 20 and earns 5). The history of a
family lists the newest donation first ("donations" of families.json seeds family 301).

Controls (POST /__standin/<name>):
  family-invite      {"uid": n, "familyId": n, "kind": "emcee" | "vip" | "both"}: the family's
                     page invites uid (until answered)
  family-membership  {"uid": n, "record": {...}}: uid's membership (keys as in families.json)
  family-page        {"familyId": n, "donateLog": [texts], "hosts", "vips", "members",
                     "deputies": [uids]}:
                     replaces those lists of a family
  family-signed      {"uid": n, "familyId": n}: uid has signed in to the family today
  family-board-families {"count": n, "prefix": "F", "firstId": 100000}: adds n board-only
                     families named prefix1..prefixn (real-sized boards and searches)
  family-state-raw   {"data": any}: the next 2142 replies carry this "data" as it is (malformed
                     records); {} clears it
  family-wallet      {"uid": n, "points": n, "beans": n}: sets uid's contribution points and
                     beans (either may be left out); replies with the wallet
  family-shop        {"uid": n, "giftSn": n, "bought": n, "limit": n}: pieces bought today and
                     the daily limit (-1: none) of one good
  family-rank-raw    {"data": any}: the next 2140 replies carry this "data" as it is; {} clears it
Read-back: GET /__standin/family-log lists sign-ins, applications, leaves, answers, purchases
and donations.
"""

import copy
import datetime
import json
import os
import threading

import http_api
import pictures
from http_api import NUMBER, TEXT, TEXT_OR_NUMBER, ApiError, action, control
from api_account import as_int

_lock = threading.RLock()


def _load(world):
    path = os.path.join(world.folder, "families.json")
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def _fresh(service):
    data = _load(service.world)
    return {"families": data["families"], "memberships": data["memberships"], "invites": {},
            "signed": set(), "applied": set(), "log": [], "raw_state": None,
            "boardFamilies": data.get("boardFamilies", []), "shopGoods": data.get("shopGoods", []),
            "donations": {str(k): list(v) for k, v in data.get("donations", {}).items()},
            "wallets": {}, "bought": {}, "limits": {}, "raw_rank": None}


def _st(service):
    with _lock:
        state = getattr(service, "_family", None)
        if state is None:
            state = service._family = _fresh(service)
        return state


def _reset(service):
    with _lock:
        service._family = _fresh(service)


http_api.RESET_HOOKS.append(_reset)


def _family(state, family_id):
    family = state["families"].get(str(family_id))
    if family is None:
        raise ApiError(10141, "家族不存在")
    return family


def _person(ctx, uid):
    import api_profile
    person = api_profile._person(ctx, uid)
    if person is None:
        person = {"nickName": "用户%d" % uid, "avatar": "", "isHost": 0}
    return person


def _avatar(ctx, person):
    import api_profile
    return api_profile._abs(ctx, person.get("avatar") or "{base}/static/avatar/default.png")


def _membership(state, uid):
    return state["memberships"].get(str(uid), {"hasFamily": 0, "isEmcee": 0, "guest": []})


def record(state, uid):
    """The membership record of uid as the 2142 reply's "data"."""
    m = _membership(state, uid)
    out = {"hasFamily": m.get("hasFamily", 0), "isEmcee": m.get("isEmcee", 0),
           "gustFamilyIds": []}
    if m.get("hasFamily") == 1:
        own = state["families"].get(str(m["familyId"]), {})
        out.update({"familyId": m["familyId"], "familyName": own.get("familyName", ""),
                    "familyBadgeWord": own.get("familyBadgeWord", ""),
                    "isFamilyGuest": m.get("isFamilyGuest", 0),
                    "userBadgeType": m.get("userBadgeType", 1)})
    for family_id, kind in m.get("guest", []):
        fam = state["families"].get(str(family_id), {})
        out["gustFamilyIds"].append({"familyId": family_id, "familyName": fam.get("familyName", ""),
                                     "familyBadgeWord": fam.get("familyBadgeWord", ""),
                                     "userBadgeType": kind})
    return out


def _in_family(state, uid, family_id):
    m = _membership(state, uid)
    return (m.get("hasFamily") == 1 and m.get("familyId") == family_id) or any(
        f == family_id for f, _ in m.get("guest", []))


@action(2141, session="optional", fields={"uid": NUMBER, "familyId": NUMBER})
def family_page(ctx, data):
    state = _st(ctx.service)
    viewer = ctx.uid
    family_id = as_int(data["familyId"])
    with _lock:
        fam = _family(state, family_id)
        m = _membership(state, viewer) if viewer is not None else {}
        member = m.get("hasFamily") == 1 and m.get("familyId") == family_id
        invite = state["invites"].get((viewer, family_id), set())
        hosts = []
        for uid in fam["hosts"]:
            import api_hall
            card = next((h for h in api_hall.hall(ctx.world)["hosts"] if h["uid"] == uid), None)
            person = _person(ctx, uid)
            hosts.append({"uid": uid, "nickName": person["nickName"], "level": person.get("level", 0),
                          "city": 0, "roomId": str(card["roomId"]) if card else str(uid),
                          "isLive": card.get("isLive", 0) if card else 0,
                          "roomPeople": card.get("roomPeople", 0) if card else 0,
                          "imgUrl": ctx.url("/static/hall/cover/%d.png" % uid)})
        vips = []
        for uid in fam["vips"]:
            person = _person(ctx, uid)
            vips.append({"userId": uid, "nickName": person["nickName"],
                         "avatarUrl": _avatar(ctx, person)})
        page = {
            "isFamilyMember": 1 if member else 0,
            "isSignedToday": 1 if (viewer, family_id) in state["signed"] else 0,
            "receiveFamilyEmceeInvite": 1 if "emcee" in invite else 0,
            "receiveVipEmceeInvite": 1 if "vip" in invite else 0,
            "baseInfo": {"familyId": family_id, "familyName": fam["familyName"],
                         "familyLevel": fam["familyLevel"],
                         "familyImgUrl": ctx.url("/static/family/%d.png" % family_id)},
            "rankInfo": dict(fam["ranks"]),
            "donateLog": [{"log": line} for line in fam["donateLog"]] or None,
            "familyEmcees": hosts,
            "familyVips": vips,
        }
    return {"data": page}


@action(2142, fields={"uid": NUMBER})
def family_state(ctx, data):
    if as_int(data["uid"]) != ctx.uid:
        raise ApiError(701, "请求参数错误")
    state = _st(ctx.service)
    with _lock:
        if state["raw_state"] is not None:
            return {"data": copy.deepcopy(state["raw_state"])}
        return {"data": record(state, ctx.uid)}


@action(2143, fields={"uid": NUMBER, "familyId": NUMBER})
def sign_in(ctx, data):
    state = _st(ctx.service)
    family_id = as_int(data["familyId"])
    with _lock:
        _family(state, family_id)
        m = _membership(state, ctx.uid)
        if not (m.get("hasFamily") == 1 and m.get("familyId") == family_id):
            raise ApiError(10143, "您不是该家族成员")
        if (ctx.uid, family_id) in state["signed"]:
            raise ApiError(10144, "今天已经签到过了")
        state["signed"].add((ctx.uid, family_id))
        state["log"].append({"what": "sign", "uid": ctx.uid, "familyId": family_id})
    return {}


@action(2144, fields={"uid": NUMBER, "familyId": NUMBER})
def apply_to_join(ctx, data):
    state = _st(ctx.service)
    family_id = as_int(data["familyId"])
    with _lock:
        _family(state, family_id)
        if _membership(state, ctx.uid).get("hasFamily") == 1:
            raise ApiError(10145, "您已经加入了家族")
        if (ctx.uid, family_id) in state["applied"]:
            raise ApiError(10146, "您已经申请过了，请耐心等待")
        state["applied"].add((ctx.uid, family_id))
        state["log"].append({"what": "apply", "uid": ctx.uid, "familyId": family_id})
    return {}


@action(2145, session="optional", fields={"uid": TEXT_OR_NUMBER, "familyId": NUMBER})
def family_details(ctx, data):
    state = _st(ctx.service)
    family_id = as_int(data["familyId"])
    with _lock:
        fam = _family(state, family_id)

        def leader(uid):
            person = _person(ctx, uid)
            return {"userId": uid, "userNickname": person["nickName"],
                    "avatarUrl": _avatar(ctx, person)}

        out = {"familyId": family_id, "familyName": fam["familyName"],
               "familyLevel": fam["familyLevel"], "familyDesc": fam["familyDesc"],
               "familyGrowth": fam["familyGrowth"],
               "familyUpgradePercent": fam["familyUpgradePercent"],
               "familyImgUrl": ctx.url("/static/family/%d.png" % family_id),
               "owner": leader(fam["owner"]),
               "deputy": [leader(uid) for uid in fam["deputies"]],
               "members": [leader(uid) for uid in fam["members"]]}
    return {"data": out}


@action(2146, fields={"uid": NUMBER, "familyId": NUMBER})
def leave(ctx, data):
    state = _st(ctx.service)
    family_id = as_int(data["familyId"])
    with _lock:
        fam = _family(state, family_id)
        if fam["owner"] == ctx.uid:
            raise ApiError(10147, "族长不能退出家族")
        if not _in_family(state, ctx.uid, family_id):
            raise ApiError(10148, "您不在该家族中")
        m = state["memberships"].setdefault(str(ctx.uid), {"hasFamily": 0, "isEmcee": 0,
                                                          "guest": []})
        if m.get("hasFamily") == 1 and m.get("familyId") == family_id:
            m["hasFamily"] = 0
            m.pop("familyId", None)
            for key in ("members", "deputies"):
                if ctx.uid in fam[key]:
                    fam[key].remove(ctx.uid)
        m["guest"] = [g for g in m.get("guest", []) if g[0] != family_id]
        for key in ("vips", "hosts"):
            if ctx.uid in fam[key]:
                fam[key].remove(ctx.uid)
        state["log"].append({"what": "leave", "uid": ctx.uid, "familyId": family_id})
    return {}


@action(2151, fields={"uid": NUMBER, "familyId": NUMBER, "userState": NUMBER})
def answer_invitation(ctx, data):
    state = _st(ctx.service)
    family_id = as_int(data["familyId"])
    answer = as_int(data["userState"])
    if answer not in (2, 3):
        raise ApiError(701, "请求参数错误")
    with _lock:
        fam = _family(state, family_id)
        invite = state["invites"].pop((ctx.uid, family_id), None)
        if not invite:
            raise ApiError(10151, "该家族没有邀请您")
        if answer == 2:
            # With both invitations the page shows the VIP one, so that is what was answered.
            as_host = "vip" not in invite
            m = state["memberships"].setdefault(str(ctx.uid), {"hasFamily": 0, "guest": []})
            m["isEmcee"] = 1 if as_host else m.get("isEmcee", 0)
            if not any(f == family_id for f, _ in m.setdefault("guest", [])):
                m["guest"].append([family_id, 1])
            target = "hosts" if as_host else "vips"
            if ctx.uid not in fam[target]:
                fam[target].append(ctx.uid)
        state["log"].append({"what": "answer", "uid": ctx.uid, "familyId": family_id,
                             "userState": answer})
        return {"data": record(state, ctx.uid)}


# -- controls -------------------------------------------------------------------------------------

@control("family-invite")
def _invite(service, args):
    state = _st(service)
    kind = args.get("kind", "emcee")
    kinds = {"emcee", "vip"} if kind == "both" else {kind}
    with _lock:
        state["invites"][(int(args["uid"]), int(args["familyId"]))] = kinds
    return 200, {"ok": True}


@control("family-membership")
def _set_membership(service, args):
    state = _st(service)
    with _lock:
        state["memberships"][str(int(args["uid"]))] = dict(args["record"])
    return 200, {"ok": True}


@control("family-page")
def _set_page(service, args):
    state = _st(service)
    with _lock:
        fam = state["families"][str(int(args["familyId"]))]
        for key in ("donateLog", "hosts", "vips", "members", "deputies"):
            if key in args:
                fam[key] = list(args[key])
    return 200, {"ok": True}


@control("family-signed")
def _signed(service, args):
    state = _st(service)
    with _lock:
        state["signed"].add((int(args["uid"]), int(args["familyId"])))
    return 200, {"ok": True}


@control("family-state-raw")
def _raw_state(service, args):
    state = _st(service)
    with _lock:
        state["raw_state"] = args["data"] if "data" in args else None
    return 200, {"ok": True}


@control("family-log", method="GET")
def _log(service, args):
    state = _st(service)
    with _lock:
        return 200, {"log": list(state["log"])}


# -- pictures -------------------------------------------------------------------------------------

def picture(rel):
    """/static/family/<id>.png: the family pictures the image generator drew."""
    import api_room
    root = api_room.image_root()
    name = os.path.basename(rel)
    if rel != name or not name.endswith(".png") or not name[:-4].isdigit() or len(name) > 14:
        return None
    if root is None:  # without the build's pictures the stand-in draws its own
        return pictures.family_picture(int(name[:-4])), "image/png"
    path = os.path.join(root, "family", name)
    if not os.path.isfile(path):
        path = os.path.join(root, "family", "default.png")
        if not os.path.isfile(path):
            return None
    with open(path, "rb") as f:
        return f.read(), "image/png"


http_api.GENERATED_STATIC["family/"] = picture


# -- boards, search, shop, donations -------------------------------------------------------------

_BOARDS = ("consume", "fight", "popular")
_PERIODS = ("day", "week", "month")
_PERIOD_SPAN = (1, 7, 30)
# gift: (beans a piece, points a piece)
_DONATION_GIFTS = {1810: (10, 2), 1811: (20, 5)}


def _all_families(state):
    """(id, name, level) of every family the boards and the search know."""
    out = [(int(k), f["familyName"], f["familyLevel"]) for k, f in state["families"].items()]
    out += [(f["familyId"], f["familyName"], f["familyLevel"]) for f in state["boardFamilies"]]
    return out


def _board(ctx, state, board, period):
    b, p = _BOARDS.index(board), _PERIODS.index(period)
    rows = []
    for family_id, name, level in _all_families(state):
        score = ((family_id * 37 + b * 101 + p * 53) % 97 + 1) * _PERIOD_SPAN[p] * (10 + b)
        rows.append({"familyId": family_id, "familyName": name, "familyLevel": level,
                     "familyImgUrl": ctx.url("/static/family/%d.png" % family_id), "score": score})
    rows.sort(key=lambda r: (-r["score"], r["familyId"]))
    return rows


@action(2140, session="optional", fields={"uid": NUMBER})
def family_rank(ctx, data):
    state = _st(ctx.service)
    with _lock:
        if state["raw_rank"] is not None:
            return {"data": copy.deepcopy(state["raw_rank"])}
        return {"data": {board: {period: _board(ctx, state, board, period) for period in _PERIODS}
                         for board in _BOARDS}}


@action(2152, session="optional", fields={"keyword": TEXT})
def search_family(ctx, data):
    state = _st(ctx.service)
    keyword = data["keyword"].strip().lower()
    found = []
    with _lock:
        for family_id, name, level in _all_families(state):
            # People say "<name>家族", so the search finds a family by that too.
            if keyword and keyword in (name + "家族").lower():
                fam = state["families"].get(str(family_id), {})
                found.append({"familyId": family_id, "familyName": name, "familyLevel": level,
                              "familyImgUrl": ctx.url("/static/family/%d.png" % family_id),
                              "familyDesc": fam.get("familyDesc", ""),
                              "familyUpgradePercent": fam.get("familyUpgradePercent", 0),
                              "familyGrowth": fam.get("familyGrowth", 0)})
    return {"data": {"list": found}}


class _Wallet:
    """uid's contribution points (kept here) and beans (the account's balance, shared with the
    rest of the service)."""

    def __init__(self, service, state, uid):
        self.user = service.world.user(uid) if uid is not None else None
        self.store = state["wallets"].setdefault(str(uid), {"points": 1200, "beans": 0})

    def __getitem__(self, key):
        if key == "beans" and self.user is not None:
            return self.user.get("virtualCurrency", 0)
        return self.store[key]

    def __setitem__(self, key, value):
        if key == "beans" and self.user is not None:
            self.user["virtualCurrency"] = value
        else:
            self.store[key] = value

    def as_dict(self):
        return {"points": self["points"], "beans": self["beans"]}


def _wallet(state, uid, service=None):
    return _Wallet(service, state, uid)


def _good_out(ctx, state, uid, good):
    sn = good["giftSn"]
    limit = state["limits"].get(str(sn), good["buyRestrict"])
    return {"giftSn": sn, "giftName": good["giftName"], "giftDesc": good["giftDesc"],
            "giftImgUrl": ctx.url("/static/family/%d.png" % sn),
            "contributePoint": good["contributePoint"], "goldValue": good["goldValue"],
            "buyRestrict": limit, "hasByNum": state["bought"].get((uid, sn), 0)}


def _viewer(ctx, data):
    return ctx.uid if ctx.uid is not None else as_int(data["uid"])


@action(2149, session="optional", fields={"uid": NUMBER, "familyId": NUMBER})
def family_shop(ctx, data):
    state = _st(ctx.service)
    family_id = as_int(data["familyId"])
    uid = _viewer(ctx, data)
    with _lock:
        fam = _family(state, family_id)
        level = fam["familyLevel"]
        wallet = _wallet(state, uid, ctx.service)
        goods = [_good_out(ctx, state, uid, g) for g in state["shopGoods"] if g["level"] <= level]
        upcoming = [_good_out(ctx, state, uid, g) for g in state["shopGoods"]
                    if g["level"] == level + 1]
        return {"data": {"familyLevel": level, "familyBadgeWord": fam["familyBadgeWord"],
                         "userPoint": wallet["points"], "amount": wallet["beans"],
                         "goods": goods, "nextLevelGoods": upcoming}}


@action(2150, fields={"uid": NUMBER, "familyId": NUMBER, "giftSn": NUMBER, "giftNum": NUMBER})
def buy_family_good(ctx, data):
    state = _st(ctx.service)
    family_id = as_int(data["familyId"])
    sn = as_int(data["giftSn"])
    count = as_int(data["giftNum"])
    uid = ctx.uid
    with _lock:
        fam = _family(state, family_id)
        m = _membership(state, uid)
        member = m.get("hasFamily") == 1 and m.get("familyId") == family_id
        if not _in_family(state, uid, family_id):
            raise ApiError(10160, "亲,本小店只对本家族成员开放哦~")
        if sn in (1, 2, 3) and not member:
            raise ApiError(10161, "只有本家族成员可以购买本家族徽章")
        good = next((g for g in state["shopGoods"]
                     if g["giftSn"] == sn and g["level"] <= fam["familyLevel"]), None)
        if good is None or count < 1:
            raise ApiError(10162, "商品不存在")
        limit = state["limits"].get(str(sn), good["buyRestrict"])
        bought = state["bought"].get((uid, sn), 0)
        if limit != -1 and bought + count > limit:
            raise ApiError(10163, "剩余购买数量不足")
        wallet = _wallet(state, uid, ctx.service)
        if wallet["points"] < good["contributePoint"] * count:
            raise ApiError(10164, "当前贡献点不足")
        if wallet["beans"] < good["goldValue"] * count:
            raise ApiError(10165, "当前金豆不足")
        wallet["points"] -= good["contributePoint"] * count
        wallet["beans"] -= good["goldValue"] * count
        state["bought"][(uid, sn)] = bought + count
        state["log"].append({"what": "buy", "uid": uid, "familyId": family_id, "giftSn": sn,
                             "giftNum": count})
        return {"data": {"userPoint": wallet["points"], "amount": wallet["beans"]}}


@action(2147, fields={"uid": NUMBER, "giftSn": NUMBER, "giftNum": NUMBER})
def donate(ctx, data):
    state = _st(ctx.service)
    sn = as_int(data["giftSn"])
    count = as_int(data["giftNum"])
    uid = ctx.uid
    with _lock:
        m = _membership(state, uid)
        if m.get("hasFamily") != 1 or m.get("isEmcee") == 1 or m.get("isFamilyGuest") == 1:
            raise ApiError(10170, "只有家族成员可以捐赠")
        if sn not in _DONATION_GIFTS or count < 1:
            raise ApiError(10171, "礼物不存在")
        beans, points = _DONATION_GIFTS[sn]
        wallet = _wallet(state, uid, ctx.service)
        if wallet["beans"] < beans * count:
            raise ApiError(10172, "当前金豆不足")
        wallet["beans"] -= beans * count
        wallet["points"] += points * count
        person = _person(ctx, uid)
        family_id = m["familyId"]
        state["donations"].setdefault(str(family_id), []).insert(0, {
            "uid": uid, "userNickname": person["nickName"], "userBadgeType": m.get("userBadgeType", 1),
            "richLevle": person.get("level", 0), "vipLevel": 0, "giftNum": count, "giftSn": sn,
            "point": points * count,
            "addTime": datetime.datetime.now().strftime("%Y-%m-%d %H:%M")})
        state["log"].append({"what": "donate", "uid": uid, "familyId": family_id, "giftSn": sn,
                             "giftNum": count})
        return {"data": {"userPoint": wallet["points"], "amount": wallet["beans"]}}


@action(2148, session="optional",
        fields={"uid": NUMBER, "familyId": NUMBER, "pageNo": NUMBER, "pageSize": NUMBER})
def donation_history(ctx, data):
    state = _st(ctx.service)
    family_id = as_int(data["familyId"])
    page, size = as_int(data["pageNo"]), as_int(data["pageSize"])
    if page < 1 or size < 1:
        raise ApiError(701, "请求参数错误")
    with _lock:
        _family(state, family_id)
        rows = state["donations"].get(str(family_id), [])
        return {"data": {"donateHistory": copy.deepcopy(rows[(page - 1) * size:page * size])}}


@control("family-wallet")
def _set_wallet(service, args):
    state = _st(service)
    with _lock:
        wallet = _wallet(state, int(args["uid"]), service)
        for key in ("points", "beans"):
            if key in args:
                wallet[key] = int(args[key])
        return 200, wallet.as_dict()


@control("family-shop")
def _set_good(service, args):
    state = _st(service)
    with _lock:
        sn = int(args["giftSn"])
        if "bought" in args:
            state["bought"][(int(args["uid"]), sn)] = int(args["bought"])
        if "limit" in args:
            state["limits"][str(sn)] = int(args["limit"])
    return 200, {"ok": True}


@control("family-rank-raw")
def _raw_rank(service, args):
    state = _st(service)
    with _lock:
        state["raw_rank"] = args["data"] if "data" in args else None
    return 200, {"ok": True}


@control("family-board-families")
def _add_board_families(service, args):
    """Adds count families (names prefix + 1..count, ids from firstId) that only the boards and
    the search know: a service with real-sized boards."""
    state = _st(service)
    count, first = int(args["count"]), int(args.get("firstId", 100000))
    prefix = str(args.get("prefix", "F"))
    with _lock:
        state["boardFamilies"].extend(
            {"familyId": first + i, "familyName": "%s%d" % (prefix, i + 1), "familyLevel": 1 + i % 9}
            for i in range(count))
    return 200, {"ok": True}
