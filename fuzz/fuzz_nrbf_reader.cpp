// libFuzzer target for the MS-NRBF reader. Besides not crashing, a stream that reads must write
// and read back to the same graph, writing it again must give the same bytes, and the six records
// must map it without trouble.
#include <cstdio>
#include <cstdlib>
#include <span>

#include "online/user_api_data.h"
#include "platform/nrbf/nrbf.h"
#include "state/save_records.h"

namespace {

using namespace kelvo;

[[noreturn]] void Broken(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "fuzz_nrbf_reader: %s %s\n", what, detail.c_str());
  std::abort();
}

bool HasUnsupported(const NrbfObject& object, int depth = 0) {
  if (depth > 100) return false;
  for (const auto& member : object.members) {
    if (std::holds_alternative<NrbfUnsupported>(member.value)) return true;
    const auto* nested = std::get_if<NrbfNested>(&member.value);
    if (nested && nested->object && HasUnsupported(*nested->object, depth + 1)) return true;
  }
  return false;
}

template <typename T>
void RecordRoundTrip(const NrbfObject& graph) {
  auto record = T::FromNrbf(graph);
  if (!record) return;
  auto again = T::Decode(record.Value().Encode());
  if (!again || !(again.Value() == record.Value())) Broken("record does not round-trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NrbfLimits limits;
  limits.maxBytes = std::size_t{16} << 20;  // keeps the fuzzer's memory low
  auto graph = NrbfRead(std::span(data, size), limits);
  if (!graph) {
    if (graph.Error().empty()) Broken("failure without a message");
    return 0;
  }
  auto written = NrbfWrite(graph.Value());
  auto again = NrbfRead(written, limits);
  if (!again) Broken("what we wrote does not read:", again.Error());
  // Unsupported values write as null, so only then may the graphs differ.
  if (!HasUnsupported(graph.Value()) && !(again.Value() == graph.Value())) {
    Broken("what we wrote reads back different");
  }
  if (NrbfWrite(again.Value()) != written) Broken("writing is not stable");

  RecordRoundTrip<ScoresData>(graph.Value());
  RecordRoundTrip<TileUnlockData>(graph.Value());
  RecordRoundTrip<CloudData2>(graph.Value());
  RecordRoundTrip<UserApiData>(graph.Value());
  (void)Save::FromNrbf(graph.Value());
  (void)CloudData::FromNrbf(graph.Value());
  return 0;
}
