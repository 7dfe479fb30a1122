/*
 * Rebuilds the computation of one record as readable steps. ExplainPoint first looks at the
 * record's status and stops early for a skipped or faulty one; otherwise it takes B and L in
 * arc-seconds through the angles, the interpolation, the frame and the final value, in that order,
 * because each step prints what the next one starts from. The numbers in between come from traces
 * filled by the computing functions, not from formulas repeated here, and the Explain helpers
 * append to one Steps object.
 */
#include "batch/PointExplanation.h"

#include "batch/ExactText.h"
#include "tasks/fields/OutputFields.h"
#include "tasks/fields/ResultLines.h"
#include "tasks/records/PointName.h"
#include "tasks/records/TextEncoding.h"

namespace ortava::batch {
namespace {

// Corners in the order of InterpolationTrace, with the form of their weights.
constexpr struct {
  const char* node;
  int di, dj;
  // Only the printed form; the number beside it comes from the trace. With u = 0.3 and v = 0.4 the
  // four weights are 0.42, 0.18, 0.12 and 0.28, which add up to 1.
  const char* weight;
} kCorners[] = {
    {"N00", 0, 0, "(1 - u)(1 - v)"},
    {"N10", 1, 0, "u(1 - v)"},
    {"N11", 1, 1, "uv"},
    {"N01", 0, 1, "(1 - u)v"},
};

class Steps {
 public:
  void Line(const std::string& text) { text_ += text + "\n"; }
  // Callable on an rvalue only, so a caller has to write std::move(steps).text(); the string is
  // handed over without a copy, and steps must not be read afterwards.
  std::string text() && { return std::move(text_); }

 private:
  std::string text_;
};

std::string Angle(std::int32_t degrees, std::int32_t minutes, long double seconds) {
  return std::to_string(degrees) + "° " + std::to_string(minutes) + "' " + ExactText(seconds) + "\"";
}

// "  X = … m, Y = … m, Z = … m", each name followed by `mark`.
std::string Point(const Cartesian& point, const char* mark) {
  std::string m = mark;
  return "  X" + m + " = " + ExactText(point.X) + " m, Y" + m + " = " + ExactText(point.Y) + " m, Z" + m +
         " = " + ExactText(point.Z) + " m";
}

// B and L as read, and in arc-seconds.
void ExplainAngles(Steps& steps, const TaskComputation& computation, std::string_view line,
                   const CoordinateRecord& record, long double B, long double L) {
  const InputForm& form = computation.form;
  if (form.coordinates != CoordinateForm::Dms) {
    FormScratch scratch;
    const std::span<const std::string_view> written = WrittenFields(computation, line, scratch);
    // Whatever is neither degrees, minutes and seconds nor decimal degrees is taken for plane x
    // and y in metres, so a new form would need its own wording here.
    const bool plane = form.coordinates != CoordinateForm::Degrees;
    steps.Line(std::string(plane ? "x i y w metrach układu " : "B i L w stopniach dziesiętnych, postać ") +
               CoordinateFormName(form) + ": " + std::string(written[0]) + ", " + std::string(written[1]));
    if (plane) steps.Line("  B i L na elipsoidzie GRS80 (ETRS89) z biblioteki PROJ");
    steps.Line("B i L w sekundach łuku (stopnie × 3600):");
    steps.Line("  B = " + ExactText(B) + "\"");
    steps.Line("  L = " + ExactText(L) + "\"");
    return;
  }
  steps.Line("B i L w sekundach łuku (stopnie × 3600 + minuty × 60 + sekundy):");
  steps.Line("  B = " + Angle(record.BDegrees, record.BMinutes, record.BSeconds) + " = " + ExactText(B) +
             "\"");
  steps.Line("  L = " + Angle(record.LDegrees, record.LMinutes, record.LSeconds) + " = " + ExactText(L) +
             "\"");
}

// The grid steps, the cell, its nodes and their weights: N, or nothing for a
// point outside the allowed area.
std::optional<long double> ExplainInterpolation(Steps& steps, const GeoidGrid& model, long double B,
                                                long double L) {
  InterpolationTrace grid;
  // The trace is read even when N is nothing: R and S must be filled in before the area is
  // checked, as the refusal below is explained by them.
  std::optional<long double> N = model.InterpolateN(B, L, grid);
  steps.Line("kroki siatki od 48°N, 13°E: R = (B / 3600 - 48) × 100, S = (L / 3600 - 13) × 100:");
  steps.Line("  R = " + ExactText(grid.R));
  steps.Line("  S = " + ExactText(grid.S));
  if (!N) {
    steps.Line("punkt poza obszarem dopuszczalnym: potrzeba -1 < R < 801 i -1 < S < 1201");
    return std::nullopt;
  }
  // At B = 52.253° and L = 21.004°, R is 425.3 and S is 800.4, so I = 425, J = 800, u = 0.3 and v
  // = 0.4. On the last row R = 800 gives I = 799 and u = 1, which keeps the node in row I + 1
  // inside the grid.
  steps.Line("oczko siatki (części całkowite R i S, wiersz 800 i kolumna 1200 należą do oczka przed nimi):");
  steps.Line("  I = " + std::to_string(grid.I) + ", J = " + std::to_string(grid.J));
  steps.Line("  u = R - I = " + ExactText(grid.u));
  steps.Line("  v = S - J = " + ExactText(grid.v));
  steps.Line("węzły oczka w metrach (wartość z modelu × 0.00001) i ich wagi:");
  for (std::size_t corner = 0; corner < 4; ++corner) {
    // One index serves kCorners, nodes and weights, so the three must keep the same order.
    const auto& c = kCorners[corner];
    steps.Line("  " + std::string(c.node) + " (wiersz " + std::to_string(grid.I + c.di) + ", kolumna " +
               std::to_string(grid.J + c.dj) + ") = " + ExactText(grid.nodes[corner]) + " m, waga " +
               c.weight + " = " + ExactText(grid.weights[corner]));
  }
  steps.Line("N = N00 (1 - u)(1 - v) + N10 u(1 - v) + N11 uv + N01 (1 - u)v:");
  steps.Line("  N = " + ExactText(*N) + " m");
  return N;
}

// N moved into the chosen frame: N'.
void ExplainFrame(Steps& steps, const TaskComputation& computation, long double B, long double L,
                  long double N) {
  FrameAdjustmentTrace frame;
  const long double adjusted = AdjustToFrame(computation.frame, B, L, N, frame);
  if (computation.frame == FrameOption::Etrf2000) {
    steps.Line("układ ETRF-2000 ep.2011 jest układem modelu: N' = N");
  } else {
    steps.Line(
        "punkt quasi-geoidy (B, L, wysokość N) na elipsoidzie GRS80, w układzie modelu ETRF-2000 ep.2011:");
    steps.Line(Point(frame.before, ""));
    // No blank before the label: it is expected to bring its own.
    steps.Line("po transformacji do układu" + std::string(computation.frameLabel) + ":");
    steps.Line(Point(frame.after, "'"));
    steps.Line("wysokość tego punktu nad elipsoidą GRS80:");
    steps.Line("  h' = " + ExactText(frame.height) + " m");
  }
  steps.Line("  N' = " + ExactText(adjusted) + " m");
}

// The value that the task writes, exactly and as its result line prints it.
void ExplainValue(Steps& steps, const TaskDefinition& task, const CoordinateRecord& record,
                  long double value) {
  // The value is the one already computed, not worked out again here. He = 150 m with N' = 30.5 m
  // would show Hn = 119.5 m; the first case shows no height.
  switch (task.value) {
    case TaskValue::HeightAnomaly:
      steps.Line("wynik: N' = " + ExactText(value) + " m");
      break;
    case TaskValue::NormalHeight:
      steps.Line("wysokość elipsoidalna z rekordu: He = " + ExactText(record.Height) + " m");
      steps.Line("wynik: Hn = He - N' = " + ExactText(value) + " m");
      break;
    case TaskValue::EllipsoidalHeight:
      steps.Line("wysokość normalna z rekordu: Hn = " + ExactText(record.Height) + " m");
      steps.Line("wynik: He = Hn + N' = " + ExactText(value) + " m");
      break;
  }
  std::string printed;
  FormatFixed(printed, value, 0, kValueDecimals);
  steps.Line("w wierszu wyników z " + std::to_string(kValueDecimals) + " miejscami po kropce: " + printed);
}

}  // namespace

std::string ExplainPoint(const TaskComputation& computation, std::string_view line,
                         const CoordinateRecord& record, const LineResult& result) {
  const TaskDefinition& task = computation.task;
  Steps steps;
  steps.Line("zadanie " + std::to_string(task.number) + " (" + std::string(task.inputName) + " -> " +
             std::string(task.resultName) + "), układ" + std::string(computation.frameLabel));
  switch (result.status) {
    case RecordStatus::Skipped:
      steps.Line("wiersz pominięty: mniej niż dwa pola albo nazwa 0; brak wiersza wyników");
      return std::move(steps).text();
    case RecordStatus::Faulty:
      steps.Line("rekord błędny: pole liczbowe nie daje się odczytać albo go brak");
      steps.Line("  wiersz: " + ToUtf8(line, LineEncoding(line)));
      return std::move(steps).text();
    case RecordStatus::Outside:
    case RecordStatus::Computed:
      break;
  }

  std::string unquoted;
  steps.Line("punkt " + ToUtf8(WholeName(line, computation.form, unquoted), LineEncoding(line)));
  const long double B = ToArcSeconds(record.BDegrees, record.BMinutes, record.BSeconds);
  const long double L = ToArcSeconds(record.LDegrees, record.LMinutes, record.LSeconds);
  ExplainAngles(steps, computation, line, record, B, L);
  const std::optional<long double> N = ExplainInterpolation(steps, computation.grid, B, L);
  // A point outside has no N, so the steps end with the limits it missed and result.value is not
  // used.
  if (!N) return std::move(steps).text();
  ExplainFrame(steps, computation, B, L, *N);
  ExplainValue(steps, task, record, result.value);
  return std::move(steps).text();
}

}  // namespace ortava::batch
