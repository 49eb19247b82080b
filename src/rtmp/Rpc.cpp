// The remote-call interface: handles over the protocol connection, parameter blocks, and the
// typed value lists converted from AMF0.
#include "rtmp/rpc.h"

#include "rtmp/Amf0.h"
#include "rtmp/RtmpConnection.h"
#include "rtmp/RpcInternal.h"
#include "rtmp/RtmpErrors.h"
#include "rtmp/RtmpLog.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

using namespace kavuno::rtmp;

// Per-client state behind the C interface. connection stays null until ff_proto_connect succeeds.
// flags is passed to rtmp_open, and callback is handed to each new connection.
struct rpc_handle {
  RtmpConnection* connection;
  int flags;
  int reserved;
  rpc_callback callback;
  void* user;
  char* flashver;  // owned; null when not set
  char* swfurl;    // owned; null when not set
};

namespace {

// One set of timeouts for the whole process, shared by every handle. ff_proto_connect copies it
// into each new connection, so a change reaches only connections opened afterwards.
RpcTimeouts& timeoutSlot() {
  static RpcTimeouts timeouts;
  return timeouts;
}

}  // namespace

namespace kavuno::rtmp {

RtmpConnection* rpcHandleConnection(rpc_handle* h) { return h ? h->connection : nullptr; }

// Returns -1 when there is no connection or no transport; otherwise it returns the transport's own
// result.
int rpcWaitReadable(rpc_handle* h, int timeoutMs) {
  RtmpConnection* c = rpcHandleConnection(h);
  if (!c || !c->transport) return -1;
  return c->transport->waitReadable(timeoutMs);
}

RpcTimeouts rpcTimeouts() { return timeoutSlot(); }

void setRpcTimeouts(const RpcTimeouts& timeouts) { timeoutSlot() = timeouts; }

}  // namespace kavuno::rtmp

namespace {

// rpc_poll reads into a stack buffer of this size.
constexpr int kPollBufferSize = 2048;
// Fixed bytes handed to rtmp_write by rpc_call after the call record is attached; only the write's
// result is used.
const char kWriteTrigger[] = "Tarvo, come on!";

// The values of one converted list live in one allocation, released with its last value.
struct alignas(alignof(std::max_align_t)) ListBlock {
  int live;
};

// Frees only the holder, because its bytes have already gone to info_new, which keeps them or
// frees them.
void releaseParamHolder(rpc_param_block* block) { std::free(block); }

// Collects the values of a conversion into one block. The block is sized by an estimate from
// the payload's length; when the values do not fit it, a counting pass gives the exact size.
class ListBuilder {
 public:
  void number(double v) {
    if (rpc_value* value = next(TYPE_NUMBER)) value->number = v;
  }
  void integer(int type, int v) {
    if (rpc_value* value = next(type)) value->integer = v;
  }
  void text(const uint8_t* bytes, size_t length) {
    // A counting pass adds one byte for the terminator, so "hi" counts 3.
    if (counting_) {
      ++count_;
      textBytes_ += length + 1;
      return;
    }
    rpc_value* value = next(TYPE_STRING);
    if (!value) return;
    // Text never needs more room than the payload it comes from.
    std::memcpy(textCursor_, bytes, length);
    textCursor_[length] = '\0';
    value->text = textCursor_;
    textCursor_ += length + 1;
  }

  // Prepares for filling `capacity` values with `textBytes` of text.
  bool allocate(int capacity, size_t textBytes) {
    // Example: capacity 4 with 20 text bytes needs the header, four nodes, four values and 20
    // bytes, in that order.
    size_t size =
        sizeof(ListBlock) + (sizeof(rpc_node) + sizeof(rpc_value)) * size_t(capacity) + textBytes;
    block_ = static_cast<ListBlock*>(std::malloc(size));
    if (!block_) return false;
    capacity_ = capacity;
    nodes_ = reinterpret_cast<rpc_node*>(block_ + 1);
    values_ = reinterpret_cast<rpc_value*>(nodes_ + capacity);
    textCursor_ = reinterpret_cast<char*>(values_ + capacity);
    counting_ = false;
    overflow_ = false;
    index_ = 0;
    return true;
  }
  // Drops the estimated block; the next walk only counts values and text so that the exact size
  // can be allocated.
  void startCounting() {
    std::free(block_);
    block_ = nullptr;
    counting_ = true;
    count_ = 0;
    textBytes_ = 0;
  }

  bool overflowed() const { return overflow_; }
  int count() const { return counting_ ? count_ : index_; }
  size_t textBytes() const { return textBytes_; }

  // Links the values filled and hands the block over; none when there are no values.
  rpc_node* finish() {
    // An empty result frees the block and gives no list, so a list never has zero values.
    if (!block_ || index_ == 0) {
      std::free(block_);
      block_ = nullptr;
      return nullptr;
    }
    // rpc_value_free lowers live and frees the block at zero. Clearing block_ hands the block
    // over, so a later abandon does not free it.
    block_->live = index_;
    for (int i = 0; i < index_; ++i) nodes_[i].next = i + 1 < index_ ? &nodes_[i + 1] : nullptr;
    block_ = nullptr;
    return nodes_;
  }
  void abandon() {
    std::free(block_);
    block_ = nullptr;
  }

 private:
  // Past the capacity a value is dropped but the walk goes on, so overflow is flagged without
  // ending the conversion.
  rpc_value* next(int type) {
    if (counting_) {
      ++count_;
      return nullptr;
    }
    if (index_ >= capacity_) {
      overflow_ = true;
      return nullptr;
    }
    int i = index_++;
    rpc_value* value = &values_[i];
    value->type = type;
    // A non-null owner marks both the value and the node as belonging to the block, which
    // rpc_value_free and rpc_node_get check.
    value->owner = block_;
    rpc_node* node = &nodes_[i];
    node->get = rpc_node_get;
    node->append = rpc_list_append;
    node->value = value;
    node->owner = block_;
    return value;
  }

  // Starts in counting mode until allocate switches it to filling.
  bool counting_ = true;
  bool overflow_ = false;
  int count_ = 0;
  size_t textBytes_ = 0;
  int index_ = 0;
  int capacity_ = 0;
  ListBlock* block_ = nullptr;
  rpc_node* nodes_ = nullptr;
  rpc_value* values_ = nullptr;
  char* textCursor_ = nullptr;
};

// A number or a string at p, added to the list. Shared by both conversions.
// Returns the bytes taken, or -1 to end the conversion with no list.
long scalar(ListBuilder& out, const uint8_t* p, const uint8_t* end) {
  // Returns the bytes consumed. A number or boolean cut short adds 0 and takes the rest of the
  // range, while a cut-short string fails. Example: the string "hi" takes 3 + 2 = 5 bytes.
  switch (*p) {
    case amf::kNumber:
      if (end - p < 9) {
        out.number(0);  // cut short: reads as 0
        return end - p;
      }
      out.number(amf::readDouble(p + 1));
      return 9;
    case amf::kBoolean:
      if (end - p < 2) {
        out.integer(TYPE_BOOL, 0);
        return end - p;
      }
      out.integer(TYPE_BOOL, p[1] ? 1 : 0);
      return 2;
    case amf::kString: {
      if (end - p < 3) return -1;
      size_t length = amf::readU16(p + 1);
      if (size_t(end - p - 3) < length) return -1;  // cut short
      out.text(p + 3, length);
      return long(3 + length);
    }
    default:
      return -1;
  }
}

// Flattens a reply into one list. Nulls are skipped, and the elements of a strict array are added
// in place with no entry for the array itself. Any other top-level value must be a number, boolean
// or string, or the conversion fails.
bool convertReply(ListBuilder& out, const uint8_t* p, const uint8_t* end) {
  while (p < end) {
    uint8_t marker = *p;
    if (marker == amf::kNull) {
      ++p;
      continue;
    }
    if (marker == amf::kStrictArray) {
      if (end - p < 5) return false;
      uint32_t count = amf::readU32(p + 1);
      p += 5;
      // Stops at the announced count or at end, whichever comes first, so a count larger than the
      // data does not fail the conversion.
      for (uint32_t i = 0; i < count && p < end; ++i) {
        uint8_t element = *p;
        if (element == amf::kNumber || element == amf::kString || element == amf::kBoolean) {
          long taken = scalar(out, p, end);
          if (taken < 0) return false;
          p += taken;
        } else if (element == amf::kNull || element == amf::kUndefined) {
          ++p;
        } else {
          log(LogLevel::Warning, "==> Error !!! AMF_TYPE Array with not recongnized type: %d",
              element);
          // Unsupported elements are stepped over whole; only one that cannot be measured ends the
          // conversion.
          int size = amf::valueSize(p, end);
          if (size < 0) return false;
          p += size;
        }
      }
      continue;
    }
    long taken = scalar(out, p, end);
    if (taken < 0) return false;
    p += taken;
  }
  return true;
}

// Works like convertReply, but each strict array first adds a TYPE_ARRAY value, and objects inside
// an array are flattened into their property values.
bool convertArgs(ListBuilder& out, const uint8_t* p, const uint8_t* end) {
  while (p < end) {
    uint8_t marker = *p;
    if (marker == amf::kNull) {
      ++p;
      continue;
    }
    if (marker != amf::kStrictArray) {
      long taken = scalar(out, p, end);
      if (taken < 0) return false;
      p += taken;
      continue;
    }
    if (end - p < 5) return false;
    uint32_t count = amf::readU32(p + 1);
    // Holds the announced count, which can differ from the number of values that follow, since
    // nulls are skipped and objects flattened.
    out.integer(TYPE_ARRAY, int(count));
    p += 5;
    for (uint32_t i = 0; i < count && p < end; ++i) {
      uint8_t element = *p;
      if (element == amf::kNumber || element == amf::kBoolean || element == amf::kString) {
        long taken = scalar(out, p, end);
        if (taken < 0) return false;
        p += taken;
      } else if (element == amf::kNull) {
        ++p;
      } else if (element == amf::kObject) {
        // Properties in order with their names dropped.
        const uint8_t* q = p + 1;
        for (;;) {
          if (end - q < 2) return false;
          size_t nameLength = amf::readU16(q);
          q += 2;
          if (nameLength == 0) {
            if (q >= end || *q != amf::kObjectEnd) return false;
            ++q;
            break;
          }
          if (size_t(end - q) < nameLength) return false;
          // A property whose name begins with obj and holds an object is stepped over whole.
          // String and number properties become values, and every other property is stepped over.
          bool objName = nameLength >= 3 && std::memcmp(q, "obj", 3) == 0;
          q += nameLength;
          if (q >= end) return false;
          if (objName && *q == amf::kObject) {
            if (amf_object_size(&q, end) < 0) return false;
          } else if (*q == amf::kString || *q == amf::kNumber) {
            long taken = scalar(out, q, end);
            if (taken < 0) return false;
            q += taken;
          } else {
            int size = amf::valueSize(q, end);
            if (size < 0) return false;
            q += size;
          }
        }
        // Resumes just past the object's end marker.
        p = q;
      } else {
        log(LogLevel::Warning, "==> !!! AMF_TYPE Array with not recongnized type: %d !!!", element);
        int size = amf::valueSize(p, end);
        if (size < 0) return false;
        p += size;
      }
    }
  }
  return true;
}

template <typename Convert>
rpc_node* convert(const unsigned char* bytes, int length, Convert walk, bool* tooMany) {
  if (tooMany) *tooMany = false;
  if (!bytes || length <= 0) return nullptr;
  const uint8_t* end = bytes + length;
  ListBuilder builder;
  // Server calls carry few values per byte: one pass into an estimated block mostly suffices.
  int estimate = std::min(length / 8 + 4, RPC_MAX_LIST_VALUES);
  // Example: 100 bytes give 100/8 + 4 = 16 values and 116 bytes of text room. That is enough,
  // because each string needs its payload bytes plus one terminator.
  if (!builder.allocate(estimate, size_t(length) + size_t(estimate))) return nullptr;
  bool ok = walk(builder, bytes, end);
  if (!ok) {
    builder.abandon();
    return nullptr;
  }
  if (!builder.overflowed()) return builder.finish();
  builder.startCounting();
  // startCounting has already freed the estimated block, so these returns need no cleanup.
  if (!walk(builder, bytes, end) || builder.count() == 0) return nullptr;
  if (builder.count() > RPC_MAX_LIST_VALUES) {
    // Each value costs far more than its bytes on the wire (2 for a boolean): a list this long
    // would let one message claim hundreds of megabytes.
    log(LogLevel::Error, "AMF0 list of %d values dropped (at most %d)", builder.count(),
        RPC_MAX_LIST_VALUES);
    if (tooMany) *tooMany = true;
    return nullptr;
  }
  if (!builder.allocate(builder.count(), builder.textBytes())) return nullptr;
  // The same bytes were walked without error while counting, so this pass's result is not checked.
  walk(builder, bytes, end);
  return builder.finish();
}

}  // namespace

namespace kavuno::rtmp {

// Same as convert_amf_to_args, but tooMany tells the caller that a list was dropped for its length
// rather than for bad data.
rpc_node* convertServerCallArgs(const uint8_t* bytes, int length, bool* tooMany) {
  return convert(bytes, length, convertArgs, tooMany);
}

}  // namespace kavuno::rtmp

extern "C" {

rpc_handle* rpc_handle_new(int reserved, rpc_callback cb, void* user) {
  // Each handle that is created keeps one avformat_network_init, matched by the deinit in
  // rpc_handle_free. That is why a failed allocation undoes the init at once.
  if (reserved != 0 || !cb) return nullptr;
  avformat_network_init();
  // calloc leaves flashver and swfurl null, which means not set.
  auto* h = static_cast<rpc_handle*>(std::calloc(1, sizeof(rpc_handle)));
  if (!h) {
    avformat_network_deinit();
    return nullptr;
  }
  h->connection = nullptr;
  h->flags = RPC_OPEN_FLAGS;
  h->reserved = 0;
  h->callback = cb;
  h->user = user;
  return h;
}

void rpc_handle_free(rpc_handle* h) {
  if (!h) return;
  avformat_network_deinit();
  if (h->connection) rtmp_connection_free(h->connection);
  std::free(h->flashver);
  std::free(h->swfurl);
  std::free(h);
}

int rpc_handle_set_text(rpc_handle* h, const char* name, const char* value) {
  if (!h || !name || !value) return RPC_ERR_ARGS;
  char** slot = nullptr;
  // Only these two names are accepted; any other name gives RPC_ERR_ARGS.
  if (std::strcmp(name, "rtmp_flashver") == 0)
    slot = &h->flashver;
  else if (std::strcmp(name, "rtmp_swfurl") == 0)
    slot = &h->swfurl;
  else
    return RPC_ERR_ARGS;
  // The copy is made before the old text is freed, so a failed copy leaves the previous value in
  // place.
  char* copy = strdup(value);
  if (!copy) return RPC_ERR_ALLOC;
  std::free(*slot);
  *slot = copy;
  return RPC_OK;
}

int ff_proto_connect(rpc_handle* h, const char* address, res_hdlr res, sta_hdlr sta,
                     rpc_param_block* params) {
  // A handle connects only once. params is consumed on every path, whether the call succeeds or
  // fails.
  if (!h || !address || h->connection) {
    rpc_params_free(params);
    return RPC_ERR_ARGS;
  }
  RtmpConnection* c = rtmp_connection_new(address);
  if (!c) {
    rpc_params_free(params);
    return RPC_ERR_ALLOC;
  }
  // The timeouts are copied now, so later setRpcTimeouts calls do not reach this connection.
  c->openTimeoutMs = timeoutSlot().openMs;
  c->readTimeoutMs = timeoutSlot().readMs;
  c->tunnelIdleWaitMs = timeoutSlot().tunnelIdleWaitMs;
  if (h->flashver) rtmp_set_text(c, "rtmp_flashver", h->flashver);
  if (h->swfurl) rtmp_set_text(c, "rtmp_swfurl", h->swfurl);
  rtmp_set_pointer(c, "rpc_callback", reinterpret_cast<void*>(h->callback));
  rtmp_set_pointer(c, "wrapper_instance", h);
  // info_new takes the parameter bytes and frees them itself if it fails, so only the holder is
  // released next.
  rpc_info* info =
      info_new("connect", res, sta, params ? params->bytes : nullptr, params ? params->length : 0);
  releaseParamHolder(params);
  if (!info) {
    rtmp_connection_free(c);
    return RPC_ERR_ALLOC;
  }
  rtmp_set_pointer(c, "info_passing", info);
  // h->connection is set only after a successful open, so a failure leaves the handle able to try
  // again.
  if (rtmp_open(c, address, h->flags) < 0) {
    rtmp_connection_free(c);
    return RPC_ERR_IO;
  }
  h->connection = c;
  return RPC_OK;
}

int rpc_poll(rpc_handle* h) {
  if (!h || !h->connection) return RPC_POLL_LOST;
  uint8_t buffer[kPollBufferSize];
  int rc = rtmp_read(h->connection, buffer, kPollBufferSize);
  // A read that fills the buffer and the generic error both count as idle. Any other negative
  // result means the connection is lost, and any other count reports a packet.
  if (rc == kPollBufferSize || rc == kErrGeneric) return RPC_POLL_IDLE;
  if (rc < 0) {
    // Whatever follows a broken message is meaningless: the connection stays lost.
    rtmp_close(h->connection);
    return RPC_POLL_LOST;
  }
  return RPC_POLL_PACKET;
}

int rpc_call(rpc_handle* h, const char* method, res_hdlr res, sta_hdlr sta,
             rpc_param_block* params) {
  // params is consumed on every path: freed here, or handed to info_new below.
  if (!h || !method) {
    rpc_params_free(params);
    return RPC_ERR_ARGS;
  }
  if (!h->connection) {
    rpc_params_free(params);
    return RPC_ERR_IO;
  }
  rpc_info* info =
      info_new(method, res, sta, params ? params->bytes : nullptr, params ? params->length : 0);
  releaseParamHolder(params);
  if (!info) return RPC_ERR_IO;
  RtmpConnection* c = h->connection;
  // A record still attached from an earlier call is freed before the new one replaces it.
  if (c->info_passing) info_free(&c->info_passing);
  rtmp_set_pointer(c, "info_passing", info);
  int rc =
      rtmp_write(c, reinterpret_cast<const uint8_t*>(kWriteTrigger), int(sizeof kWriteTrigger - 1));
  // Writing zero bytes counts as a failure too.
  return rc <= 0 ? RPC_ERR_IO : RPC_OK;
}

// Builds parameter bytes from count type/value pairs in two passes: the first reads and checks
// each pair and sums the encoded size, and the second writes them. A null string, an unknown type
// or a string over 0xFFFF bytes gives null. Example: TYPE_NUMBER 5 and TYPE_STRING "ab" give 9 + 5
// = 14 bytes.
rpc_param_block* rpc_params(void*, int count, ...) {
  if (count < 1) return nullptr;
  struct Pair {
    int type;
    int integer;
    const char* text;
    size_t length;
  };
  std::vector<Pair> pairs;
  pairs.reserve(size_t(count));
  size_t total = 0;
  bool ok = true;
  va_list args;
  va_start(args, count);
  for (int i = 0; i < count; ++i) {
    Pair pair{va_arg(args, int), 0, nullptr, 0};
    switch (pair.type) {
      case TYPE_NUMBER:
        // The number is read as an int and written as an AMF0 double.
        pair.integer = va_arg(args, int);
        total += amf::kNumberSize;
        break;
      case TYPE_BOOL:
        pair.integer = va_arg(args, int);
        total += amf::kBooleanSize;
        break;
      case TYPE_STRING:
        pair.text = va_arg(args, const char*);
        if (!pair.text) {
          ok = false;
          break;
        }
        pair.length = std::strlen(pair.text);
        if (pair.length > 0xFFFF) ok = false;
        total += 3 + pair.length;
        break;
      case TYPE_OBJECT:
      case TYPE_NULL:
      case TYPE_ECMA_ARRAY:
        (void)va_arg(args, int);
        break;
      default:
        ok = false;
        break;
    }
    if (!ok) break;
    pairs.push_back(pair);
  }
  va_end(args);
  if (!ok) return nullptr;
  auto* block = static_cast<rpc_param_block*>(std::malloc(sizeof(rpc_param_block)));
  // The zero-filled buffer has 16 spare bytes beyond total, but length records total only.
  auto* bytes = static_cast<unsigned char*>(std::calloc(1, total + 16));
  if (!block || !bytes) {
    std::free(block);
    std::free(bytes);
    return nullptr;
  }
  uint8_t* p = bytes;
  const uint8_t* end = bytes + total;
  // The sizes summed above match what each writer needs, so each write fits before end.
  for (const Pair& pair : pairs) {
    if (pair.type == TYPE_NUMBER)
      p = amf::writeNumber(p, end, pair.integer);
    else if (pair.type == TYPE_BOOL)
      p = amf::writeBoolean(p, end, pair.integer & 0xFF);
    else if (pair.type == TYPE_STRING)
      p = amf::writeString(p, end, std::string_view(pair.text, pair.length));
  }
  block->length = int(total);
  block->bytes = bytes;
  return block;
}

void rpc_params_free(rpc_param_block* block) {
  if (!block) return;
  std::free(block->bytes);
  std::free(block);
}

// The variadic argument must match type: a double for TYPE_NUMBER, an int for TYPE_BOOL and
// TYPE_ARRAY, a C string for TYPE_STRING, and none for the object types. An unknown type or a null
// string gives null.
rpc_value* rpc_value_new(int type, ...) {
  va_list args;
  va_start(args, type);
  rpc_value* value = nullptr;
  switch (type) {
    case TYPE_NUMBER: {
      double number = va_arg(args, double);
      value = static_cast<rpc_value*>(std::malloc(sizeof(rpc_value)));
      if (value) value->number = number;
      break;
    }
    case TYPE_BOOL:
    case TYPE_ARRAY: {
      int integer = va_arg(args, int);
      value = static_cast<rpc_value*>(std::malloc(sizeof(rpc_value)));
      if (value) value->integer = integer;
      break;
    }
    case TYPE_STRING: {
      const char* text = va_arg(args, const char*);
      if (!text) break;
      size_t length = std::strlen(text);
      // The text is stored right after the value in the same allocation, so one free releases
      // both.
      value = static_cast<rpc_value*>(std::malloc(sizeof(rpc_value) + length + 1));
      if (value) {
        value->text = reinterpret_cast<char*>(value + 1);
        std::memcpy(value->text, text, length + 1);
      }
      break;
    }
    case TYPE_OBJECT:
    case TYPE_OBJECT_END:
      value = static_cast<rpc_value*>(std::calloc(1, sizeof(rpc_value)));
      break;
    default:
      break;
  }
  va_end(args);
  if (value) {
    value->type = type;
    value->owner = nullptr;
  }
  return value;
}

void rpc_value_free(rpc_value* value) {
  if (!value) return;
  // Values from a converted list share one block. Each free lowers the count, and the last one
  // frees the whole block, nodes and text included; a list of three values is released on the
  // third call.
  if (value->owner) {
    auto* block = static_cast<ListBlock*>(value->owner);
    if (--block->live == 0) std::free(block);
    return;
  }
  std::free(value);
}

rpc_node* rpc_node_new(rpc_value* value) {
  if (!value) return nullptr;
  auto* node = static_cast<rpc_node*>(std::malloc(sizeof(rpc_node)));
  if (!node) return nullptr;
  node->next = nullptr;
  node->get = rpc_node_get;
  node->append = rpc_list_append;
  node->value = value;
  node->owner = nullptr;
  return node;
}

// Pops the head for the caller: the list moves on, a standalone node is freed, and a block node
// stays until its block is freed. The value still needs rpc_value_free.
rpc_value* rpc_node_get(rpc_node** list) {
  if (!list || !*list) return nullptr;
  rpc_node* node = *list;
  rpc_value* value = node->value;
  *list = node->next;
  if (!node->owner) std::free(node);
  return value;
}

rpc_node* rpc_list_append(rpc_node* head, rpc_node* node) {
  if (!node) return head;  // keeps the list when a value could not be made
  if (!head) return node;
  rpc_node* last = head;
  while (last->next) last = last->next;
  last->next = node;
  return head;
}

// rpc_node_get advances the list before the value is freed. Freeing a block's last value also
// frees its nodes, so the list never points into the freed block.
void rpc_list_free(rpc_node* list) {
  while (list) rpc_value_free(rpc_node_get(&list));
}

rpc_info* info_new(const char* method, res_hdlr res, sta_hdlr sta, unsigned char* params,
                   int param_len) {
  // Takes ownership of params even on failure, when they are freed with anything allocated here.
  auto* info = static_cast<rpc_info*>(std::calloc(1, sizeof(rpc_info)));
  const char* name = method ? method : "";
  char* copy = static_cast<char*>(std::malloc(std::strlen(name) + 1));
  if (!info || !copy) {
    std::free(info);
    std::free(copy);
    std::free(params);
    return nullptr;
  }
  std::strcpy(copy, name);
  info->res = res;
  info->sta = sta;
  info->method = copy;
  info->params = params;
  // A length is kept only when there are bytes to go with it.
  info->param_len = params ? param_len : 0;
  info->destroy = info_free;
  return info;
}

// Clears the caller's pointer, so freeing the same slot again does nothing.
void info_free(rpc_info** slot) {
  if (!slot || !*slot) return;
  rpc_info* info = *slot;
  info->res = nullptr;
  info->sta = nullptr;
  info->destroy = nullptr;
  std::free(info->method);
  // The record owns its parameter bytes; both end here so nothing leaks per call.
  std::free(info->params);
  std::free(info);
  *slot = nullptr;
}

rpc_node* convert_amf_to(const unsigned char* bytes, int length) {
  // Reply conversion: arrays are flattened with no count entry, and too many values simply give
  // null.
  return convert(bytes, length, convertReply, nullptr);
}

rpc_node* convert_amf_to_args(const unsigned char* bytes, int length) {
  return convert(bytes, length, convertArgs, nullptr);
}

// Advances *pos past the object and returns its size; on failure *pos is left unchanged and the
// result is -1.
int amf_object_size(const unsigned char** pos, const unsigned char* end) {
  if (!pos || !*pos || *pos >= end || **pos != amf::kObject) return -1;
  int size = amf::valueSize(*pos, end);
  if (size < 0) return -1;
  *pos += size;
  return size;
}

}  // extern "C"
