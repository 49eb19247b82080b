#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <functional>

#include "core/api/HixProtocolHelper.h"

// The two ways the room's extras talk to the service through the JSON client.
namespace ExtrasRequests {

using Reply = std::function<void(const QVariant& reply)>;
using Failure = std::function<void(const QString& error)>;

// Posts the envelope to the ACID's address; the handlers run only while owner lives. Nothing is
// sent when the zone has no server (failure runs with "no server").
void post(QObject* owner, int acid, const QVariantMap& envelope, Reply success, Failure failure);

// The tagged path of the room screen: "data" from the fields; a reply with "code" 200 goes to
// ok; any other code is the centred toast of "message" (1 s) on view; an unreachable server
// the toast "与服务器连接失败".
void postTagged(QObject* owner, QWidget* view, int acid, const HixProtocolHelper::Fields& fields,
                std::function<void(const QVariantMap& reply)> ok);

}  // namespace ExtrasRequests
