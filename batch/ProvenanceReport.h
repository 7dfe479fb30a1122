// The provenance report of --report: which program, model, frame and inputs
// produced which result files, when, and how the run ended. JSON.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/FrameAdjustment.h"
#include "tasks/records/InputForm.h"
#include "tasks/records/TextEncoding.h"
#include "tasks/run/ByteDigest.h"
#include "tasks/run/RecordComputation.h"
#include "tasks/run/SlipWarnings.h"

namespace ortava::batch {

struct ReportedFile {
  std::string path;                                 // "-" for standard input or output
  std::optional<FileDigest> digest = std::nullopt;  // nothing where the run did not see every byte
};

struct ReportedTask {
  int task = 0;
  ReportedFile input, result;
  RecordCounts counts;
  std::uint64_t decimalCommaLines = 0;
  SlipCounts slips = {};
  TextEncoding encoding = TextEncoding::Windows1250;  // of the input's text
};

struct RunReport {
  ReportedFile model;
  FrameOption frame = FrameOption::Etrf89PL;
  InputForm form;  // of the input records
  std::vector<ReportedTask> tasks;
  std::chrono::system_clock::time_point start, end;
  int exitStatus = 0;
};

// "2026-05-04T07:08:09Z"
std::string IsoUtc(std::chrono::system_clock::time_point time);

std::string ReportJson(const RunReport& report);

}  // namespace ortava::batch
