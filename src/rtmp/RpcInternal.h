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
// The arguments of a server call as a list (as convert_amf_to_args); *tooMany tells that a list
// longer than RPC_MAX_LIST_VALUES was dropped, so the caller can drop the call as well.
rpc_node* convertServerCallArgs(const uint8_t* bytes, int length, bool* tooMany);

// Waits at most timeoutMs for the handle's connection to have something to read (see
// Transport::waitReadable); RPC_POLL_LOST's meaning (negative) when it has no connection.
int rpcWaitReadable(rpc_handle* h, int timeoutMs);

RpcTimeouts rpcTimeouts();
void setRpcTimeouts(const RpcTimeouts& timeouts);

}  // namespace kavuno::rtmp
