#include "core/FrameAdjustment.h"

#include <stdexcept>
#include <string>

#include "core/FrameTransform.h"
#include "core/Grs80.h"

namespace ortava {
namespace {

[[noreturn]] void RejectFrameOption(FrameOption frame) {
  throw std::invalid_argument("Nieznany układ odniesienia: " + std::to_string(static_cast<int>(frame)));
}

}  // namespace

std::optional<FrameOption> FrameOptionFromNumber(int number) {
  switch (number) {
    case 1:
      return FrameOption::Etrf89PL;
    case 2:
      return FrameOption::Etrf2005;
    case 3:
      return FrameOption::Etrf2000;
    default:
      return std::nullopt;
  }
}

std::string_view FrameLabel(FrameOption frame) {
  switch (frame) {
    case FrameOption::Etrf89PL:
      return " ETRF-89(PL)";
    case FrameOption::Etrf2005:
      return " ETRF-2005 ep.2008.13";
    case FrameOption::Etrf2000:
      return " ETRF-2000 ep.2011 ";
  }
  RejectFrameOption(frame);
}

namespace {

// One body for both: the plain one is compiled without the trace.
template <bool kTraced>
long double Adjust(FrameOption frame, long double B, long double L, long double N,
                   FrameAdjustmentTrace* trace) {
  const FrameTransformParameters* set = nullptr;
  switch (frame) {
    case FrameOption::Etrf2000:
      return N;  // the model's own frame
    case FrameOption::Etrf89PL:
      set = &kToEtrf89PL;
      break;
    case FrameOption::Etrf2005:
      set = &kToEtrf2005;
      break;
    default:
      RejectFrameOption(frame);
  }
  // The quasi-geoid point itself, at height N in the model's frame, is moved;
  // its new ellipsoidal height is N in the chosen frame.
  const Cartesian before = GeodeticToCartesian(B, L, N);
  const Cartesian after = FrameTransform(*set, before);
  const long double height = EllipsoidalHeight(after);
  if constexpr (kTraced) *trace = {before, after, height};
  return height;
}

}  // namespace

long double AdjustToFrame(FrameOption frame, long double B, long double L, long double N) {
  return Adjust<false>(frame, B, L, N, nullptr);
}

long double AdjustToFrame(FrameOption frame, long double B, long double L, long double N,
                          FrameAdjustmentTrace& trace) {
  return Adjust<true>(frame, B, L, N, &trace);
}

}  // namespace ortava
