/* The remote-call interface of the room's message connection: handles, typed value lists and
 * small integer status codes. Plain C so that any caller can use it; nothing here throws.
 *
 * Threads: a handle has no lock of its own. Use it from one thread at a time (the room gives
 * each connection a worker thread of its own); the result, status and call handlers run on that
 * thread, inside ff_proto_connect (the connect's handlers) or rpc_poll (all others). Value
 * lists and parameter blocks belong to whoever holds them and may move between threads.
 * Different handles may be used on different threads at the same time.
 *
 * Blocking, with the default bounds (5 s each; the handlers' own time comes on top):
 *   rpc_handle_new, rpc_handle_set_text and every value, list and block call: never block.
 *   rpc_handle_free: closes at once over "rtmp"; over "rtmpt" it ends the tunnel with the
 *     server within at most 1 s.
 *   ff_proto_connect: blocks for the whole open (TCP connect, handshake, connect reply) at most
 *     5 s, plus the host name lookup of the address.
 *   rpc_poll: returns at once when no byte is waiting. Once a message has begun it reads the
 *     rest and sends what the message asks for (acknowledgement, ping reply) within at most
 *     5 s in all, bytes that keep coming included; a message not complete by then ends the
 *     connection (RPC_POLL_LOST). Chunks of other chunk streams read on the way are kept
 *     until their messages are complete. Received bytes are acknowledged once a window's
 *     worth has come (the server's window acknowledgement size). Over
 *     "rtmpt" a poll with nothing waiting sends the tunnel's next request without waiting for
 *     its reply, after a pause of 50 ms when the last reply carried nothing.
 *   rpc_call: sends the call; waits for the socket at most 5 s in all, never for the reply. */
#ifndef KAVUNO_RTMP_RPC_H
#define KAVUNO_RTMP_RPC_H

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define RPC_OK 0
#define RPC_ERR_ARGS 3  /* a handle, address or method is missing */
#define RPC_ERR_ALLOC 4 /* no connection could be made for the address */
#define RPC_ERR_IO 13   /* the connect or the send failed */

/* Poll results.
 * RPC_POLL_PACKET: one whole message was read and handled (a handler or the callback may have
 *   run; a server call whose arguments cannot be read reaches the callback with no list).
 * RPC_POLL_IDLE: nothing was waiting, or the message was an error reply the connection
 *   survives; poll again later.
 * RPC_POLL_LOST: the handle has no connection, or the connection ended (closed by the server,
 *   an I/O error, a malformed chunk stream, a message not complete within its bound). It stays
 *   lost: free the handle and connect a new one. */
#define RPC_POLL_PACKET 0
#define RPC_POLL_IDLE 1
#define RPC_POLL_LOST 2

/* The most values one converted list (a server call's arguments, a reply's values) may hold.
 * A value takes 64 bytes besides its text, and no text is longer than the message it comes
 * from, so one list holds at most 4 MB plus the message's length. A server call with more
 * values is dropped (logged, the callback not called); a reply with more reaches its handler
 * with no list. */
#define RPC_MAX_LIST_VALUES 65536

/* Read and write access plus the marker bits that select the remote-call mode. */
#define RPC_OPEN_FLAGS 0xFF03

/* Value types: the AMF0 markers. */
#define TYPE_NUMBER 0
#define TYPE_BOOL 1
#define TYPE_STRING 2
#define TYPE_OBJECT 3
#define TYPE_NULL 5
#define TYPE_ECMA_ARRAY 8
#define TYPE_OBJECT_END 9
#define TYPE_ARRAY 10

typedef struct rpc_value {
  int type;
  union {
    double number; /* TYPE_NUMBER */
    int integer;   /* TYPE_BOOL (0 false, else true), TYPE_ARRAY (element count) */
    char* text;    /* TYPE_STRING, owned */
  };
  void* owner; /* internal: the block the value lives in, if any */
} rpc_value;

typedef struct rpc_node rpc_node;
struct rpc_node {
  rpc_node* next;
  rpc_value* (*get)(rpc_node** list);
  rpc_node* (*append)(rpc_node* head, rpc_node* node);
  rpc_value* value;
  void* owner; /* internal */
};

typedef struct rpc_param_block {
  int length;           /* bytes of encoded values */
  unsigned char* bytes; /* AMF0 values one after another */
} rpc_param_block;

typedef int (*res_hdlr)(rpc_node* list);
typedef int (*sta_hdlr)(rpc_node* list);
typedef int (*rpc_callback)(void* wrapper_instance, const char* method, rpc_node* list);

typedef struct rpc_info rpc_info;
struct rpc_info {
  res_hdlr res;
  sta_hdlr sta;
  char* method;
  int param_len;
  unsigned char* params;
  void (*destroy)(rpc_info** slot);
};

typedef struct rpc_handle rpc_handle;

/* A handle without a connection; cb receives every call of the server. None when reserved is
 * not 0 or cb is missing. */
rpc_handle* rpc_handle_new(int reserved, rpc_callback cb, void* user);
/* Closes the connection (if any) and releases the handle. */
void rpc_handle_free(rpc_handle* h);
/* What the connect presents, set before ff_proto_connect: "rtmp_flashver" (the client's flash
 * version) and "rtmp_swfurl" (the player address); the text is copied. Unset texts go out
 * empty. RPC_OK, or RPC_ERR_ARGS for an unknown name or a missing argument. */
int rpc_handle_set_text(rpc_handle* h, const char* name, const char* value);

/* Opens an "rtmp" or "rtmpt" address and sends connect with the parameters (taken over in every
 * case). RPC_OK once the server accepted; res or sta has been called with the reply's code. */
int ff_proto_connect(rpc_handle* h, const char* address, res_hdlr res, sta_hdlr sta,
                     rpc_param_block* params);
/* Reads and handles at most one message; one of the poll results above. */
int rpc_poll(rpc_handle* h);
/* Sends a call (parameters taken over in every case); its reply reaches res or sta in a later
 * poll. RPC_OK, RPC_ERR_ARGS, or RPC_ERR_IO when there is no connection or the send failed. */
int rpc_call(rpc_handle* h, const char* method, res_hdlr res, sta_hdlr sta,
             rpc_param_block* params);

/* count pairs (type code, value): TYPE_NUMBER and TYPE_BOOL take an int, TYPE_STRING a text;
 * TYPE_OBJECT, TYPE_NULL and TYPE_ECMA_ARRAY take an int and add nothing. */
rpc_param_block* rpc_params(void* ignored, int count, ...);
/* Releases a block that was not handed to a call. */
void rpc_params_free(rpc_param_block* block);

/* TYPE_NUMBER takes a double, TYPE_BOOL and TYPE_ARRAY an int, TYPE_STRING a text (copied). */
rpc_value* rpc_value_new(int type, ...);
void rpc_value_free(rpc_value* value);
rpc_node* rpc_node_new(rpc_value* value);
rpc_value* rpc_node_get(rpc_node** list);
rpc_node* rpc_list_append(rpc_node* head, rpc_node* node);
/* Releases every value still in a list (for a receiver that does not take them all). */
void rpc_list_free(rpc_node* list);

rpc_info* info_new(const char* method, res_hdlr res, sta_hdlr sta, unsigned char* params,
                   int param_len);
void info_free(rpc_info** slot);

rpc_node* convert_amf_to(const unsigned char* bytes, int length);
rpc_node* convert_amf_to_args(const unsigned char* bytes, int length);
/* Size of the object at *pos (from its marker); moves *pos past it. -1 when it is no object. */
int amf_object_size(const unsigned char** pos, const unsigned char* end);

#ifdef __cplusplus
}
#endif

#endif
