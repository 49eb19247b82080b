#pragma once

#include "rtmp/RtmpConnection.h"
#include "rtmp/rpc.h"

// What the C interface keeps out of its header: the connection behind a handle, and the time
// bounds new connections get (tests shorten them; the defaults are a few seconds).
namespace kavuno::rtmp {

RtmpConnection* rpcHandleConnection(rpc_handle* h);

struct RpcTimeouts {
  int openMs = kDefaultOpenTimeoutMs;
  int readMs = kDefaultReadTimeoutMs;
  int tunnelIdleWaitMs = 50;
};
RpcTimeouts rpcTimeouts();
void setRpcTimeouts(const RpcTimeouts& timeouts);

}  // namespace kavuno::rtmp
