// The API's values against the batch program's result lines: random records
// of every task and frame, and the points at the edges of the allowed area.
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ortava/Ortava.h"
#include "tasks/fields/OutputFields.h"
#include "tasks/records/CoordinateRecord.h"
#include "testsupport/ModelFiles.h"
#include "testsupport/TemporaryFolder.h"

namespace ortava {
namespace {

using test_support::TemporaryFolder;

// The floor of 1000 outside points in the test rests on this count: about 1.6 % of the random
// points fall outside, so 50000 records would give only some 820.
constexpr int kRecords = 100000;

// Records at the edges of the area the model allows, then random ones over it
// and a little beyond, seconds with five decimals.
std::string RecordsFile(bool withHeight, unsigned seed) {
  // E1 to E4 lie exactly on a limit of the area, E5 and E6 a tenth of a second beyond one, E11 and
  // E12 a tenth within. E10 checks that the sign of the degrees is kept.
  std::vector<std::string> lines = {
      "E1 47 59 24 19 0 0",   "E2 56 0 36 19 0 0",   "E3 52 0 0 12 59 24",    "E4 52 0 0 25 0 36",
      "E5 47 59 23.9 19 0 0", "E6 56 0 36.1 19 0 0", "E7 48 0 0 13 0 0",      "E8 56 0 0 25 0 0",
      "E9 52 0 36 19 0 0",    "E10 -52 0 0 19 0 0",  "E11 52 0 0 12 59 24.1", "E12 52 0 0 25 0 35.9",
  };
  std::mt19937_64 random(seed);
  // Angles are whole hundred-thousandths of an arc-second, 360000000 to a degree. The latitudes
  // run from 47°57′ to 56°03′, as 342000000 is 57 minutes and 18000000 is 3.
  std::uniform_int_distribution<long long> latitude(47LL * 360000000 + 342000000,
                                                    56LL * 360000000 + 18000000);
  std::uniform_int_distribution<long long> longitude(12LL * 360000000 + 342000000,
                                                     25LL * 360000000 + 18000000);
  std::uniform_real_distribution<double> height(-50, 2500);
  // Splitting the angle in integers keeps the seconds below 60: 17999999 gives 2 minutes and
  // 59.99999 seconds, where formatting a floating-point remainder could round up to 60.00000.
  auto angle = [](long long hundredThousandths, std::ostringstream& out) {
    const long long degrees = hundredThousandths / 360000000, rest = hundredThousandths % 360000000;
    char seconds[32];
    (void)std::snprintf(seconds, sizeof seconds, "%lld.%05lld", rest % 6000000 / 100000, rest % 100000);
    out << ' ' << degrees << ' ' << rest / 6000000 << ' ' << seconds;
  };
  for (int i = 0; i < kRecords; ++i) {
    std::ostringstream line;
    line << 'P' << i;
    angle(latitude(random), line);
    angle(longitude(random), line);
    lines.push_back(line.str());
  }
  std::string text;
  for (std::string& line : lines) {
    // Heights are drawn only after the last point, so for a given seed the points are the same
    // with or without heights.
    if (withHeight) {
      char h[32];
      (void)std::snprintf(h, sizeof h, " %.3f", height(random));
      line += h;
    }
    text += line + "\r\n";
  }
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The records are written with CRLF ends and getline removes only the line feed; a carriage
    // return left here would stay in the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The value field of a result line (the eighth), or "outside".
std::string PrintedValue(const std::string& line) {
  if (line.find("*** punkt poza obszarem") != std::string::npos) return "outside";
  std::istringstream fields(line);
  std::string field;
  // On a line with fewer than eight fields the later reads fail and leave the last field read in
  // place.
  for (int i = 0; i < 8; ++i) fields >> field;
  return field;
}

// The padding to the field width is cut off because PrintedValue reads its field with >>, which
// skips leading spaces.
std::string Printed(long double value, int width) {
  std::string out;
  FormatFixed(out, value, width, 3);
  return out.substr(out.find_first_not_of(' '));
}

struct Case {
  int task;
  Frame frame;
};

class LibraryValuesTest : public testing::TestWithParam<Case> {};

// Both sides start from the same text: the batch program reads the written file, while the test
// parses those lines itself and calls the model. The values are compared as printed text, so they
// must agree after rounding to a millimetre.
TEST_P(LibraryValuesTest, EqualTheBatchProgramsFieldsOnceRounded) {
  const auto [task, frame] = GetParam();
  TemporaryFolder folder;
  // A node unit is 0.01 mm, so the surface starts at 28 m, climbs 9 mm a row and 1.5 mm a column,
  // and carries a scatter below 50 mm. Neighbouring nodes therefore differ, and a value taken from
  // the wrong ones would show.
  test_support::WriteModelFile(folder / "model.bin", [](int r, int k) {
    return 2800000 + 900 * r + 150 * k + (r * 7919 + k * 104729) % 5000;
  });
  const bool withHeight = task != 1;
  const std::string input = RecordsFile(withHeight, unsigned(10 * task + int(frame)));
  test_support::WriteFile(folder / "input", input);
  const std::string command = std::string(BATCH_PROGRAM) + " --frame " + std::to_string(int(frame)) +
                              " --task " + std::to_string(task) + " --model " +
                              (folder / "model.bin").string() + " --input " + (folder / "input").string() +
                              " --output " + (folder / "output").string() + " 2>/dev/null";
  ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 5);  // some points lie outside
  const std::vector<std::string> inputs = Lines(input),
                                 outputs = Lines(test_support::ReadFile(folder / "output"));
  // Results are paired with records by position alone, so equal counts are needed before
  // outputs[i] is read.
  ASSERT_EQ(inputs.size(), outputs.size());

  const Model model(folder / "model.bin");
  const auto quantity = static_cast<Quantity>(task);
  const int width = task == 1 ? 7 : 8;
  std::size_t outside = 0, movedByTheDouble = 0, differentBits = 0;
  CoordinateRecord record;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(inputs[i]);
    ASSERT_EQ(ParseCoordinateLine(inputs[i], withHeight, record), LineOutcome::Record);
    const ArcSeconds arcSeconds{ToArcSeconds(record.BDegrees, record.BMinutes, record.BSeconds),
                                ToArcSeconds(record.LDegrees, record.LMinutes, record.LSeconds)};
    const PointResult exact = model.Compute(quantity, frame, arcSeconds, record.Height);
    const std::string expected = PrintedValue(outputs[i]);
    if (expected == "outside") {
      ++outside;
      EXPECT_EQ(exact.status, PointStatus::Outside);
      EXPECT_TRUE(std::isnan(exact.value));
      continue;
    }
    ASSERT_EQ(exact.status, PointStatus::Computed);
    EXPECT_EQ(Printed(exact.value, width), expected);

    // The nearest doubles to the point in decimal degrees: the point moves
    // by up to half a unit in their last place (about 0.4 nm), and so may the
    // value, which then prints otherwise only when it lies that close to a
    // half millimetre. Each such point is counted and must be one of those.
    const Degrees degrees{double(arcSeconds.B / 3600.0L), double(arcSeconds.L / 3600.0L)};
    const PointResult moved = model.Compute(quantity, frame, degrees, record.Height);
    // A record that the batch program computes must stay inside after this rounding too, even on a
    // limit: E1's 47°59′24″ is 47.99 degrees, which no double holds exactly.
    ASSERT_EQ(moved.status, PointStatus::Computed);
    const long double shift = std::fabs(moved.value - exact.value);
    differentBits += moved.value != exact.value;
    EXPECT_LT(shift, 1e-9L);
    if (Printed(moved.value, width) != expected) {
      ++movedByTheDouble;
      // If a rounding boundary lies within the shift, the two ends print differently. With
      // 30.0004999999 and a shift of 2e-10, the ends 30.0004999997 and 30.0005000001 print as
      // 30.000 and 30.001.
      EXPECT_NE(Printed(exact.value - shift, width), Printed(exact.value + shift, width));
    }
  }
  // The random ranges reach 0.04 degrees past the limits on each side, so about 1 - (8.02 / 8.1) *
  // (12.02 / 12.1), or 1640 of 100000 points, should lie outside.
  EXPECT_GT(outside, 1000u);
  // Shifts below 1e-9 m cross one of the boundaries, 1e-3 m apart, with a chance under one in a
  // million, so even a single such point is rare.
  EXPECT_LE(movedByTheDouble, 5u);
  std::printf(
      "task %d, frame %d: %zu outside; decimal degrees: %zu values differ in their last bits, "
      "%zu print otherwise\n",
      task, int(frame), outside, differentBits, movedByTheDouble);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTaskAndFrame, LibraryValuesTest,
    testing::Values(Case{1, Frame::Etrf89PL}, Case{1, Frame::Etrf2005}, Case{1, Frame::Etrf2000},
                    Case{2, Frame::Etrf89PL}, Case{2, Frame::Etrf2005}, Case{2, Frame::Etrf2000},
                    Case{3, Frame::Etrf89PL}, Case{3, Frame::Etrf2005}, Case{3, Frame::Etrf2000}),
    [](const testing::TestParamInfo<Case>& param) {
      // GoogleTest needs unique names made of letters, digits and underscores, hence the plain
      // numbers.
      return "Task" + std::to_string(param.param.task) + "Frame" + std::to_string(int(param.param.frame));
    });

// The edges as the rounded arithmetic decides them, in arc-seconds.
TEST(LibraryEdgesTest, OutsideStatusAtTheAreasEdges) {
  TemporaryFolder folder;
  // With 3000000 at all nodes the surface is flat at 30 m, so the expected value does not depend
  // on where a point falls between nodes.
  test_support::WriteConstantModel(folder / "model.bin", 3000000);
  const Model model(folder / "model.bin");
  struct Edge {
    long double B, L;
    PointStatus status;
  };
  const long double minute = 60, degree = 3600;
  // Both latitude limits count as inside and both longitude limits as outside. A change to the
  // order or precision of the model's arithmetic can flip these four rows. A huge finite angle is
  // Outside, while NaN in either coordinate has its own status.
  const Edge edges[] = {
      {47 * degree + 59 * minute + 24, 19 * degree, PointStatus::Computed},
      {56 * degree + 36, 19 * degree, PointStatus::Computed},
      {52 * degree, 12 * degree + 59 * minute + 24, PointStatus::Outside},
      {52 * degree, 25 * degree + 36, PointStatus::Outside},
      {47 * degree + 59 * minute + 23.9L, 19 * degree, PointStatus::Outside},
      {-52 * degree, 19 * degree, PointStatus::Outside},
      {1e30L, 19 * degree, PointStatus::Outside},
      {std::nanl(""), 19 * degree, PointStatus::NotANumber},
      {52 * degree, std::nanl(""), PointStatus::NotANumber},
  };
  for (const Edge& edge : edges) {
    SCOPED_TRACE(testing::Message() << double(edge.B) << " " << double(edge.L));
    const PointResult result = model.HeightAnomaly(ArcSeconds{edge.B, edge.L}, Frame::Etrf2000);
    EXPECT_EQ(result.status, edge.status);
    if (edge.status == PointStatus::Computed) {
      EXPECT_NEAR(double(result.value), 30.0, 1e-12);
    } else {
      EXPECT_TRUE(std::isnan(result.value));
    }
  }
  // HeightAnomaly takes no height, so a NaN height is tried here, at a point well inside the area
  // where only the height can cause the status.
  EXPECT_EQ(model.NormalHeight(ArcSeconds{52 * degree, 19 * degree}, std::nanl(""), Frame::Etrf89PL).status,
            PointStatus::NotANumber);
}

}  // namespace
}  // namespace ortava
