"""Families on the stand-in: the family home page (ACID 2141), the viewer's family state (2142),
sign-in (2143), applying to join (2144), the family details (2145), leaving (2146) and answering
an invitation (2151).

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
not in that family, 10151 no invitation from that family.

Controls (POST /__standin/<name>):
  family-invite      {"uid": n, "familyId": n, "kind": "emcee" | "vip" | "both"}: the family's
                     page invites uid (until answered)
  family-membership  {"uid": n, "record": {...}}: uid's membership (keys as in families.json)
  family-page        {"familyId": n, "donateLog": [texts], "hosts", "vips", "members",
                     "deputies": [uids]}:
                     replaces those lists of a family
  family-signed      {"uid": n, "familyId": n}: uid has signed in to the family today
  family-state-raw   {"data": any}: the next 2142 replies carry this "data" as it is (malformed
                     records); {} clears it
Read-back: GET /__standin/family-log lists sign-ins, applications, leaves and answers.
"""

import copy
import json
import os
import threading

import http_api
from http_api import NUMBER, TEXT_OR_NUMBER, ApiError, action, control
from api_account import as_int

_lock = threading.RLock()


def _load(world):
    path = os.path.join(world.folder, "families.json")
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def _fresh(service):
    data = _load(service.world)
    return {"families": data["families"], "memberships": data["memberships"], "invites": {},
            "signed": set(), "applied": set(), "log": [], "raw_state": None}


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
            if ctx.uid in fam["members"]:
                fam["members"].remove(ctx.uid)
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
    if root is None or rel != name or not name.endswith(".png") or not name[:-4].isdigit():
        return None
    path = os.path.join(root, "family", name)
    if not os.path.isfile(path):
        path = os.path.join(root, "family", "default.png")
        if not os.path.isfile(path):
            return None
    with open(path, "rb") as f:
        return f.read(), "image/png"


http_api.GENERATED_STATIC["family/"] = picture
