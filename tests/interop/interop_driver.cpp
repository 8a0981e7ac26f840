// Checks our save records against the files Mono's BinaryFormatter writes, and Mono against ours.
//   read MONO_DIR KELVO_SAVE
//       every case Mono wrote: `kelvo-save dump` gives the case's values, and the record's own
//       Decode gives them too (null strings and lists read as empty there)
//   write MONO_DIR OUT_DIR KELVO_SAVE MONO INTEROP_EXE
//       every writable case: `kelvo-save write` writes it, byte for byte what Mono wrote where the
//       case is exact, and Mono reads back the case's values
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "online/user_api_data.h"
#include "platform/services/file_seal.h"
#include "platform/services/files.h"
#include "state/save_records.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// One case on disk: the Mono-written bytes in bin, and the JSON of the same stem, kept whole
// because the two modes read different parts of it.
struct Case {
  std::string name;
  fs::path bin;
  Json expected;  // {"class", "members", "exact", "writable"}
};

// Counted by Report alone. Read and Write run on after a failed case and turn the total into exit
// status 1 at the end.
int failures = 0;

// An empty problem means the check passed, which is why Diff returns an empty string for equal
// values and its result can be passed straight in.
void Report(const std::string& name, const std::string& problem) {
  if (problem.empty()) {
    std::cout << "ok    " << name << "\n";
  } else {
    std::cout << "FAIL  " << name << ": " << problem << "\n";
    ++failures;
  }
}

// The status stays -1 when no pipe could be made and becomes -1 when the child did not exit by
// itself, such as on a signal. A test for nonzero therefore catches these as well as a failing
// exit code.
struct Output {
  int status = -1;
  std::string out;
};

// Runs a program with its stdout captured; stderr goes to ours.
Output Run(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    // The pointers borrow the strings in args, which outlive the exec. execv does not search PATH,
    // so the first argument must be a path to the program, and the list must end in a null
    // pointer.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit skips the flushing of stdio buffers copied from the
    // parent, which could otherwise print earlier output twice.
    _exit(127);
  }
  // The parent must drop its own write end before it reads: while a write end is open, read()
  // never reports the end of the output and the loop would hang.
  close(pipeFds[1]);
  Output result;
  char buffer[65536];
  // The pipe is drained before waitpid. A child that prints more than the pipe holds would block
  // on its write, and waiting for it first would leave both stuck.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, n);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::vector<Case> LoadCases(const fs::path& folder) {
  std::vector<Case> cases;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // The .json files name the cases; each .bin is found through its stem, so a .bin without a
    // .json is not a case.
    if (entry.path().extension() != ".json") continue;
    auto text = kelvo::ReadWholeFile(entry.path());
    Case c{entry.path().stem().string(), fs::path(entry.path()).replace_extension(".bin"),
           Json::parse(text->begin(), text->end())};
    cases.push_back(std::move(c));
  }
  // A directory is listed in no set order; sorting keeps the report in the same order from run to
  // run.
  std::sort(cases.begin(), cases.end(), [](auto& a, auto& b) { return a.name < b.name; });
  return cases;
}

// Compares as JSON values first, so the order of an object's keys makes no difference. The texts
// serve only to show the place: a first difference at character 50 prints up to 100 characters of
// each from character 10, and one at character 12 prints from the start.
std::string Diff(const Json& expected, const Json& actual) {
  if (expected == actual) return {};
  std::string e = expected.dump(), a = actual.dump();
  std::size_t at = 0;
  while (at < e.size() && at < a.size() && e[at] == a[at]) ++at;
  std::size_t from = at > 40 ? at - 40 : 0;
  return "differs at character " + std::to_string(at) + ": expected ..." + e.substr(from, 100) +
         " but got ..." + a.substr(from, 100);
}

// The members as the record code sees them: a null string or list is empty.
Json AsRecordSees(Json members, const Json& record) {
  for (auto& [name, value] : members.items()) {
    // The record's own value decides what null turns into: [] if the record holds a list there,
    // otherwise "". A null member the record lacks stays null, so Diff still shows it.
    if (value.is_null() && record.contains(name)) {
      value = record[name].is_array() ? Json::array() : Json("");
    } else if (value.is_array()) {
      // Null entries inside a list are replaced too: ["x", null] becomes ["x", ""].
      for (auto& entry : value) {
        if (entry.is_null()) entry = "";
      }
    }
  }
  return members;
}

// Fills record on success. On failure it sets error and leaves record as it was, so the caller
// must use the result to decide whether to read it.
template <typename T>
bool Decoded(const std::vector<std::uint8_t>& bytes, T& record, std::string& error) {
  auto result = T::Decode(bytes);
  if (!result) error = result.Error();
  if (result) record = std::move(result).Value();
  return result.IsOk();
}

// The record's own Decode of the bytes, as JSON members.
Json RecordMembers(const std::string& className, const std::vector<std::uint8_t>& bytes,
                   std::string& error) {
  // Stays null if the class is unknown or Decode fails; error is then set, and Read reports that
  // instead of a difference.
  Json m;
  if (className == "ScoresData") {
    kelvo::ScoresData r;
    // The JSON library turns a list of pairs that each start with a string into an object, so this
    // gives {"data": ...} and not an array.
    if (Decoded(bytes, r, error)) m = {{"data", r.data}};
  } else if (className == "TileUnlockData") {
    kelvo::TileUnlockData r;
    if (Decoded(bytes, r, error)) m = {{"data", r.data}};
  } else if (className == "Save") {
    kelvo::Save r;
    if (Decoded(bytes, r, error)) {
      // The keys must be spelled as in the case's JSON and none left out: Diff compares whole
      // objects, so a member present on one side only counts as a difference.
      m = {{"stars", r.stars},
           {"time", r.time},
           {"undo", r.undo},
           {"hint", r.hint},
           {"shuffle", r.shuffle}};
    }
  } else if (className == "CloudData2") {
    kelvo::CloudData2 r;
    if (Decoded(bytes, r, error)) {
      m = {{"levelCompleted", r.levelCompleted},
           {"coins", r.coins},
           {"unlockedIcons", r.unlockedIcons},
           {"scores", r.scores}};
    }
  } else if (className == "CloudData") {
    kelvo::CloudData r;
    if (Decoded(bytes, r, error)) {
      m = {{"levelCompleted", r.levelCompleted},
           {"iconsUnlocked", r.iconsUnlocked},
           {"totalScore", r.totalScore},
           {"unlockedIcons", r.unlockedIcons},
           {"scores", r.scores}};
    }
  } else if (className == "UserApiData") {
    kelvo::UserApiData r;
    if (Decoded(bytes, r, error)) {
      m = {{"id", r.id},
           {"referred", r.referred},
           {"referredTo", r.referredTo},
           {"referredBy", r.referredBy},
           {"password", r.password},
           {"token", r.token},
           {"refreshToken", r.refreshToken},
           {"analyticsData", r.analyticsData},
           {"savinAnalyticsData", r.savinAnalyticsData}};
    }
  } else {
    // A class added to the Mono cases fails here until it has a branch above.
    error = "no record " + className;
  }
  return m;
}

int Read(const fs::path& monoDir, const std::string& kelvoSave) {
  for (const Case& c : LoadCases(monoDir)) {
    // Only these two keys are compared; "exact" and "writable" steer Write and are no part of a
    // dump.
    Json want = {{"class", c.expected["class"]}, {"members", c.expected["members"]}};
    Output dump = Run({kelvoSave, "dump", c.bin.string()});
    // With exceptions off, text that is not JSON gives a discarded value instead of a throw. It
    // equals no object, so the case is reported and the run goes on.
    Json got = Json::parse(dump.out, nullptr, false);
    Report(c.name + " (kelvo-save dump)", dump.status != 0 ? "kelvo-save failed" : Diff(want, got));

    auto bytes = kelvo::ReadWholeFile(c.bin);
    std::string error;
    Json members = RecordMembers(c.expected["class"], *bytes, error);
    Json expected = AsRecordSees(c.expected["members"], members);
    Report(c.name + " (record Decode)", !error.empty() ? error : Diff(expected, members));
  }
  return failures ? 1 : 0;
}

int Write(const fs::path& monoDir, const fs::path& outDir, const std::string& kelvoSave,
          const std::string& mono, const std::string& interopExe) {
  // Empties the whole output folder so that no file of an earlier run can pass for a new one.
  // OUT_DIR must not hold anything worth keeping.
  fs::remove_all(outDir);
  fs::create_directories(outDir);
  // Mono is started once for all files. Each path added here needs its entry in written at the
  // same moment, since the answers are matched by position alone.
  std::vector<std::string> readBack = {mono, interopExe, "dump"};
  std::vector<std::pair<const Case*, std::string>> written;  // the case, what was read
  // written keeps pointers into this vector, so it must not grow or be reordered after this.
  auto cases = LoadCases(monoDir);
  for (const Case& c : cases) {
    if (!c.expected["writable"].get<bool>()) continue;
    fs::path ours = outDir / (c.name + ".bin");
    Output write =
        Run({kelvoSave, "write", c.expected["class"], ours.string(), c.expected["members"].dump()});
    // Nothing has been queued for Mono yet, so leaving the case here keeps the two lists in step.
    if (write.status != 0) {
      Report(c.name + " (kelvo-save write)", "kelvo-save failed");
      continue;
    }
    if (c.expected["exact"].get<bool>()) {
      auto mine = kelvo::ReadWholeFile(ours);
      auto theirs = kelvo::ReadWholeFile(c.bin);
      std::string problem;
      if (*mine != *theirs) {
        // If one file is the start of the other, the scan stops at the shorter length: 100 bytes
        // against 104 with the same beginning gives offset 0x64.
        std::size_t at = 0;
        while (at < mine->size() && at < theirs->size() && (*mine)[at] == (*theirs)[at]) ++at;
        std::ostringstream s;
        s << "bytes differ from Mono's at offset 0x" << std::hex << at << std::dec << " (ours "
          << mine->size() << " bytes, Mono's " << theirs->size() << ")";
        problem = s.str();
      }
      Report(c.name + " (same bytes as Mono)", problem);
    }
    readBack.push_back(ours.string());
    written.emplace_back(&c, "Mono reads ours");
    // The game writes its files with a checksum after the end record: .NET reads them alike.
    const fs::path sealed = outDir / (c.name + ".sealed.bin");
    if (!kelvo::WriteFileAtomic(sealed, kelvo::Seal(kelvo::ReadWholeFile(ours).Value()))) {
      Report(c.name + " (sealed)", "cannot write " + sealed.string());
      // The unsealed file is already in both lists and is still read back; the sealed one is in
      // neither.
      continue;
    }
    readBack.push_back(sealed.string());
    written.emplace_back(&c, "Mono reads ours with its checksum");
  }
  // A failed run is reported once and ends the mode, because its lines could no longer be matched
  // to files.
  Output dump = Run(readBack);
  if (dump.status != 0) {
    Report("mono dump", "mono failed with status " + std::to_string(dump.status));
    return 1;
  }
  std::istringstream lines(dump.out);
  std::string line;
  // The nth line of output answers the nth path, in the order queued above.
  for (const auto& [c, what] : written) {
    std::getline(lines, line);
    Json got = Json::parse(line, nullptr, false);
    if (got.contains("error")) {
      Report(c->name + " (" + what + ")", got["error"].get<std::string>());
      continue;
    }
    Json want = {{"class", c->expected["class"]}, {"members", c->expected["members"]}};
    // The dump names the file it read, which the case does not, so the key goes before the
    // comparison.
    got.erase("file");
    Report(c->name + " (" + what + ")", Diff(want, got));
  }
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "read") return Read(args[1], args[2]);
  if (args.size() == 6 && args[0] == "write")
    return Write(args[1], args[2], args[3], args[4], args[5]);
  std::cerr << "usage: kelvo_interop_driver read MONO_DIR KELVO_SAVE\n"
               "       kelvo_interop_driver write MONO_DIR OUT_DIR KELVO_SAVE MONO INTEROP_EXE\n";
  // Status 2 tells a wrong call from 1, a failed check.
  return 2;
}
