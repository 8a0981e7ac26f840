// kelvo-save: the developer's tool for the game's save files.
//   kelvo-save dump FILE               prints the record in FILE as JSON
//   kelvo-save write CLASS FILE JSON   writes a record from a JSON object of its members
//                                      (JSON may be @PATH to read it from a file, or - for stdin)
//   kelvo-save prefs DIR               prints the preference store of a data folder
#include <charconv>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/nrbf/nrbf.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"
#include "save_json.h"

namespace {

using kelvo::save_tool::CheckRecord;
using kelvo::save_tool::EncodeRecord;
using kelvo::save_tool::GraphToJson;

int Usage() {
  std::cerr << "usage: kelvo-save dump FILE\n"
               "       kelvo-save write CLASS FILE JSON   (JSON, @PATH or -)\n"
               "       kelvo-save prefs DIR\n";
  return 2;
}

int Fail(const std::string& message) {
  std::cerr << "kelvo-save: " << message << "\n";
  return 1;
}

// An indent of -1 puts the whole document on one line. The replace handler matters because saved
// strings may hold bytes that aren't valid UTF-8: the default handler would throw on them, while
// this one prints a replacement character.
void Print(const nlohmann::ordered_json& json) {
  std::cout << json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

int Dump(const std::string& file) {
  auto bytes = kelvo::ReadWholeFile(file);
  if (!bytes) return Fail(bytes.Error());
  auto graph = kelvo::NrbfRead(*bytes);
  if (!graph) return Fail(file + ": not a readable save record: " + graph.Error());
  bool known = false;
  // CheckRecord returns an empty string for a class it doesn't know as well as for a good record,
  // so `known` is what tells the two apart. An unknown class is still dumped, and its note goes to
  // stderr to keep stdout pure JSON.
  const std::string error = CheckRecord(graph.Value(), known);
  if (!error.empty()) return Fail(file + ": " + error);
  if (!known)
    std::cerr << "kelvo-save: note: " << graph.Value().className << " is not a game record\n";
  Print(GraphToJson(graph.Value()));
  return 0;
}

int Write(const std::string& className, const std::string& file, const std::string& text) {
  std::string json = text;
  if (text == "-") {
    // Stream buffer iterators take stdin byte for byte up to its end, without skipping whitespace
    // as formatted reads would; the empty braces are the end iterator.
    json.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else if (text.starts_with("@")) {
    auto bytes = kelvo::ReadWholeFile(text.substr(1));
    if (!bytes) return Fail(bytes.Error());
    json.assign(bytes->begin(), bytes->end());
  }
  // With exceptions turned off, bad input comes back as a discarded value, which the next line
  // tests.
  auto members = nlohmann::json::parse(json, nullptr, false);
  if (members.is_discarded()) return Fail("the members are not valid JSON");
  // Encoding is finished before the target is touched, so a wrong class or member leaves an
  // existing file as it was.
  auto bytes = EncodeRecord(className, members);
  if (!bytes) return Fail(bytes.Error());
  if (auto written = kelvo::WriteFileAtomic(file, bytes.Value()); !written)
    return Fail(written.Error());
  return 0;
}

int PrintPrefs(const std::string& folder) {
  if (!std::filesystem::is_directory(folder)) return Fail(folder + " is not a folder");
  auto prefs = kelvo::Prefs::ReadFrom(std::filesystem::path(folder) / kelvo::Prefs::kFileName);
  if (!prefs) return Fail(prefs.Error());
  nlohmann::ordered_json ints = nlohmann::ordered_json::object();
  nlohmann::ordered_json floats = nlohmann::ordered_json::object();
  nlohmann::ordered_json strings = nlohmann::ordered_json::object();
  for (const auto& [key, value] : prefs->All()) {
    if (const int* i = std::get_if<int>(&value)) ints[key] = *i;
    if (const std::string* s = std::get_if<std::string>(&value)) strings[key] = *s;
    if (const float* f = std::get_if<float>(&value)) {
      // Shown as the shortest decimal that gives the float back: 0.35, not 0.3499999940395355.
      char buffer[32];
      auto result = std::to_chars(buffer, buffer + sizeof buffer, *f);
      // Parsing the short text yields a double that prints the same way. to_chars adds no
      // terminator, so the string is built from the range up to result.ptr. Infinity and NaN come
      // out as "inf" or "nan", which JSON has no numbers for; those are stored as strings.
      auto number = nlohmann::ordered_json::parse(std::string(buffer, result.ptr), nullptr, false);
      floats[key] =
          number.is_number() ? number : nlohmann::ordered_json(std::string(buffer, result.ptr));
    }
  }
  Print({{"ints", ints}, {"floats", floats}, {"strings", strings}});
  return 0;
}

}  // namespace

// Argument counts must match exactly, so a missing or extra argument ends in the usage text and
// exit code 2, while a command that ran and failed gives 1.
int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "dump" && argc == 3) return Dump(argv[2]);
  if (command == "write" && argc == 5) return Write(argv[2], argv[3], argv[4]);
  if (command == "prefs" && argc == 3) return PrintPrefs(argv[2]);
  return Usage();
}
