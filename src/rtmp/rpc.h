/* The remote-call interface of the room's message connection: handles, typed value lists and
 * small integer status codes. Plain C so that any caller can use it; nothing here throws. */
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

/* Poll results. */
#define RPC_POLL_PACKET 0
#define RPC_POLL_IDLE 1
#define RPC_POLL_LOST 2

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

rpc_handle* rpc_handle_new(int reserved, rpc_callback cb, void* user);
void rpc_handle_free(rpc_handle* h);

int ff_proto_connect(rpc_handle* h, const char* address, res_hdlr res, sta_hdlr sta,
                     rpc_param_block* params);
int rpc_poll(rpc_handle* h);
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
