// Reading outside JSON by type: a value is taken only as what it is, a number only where it
// fits, and a member of the wrong type costs that member, with a warning that names it.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "platform/core/json_read.h"
#include "platform/core/log.h"

namespace kelvo {
namespace {

using nlohmann::json;

// JsonAs reads one value and gives nullopt rather than convert it, while JsonFields reads an
// object's members and falls back to a default or null with a logged warning. The first test reads
// each text as four types side by side, so a row shows which of them can hold it. The second
// collects warnings through the shared log sink, reading sound and absent members first to show
// that they leave neither a warning nor a damage mark.
TEST(JsonReadTest, ANumberIsTakenOnlyWhereItFitsWithoutWrappingRound) {
  struct Case {
    const char* text;
    // Empty means the read is refused. Plain narrowing would turn 1099511627780 into 4 here, and
    // 256 into 0 in the byte column.
    std::optional<int> asInt;
    std::optional<std::int64_t> asInt64;
    std::optional<std::uint8_t> asByte;
    // Range decides here, not precision: 2147483647 is accepted although the nearest float is
    // 2147483648.
    std::optional<float> asFloat;
  };
  // The lowest int is spelled -2147483647 - 1 because 2147483648 does not fit an int before the
  // minus applies.
  const Case cases[] = {
      {"7", 7, 7, 7, 7.f},
      {"-1", -1, -1, std::nullopt, -1.f},
      {"255", 255, 255, 255, 255.f},
      {"256", 256, 256, std::nullopt, 256.f},
      {"2147483647", 2147483647, 2147483647, std::nullopt, 2147483647.f},
      {"2147483648", std::nullopt, 2147483648, std::nullopt, 2147483648.f},
      {"-2147483648", -2147483647 - 1, -2147483648LL, std::nullopt, -2147483648.f},
      {"-2147483649", std::nullopt, -2147483649LL, std::nullopt, -2147483649.f},
      {"1099511627780", std::nullopt, 1099511627780, std::nullopt, 1099511627780.f},  // 2^40 + 4
      {"18446744073709551615", std::nullopt, std::nullopt, std::nullopt, 18446744073709551615.f},
      {"7.0", std::nullopt, std::nullopt, std::nullopt, 7.f},  // a fraction, even a zero one
      {"1e39", std::nullopt, std::nullopt, std::nullopt, std::nullopt},  // beyond a float
      {"\"7\"", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"true", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"null", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const json value = json::parse(c.text);
    EXPECT_EQ(JsonAs<int>(value), c.asInt);
    EXPECT_EQ(JsonAs<std::int64_t>(value), c.asInt64);
    EXPECT_EQ(JsonAs<std::uint8_t>(value), c.asByte);
    EXPECT_EQ(JsonAs<float>(value), c.asFloat);
  }
  // The text a float refuses is well within a double's range.
  EXPECT_EQ(JsonAs<double>(json::parse("1e39")), 1e39);
  EXPECT_EQ(JsonAs<std::string>(json(7)), std::nullopt);
  EXPECT_EQ(JsonAs<bool>(json(1)), std::nullopt);
}

TEST(JsonReadTest, AMemberOfTheWrongTypeReadsAsItsDefaultAndIsNamed) {
  std::ostringstream warnings;
  SetLogSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings << line << "\n";
  });
  const json object = json::parse(R"({"name": 12345, "count": "x", "on": null, "list": {},
                                       "kept": "yes", "many": [1]})");
  JsonFields fields(object, "saves/X.json");
  EXPECT_EQ(fields.String("kept"), "yes");
  EXPECT_EQ(fields.String("absent", "none"), "none");
  EXPECT_NE(fields.Array("many"), nullptr);
  EXPECT_FALSE(fields.damaged()) << "absent members are no fault";
  EXPECT_EQ(warnings.str(), "");

  EXPECT_EQ(fields.String("name", "default"), "default");
  EXPECT_EQ(fields.Get("count", 3), 3);
  // A member that is present but null counts as the wrong type, unlike an absent one.
  EXPECT_EQ(fields.Optional<bool>("on"), std::nullopt);
  EXPECT_EQ(fields.Array("list"), nullptr);
  EXPECT_TRUE(fields.damaged());
  for (const char* line :
       {"saves/X.json: \"name\" is 12345, not a text; it reads as its default",
        "saves/X.json: \"count\" is a text, not a whole number from -2147483648 to 2147483647",
        "saves/X.json: \"on\" is null, not true or false", "\"list\" is an object, not a list"})
    EXPECT_NE(warnings.str().find(line), std::string::npos) << line << "\n" << warnings.str();

  // Emptied so that the whole log can be compared below: one warning for the list itself, none for
  // "id".
  warnings.str("");
  const json list = json::array({1});
  JsonFields notAnObject(list, "player.json");
  EXPECT_EQ(notAnObject.String("id", "fresh"), "fresh");
  EXPECT_EQ(warnings.str(),
            "player.json is a list, not an object; every member reads as its default\n");
  // The sink refers to the local stream, so it has to go before the test returns.
  SetLogSink({});
}

}  // namespace
}  // namespace kelvo
