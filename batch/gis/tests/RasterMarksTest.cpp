/*
 * Holds the markers and names that are put down as pixels against the same ones drawn through
 * Cairo's paths. Each test fills two equal Pages, one by DrawMarker or HaloText, the other through
 * a RasterPage by MarkerStamp or HaloNames, and compares their pixels. Stamps have to agree almost
 * exactly, names only in the extent of their halo and in most of their ink. The RasterPage lives
 * in a block of its own, so it is gone before the pixels are read.
 */
#include "batch/gis/RasterMarks.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

#include "batch/gis/MapPage.h"
#include "batch/gis/MapPoints.h"

namespace ortava::batch::gis {
namespace {

constexpr double kScale = 150.0 / 72;  // the PNG's pixels in a page point
// The colour that Page paints, in the form At returns; the two must agree, since a stamped pixel
// unlike this one counts as changed.
constexpr std::uint32_t kGround = 0x41B6C4;
// On whole pixels, so that Cairo's clip to it has no soft edge: pixels 30 to
// 180 across, 20 to 100 down.
constexpr Frame kFrame{14.4, 9.6, 72, 38.4};

// A page of the map's PNG, of one colour, whose user space is in page points.
class Page {
 public:
  // The image reaches beyond the frame on all sides, by 20 to 40 pixels, so that a mark straying
  // out of it is seen. The ground is whole 255ths and comes back exactly as kGround.
  Page() : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 220, 130)), cr_(cairo_create(surface_)) {
    cairo_set_source_rgb(cr_, 0x41 / 255.0, 0xB6 / 255.0, 0xC4 / 255.0);
    cairo_paint(cr_);
    cairo_scale(cr_, kScale, kScale);
  }
  ~Page() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
  cairo_t* cr() const { return cr_; }
  // The top byte of an RGB24 pixel is unused and may hold anything, so it is masked off. The
  // stride counts bytes, hence the cast after the row is found.
  std::uint32_t At(int x, int y) const {
    cairo_surface_flush(surface_);
    const unsigned char* row = cairo_image_surface_get_data(surface_) +
                               std::size_t(y) * std::size_t(cairo_image_surface_get_stride(surface_));
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  }
  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// The widest gap in one channel: between kGround and white the gaps are 190, 73 and 59, which
// gives 190.
int Difference(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most = std::max(most, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
  return most;
}

bool InFrame(int x, int y) { return x >= 30 && x < 180 && y >= 20 && y < 100; }

TEST(RasterMarks, AStampIsTheMarkerThatCairoDrawsAndStaysInTheFrame) {
  struct Case {
    RowStatus status;
    double pixelX, pixelY;  // of the marker's centre, on a quarter pixel
  };
  for (const Case& c : {Case{RowStatus::Computed, 80, 50}, Case{RowStatus::Computed, 100.25, 60.75},
                        Case{RowStatus::Outside, 120.5, 40.25}, Case{RowStatus::Faulty, 70.75, 70.5},
                        Case{RowStatus::Faulty, 31.25, 22.5},  // half beyond the frame's corner
                        Case{RowStatus::Computed, 179.5, 99.75}}) {
    // Centres on quarter pixels fall on the stamp's own steps, so no shift of the centre adds to
    // the difference and a tolerance of 2 in 255 is enough.
    const double x = c.pixelX / kScale, y = c.pixelY / kScale;
    Page cairo, stamped;
    cairo_save(cairo.cr());
    // DrawMarker knows nothing of the frame here, so the clip cuts its marker where the stamp has
    // to end.
    cairo_rectangle(cairo.cr(), kFrame.left, kFrame.top, kFrame.width, kFrame.height);
    cairo_clip(cairo.cr());
    DrawMarker(cairo.cr(), x, y, c.status);
    cairo_restore(cairo.cr());
    {
      const RasterPage page(stamped.cr(), kFrame);
      MarkerStamp(page, c.status).Put(x, y);
    }
    int worst = 0, changed = 0;
    for (int py = 0; py < cairo.height(); ++py) {
      for (int px = 0; px < cairo.width(); ++px) {
        worst = std::max(worst, Difference(cairo.At(px, py), stamped.At(px, py)));
        if (stamped.At(px, py) == kGround) continue;
        ++changed;
        EXPECT_TRUE(InFrame(px, py)) << px << " " << py;
      }
    }
    EXPECT_LE(worst, 2) << c.pixelX << " " << c.pixelY;
    EXPECT_GT(changed, 20) << c.pixelX << " " << c.pixelY;
  }
}

// The pixels near white, as a halo makes them over the ground's colour.
int Whitened(const Page& page) {
  // Near white means each channel at 208 or more; the bare ground, 190 away, is not counted.
  int count = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) count += Difference(page.At(x, y), 0xFFFFFF) < 0x30;
  return count;
}

TEST(RasterMarks, NamesHaveTheHaloOfHaloText) {
  constexpr double kSize = 6, x = 30, y = 30;
  Page outlined, masked;
  HaloText(outlined.cr(), x, y, "P1437 Ćmielów", kSize);
  {
    const RasterPage page(masked.cr(), kFrame);
    HaloNames names(page);
    names.Add(x, y, "P1437 Ćmielów", TextWidth(masked.cr(), "P1437 Ćmielów", kSize), kSize);
    names.Draw();
  }
  const int halo = Whitened(outlined), ours = Whitened(masked);
  EXPECT_GT(halo, 300);
  // The halos are made in different ways, so only their areas are compared, within a fifth: for
  // 500 pixels, 401 to 599 pass.
  EXPECT_GT(ours, halo * 8 / 10);
  EXPECT_LT(ours, halo * 12 / 10);
  // The letters in ink, where HaloText puts them.
  int inkBoth = 0, inkOutlined = 0;
  for (int py = 0; py < outlined.height(); ++py) {
    for (int px = 0; px < outlined.width(); ++px) {
      const bool dark = Difference(outlined.At(px, py), 0) < 0x60;
      inkOutlined += dark;
      // The masked letter may be paler than the outlined one, as its edges are smoothed
      // differently, but the ground, 196 away from black, still does not pass as ink.
      inkBoth += dark && Difference(masked.At(px, py), 0) < 0x90;
    }
  }
  EXPECT_GT(inkOutlined, 40);
  EXPECT_GT(inkBoth, inkOutlined * 6 / 10);
}

}  // namespace
}  // namespace ortava::batch::gis
