// Decoding outside JSON text within limits, and encoding that survives bad UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "platform/net/json_codec.h"

using namespace platform;

namespace {

std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string object_with_members(size_t n) {
    std::string s = "{";
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ",";
        s += "\"k" + std::to_string(i) + "\":" + std::to_string(i);
    }
    return s + "}";
}

TEST(NetJson, DecodesMessagesKeepingKindsAndOrder) {
    JsonDecoded d = decode_json(R"({"type":"input","n":3,"x":3.0,"ok":true,"z":null,"list":[1,"two",{"b":1,"a":2}]})");
    ASSERT_TRUE(d);
    const Value& v = *d.value;
    EXPECT_TRUE(v["n"].is_number_integer());
    EXPECT_TRUE(v["x"].is_number_float());
    EXPECT_EQ(v["list"][2].begin().key(), "b");
    EXPECT_EQ(encode_json(v), R"({"type":"input","n":3,"x":3.0,"ok":true,"z":null,"list":[1,"two",{"b":1,"a":2}]})");
}

TEST(NetJson, LimitsAreInclusive) {
    struct Case {
        const char* name;
        std::string text;
        JsonLimits limits;
        JsonError error;
    };
    JsonLimits depth3;
    depth3.max_depth = 3;
    JsonLimits bytes10;
    bytes10.max_bytes = 10;
    JsonLimits wide4;
    wide4.max_object_members = 4;
    JsonLimits values5;
    values5.max_values = 5;
    const Case cases[] = {
        {"depth at limit", nested_arrays(3), depth3, JsonError::None},
        {"depth over limit", nested_arrays(4), depth3, JsonError::TooDeep},
        {"objects count as depth", R"({"a":{"b":{"c":{}}}})", depth3, JsonError::TooDeep},
        {"size at limit", "[1,2,3,44]", bytes10, JsonError::None},
        {"size over limit", "[1,2,3,444]", bytes10, JsonError::TooLarge},
        {"members at limit", object_with_members(4), wide4, JsonError::None},
        {"members over limit", object_with_members(5), wide4, JsonError::TooWide},
        {"nested object counted alone", R"({"a":1,"b":{"c":1,"d":2,"e":3},"f":1})", wide4, JsonError::None},
        {"values at limit", "[1,2,3,4]", values5, JsonError::None},
        {"values over limit", "[1,2,3,4,5]", values5, JsonError::TooManyValues},
    };
    for (const Case& c : cases) {
        JsonDecoded d = decode_json(c.text, c.limits);
        EXPECT_EQ(d.error, c.error) << c.name << ": " << to_string(d.error);
        EXPECT_EQ(d.value.has_value(), c.error == JsonError::None) << c.name;
    }
}

TEST(NetJson, MalformedTextIsRefusedNotThrown) {
    const std::string cases[] = {
        "",
        "{",
        R"({"a":})",
        "nul",
        "[1,]",
        "{} x",
        R"({"a":1}{"b":2})",
        "[1e400]",          // out of the double range
        "\"\xff\xfe\"",     // invalid UTF-8 inside a string
        "\"\xc3\"",         // truncated UTF-8 sequence
        "{\"a\":\"\x01\"}",  // raw control character
        "// comment\n{}",
        std::string("{\"a\":\0}", 7),
    };
    for (const std::string& text : cases) {
        JsonDecoded d = decode_json(text);
        EXPECT_FALSE(d) << text;
        EXPECT_EQ(d.error, JsonError::Malformed) << text;
    }
}

TEST(NetJson, HostileShapesAreRefusedQuickly) {
    // Far deeper than any stack would take if the nesting were followed.
    JsonLimits big;
    big.max_bytes = 1 << 20;
    EXPECT_EQ(decode_json(nested_arrays(200000), big).error, JsonError::TooDeep);
    std::string objects;
    for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
    EXPECT_EQ(decode_json(objects, big).error, JsonError::TooDeep);
    // Thousands of distinct keys would cost quadratic time in the ordered map.
    std::string wide = object_with_members(5000);
    ASSERT_LT(wide.size(), big.max_bytes);
    EXPECT_EQ(decode_json(wide, big).error, JsonError::TooWide);
}

TEST(NetJson, ObjectOnlyDecoding) {
    EXPECT_TRUE(decode_json_object(R"({"type":"leave"})"));
    EXPECT_FALSE(decode_json_object("[1,2]"));
    EXPECT_FALSE(decode_json_object("\"text\""));
    EXPECT_FALSE(decode_json_object("{oops}"));
}

TEST(NetJson, EncodingReplacesInvalidUtf8) {
    Value v = {{"name", std::string("bad \xff\xc3 end")}, {"ok", "fine \xc3\xa9"}};
    std::string text = encode_json(v);
    JsonDecoded back = decode_json(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ((*back.value)["name"], "bad \xef\xbf\xbd\xef\xbf\xbd end");
    EXPECT_EQ((*back.value)["ok"], "fine \xc3\xa9");
}

}  // namespace
