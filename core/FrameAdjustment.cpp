#include "core/FrameAdjustment.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/FrameTransform.h"
#include "core/Grs80.h"
#include "core/TransformedHeight.h"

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

// The transform of a frame that moves N, as given and split for TransformedHeight.
struct TransformForms {
  const FrameTransformParameters& set;
  const SplitFrameTransform& split;
};

TransformForms TransformOf(FrameOption frame) {
  switch (frame) {
    case FrameOption::Etrf89PL:
      return {kToEtrf89PL, kSplitToEtrf89PL};
    case FrameOption::Etrf2005:
      return {kToEtrf2005, kSplitToEtrf2005};
    default:
      RejectFrameOption(frame);
  }
}

}  // namespace

// The quasi-geoid point itself, at height N in the model's frame, is moved;
// its new ellipsoidal height is N in the chosen frame.
long double AdjustToFrame(FrameOption frame, long double B, long double L, long double N) {
  if (frame == FrameOption::Etrf2000) return N;  // the model's own frame
  return TransformedHeight(TransformOf(frame).split, GeodeticToCartesian(B, L, N));
}

// The same steps one by one, each kept for the trace.
long double AdjustToFrame(FrameOption frame, long double B, long double L, long double N,
                          FrameAdjustmentTrace& trace) {
  if (frame == FrameOption::Etrf2000) return N;
  const Cartesian before = GeodeticToCartesian(B, L, N);
  const Cartesian after = FrameTransform(TransformOf(frame).set, before);
  const long double height = EllipsoidalHeight(after);
  trace = {before, after, height};
  return height;
}

void AdjustToFrame(FrameOption frame, std::span<const long double> B, std::span<const long double> L,
                   std::span<const long double> N, std::span<long double> adjusted) {
  if (frame == FrameOption::Etrf2000) {
    std::copy(N.begin(), N.end(), adjusted.begin());  // the model's own frame
    return;
  }
  const SplitFrameTransform& split = TransformOf(frame).split;
  for (std::size_t i = 0; i < N.size(); ++i)
    adjusted[i] = TransformedHeight(split, GeodeticToCartesian(B[i], L[i], N[i]));
}

}  // namespace ortava
