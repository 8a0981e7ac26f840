// The preference store: values survive Save and a fresh load exactly, types do not mix, and a
// broken file is moved aside.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// Tests the preference store through its file: a test sets values, saves, and opens a second store
// on the same path to see what really reached the disk. Encode and Decode are also tried directly
// on values and texts, without a file. Several tests install a log sink or a write fault to count
// what the store reports or writes. SetUp gives a test an empty folder, and TearDown drops the
// sink and the shared instance so that neither reaches the next test.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(KELVO_TEST_TMP) /
          ("prefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "prefs.json";
  }
  void TearDown() override {
    SetLogSink({});
    Prefs::ResetInstance();
  }

  fs::path dir, file;
};

TEST_F(PrefsTest, ValuesSurviveSaveExactly) {
  const float floats[] = {0.35f,
                          1.0f,
                          0.1f,
                          -0.0f,
                          1e-45f,  // the smallest denormal
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  // This temporary store is destroyed without a Save, so its value must be lost.
  Prefs(file).SetInt("coins", 500);
  Prefs prefs(file);
  EXPECT_FALSE(prefs.HasKey("coins")) << "nothing is written before Save";
  for (std::size_t i = 0; i < std::size(floats); ++i)
    prefs.SetFloat(std::string("f").append(std::to_string(i)), floats[i]);
  // Kept out of the array because NaN is checked with isnan below, which does not ask for the same
  // bits.
  prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  prefs.SetInt("min", std::numeric_limits<int>::min());
  prefs.SetInt("max", std::numeric_limits<int>::max());
  // Mixes multi-byte UTF-8 with quotes and a newline, which JSON has to escape.
  prefs.SetString("text", "caf\xc3\xa9 \"quoted\"\nline \xf0\x9f\x98\x80");
  prefs.SetString("empty", "");
  ASSERT_TRUE(prefs.Save());

  Prefs loaded(file);
  for (std::size_t i = 0; i < std::size(floats); ++i) {
    // The default of 42 is not among the values, so a lost key shows up as a mismatch.
    float value = loaded.GetFloat(std::string("f").append(std::to_string(i)), 42.0f);
    // Compares bits, because == would accept 0.0f in place of -0.0f.
    EXPECT_EQ(std::memcmp(&value, &floats[i], sizeof value), 0) << floats[i];
  }
  EXPECT_TRUE(std::isnan(loaded.GetFloat("nan")));
  EXPECT_EQ(loaded.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(loaded.GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(loaded.GetString("text"), "caf\xc3\xa9 \"quoted\"\nline \xf0\x9f\x98\x80");
  // An empty text is still a stored value, and its key must not vanish on the way.
  EXPECT_TRUE(loaded.HasKey("empty"));
  auto text = ReadWholeFile(file);
  EXPECT_NE(std::string(text->begin(), text->end()).find("\"f0\": \"0.35\""), std::string::npos)
      << "floats are kept as their shortest text";
}

// The file's text is what the JSON library writes for the three sections, byte for byte: a
// store loaded from an older file and saved unchanged must not be rewritten.
TEST_F(PrefsTest, FileTextIsTheJsonLibrarysDump) {
  // Ints and strings as the library writes them (floats are texts of our own, below).
  auto reference = [](const Prefs::Values& values) {
    // Each section starts as an object, since a default json value is null and an empty section
    // would be dumped as null instead of {}.
    nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object(),
                   strings = nlohmann::json::object();
    for (const auto& [key, value] : values) {
      // get_if gives null when the variant holds another type, so a value lands in the section of
      // its own type. A float would be skipped, and the stores below hold none.
      if (const int* i = std::get_if<int>(&value)) ints[key] = *i;
      if (const std::string* t = std::get_if<std::string>(&value)) strings[key] = *t;
    }
    nlohmann::json file = {{"format", 1}, {"ints", ints}, {"floats", floats}, {"strings", strings}};
    return file;
  };
  // The last store covers escapes, control characters and bytes that are not valid UTF-8. The
  // library throws on such bytes by default, so the reference dump asks for replacement
  // characters.
  const std::vector<Prefs::Values> stores = {
      {},
      {{"coins", 500}},
      {{"a", -7}, {"b", std::numeric_limits<int>::min()}, {"name", std::string("Ann")}},
      {{"quote\"key", 1},
       {"back\\slash", std::string("tab\there\nnew line")},
       {"ctrl", std::string("\x01\x1f\x7f")},
       {"utf8", std::string("caf\xc3\xa9 \xf0\x9f\x98\x80")},
       {"broken", std::string("a\xff\xc3(b")},
       {"k\xe2\x82\xac", std::string("")}},
  };
  for (const auto& values : stores) {
    EXPECT_EQ(
        Prefs::Encode(values),
        reference(values).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  }
  // Spelled out in full because the reference above has no floats. Keys are in alphabetical order,
  // which puts "floats" before "format", and 1.5f is a quoted text.
  EXPECT_EQ(Prefs::Encode({{"coins", 5}, {"speed", 1.5f}}),
            "{\n  \"floats\": {\n    \"speed\": \"1.5\"\n  },\n  \"format\": 1,\n"
            "  \"ints\": {\n    \"coins\": 5\n  },\n  \"strings\": {}\n}\n");
}

TEST_F(PrefsTest, KeysTypesAndDeletion) {
  Prefs prefs(file);
  EXPECT_EQ(prefs.GetInt("coins", 500), 500);
  prefs.SetInt("coins", 12);
  EXPECT_EQ(prefs.GetFloat("coins", 2.5f), 2.5f) << "an int is not a float";
  EXPECT_EQ(prefs.GetString("coins", "none"), "none");
  // A key has one value of one type, so the int 12 is gone afterwards and GetInt falls back to its
  // default.
  prefs.SetFloat("coins", 3.5f);  // a new type replaces the old
  EXPECT_EQ(prefs.GetInt("coins", -1), -1);
  EXPECT_EQ(prefs.GetFloat("coins"), 3.5f);
  prefs.SetString("name", "p");
  prefs.DeleteKey("coins");
  EXPECT_FALSE(prefs.HasKey("coins"));
  EXPECT_TRUE(prefs.HasKey("name"));
  prefs.DeleteAll();
  EXPECT_FALSE(prefs.HasKey("name"));
  // Saving the emptied store must also succeed, and a fresh load must find no key in it.
  ASSERT_TRUE(prefs.Save());
  EXPECT_TRUE(Prefs(file).All().empty());
}

// Floats are read as plain decimals in the "C" locale, whatever the standard library.
TEST_F(PrefsTest, FloatTextsReadAsPlainDecimals) {
  // An empty value marks a text that must be refused.
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  // Refused are forms that strtof would take, such as a leading space, a plus sign or hexadecimal,
  // and a number followed by anything else. "1e39" is above the largest float, about 3.4e38, while
  // the tiny "1e-45" still reads as a denormal.
  const Case cases[] = {
      {"0.35", 0.35f},  {"-2", -2.f},    {".5", 0.5f},      {"5.", 5.f},
      {"1E3", 1000.f},  {"1e+2", 100.f}, {"1e-45", 1e-45f}, {"3.4028235e38", 3.4028235e38f},
      {"1e39", {}},     {" 1", {}},      {"+1", {}},        {"0x1p3", {}},
      {"1e", {}},       {"-", {}},       {".", {}},         {"1.5x", {}},
      {"infinity", {}}, {"1,5", {}},     {"", {}},
  };
  for (const auto& c : cases) {
    const std::string json = std::string(R"({"format": 1, "floats": {"f": ")") + c.text + R"("}})";
    auto values = Prefs::Decode(json);
    ASSERT_TRUE(values) << c.text << ": a bad value costs its key only";
    EXPECT_EQ(values->count("f") == 1, c.value.has_value()) << c.text;
    if (c.value) {
      EXPECT_EQ(std::get<float>(values->at("f")), *c.value) << c.text;
    }
  }
}

TEST_F(PrefsTest, BrokenFileIsMovedAsideAndTheStoreStartsEmpty) {
  // These spoil the whole file: no JSON at all, a top level that is no object, a missing or
  // different format number, a section that is no object, and a text with invalid UTF-8. A single
  // value of the wrong kind is milder and is tested further down.
  const char* broken[] = {
      "",
      "not json",
      "[1, 2]",
      R"({"ints": {"coins": 5}})",
      R"({"format": 2, "ints": {"coins": 5}})",
      R"({"format": 1, "ints": [1]})",
      "{\"format\": 1, \"strings\": {\"name\": \"\xff\"}}",
  };
  for (const char* content : broken) {
    std::vector<std::string> warnings;
    SetLogSink([&](LogLevel, std::string_view line) { warnings.emplace_back(line); });
    // Without a fresh folder, the second round would find the name "prefs.json.corrupt" taken and
    // its file would get a numbered one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view(content)));

    EXPECT_FALSE(Prefs::ReadFrom(file)) << content;
    EXPECT_TRUE(fs::exists(file)) << "reading alone changes nothing";

    // Opening a store is what moves the file, unlike ReadFrom above.
    Prefs prefs(file);
    EXPECT_TRUE(prefs.All().empty()) << content;
    EXPECT_FALSE(fs::exists(file)) << content;
    EXPECT_EQ(ReadWholeFile(dir / "prefs.json.corrupt"),
              std::vector<std::uint8_t>(content, content + std::strlen(content)));
    // The sink was set before ReadFrom, so the two reads together may log one line only.
    EXPECT_EQ(warnings.size(), 1u) << content;
  }
}

// One value of the wrong kind costs its own key only, with a line in the log.
TEST_F(PrefsTest, ValueOfTheWrongKindReadsAsItsDefaultAndTheRestIsKept) {
  // The value is raw JSON text, so quotes belong to it where a string is meant.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // 4294967296 is 2 to the power of 32, beyond an int, and would turn into 0 if it were cut to 32
  // bits.
  const Case cases[] = {
      {"ints", "coins", R"("lots")"},   {"ints", "coins", "4294967296"},
      {"ints", "coins", "2.5"},         {"ints", "coins", "null"},
      {"floats", "speed", R"("fast")"}, {"floats", "speed", "1e300"},
      {"strings", "name", "7"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> warnings;
    SetLogSink([&](LogLevel, std::string_view line) { warnings.emplace_back(line); });
    // Every section begins with one good entry, which makes the appended comma valid and gives the
    // test something that must survive.
    std::map<std::string, std::string> sections{
        {"ints", R"("level": 7)"}, {"floats", R"("size": "0.5")"}, {"strings", R"("kept": "yes")"}};
    // The first case makes the ints section "level": 7, "coins": "lots".
    sections[c.section] += std::string(", \"") + c.key + "\": " + c.value;
    std::string text = R"({"format": 1)";
    for (const auto& [name, entries] : sections) text += ", \"" + name + "\": {" + entries + "}";
    text += "}";
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view(text)));

    Prefs prefs(file);
    EXPECT_FALSE(prefs.HasKey(c.key)) << text;
    EXPECT_EQ(prefs.GetInt("level"), 7) << text;
    EXPECT_EQ(prefs.GetFloat("size"), 0.5f) << text;
    EXPECT_EQ(prefs.GetString("kept"), "yes") << text;
    EXPECT_TRUE(fs::exists(file)) << "the file is not taken as broken: " << text;
    ASSERT_EQ(warnings.size(), 1u) << text;
    EXPECT_NE(warnings[0].find(c.key), std::string::npos) << warnings[0];
  }
}

TEST_F(PrefsTest, InstanceFollowsTheDataFolder) {
  SetDataFolder(dir / "one");
  // Drops an instance that may have been made for another folder, so the next Instance() call
  // starts from "one".
  Prefs::ResetInstance();
  Prefs::Instance().SetInt("current_level", 4);
  ASSERT_TRUE(Prefs::Instance().Save());
  EXPECT_TRUE(fs::exists(dir / "one" / "prefs.json"));

  SetDataFolder(dir / "two");
  // Here the existing instance is kept, and Reload alone must make it follow the new folder.
  Prefs::Instance().Reload();
  EXPECT_FALSE(Prefs::Instance().HasKey("current_level"));
  Prefs::Instance().SetInt("current_level", 9);  // never saved

  SetDataFolder(dir / "one");
  // Discards the unsaved 9. The last check shows that this did not write it to "two" either.
  Prefs::ResetInstance();
  EXPECT_EQ(Prefs::Instance().GetInt("current_level"), 4);
  EXPECT_FALSE(fs::exists(dir / "two" / "prefs.json"));
}

// A save of a store that holds what its file holds writes nothing (the quit's save costs no
// disk sync then); anything else is written, also after a save that failed.
TEST_F(PrefsTest, SaveWritesOnlyWhatTheFileDoesNotHoldYet) {
  int writes = 0;
  bool failing = false;
  // The callback sees the path of a write and returns an errno value, with 0 letting the write go
  // on. It counts before it fails, so a refused write counts too.
  SetWriteFault([&](const fs::path& p) {
    if (p == file) ++writes;
    return failing && p == file ? ENOSPC : 0;
  });
  {
    // Puts a file with 500 coins on disk, so that the store under test begins from a load.
    Prefs first(file);
    first.SetInt("coins", 500);
    ASSERT_TRUE(first.Save());
  }
  Prefs prefs(file);
  // The steps share one store and one file, so their order matters. After the failed save of 502,
  // going back to 501 matches the file again, yet a write is expected: a failed save leaves the
  // store unsure what the file holds.
  struct Step {
    const char* what;
    std::function<void()> change;
    bool fail;
    bool saved;
    int writes;  // writes of the file the save makes
  } steps[] = {
      {"unchanged since the load", [] {}, false, true, 0},
      {"the same value set again", [&] { prefs.SetInt("coins", 500); }, false, true, 0},
      {"a changed value", [&] { prefs.SetInt("coins", 501); }, false, true, 1},
      {"unchanged since that save", [] {}, false, true, 0},
      {"a change on a full disk", [&] { prefs.SetInt("coins", 502); }, true, false, 1},
      {"back to what the file holds, after the failure", [&] { prefs.SetInt("coins", 501); }, false,
       true, 1},
      {"the file removed behind the store's back", [&] { fs::remove(file); }, false, true, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    failing = s.fail;
    // Reset after the change and just before Save, so only that save is counted.
    writes = 0;
    EXPECT_EQ(prefs.Save(), s.saved);
    EXPECT_EQ(writes, s.writes);
  }
  // The callback refers to locals of this test and TearDown does not remove it, so it has to go
  // here.
  SetWriteFault({});
  EXPECT_EQ(Prefs(file).GetInt("coins"), 501);
}

}  // namespace
}  // namespace kelvo
