"""Account and session actions: logins, registration, verification codes, phone binding,
passwords, the version check, feedback and the left menu's user card."""

import re

from http_api import NUMBER, TEXT, TEXT_OR_NUMBER, ApiError, action, control

CLIENT_TYPE = "1214"
CHANNEL = "1000"
DEVICE_ID = re.compile(r"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")

# The user fields a login reply carries at its top level.
LOGIN_FIELDS = ("uid", "nickName", "avatarUrl", "liveHostNum", "followerUser", "isAuthenticated",
                "richLevel", "level", "vip", "isNewer", "virtualCurrency", "is2WeekUser",
                "hasRecharged")


def expand(ctx, value):
    """Fills "{base}" in texts (nested too) with the service's own address."""
    if isinstance(value, str):
        return value.replace("{base}", ctx.base)
    if isinstance(value, list):
        return [expand(ctx, v) for v in value]
    if isinstance(value, dict):
        return {k: expand(ctx, v) for k, v in value.items()}
    return value


def check_constant(data, key, expected):
    if data.get(key) != expected:
        raise ApiError(701, "请求参数错误")


def check_device(data):
    if not DEVICE_ID.match(data.get("imei", "")):
        raise ApiError(701, "请求参数错误")


def as_int(value):
    """The uid as the client may send it: a number, or a text of digits."""
    if isinstance(value, bool):
        return int(value)
    if isinstance(value, (int, float)):
        return int(value)
    try:
        return int(str(value).strip())
    except ValueError:
        raise ApiError(701, "请求参数错误")


def signed_in_user(ctx, data, key="uid"):
    """The session's user; a uid in the body must be that user's."""
    user = ctx.world.user(ctx.uid)
    if user is None:
        raise ApiError(10254, "用户未登录，请先登录")
    if key in data and as_int(data[key]) != user["uid"]:
        raise ApiError(701, "请求参数错误")
    return user


def check_password(user, password):
    """The login refusals: an unknown account, then a wrong password."""
    if user is None:
        raise ApiError(10021, "该账号不存在")
    if user.get("password") != password:
        raise ApiError(10022, "密码不正确")


def login_reply(ctx, user):
    session_id = ctx.world.new_session(user["uid"])
    reply = {k: user[k] for k in LOGIN_FIELDS if k in user}
    reply["sessionId"] = session_id
    reply["message"] = "登录成功"
    return expand(ctx, reply)


@action(1002, session="none", fields={"password": TEXT, "email": TEXT, "imei": TEXT,
                                      "regTerm": TEXT, "vendorId": TEXT})
def login_with_password(ctx, data):
    check_constant(data, "regTerm", CLIENT_TYPE)
    check_constant(data, "vendorId", CHANNEL)
    check_device(data)
    # The account is a user name, an e-mail address or the mobile number of the account.
    account = data["email"]
    user = None
    if account:
        user = ctx.world.find_user(email=account) or ctx.world.find_user(mobileNo=account)
    check_password(user, data["password"])
    if user.get("banned"):
        raise ApiError(10004, "该账号已被冻结")
    return login_reply(ctx, user)


@action(2174, session="none", fields={"mobileNo": TEXT, "password": TEXT})
def login_with_phone(ctx, data):
    user = ctx.world.find_user(mobileNo=data["mobileNo"]) if data["mobileNo"] else None
    check_password(user, data["password"])
    return login_reply(ctx, user)


@action(1040, session="none", fields={"token": TEXT, "openId": TEXT, "expiresIn": TEXT,
                                      "type": TEXT, "regTerm": TEXT, "vendorId": TEXT,
                                      "imei": TEXT})
def third_party_login(ctx, data):
    # A social account may come without a nickname (the WeChat exchange need not give one).
    check_constant(data, "regTerm", CLIENT_TYPE)
    check_constant(data, "vendorId", CHANNEL)
    check_device(data)
    if data["type"] not in ("1", "2", "3") or not data["openId"] or not data["token"]:
        raise ApiError(701, "请求参数错误")
    user = ctx.world.find_user(socialType=data["type"], openId=data["openId"])
    if user is None:
        user = ctx.world.add_user(socialType=data["type"], openId=data["openId"],
                                  nickName=data.get("nickname") or "新用户")
    return login_reply(ctx, user)


@action(2170, session="optional", fields={"uid": TEXT_OR_NUMBER, "mobileNo": TEXT,
                                          "packageName": TEXT})
def send_verification_code(ctx, data):
    mobile = data["mobileNo"]
    if not re.match(r"^1\d{10}$", mobile):
        raise ApiError(10020, "手机号码格式不正确")
    code = str(ctx.world.settings.get("verificationCode", "123456"))
    with ctx.world.lock:
        ctx.world.verification_codes[mobile] = code
    return {"message": "验证码已发送"}


@control("verification-codes", method="GET")
def _get_codes(service, args):
    """The last code "sent" to each phone number, as the phones would have received them."""
    with service.world.lock:
        return 200, {"ok": True, "codes": dict(service.world.verification_codes)}


@control("verification-code", method="POST")
def _get_code(service, args):
    """{mobileNo} -> {code} of the last code sent to that number (null when none)."""
    mobile = args.get("mobileNo", "") if isinstance(args, dict) else ""
    with service.world.lock:
        return 200, {"ok": True, "code": service.world.verification_codes.get(mobile)}


def check_code(ctx, mobile, code):
    with ctx.world.lock:
        sent = ctx.world.verification_codes.get(mobile)
    if sent is None or sent != code:
        raise ApiError(10021, "验证码错误")


@action(2173, session="none", fields={"mobileNo": TEXT, "code": TEXT, "password": TEXT,
                                      "nickname": TEXT, "imei": TEXT, "imsi": TEXT,
                                      "regTerm": TEXT, "vendorId": TEXT})
def register_phone(ctx, data):
    check_constant(data, "regTerm", CLIENT_TYPE)
    check_constant(data, "vendorId", CHANNEL)
    check_device(data)
    check_code(ctx, data["mobileNo"], data["code"])
    if ctx.world.find_user(mobileNo=data["mobileNo"]) is not None:
        raise ApiError(10011, "该账号已被注册")
    if not data["nickname"] or ctx.world.find_user(nickName=data["nickname"]) is not None:
        raise ApiError(10013, "该昵称已被人使用")
    if len(data["password"]) < 6:
        raise ApiError(10012, "密码长度不能少于6位")
    user = ctx.world.add_user(mobileNo=data["mobileNo"], email=data["mobileNo"],
                              password=data["password"], nickName=data["nickname"])
    return login_reply(ctx, user)


@action(2171, fields={"uid": TEXT_OR_NUMBER, "mobileNo": TEXT, "code": TEXT})
def bind_phone(ctx, data):
    user = signed_in_user(ctx, data)
    check_code(ctx, data["mobileNo"], data["code"])
    other = ctx.world.find_user(mobileNo=data["mobileNo"])
    if other is not None and other is not user:
        raise ApiError(10011, "该手机号已被绑定")
    user["mobileNo"] = data["mobileNo"]
    return {"message": "绑定成功"}


@action(2172, session="none", fields={"code": TEXT, "fromType": TEXT})
def weixin_open_id(ctx, data):
    if not data["code"]:
        raise ApiError(10030, "微信授权失败")
    return {"data": {"openId": "wx" + data["code"], "nickname": "微信用户" + data["code"][-4:]}}


def change_password(ctx, data, need_old):
    user = signed_in_user(ctx, data)
    if need_old and user.get("password") != data["oldpwd"]:
        raise ApiError(201, "旧密码错误")
    if len(data["newpwd"]) < 6:
        raise ApiError(10012, "密码长度不能少于6位")
    user["password"] = data["newpwd"]
    return {"message": "密码修改成功"}


@action(1063, fields={"uid": TEXT_OR_NUMBER, "oldpwd": TEXT, "newpwd": TEXT})
def change_password_1063(ctx, data):
    return change_password(ctx, data, need_old=True)


@action(2176, fields={"uid": TEXT_OR_NUMBER, "oldpwd": TEXT, "newpwd": TEXT})
def bind_change_password(ctx, data):
    return change_password(ctx, data, need_old=False)


def _version_tuple(text):
    parts = []
    for piece in str(text).split("."):
        try:
            parts.append(int(piece))
        except ValueError:
            parts.append(0)
    return tuple(parts)


@action(1009, session="none", fields={"uid": TEXT, "oldVersion": TEXT, "type": TEXT,
                                      "vendorId": TEXT, "imei": TEXT})
def version_check(ctx, data):
    """"success" with the newest version's text and address when it is newer than the
    client's, "failed" when the client is up to date, 10092 when no version is published."""
    check_constant(data, "type", CLIENT_TYPE)
    check_constant(data, "vendorId", CHANNEL)
    latest = ctx.world.settings.get("latestVersion")
    if not latest:
        raise ApiError(10092, "暂无版本信息")
    if _version_tuple(latest) <= _version_tuple(data["oldVersion"]):
        return {"message": "failed"}
    return expand(ctx, {
        "message": "success",
        "is_update": 1 if ctx.world.settings.get("updateRequired") else 0,
        "version_message": ctx.world.settings.get("versionMessage", ""),
        "file_path": ctx.world.settings.get("updateUrl", ""),
    })


@action(1072, fields={"uid": NUMBER, "propose": TEXT, "fromType": TEXT, "version": TEXT,
                      "device": TEXT, "systemVersion": TEXT})
def feedback(ctx, data):
    signed_in_user(ctx, data)
    check_constant(data, "fromType", CLIENT_TYPE)
    if not data["propose"].strip():
        raise ApiError(10040, "反馈内容不能为空")
    with ctx.world.lock:
        ctx.world.feedback.append(dict(data))
    return {"message": "感谢您的反馈"}


@action(1075, session="optional", fields={"flag": TEXT, "uid": TEXT_OR_NUMBER})
def main_page(ctx, data):
    uid = as_int(data["uid"])
    if uid < 1:
        # A guest's card: no account block, nothing to upload to.
        return expand(ctx, {"data": {"uploadUrl": "", "wxUrl": "{base}/wx",
                                     "isEmcee": 0}})
    ctx.require_session()
    user = signed_in_user(ctx, data)
    return expand(ctx, {"data": {
        "uploadUrl": "{base}/app/upload/avatar?uid=%d" % user["uid"],
        "wxUrl": user.get("wxUrl", "{base}/wx"),
        "isEmcee": user.get("isEmcee", 0),
        "account": {"amount": user.get("virtualCurrency", 0),
                    "vipLevel": str(user.get("vip", 0))},
    }})
