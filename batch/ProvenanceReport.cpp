/*
 * Builds the JSON text that records a run, from a RunReport filled in beforehand. ReportJson goes
 * through the tasks first, using FileJson and SlipsJson for the nested parts, and then sets them
 * into the whole. Keys come out in the order written here, because the ordered JSON type is used.
 */
#include "batch/ProvenanceReport.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "batch/outputs/GisRecord.h"
#include "core/FrameAdjustment.h"

namespace ortava::batch {
namespace {

using Json = nlohmann::ordered_json;

Json FileJson(const ReportedFile& file) {
  // Both keys stand from the start, so a file without a digest shows null for size and sha256
  // rather than lacking them.
  Json json = {{"path", file.path}, {"size", nullptr}, {"sha256", nullptr}};
  if (file.digest) {
    json["size"] = file.digest->size;
    json["sha256"] = file.digest->sha256;
  }
  return json;
}

// Each slip's count and first line (null when it was not met).
Json SlipsJson(const SlipCounts& slips) {
  Json json = Json::object();
  // Kinds that were not met are listed too, with count 0. Slip(k) and tallies[k] must mean the
  // same kind.
  for (std::size_t k = 0; k < kSlipKinds; ++k) {
    const SlipTally& tally = slips.tallies[k];
    json[std::string(SlipKey(Slip(k)))] = {
        {"count", tally.count}, {"firstLine", tally.count > 0 ? Json(tally.firstLine) : Json(nullptr)}};
  }
  return json;
}

}  // namespace

std::string IsoUtc(std::chrono::system_clock::time_point time) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm parts{};
  // gmtime_r fills the caller's own parts, where gmtime would share one buffer, and gives UTC, as
  // the Z in the text says.
  gmtime_r(&seconds, &parts);
  char text[32];
  (void)std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);  // 20 characters: they fit
  return text;
}

std::string ReportJson(const RunReport& report) {
  // Made an array at once, so that a run without tasks shows [] and not null.
  Json tasks = Json::array();
  for (const ReportedTask& task : report.tasks) {
    tasks.push_back({
        {"task", task.task},
        {"input", FileJson(task.input)},
        {"result", FileJson(task.result)},
        {"lines", task.counts.lines()},
        {"computed", task.counts.computed},
        {"faulty", task.counts.faulty},
        {"outside", task.counts.outside},
        {"empty", task.counts.skipped},
        {"headers", task.counts.headers},
        {"decimalCommaLines", task.decimalCommaLines},
        {"warnings", SlipsJson(task.slips)},
        {"encoding", EncodingName(task.encoding)},
    });
  }
  Json json = {
      {"program", "tellumap_2008Z-batch"},
      {"version", ORTAVA_VERSION},
      {"model", FileJson(report.model)},
      {"frame",
       {{"number", static_cast<int>(report.frame)}, {"label", TrimmedLabel(FrameLabel(report.frame))}}},
      {"input", {{"coordinates", CoordinateFormName(report.form)}, {"spreadsheet", report.form.spreadsheet}}},
      {"tasks", tasks},
      {"start", IsoUtc(report.start)},
      {"end", IsoUtc(report.end)},
      {"exitStatus", report.exitStatus},
  };
  // Paths are bytes of the file system: any that are not UTF-8 are mended, not refused.
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace ortava::batch
