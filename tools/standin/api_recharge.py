"""Recharge actions: balance and bonus settings (1033), VIP progress (2117), the channels' orders
(Alipay 2127, WeChat prepay 2166, UnionPay trade number 2119), phone cards (1029), App Store
receipts (1044), and the Yeepay web pages.

The outside payment services are stand-ins on the client's side; when one of them says a payment
went through it tells this service first (POST /__standin/pay/notify {"channel", "order"}), as a
real provider notifies its merchant. Only then is the order's user credited: 1000 beans a yuan
plus the bonus, "hasRecharged" becomes 1 and "is2WeekUser" (the first-recharge welcome) 0. A
notice is taken once per order.

Phone cards: the card number "00000000" is refused (code 10400). App Store receipts: the first
check of each receipt fails (code 10500), the next one succeeds; the receipt names its product
("RECEIPT-<product id>-<transaction>"), whose last part is the price in yuan.
"""

import html
import itertools
import threading
import urllib.parse

from http_api import (GENERATED_PAGES, NUMBER, TEXT, TEXT_OR_NUMBER, ApiError, action, control)
from api_account import signed_in_user

BEANS_PER_YUAN = 1000
_lock = threading.Lock()
_counter = itertools.count(1)


def _state(world):
    """Orders and checked receipts; made afresh after every world reload."""
    with _lock:
        state = getattr(world, "_recharge", None)
        if state is None or state["users"] is not world.users:
            state = {"users": world.users, "orders": {}, "receipts": {}}
            world._recharge = state
        return state


def _settings(world):
    s = world.settings.get("recharge", {})
    return str(s.get("amountAdditional", "10")), str(s.get("amountAdditionalLimit", "50000"))


def _credit(world, uid, yuan):
    user = world.user(uid)
    if user is None:
        return
    bonus, limit = _settings(world)
    extra = min(int(bonus or 0) * yuan, int(limit or 0))
    user["virtualCurrency"] = user.get("virtualCurrency", 0) + yuan * BEANS_PER_YUAN + extra
    user["hasRecharged"] = 1
    # The first-recharge welcome ("is2WeekUser" of the login reply) is over with the first
    # recharge: the next login must not offer it again.
    user["is2WeekUser"] = 0


def _new_order(ctx, channel, uid, yuan):
    return _new_order_for(ctx.world, channel, uid, yuan)


@control("pay/notify")
def pay_notify(service, args):
    state = _state(service.world)
    with _lock:
        order = state["orders"].get(str(args.get("order", "")))
        if order is None:
            return 404, {"ok": False, "error": "no such order"}
        if order["paid"]:
            return 200, {"ok": True, "again": True}
        order["paid"] = True
    _credit(service.world, order["uid"], order["yuan"])
    return 200, {"ok": True}


@action(1033, fields={"uid": TEXT_OR_NUMBER, "type": TEXT})
def remain_gold(ctx, data):
    user = signed_in_user(ctx, data)
    bonus, limit = _settings(ctx.world)
    return {"jdnumber": user.get("virtualCurrency", 0), "amountRatio": 1,
            "amountAdditional": bonus, "amountAdditionalLimit": limit}


@action(2117, fields={"uid": TEXT_OR_NUMBER})
def vip_progress(ctx, data):
    user = signed_in_user(ctx, data)
    level = int(user.get("vip", 0))
    beans = int(user.get("virtualCurrency", 0))
    if level == 0 and beans == 0:
        tips = {"tipsType": 0}
    elif level >= 1:
        tips = {"tipsType": 1, "currVipChargeAmt": 20000}
    else:
        tips = {"tipsType": 2, "nextVipChargeAmt": 5000}
    tips.update({"vipChargeAmt": beans, "currVipLevel": level,
                 "currVipChargeAmt": tips.get("currVipChargeAmt", 0),
                 "nextVipChargeAmt": tips.get("nextVipChargeAmt", 5000)})
    return {"data": tips}


@action(2127, fields={"uid": TEXT_OR_NUMBER, "subject": TEXT, "totalFee": TEXT_OR_NUMBER})
def alipay_order(ctx, data):
    user = signed_in_user(ctx, data)
    yuan = int(data["totalFee"])
    if yuan < 1:
        raise ApiError(701, "请求参数错误")
    order = _new_order(ctx, "alipay", user["uid"], yuan)
    info = ('partner="2088000000000000"&seller_id="pay@kavuno.example"&out_trade_no="%s"'
            '&subject="%s"&body="%s"&total_fee="%d"&notify_url="%s"&service="mobile.securitypay.pay"'
            '&payment_type="1"&_input_charset="utf-8"' % (order, data["subject"], data["subject"],
                                                          yuan, ctx.url("/pay/notify")))
    return {"data": {"orderInfo": urllib.parse.quote(info, safe=""), "signType": "RSA",
                     "sign": "c3RhbmRpbi1zaWduLQ%s" % order}}


def _fen(data):
    fen = data["totalFee"]
    if isinstance(fen, bool) or int(fen) < 100:
        raise ApiError(701, "请求参数错误")
    return int(fen) // 100


@action(2166, fields={"uid": TEXT_OR_NUMBER, "totalFee": NUMBER, "fromType": TEXT,
                      "vendorld": TEXT})
def wechat_prepay(ctx, data):
    user = signed_in_user(ctx, data)
    order = _new_order(ctx, "wechat", user["uid"], _fen(data))
    return {"data": {"appId": "wx5b1e8f0c3d27a946", "partnerId": "1230000109", "prepayId": order,
                     "nonceStr": "5K8264ILTKCH16CQ", "packageValue": "Sign=WXPay",
                     "sign": "C380BEC2BFD727A4B6845133519F3AD6", "timestamp": "1433296800"}}


@action(2119, fields={"uid": TEXT_OR_NUMBER, "totalFee": NUMBER, "fromType": TEXT,
                      "vendorld": TEXT})
def unionpay_trade(ctx, data):
    user = signed_in_user(ctx, data)
    order = _new_order(ctx, "unionpay", user["uid"], _fen(data))
    return {"data": {"tn": order}}


@action(1029, fields={"uid": TEXT_OR_NUMBER, "cardTypeCombine": NUMBER, "sn": TEXT,
                      "password": TEXT, "cardMoney": NUMBER})
def phone_card(ctx, data):
    user = signed_in_user(ctx, data)
    if data["cardTypeCombine"] not in (0, 1, 2):
        raise ApiError(701, "请求参数错误")
    if data["sn"] == "00000000" or not data["password"]:
        raise ApiError(10400, "卡号或密码错误")
    yuan = int(data["cardMoney"])
    if yuan < 1:
        raise ApiError(701, "请求参数错误")
    _credit(ctx.world, user["uid"], yuan)
    return {"message": "充值成功", "data": {}}


@action(1044, fields={"uid": TEXT_OR_NUMBER, "receipt": TEXT})
def app_store_receipt(ctx, data):
    user = signed_in_user(ctx, data)
    receipt = data["receipt"]
    parts = receipt.split("-")
    if len(parts) < 3 or parts[0] != "RECEIPT":
        raise ApiError(10501, "无效的购买凭证")
    state = _state(ctx.world)
    with _lock:
        seen = state["receipts"].get(receipt, 0)
        state["receipts"][receipt] = seen + 1
    if seen == 0:
        raise ApiError(10500, "验证失败，请稍后再试")
    if seen > 1:
        raise ApiError(10502, "该凭证已使用")
    try:
        yuan = int(parts[1].rsplit(".", 1)[-1])
    except ValueError:
        raise ApiError(10501, "无效的购买凭证")
    _credit(ctx.world, user["uid"], yuan)
    return {"data": {}}


# ---- Yeepay web pages (the web base "/app") ---------------------------------------------------

def _page(title, body):
    return ('<!DOCTYPE html><html><head><meta charset="utf-8"><title>%s</title></head>'
            '<body style="font-family:sans-serif">%s</body></html>' % (title, body)).encode("utf-8")


def yeepay_start(service, query):
    session = service.world.session(query.get("sessionId", ""))
    try:
        yuan = int(query.get("totalFee", ""))
        uid = int(query.get("uid", ""))
    except ValueError:
        return 400, _page("易宝支付", "<p>参数错误</p>")
    if session is None or session["uid"] != uid or yuan < 1:
        return 403, _page("易宝支付", "<p>用户未登录</p>")
    order = _new_order_for(service.world, "yeepay", uid, yuan)
    return 200, _page("易宝支付", '<h3>易宝支付</h3><p id="fee">%d元</p>'
                      '<a id="pay" href="/app/yeepay/pay?order=%s">确认支付</a>'
                      % (yuan, html.escape(order)))


def yeepay_pay(service, query):
    order = query.get("order", "")
    status, _ = pay_notify(service, {"order": order})
    if status != 200:
        return 404, _page("易宝支付", "<p>订单不存在</p>")
    return 200, _page("易宝支付", '<p>支付成功</p><a id="home" href="/app/returnHome?order=%s">返回</a>'
                      '<script>location.href=document.getElementById("home").href;</script>'
                      % html.escape(order))


def _new_order_for(world, channel, uid, yuan):
    order = "%s%06d" % (channel.upper()[:2], next(_counter))
    _state(world)["orders"][order] = {"uid": uid, "yuan": yuan, "paid": False}
    return order


GENERATED_PAGES["/app/yeepay"] = yeepay_start
GENERATED_PAGES["/app/yeepay/pay"] = yeepay_pay
