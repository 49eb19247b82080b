// The C interface used directly: handles, typed values and lists, pending call records, the
// conversions from AMF0, and the status codes of calls on handles that cannot make them.
#include "RtmpPeers.h"

#include "rtmp/RtmpConnection.h"
#include "rtmp/rpc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace rtmptest;

namespace {

// Tests the C interface without a server: handle creation and the status codes of unconnected
// handles, building values and lists, pending-call records, and conversion of AMF0 payloads to
// value lists. Payloads are written as hex strings built from small encoded pieces (A, X, Y, ONE,
// OK). args and reply run them through convert_amf_to_args or convert_amf_to. takeList renders
// each list as "type:value" strings such as "s:a", "n:1", "b:0" and "a:2", which the cases
// compare. Several inputs are chosen to show which malformed payloads yield a partial list and
// which yield no list.
std::vector<uint8_t> hexBytes(const std::string& hex) {
  std::vector<uint8_t> out;
  // Pairs of hex digits become bytes; a trailing odd digit is ignored.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::vector<std::string> args(const std::string& hex) {
  auto b = hexBytes(hex);
  return takeList(convert_amf_to_args(b.data(), int(b.size())));
}

std::vector<std::string> reply(const std::string& hex) {
  auto b = hexBytes(hex);
  return takeList(convert_amf_to(b.data(), int(b.size())));
}

// An AMF0 string is marker 02, a 16-bit big-endian length, then the bytes.
const std::string A = "02000161";                  // "a"
const std::string X = "02000178", Y = "02000179";  // "x", "y"
// An AMF0 number is marker 00 followed by an 8-byte big-endian double.
const std::string ONE = "003ff0000000000000";      // 1.0
const std::string OK = "0200026f6b";               // "ok"

TEST(RpcHandle, CreationRules) {
  // A nonzero first argument or a null call callback gives no handle.
  EXPECT_EQ(rpc_handle_new(1, recordCall, nullptr), nullptr);
  EXPECT_EQ(rpc_handle_new(0, nullptr, nullptr), nullptr);
  rpc_handle* h = rpc_handle_new(0, recordCall, reinterpret_cast<void*>(0x1234));
  ASSERT_NE(h, nullptr);
  // Not connected: calls cannot be made, polls report the connection as lost.
  EXPECT_EQ(rpc_call(h, "sendMsg", nullptr, nullptr, rpc_params(nullptr, 1, TYPE_STRING, "x")),
            RPC_ERR_IO);
  // A handle that never connected reports RPC_POLL_LOST on poll and RPC_ERR_IO on calls, rather
  // than an argument error.
  EXPECT_EQ(rpc_poll(h), RPC_POLL_LOST);
  EXPECT_EQ(rpc_call(nullptr, "sendMsg", nullptr, nullptr, nullptr), RPC_ERR_ARGS);
  EXPECT_EQ(rpc_call(h, nullptr, nullptr, nullptr, nullptr), RPC_ERR_ARGS);
  EXPECT_EQ(ff_proto_connect(nullptr, "rtmp://127.0.0.1/hix/1", nullptr, nullptr, nullptr),
            RPC_ERR_ARGS);
  // rtmps, text that is no address and addresses with credentials are all refused with
  // RPC_ERR_ALLOC, not RPC_ERR_IO.
  EXPECT_EQ(ff_proto_connect(h, "rtmps://127.0.0.1/hix/1", nullptr, nullptr, nullptr),
            RPC_ERR_ALLOC);
  EXPECT_EQ(ff_proto_connect(h, "not an address", nullptr, nullptr, nullptr), RPC_ERR_ALLOC);
  EXPECT_EQ(ff_proto_connect(h, "rtmp://user:pw@127.0.0.1/hix/1", nullptr, nullptr, nullptr),
            RPC_ERR_ALLOC);
  // The texts the connect presents: two names, each value copied.
  EXPECT_EQ(rpc_handle_set_text(h, "rtmp_flashver", "X 1,0"), RPC_OK);
  EXPECT_EQ(rpc_handle_set_text(h, "rtmp_swfurl", "http://h/p.swf"), RPC_OK);
  // Setting a name a second time replaces it and still succeeds.
  EXPECT_EQ(rpc_handle_set_text(h, "rtmp_swfurl", "http://h/q.swf"), RPC_OK);
  // Only rtmp_flashver and rtmp_swfurl are accepted; any other name, or a null value, is an
  // argument error.
  EXPECT_EQ(rpc_handle_set_text(h, "rtmp_app", "x"), RPC_ERR_ARGS);
  EXPECT_EQ(rpc_handle_set_text(h, "rtmp_flashver", nullptr), RPC_ERR_ARGS);
  EXPECT_EQ(rpc_handle_set_text(nullptr, "rtmp_flashver", "x"), RPC_ERR_ARGS);
  rpc_handle_free(h);
  rpc_handle_free(nullptr);
}

TEST(RpcValues, MadeByType) {
  // The variadic argument is read by type: a double for numbers, a string for text, and an int for
  // booleans and array counts.
  rpc_value* n = rpc_value_new(TYPE_NUMBER, 2.5);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->type, TYPE_NUMBER);
  EXPECT_EQ(n->number, 2.5);
  char text[] = "copied";
  rpc_value* s = rpc_value_new(TYPE_STRING, text);
  // Changing the source after construction shows the text was copied.
  text[0] = 'X';
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->text, "copied");
  rpc_value* b = rpc_value_new(TYPE_BOOL, 1);
  rpc_value* a = rpc_value_new(TYPE_ARRAY, 7);
  EXPECT_EQ(b->integer, 1);
  EXPECT_EQ(a->integer, 7);
  rpc_value* o = rpc_value_new(TYPE_OBJECT);
  rpc_value* e = rpc_value_new(TYPE_OBJECT_END);
  EXPECT_TRUE(o && e);
  // Null, ECMA array and unknown types have no constructor and give nullptr.
  EXPECT_EQ(rpc_value_new(TYPE_NULL), nullptr);
  EXPECT_EQ(rpc_value_new(TYPE_ECMA_ARRAY), nullptr);
  EXPECT_EQ(rpc_value_new(42), nullptr);
  // The cast makes the variadic argument a pointer, so it is read correctly as text.
  EXPECT_EQ(rpc_value_new(TYPE_STRING, static_cast<const char*>(nullptr)), nullptr);
  for (rpc_value* v : {n, s, b, a, o, e}) rpc_value_free(v);
  rpc_value_free(nullptr);
}

TEST(RpcLists, AppendAndTakeInOrder) {
  EXPECT_EQ(rpc_node_new(nullptr), nullptr);
  rpc_node* list = nullptr;
  list = rpc_list_append(list, rpc_node_new(rpc_value_new(TYPE_STRING, "first")));
  rpc_node* head = list;
  list = rpc_list_append(list, rpc_node_new(rpc_value_new(TYPE_NUMBER, 2.0)));
  // Appending returns the head, so the caller's list pointer stays the first node.
  EXPECT_EQ(list, head);
  // A value that could not be made does not lose the list.
  list = rpc_list_append(list, rpc_node_new(rpc_value_new(TYPE_NULL)));
  EXPECT_EQ(list, head);
  list = rpc_list_append(list, rpc_node_new(rpc_value_new(TYPE_BOOL, 0)));
  EXPECT_EQ(list->get, rpc_node_get);
  EXPECT_EQ(list->append, rpc_list_append);
  // Three values, in append order; the failed one left no node.
  EXPECT_EQ(takeList(list), (std::vector<std::string>{"s:first", "n:2", "b:0"}));
  rpc_node* empty = nullptr;
  // Taking from an empty list, or through a null pointer, yields nullptr.
  EXPECT_EQ(rpc_node_get(&empty), nullptr);
  EXPECT_EQ(rpc_node_get(nullptr), nullptr);
}

TEST(RpcInfo, RecordsOwnTheirMethodAndParameters) {
  rpc_param_block* block = rpc_params(nullptr, 1, TYPE_STRING, "p");
  rpc_info* info =
      info_new("getStreamInfo", recordResult, recordStatus, block->bytes, block->length);
  // Freeing the block right after info_new is only correct because the record holds its own copy
  // of the parameter bytes.
  std::free(block);  // the record took the bytes
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->method, "getStreamInfo");
  // The block's 4 bytes are the string "p": marker, 2-byte length and 1 character.
  EXPECT_EQ(info->param_len, 4);
  EXPECT_EQ(info->res, recordResult);
  EXPECT_EQ(info->destroy, info_free);
  // destroy takes the slot's address and nulls it, so a second destroy through the same slot does
  // nothing.
  info->destroy(&info);
  EXPECT_EQ(info, nullptr);
  info_free(&info);  // an empty slot is left alone
  info_free(nullptr);
}

// In server-call arguments, nulls are skipped. An array gives "a:N" with N read from its header,
// followed by its scalar elements. Object property names are dropped, and nested objects and
// arrays are stepped over. A truncated number reads as 0.
TEST(RpcConvert, ServerCallArguments) {
  struct Case {
    const char* name;
    std::string hex;
    std::vector<std::string> expected;
  } cases[] = {
      {"string and number", A + ONE, {"s:a", "n:1"}},
      {"null skipped, boolean",
       "05"
       "0101" +
           A,
       {"b:1", "s:a"}},
      {"array of two strings", "0a00000002" + X + Y, {"a:2", "s:x", "s:y"}},
      {"empty array", "0a00000000" + A, {"a:0", "s:a"}},
      {"array with null and number",
       "0a00000003"
       "05" +
           ONE + X,
       {"a:3", "n:1", "s:x"}},
      {"array of an object: names dropped, obj* stepped over",
       "0a00000001"
       "03"
       "0001"
       "61" +
           X +
           "0003"
           "6f626a"
           "03"
           "0001"
           "62"
           "0101"
           "000009"
           "0001"
           "6e" +
           ONE +
           "0001"
           "62"
           "0100"
           "000009",
       {"a:1", "s:x", "n:1"}},
      {"number cut short reads as 0",
       A + "00"
           "3ff0",
       {"s:a", "n:0"}},
      {"nested array element stepped over",
       "0a00000002"
       "0a00000001" +
           X + Y,
       {"a:2", "s:y"}},
      {"a count past the data stops with the data", "0a000000ff" + X, {"a:255", "s:x"}},
  };
  // Each case is reported by name, so a failing conversion is identified.
  for (const Case& c : cases) EXPECT_EQ(args(c.hex), c.expected) << c.name;

  // Many small values (more than the payload's length suggests) are all kept.
  std::string manyBooleans;
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    manyBooleans += i % 2 ? "0101" : "0100";
    expected.push_back(i % 2 ? "b:1" : "b:0");
  }
  EXPECT_EQ(args(manyBooleans), expected);
  // 0x12c is 300. The same booleans wrapped in a reply array come out as flat values, with no "a:"
  // entry.
  EXPECT_EQ(reply("0a0000012c" + manyBooleans), expected);

  // Lists that cannot be made: nothing at all.
  for (std::string hex : {std::string("03000161") + ONE + "000009",
                          std::string("08000000000000"
                                      "09"),
                          A + "020005"
                              "6162",
                          std::string("0c0000000161")}) {
    // Top-level objects, ECMA arrays, a string declaring 5 bytes with 2 present, and the 0x0c
    // long-string marker each give no list at all, not a partial one.
    auto b = hexBytes(hex);
    EXPECT_EQ(convert_amf_to_args(b.data(), int(b.size())), nullptr) << hex;
  }
  EXPECT_EQ(convert_amf_to_args(nullptr, 5), nullptr);
  uint8_t one = 0x05;
  // A zero length yields nothing, even when the byte is a valid null.
  EXPECT_EQ(convert_amf_to_args(&one, 0), nullptr);
}

TEST(RpcConvert, ReplyValues) {
  // In replies, a null is skipped and an array adds no count entry.
  EXPECT_EQ(reply("05" + OK), std::vector<std::string>{"s:ok"});
  EXPECT_EQ(reply("0a00000002" + X + ONE), (std::vector<std::string>{"s:x", "n:1"}));
  EXPECT_EQ(reply("0a00000000" + OK), std::vector<std::string>{"s:ok"});
  // An object element of an array is stepped over whole; the values after it still count.
  EXPECT_EQ(reply("0a00000002"
                  "03"
                  "0001"
                  "61" +
                  X + "000009" + Y + OK),
            (std::vector<std::string>{"s:y", "s:ok"}));
  // A reply that is only an object converts to no list, which takeList shows as empty.
  EXPECT_EQ(reply("03"
                  "0001"
                  "61" +
                  X + "000009"),
            std::vector<std::string>{});  // an object: no list
  auto b = hexBytes(OK +
                    "020009"
                    "6f");
  // The first string is valid, but the second declares 9 bytes and has 1, so the whole reply is
  // refused.
  EXPECT_EQ(convert_amf_to(b.data(), int(b.size())), nullptr);  // a string cut short
}

TEST(RpcConvert, AListHoldsAtMostTheStatedNumberOfValues) {
  // Booleans are 2 bytes on the wire and 64 bytes converted: the cap, not the message size,
  // bounds what one list holds. At the cap the list is whole; one more and there is none.
  for (int count : {RPC_MAX_LIST_VALUES, RPC_MAX_LIST_VALUES + 1, 8 * 1024 * 1024}) {
    std::vector<uint8_t> bytes;
    // Two bytes per boolean; 8 Mi booleans make a 16 MiB payload, far above the cap.
    bytes.reserve(size_t(count) * 2);
    for (int i = 0; i < count; ++i) {
      bytes.push_back(0x01);
      bytes.push_back(uint8_t(i & 1));
    }
    for (bool asArgs : {true, false}) {
      rpc_node* list = asArgs ? convert_amf_to_args(bytes.data(), int(bytes.size()))
                              : convert_amf_to(bytes.data(), int(bytes.size()));
      int n = 0;
      for (rpc_node* node = list; node; node = node->next) ++n;
      // Past RPC_MAX_LIST_VALUES the conversion returns no list rather than a truncated one.
      EXPECT_EQ(n, count <= RPC_MAX_LIST_VALUES ? count : 0) << count << " " << asArgs;
      // rpc_list_free accepts nullptr, which the over-cap cases pass.
      rpc_list_free(list);
    }
  }
}

TEST(RpcConvert, ListsCanBeReleasedValueByValueInAnyOrder) {
  auto b = hexBytes(A + ONE + X);
  rpc_node* list = convert_amf_to_args(b.data(), int(b.size()));
  // Three takes empty the list; each value is then owned and released separately.
  rpc_value* first = rpc_node_get(&list);
  rpc_value* second = rpc_node_get(&list);
  rpc_value* third = rpc_node_get(&list);
  EXPECT_EQ(list, nullptr);
  rpc_value_free(second);
  EXPECT_STREQ(third->text, "x");  // still valid after another value was released
  rpc_value_free(third);
  EXPECT_STREQ(first->text, "a");
  rpc_value_free(first);
  rpc_list_free(convert_amf_to_args(b.data(), int(b.size())));
}

TEST(RpcConvert, ObjectSize) {
  // Object with a: true, b: "x" and c: an empty object, then a trailing null outside the object.
  auto b = hexBytes(
      "03"
      "0001"
      "61"
      "0101"
      "0001"
      "62" +
      X +
      "0001"
      "63"
      "03"
      "000009"
      "000009"
      "05");
  const unsigned char* p = b.data();
  // The size spans the outer object through its end marker, excluding the trailing null; p is
  // advanced to that null.
  EXPECT_EQ(amf_object_size(&p, b.data() + b.size()), int(b.size()) - 1);
  EXPECT_EQ(p, b.data() + b.size() - 1);
  // At a null marker the function returns -1.
  EXPECT_EQ(amf_object_size(&p, b.data() + b.size()), -1);  // a null is no object
}

TEST(RtmpSettings, PointerSettingsRefuseNone) {
  kavuno::rtmp::RtmpConnection* c = kavuno::rtmp::rtmp_connection_new("rtmp://127.0.0.1/hix/1");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->rpc_callback, nullptr);
  EXPECT_EQ(c->wrapper_instance, nullptr);
  EXPECT_EQ(c->info_passing, nullptr);
  int marker = 0;
  EXPECT_EQ(kavuno::rtmp::rtmp_set_pointer(c, "wrapper_instance", &marker), 0);
  // A null pointer is refused and the earlier value is kept, as the next line checks.
  EXPECT_LT(kavuno::rtmp::rtmp_set_pointer(c, "wrapper_instance", nullptr), 0);
  EXPECT_EQ(c->wrapper_instance, &marker);
  EXPECT_LT(kavuno::rtmp::rtmp_set_pointer(c, "no_such_setting", &marker), 0);
  // rtmpe addresses give no connection at all.
  EXPECT_EQ(kavuno::rtmp::rtmp_connection_new("rtmpe://127.0.0.1/hix/1"), nullptr);
  kavuno::rtmp::rtmp_connection_free(c);
}

}  // namespace
