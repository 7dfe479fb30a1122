#include "batch/gis/MapPoints.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "batch/gis/RasterMarks.h"

namespace ortava::batch::gis {
namespace {

constexpr double kNameSize = 6, kNameOffset = 5;
// The names tried at most: beyond that, no room is left anyway.
constexpr std::size_t kMostNamesTried = 20000;

unsigned StatusColour(RowStatus status) {
  switch (status) {
    case RowStatus::Computed:
      return kComputedColour;
    case RowStatus::Outside:
      return kOutsideColour;
    case RowStatus::Faulty:
      break;
  }
  return kFaultyColour;
}

// Which parts of the frame hold a label already, in cells of a few points:
// two labels that would overlap share a cell.
class LabelSpace {
 public:
  explicit LabelSpace(const Frame& frame)
      : frame_(frame), columns_(int(frame.width / kCell) + 1), rows_(int(frame.height / kCell) + 1) {
    taken_.assign(std::size_t(columns_) * std::size_t(rows_), false);
  }
  bool Free(double x, double y) const {
    const int c = int((x - frame_.left) / kCell), r = int((y - frame_.top) / kCell);
    return c >= 0 && r >= 0 && c < columns_ && r < rows_ && !taken_[Cell(r, c)];
  }
  // Takes the box if it is free and within the frame.
  bool Take(double left, double top, double width, double height) {
    const int c0 = int((left - frame_.left) / kCell), c1 = int((left + width - frame_.left) / kCell);
    const int r0 = int((top - frame_.top) / kCell), r1 = int((top + height - frame_.top) / kCell);
    if (left < frame_.left || top < frame_.top || c1 >= columns_ || r1 >= rows_) return false;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        if (taken_[Cell(r, c)]) return false;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) taken_[Cell(r, c)] = true;
    return true;
  }

 private:
  std::size_t Cell(int r, int c) const { return std::size_t(r) * std::size_t(columns_) + std::size_t(c); }
  static constexpr double kCell = 2;
  Frame frame_;
  int columns_, rows_;
  std::vector<bool> taken_;
};

// Whether the map shows points of each status: a status of none needs no
// pass over a national point set.
using Shown = std::array<bool, 3>;
// What the first pass over the points sees: the statuses shown, and the
// places of the points beyond the map.
struct Seen {
  Shown shown{};
  std::vector<std::pair<double, double>> beyond;
  DrawnPoints drawn;
};

// The order of drawing: computed points first, the flagged ones above them.
constexpr RowStatus kDrawingOrder[] = {RowStatus::Computed, RowStatus::Outside, RowStatus::Faulty};

// A faulty record's point is a ring, wide enough to show around a computed
// point at the same place; the others are discs with a dark edge.
constexpr double kRadius = 2.6, kEdgeWidth = 0.4, kRingRadius = 4.4, kRingWidth = 1.8;

// The widths of names in the names' font: of a name in printable ASCII, the
// sum of its letters' advances, each measured once (the font is not kerned);
// of any other, measured whole.
class NameWidths {
 public:
  explicit NameWidths(cairo_t* cr) : cr_(cr) { advances_.fill(-1); }
  double Of(std::string_view name) {
    double width = 0;
    for (const char c : name) {
      if (c < ' ' || c > '~') return TextWidth(cr_, std::string(name), kNameSize);
      double& advance = advances_[static_cast<unsigned char>(c)];
      if (advance < 0) advance = TextWidth(cr_, std::string(1, c), kNameSize);
      width += advance;
    }
    return width;
  }

 private:
  cairo_t* cr_;
  std::array<double, 128> advances_;
};

// Of the points of one status that fall into one cell of the page, a little
// smaller than a marker, only the first is drawn: the markers would cover
// one another, and a national point set would take minutes. A raster page
// puts down stamps of the markers, a vector page draws each as a path.
void DrawMarkers(cairo_t* cr, const RasterPage* raster, std::span<const MapPoint> points,
                 const Projection& map, Seen& seen) {
  const Frame& frame = map.frame();
  constexpr double kCell = 4;
  const int columns = int(frame.width / kCell) + 1, rows = int(frame.height / kCell) + 1;
  cairo_save(cr);
  map.Clip(cr);
  for (RowStatus status : kDrawingOrder) {
    // The first pass, of the computed points, sees and counts every point.
    const bool first = status == kDrawingOrder[0];
    if (!first && !seen.shown[std::size_t(status)]) continue;
    std::optional<MarkerStamp> stamp;
    if (raster) stamp.emplace(*raster, status);
    std::vector<bool> drawn(std::size_t(columns) * std::size_t(rows), false);
    for (const MapPoint& point : points) {
      const bool inView = map.shown().Holds(point.latitude(), point.longitude());
      if (first) {
        ++seen.drawn.byTask[point.task][std::size_t(point.status)];
        if (inView) {
          seen.shown[std::size_t(point.status)] = true;
        } else {
          seen.beyond.emplace_back(point.latitude(), point.longitude());
        }
      }
      if (point.status != status || !inView) continue;
      const double x = map.X(point.longitude()), y = map.Y(point.latitude());
      const int column = int((x - frame.left) / kCell), row = int((y - frame.top) / kCell);
      if (column < 0 || row < 0 || column >= columns || row >= rows) continue;
      const std::size_t cell = std::size_t(row) * std::size_t(columns) + std::size_t(column);
      if (drawn[cell]) continue;
      drawn[cell] = true;
      if (stamp) {
        stamp->Put(x, y);
      } else {
        DrawMarker(cr, x, y, status);
      }
    }
  }
  cairo_restore(cr);
}

// The names where they fit, the flagged records' first: they are the ones to look at.
void DrawNames(cairo_t* cr, const RasterPage* raster, const MapRequest& request, const Projection& map,
               const Shown& shown) {
  LabelSpace space(map.frame());
  NameWidths widths(cr);
  std::optional<HaloNames> halos;
  if (raster) halos.emplace(*raster);
  std::size_t tried = 0;
  for (auto status = std::rbegin(kDrawingOrder); status != std::rend(kDrawingOrder); ++status) {
    if (!shown[std::size_t(*status)]) continue;
    std::size_t nameAt = 0;
    for (const MapPoint& point : request.points) {
      nameAt += point.nameBytes;
      if (point.status != *status || point.nameBytes == 0 ||
          !map.shown().Holds(point.latitude(), point.longitude()))
        continue;
      const double x = map.X(point.longitude()) + kNameOffset, y = map.Y(point.latitude()) + 2;
      if (!space.Free(x, y - kNameSize)) continue;
      if (++tried > kMostNamesTried) break;
      const std::string_view name = request.names.substr(nameAt - point.nameBytes, point.nameBytes);
      const double width = widths.Of(name);
      if (!space.Take(x, y - kNameSize, width, kNameSize + 1)) continue;
      if (halos) {
        halos->Add(x, y, std::string(name), width, kNameSize);
      } else {
        HaloText(cr, x, y, std::string(name), kNameSize);
      }
    }
    if (tried > kMostNamesTried) break;
  }
  if (halos) halos->Draw();
}

}  // namespace

void DrawMarker(cairo_t* cr, double x, double y, RowStatus status) {
  cairo_new_path(cr);
  if (status == RowStatus::Faulty) {
    cairo_arc(cr, x, y, kRingRadius, 0, 2 * kPi);
    SetColour(cr, FromHex(kFaultyColour));
    cairo_set_line_width(cr, kRingWidth);
    cairo_stroke(cr);
    return;
  }
  cairo_arc(cr, x, y, kRadius, 0, 2 * kPi);
  SetColour(cr, FromHex(StatusColour(status)));
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_set_line_width(cr, kEdgeWidth);
  cairo_stroke(cr);
}

double MarkerReach(RowStatus status) {
  return status == RowStatus::Faulty ? kRingRadius + kRingWidth / 2 : kRadius + kEdgeWidth / 2;
}

DrawnPoints DrawPoints(cairo_t* cr, const MapRequest& request, const Projection& map) {
  std::optional<RasterPage> raster;
  if (RasterPage::IsRaster(cr)) raster.emplace(cr, map.frame());
  Seen seen;
  DrawMarkers(cr, raster ? &*raster : nullptr, request.points, map, seen);
  DrawNames(cr, raster ? &*raster : nullptr, request, map, seen.shown);
  std::sort(seen.beyond.begin(), seen.beyond.end());
  seen.drawn.placesBeyond =
      std::size_t(std::unique(seen.beyond.begin(), seen.beyond.end()) - seen.beyond.begin());
  return seen.drawn;
}

}  // namespace ortava::batch::gis
