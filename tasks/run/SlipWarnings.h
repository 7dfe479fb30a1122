// Lines that look like a slip of the person or the program that wrote them:
// records computed from numbers that were probably not meant so (a decimal
// comma that split a number into two fields, minutes or seconds of 60 or
// more, more numbers than the form reads, a height no point in Poland has),
// names that the result lines cannot hold whole or alike, text in another
// encoding than the rest of the file, and lines that hold a point but gave no
// record. They are counted, with the first line of each, for the summaries
// of every front end; the result files are not touched.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tasks/records/ByteKinds.h"
#include "tasks/records/InputForm.h"
#include "tasks/records/TextEncoding.h"
#include "tasks/run/CutNames.h"
#include "tasks/run/RecordComputation.h"
#include "tasks/run/RecordOutput.h"

namespace ortava {

enum class Slip {
  DecimalComma,       // a computed record whose line a decimal comma split (SplitByDecimalComma)
  SixtyOrMore,        // a computed record with minutes or seconds of 60 or more
  CutNamesCoincide,   // a record whose name, cut to 16 bytes, is an earlier record's other name cut
  NameNotInEncoding,  // a record whose name is not valid in its line's encoding
  OtherEncoding,      // a line in the encoding that fewer lines of the file are in
  Utf8NameCut,        // a record whose UTF-8 name the 16 bytes of its result line cut inside a letter
  ExtraNumbers,       // a computed record followed by a number that its form does not read
  ImplausibleHeight,  // a computed record whose height lies outside kPlausibleHeights
  NamedZero,          // a line skipped only because its name is "0"
  NotARecord,         // a line that holds a digit and was skipped, not read as a record
  UnclosedQuote,      // a faulty spreadsheet line whose quote is not closed
  NoRecord,           // an input with lines beyond blanks, none of them a record: its first such line
};
inline constexpr std::size_t kSlipKinds = 12;

// The heights that a point in or near Poland can have, in metres, for both
// the normal and the ellipsoidal height: the land lies from about -2 m
// (Raczki Elbląskie) to 2499 m (Rysy) above the sea, the quasi-geoid 28 m
// to 45 m above the ellipsoid, and the bounds leave room for masts, flights
// and the sea floor near the coast. A height in millimetres or centimetres
// lies far beyond them.
inline constexpr long double kLowestPlausibleHeight = -50.0L, kHighestPlausibleHeight = 3000.0L;

// How often one slip was met, and on which line (from 1) first; 0 when never.
struct SlipTally {
  std::uint64_t count = 0;
  std::uint64_t firstLine = 0;
  bool operator==(const SlipTally&) const = default;
};

struct SlipCounts {
  std::array<SlipTally, kSlipKinds> tallies{};

  const SlipTally& operator[](Slip slip) const { return tallies[std::size_t(slip)]; }
  void Note(Slip slip, std::uint64_t line);
  bool any() const;
  bool operator==(const SlipCounts&) const = default;
};

// A short English name for tables and reports: "decimalComma", "sixtyOrMore",
// "cutNamesCoincide", "nameNotInEncoding", "otherEncoding", "utf8NameCut",
// "extraNumbers", "implausibleHeight", "namedZero", "notARecord", "unclosedQuote",
// "noRecord".
std::string_view SlipKey(Slip slip);
// How the messages name it, in Polish.
std::string_view SlipDescription(Slip slip);

// "  uwaga: <description>: <count>, pierwszy w wierszu <line>", one line for
// each slip met, each with its line end; empty when none was.
std::string SlipLines(const SlipCounts& counts);
// The notice after a run's end, one line a task that met any: "*** Rekordy do
// sprawdzenia" and "<input>: <description>: <count>, pierwszy w wierszu <line>".
struct TaskSlips {
  std::string input;  // as the notice names the task's input
  SlipCounts counts;
};
std::string SlipNotice(const std::vector<TaskSlips>& tasks);

// Whether a comma stands between two digits, as in "19,85593".
bool HoldsDecimalComma(std::string_view line);

// Whether a decimal comma split one of the first `fieldsRead` fields of a
// line into two: a lone comma between two digits separates two of its first
// fieldsRead + 1 fields, and some other separator separates two of its first
// fieldsRead (in a line whose record fields are all separated by lone commas,
// the commas are meant).
bool SplitByDecimalComma(std::string_view line, std::size_t fieldsRead);

// The warnings of one task's lines, fed in input order by the record loop.
class SlipCounter : public RecordOutput, private RecordListener {
 public:
  // Starts over for the task about to run.
  const RecordListener& ListenerFor(const TaskComputation& computation) override;
  void Write(std::string_view rows) override;

  // The counts of the lines written so far, of which `lines` tell what became.
  SlipCounts counts(const RecordCounts& lines) const;
  // The encoding that most lines beyond ASCII are in (Windows-1250 when none is).
  TextEncoding encoding() const;

 private:
  // Counts the line into the head of `out`'s rows (SlipWarnings.cpp), and
  // adds a row for it when it has something to tell.
  void AppendRecord(std::string& out, std::string_view line, const LineResult& result,
                    const CoordinateRecord& record) const override;
  // AppendRecord for a line that may have something to tell, or the first
  // of `out`; kept apart from the common path, which only counts the line.
  [[gnu::noinline]] void AppendRow(std::string& out, std::string_view line, const LineResult& result,
                                   const CoordinateRecord& record) const;
  // The slips (1 << Slip) of the numbers of a computed record of `line`, whose bytes are of `kinds`.
  unsigned NumberSlips(std::string_view line, const CoordinateRecord& record, ByteKinds kinds) const;
  // Whether no field follows those of the computed record of `line`.
  bool EndsWithRecord(std::string_view line, const CoordinateRecord& record) const;
  bool NeedsExactValues() const override { return false; }  // the statuses and the lines only

  InputForm form_;
  bool readsHeight_ = false;
  std::size_t fieldsRead_ = 7;
  SlipCounts counts_;
  std::uint64_t lines_ = 0;
  // Lines beyond ASCII in each encoding (UTF-8, Windows-1250), and the first of each.
  std::array<SlipTally, 2> encodings_{};
  SlipTally skippedWithText_;  // skipped lines that hold more than separators
  CutNames fullNames_;         // every name that fills 16 bytes
};

}  // namespace ortava
