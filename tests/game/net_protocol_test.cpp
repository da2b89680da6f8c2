// The relay protocol's readers: what a relay takes from a client and a client from a relay.
#include <gtest/gtest.h>

#include <string>

#include "game/net/relay_protocol.h"

using platform::Value;
using namespace vantrel;

namespace {

// Builds balanced brackets by writing the openings first and then as many closings: a depth of 3
// gives "[[[]]]". The message object and its payload object add two levels around it, so a depth
// of 30 makes a message 32 levels deep, which is still accepted, and 31 is one too many.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "[";
    for (int i = 0; i < depth; ++i) s += "]";
    return s;
}

TEST(RelayProtocol, CastAccuracyIsReadAsTheRelaysAgree) {
    struct Case {
        const char* json;  // the "accuracy" value, or null when absent
        double want;
    } cases[] = {
        {nullptr, 1.0}, {"null", 1.0}, {"0.7", 0.7}, {"\"0.7\"", 0.7}, {"\" 0.25 \"", 0.25}, {"3", 1.0},
        {"-2", 0.0}, {"true", 0.0}, {"{\"a\":1}", 0.0}, {"[0.5]", 0.0}, {"\"0.7x\"", 0.0}, {"\"\"", 0.0},
        {"\"1e999\"", 0.0}, {"\"nan\"", 0.0},
    };
    for (const Case& c : cases) {
        std::optional<Value> v;
        // With no text the optional stays empty and the reader gets a null pointer. The text
        // "null" instead gives it a pointer to a JSON null, so the two cases take different ways
        // in.
        if (c.json) v = Value::parse(c.json);
        // The fallback text matters because a null char pointer must not be streamed into the
        // failure message.
        EXPECT_DOUBLE_EQ(read_accuracy(v ? &*v : nullptr), c.want) << (c.json ? c.json : "absent");
    }
}

// A wrong kind of value does not have the same result everywhere: a numeric join code becomes an
// empty code, but a ready whose selection is a string is dropped. A missing selection becomes an
// empty object.
TEST(RelayProtocol, ARelayTakesOnlyClientTypesRebuiltFromTheirPayload) {
    struct Case {
        std::string text;
        const char* rebuilt;  // null: dropped
    } cases[] = {
        {R"({"type":"create","code":"X"})", R"({"type":"create"})"},
        {R"({"type":"join","code":"  ab1c "})", R"({"type":"join","code":"AB1C"})"},
        {R"({"type":"join","code":5})", R"({"type":"join","code":""})"},
        {R"({"type":"ready"})", R"({"type":"ready","selection":{}})"},
        {R"({"type":"ready","selection":"nova"})", nullptr},
        {R"({"extra":1,"state":{"a":[1,2]},"type":"input"})", R"({"type":"input","state":{"a":[1,2]}})"},
        {R"({"type":"combat_event","event":{"kind":"hit"},"event2":{}})", R"({"type":"combat_event","event":{"kind":"hit"}})"},
        {R"({"type":"cast","symbol":"slash","accuracy":"0.5"})", R"({"type":"cast","symbol":"slash","accuracy":0.5})"},
        {R"({"type":"room_created","code":"ABCD"})", nullptr},  // only a relay says that
        {R"({"type":"error","message":"x"})", nullptr},
        {R"({"type":"teleport"})", nullptr},
        {R"({"type":["input"]})", nullptr},
        {R"(["input"])", nullptr},
        {"{\"type\":\"input\"", nullptr},
        {R"({"type":"state","state":{"d":)" + nested(30) + "}}", "keep"},
        {R"({"type":"state","state":{"d":)" + nested(31) + "}}", nullptr},  // 33 levels deep
        {R"({"type":"state","state":{"s":")" + std::string(64 * 1024, 'x') + "\"}}", nullptr},
        {R"( { "type" : "rune_failed" , "x" : [ 1 ] } )", R"({"type":"rune_failed"})"},
        {R"({"type":"state","state":{"s":"\u00e9\ud83d\ude00 \n"}})", R"({"type":"state","state":{"s":"\u00e9\ud83d\ude00 \n"}})"},
        {R"({"type":"state","state":{"s":"\ud83d"}})", nullptr},           // a lone surrogate
        {R"({"type":"state","state":{"s":"\ude00"}})", nullptr},
        {"{\"type\":\"state\",\"state\":{\"s\":\"\xC3\"}}", nullptr},  // broken UTF-8
        {"{\"type\":\"state\",\"state\":{\"s\":\"a\tb\"}}", nullptr},   // a raw control character
        {R"({"type":"state","state":{"n":01}})", nullptr},
        {R"({"type":"state","state":{"n":1.}})", nullptr},
        {R"({"type":"state","state":{"n":1e999}})", nullptr},  // past a double's range
        {R"({"type":"state","state":{"n":-1.5e+3}})", R"({"type":"state","state":{"n":-1.5e+3}})"},
        {R"({"type":"state","state":{"a":1,}})", nullptr},
        {R"({"type":"state","state":{"a":tru}})", nullptr},
        {R"({"type":"state","state":{}} x)", nullptr},
        {R"({"type":"state","type":"input","state":{}})", R"({"type":"input","state":{}})"},  // the last one counts
        {R"({"type":"state","state":{},"state":{"b":1}})", R"({"type":"state","state":{"b":1}})"},
        // A key written with an escape is the same key: the last "type" still counts.
        {R"({"type":"state","state":{},"typ\u0065":"input"})", R"({"type":"input","state":{}})"},
    };
    for (const Case& c : cases) {
        std::optional<RelayMessage> m = read_client_message(c.text);
        // One case carries a 64 KiB string, so only the first 80 characters go into a failure
        // message.
        const std::string shown = c.text.substr(0, 80);
        if (!c.rebuilt) {
            EXPECT_FALSE(m.has_value()) << shown;
        } else if (std::string(c.rebuilt) == "keep") {
            // "keep" asks only that the message is accepted; its rebuilt text is not compared.
            EXPECT_TRUE(m.has_value()) << shown;
        } else {
            // This has to be an assertion that ends the test, since the next lines dereference the
            // result.
            ASSERT_TRUE(m.has_value()) << shown;
            EXPECT_EQ(m->text, c.rebuilt) << shown;
            EXPECT_TRUE(platform::decode_json_object(m->text)) << "what goes on is JSON: " << shown;
        }
    }
}

// A client is stricter about accuracy than a relay: the string "1" drops the cast, though a
// missing accuracy still reads as 1.0. An unusable room code is only left out and the message
// kept, while a selection or event of the wrong kind drops the whole message.
TEST(RelayProtocol, AClientTakesOnlyRelayTypesWithUsableValues) {
    struct Case {
        const char* text;
        const char* read;  // null: dropped
    } cases[] = {
        {R"({"type":"room_created","code":"ab12"})", R"({"type":"room_created","code":"AB12"})"},
        {R"({"type":"room_created","code":"a b"})", R"({"type":"room_created"})"},
        {R"({"type":"room_joined","code":7})", R"({"type":"room_joined"})"},
        {R"({"type":"error"})", R"({"type":"error","message":"Multiplayer error."})"},
        {R"({"type":"error","message":"Room\nnot found."})", R"({"type":"error","message":"Room not found."})"},
        {R"({"type":"cast","symbol":"wave"})", R"({"type":"cast","symbol":"wave","accuracy":1.0})"},
        {R"({"type":"cast","symbol":"wave","accuracy":"1"})", nullptr},
        {R"({"type":"match_start","guest_selection":{"c":1}})",
         R"({"type":"match_start","host_selection":{},"guest_selection":{"c":1}})"},
        {R"({"type":"match_start","host_selection":[]})", nullptr},
        {R"({"type":"combat_event","event":null})", nullptr},
        {R"({"type":"join","code":"ABCD"})", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<RelayMessage> m = read_relay_message(c.text);
        if (!c.read) {
            EXPECT_FALSE(m.has_value()) << c.text;
        } else {
            ASSERT_TRUE(m.has_value()) << c.text;
            // Both sides are compared as parsed values, not as text, so spacing in the expected
            // JSON does not matter.
            EXPECT_EQ(m->body, Value::parse(c.read)) << c.text;
        }
    }
    // A player-facing text is cut to 200 characters, and invalid UTF-8 does not pass.
    std::optional<RelayMessage> long_text =
        read_relay_message(R"({"type":"error","message":")" + std::string(500, 'a') + "\"}");
    ASSERT_TRUE(long_text);
    EXPECT_EQ(long_text->body["message"].get<std::string>().size(), 200u);
    // The byte FF cannot occur in UTF-8 and becomes U+FFFD, which is EF BF BD. The literals are
    // split because a "b" straight after the escape would be read as another hex digit.
    EXPECT_EQ(clean_text("a\xFF" "b", 10), "a\xEF\xBF\xBD" "b");
    // E2 82 is a three-byte character missing its last byte. Each stray byte gets a replacement of
    // its own, so two come out, not one.
    EXPECT_EQ(clean_text("\xE2\x82", 10), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
