#pragma once

// Another participant of a room on its own remote-call connection to the stand-in's room message
// server: it keeps the seeds it is sent, for tests to look for what the screen under test sent.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <string>

#include "platform/Value.h"
#include "rtmp/rpc.h"

namespace coretest {

class RoomParticipant {
 public:
  // Joins `room` at `address` as user `uid` of a room hosted by `hostId`.
  bool connect(const QString& address, const QString& uid, const QString& room,
               const QString& hostId) {
    handle_ = rpc_handle_new(0, &RoomParticipant::callback, nullptr);
    current() = this;
    const std::string a = address.toStdString(), u = uid.toStdString(), r = room.toStdString(),
                      h = hostId.toStdString();
    rpc_param_block* block =
        rpc_params(nullptr, 10, TYPE_STRING, u.c_str(), TYPE_STRING, "second", TYPE_STRING,
                   h.c_str(), TYPE_STRING, "viewer", TYPE_STRING, r.c_str(), TYPE_STRING, "1",
                   TYPE_STRING, "1", TYPE_STRING, "2", TYPE_STRING, "{}", TYPE_STRING, "guid");
    return ff_proto_connect(handle_, a.c_str(), &RoomParticipant::ignore,
                            &RoomParticipant::ignore, block) == RPC_OK;
  }
  ~RoomParticipant() {
    if (handle_) rpc_handle_free(handle_);
    current() = nullptr;
  }
  void poll() {
    for (int i = 0; i < 20 && handle_ && rpc_poll(handle_) == RPC_POLL_PACKET; ++i) {
    }
  }
  // The seeds received, as sent, whose decoded text holds what.
  QList<QVariantMap> seedsWith(const QString& what) const {
    QList<QVariantMap> out;
    for (const QString& piece : seeds_) {
      const QVariantMap seed = Value::fromJson(piece.toUtf8()).toMap();
      if (QUrl::fromPercentEncoding(seed.value("msg").toString().toUtf8()).contains(what))
        out << seed;
    }
    return out;
  }
  int count() const { return int(seeds_.size()); }

 private:
  static RoomParticipant*& current() {
    static RoomParticipant* p = nullptr;
    return p;
  }
  static int ignore(rpc_node* list) {
    rpc_list_free(list);
    return 0;
  }
  static int callback(void*, const char* method, rpc_node* list) {
    QStringList strings;
    while (rpc_value* v = rpc_node_get(&list)) {
      if (v->type == TYPE_STRING) strings << QString::fromUtf8(v->text ? v->text : "");
      rpc_value_free(v);
    }
    if (current() && QByteArray(method ? method : "") == "sendMsg" && strings.size() >= 2)
      current()->seeds_ += strings[1].split("$%^");
    return 0;
  }

  rpc_handle* handle_ = nullptr;
  QStringList seeds_;
};

}  // namespace coretest
