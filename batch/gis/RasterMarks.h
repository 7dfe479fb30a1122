// What a raster page of the map draws by its pixels rather than through
// Cairo's paths, which cost a national point set seconds: the markers as
// stamps rendered once and blended where each point lies, and the points'
// names with their white halos made from one mask of all the names.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "batch/gis/MapPage.h"
#include "batch/gis/TypedRows.h"

namespace ortava::batch::gis {

// The pixels of an image surface (CAIRO_FORMAT_RGB24) under a context whose
// user space is in page points, the part of them that the frame holds.
class RasterPage {
 public:
  // Whether `cr` draws into an image.
  static bool IsRaster(cairo_t* cr);
  RasterPage(cairo_t* cr, const Frame& frame);
  ~RasterPage();
  RasterPage(const RasterPage&) = delete;
  RasterPage& operator=(const RasterPage&) = delete;

  double scale() const { return scale_; }  // pixels in a page point
  cairo_t* context() const { return cr_; }
  std::uint32_t* Row(int y) const {
    return reinterpret_cast<std::uint32_t*>(data_ + std::size_t(y) * std::size_t(stride_));
  }
  // The pixels wholly within the frame.
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom beyond the last
  int width = 0, height = 0;                     // of the whole image

 private:
  cairo_t* cr_;
  cairo_surface_t* surface_;
  unsigned char* data_ = nullptr;
  int stride_ = 0;
  double scale_ = 1;
};

// The marker of one status, rendered by DrawMarker at a quarter pixel's
// steps of its centre: put down within the frame, it is the marker that
// Cairo would draw there, its centre at most an eighth of a pixel away.
class MarkerStamp {
 public:
  MarkerStamp(const RasterPage& page, RowStatus status);
  // Centred at the page point (x, y).
  void Put(double x, double y) const;

 private:
  static constexpr int kPhases = 4;
  const RasterPage& page_;
  int half_ = 0, size_ = 0;
  // Premultiplied alpha, red, green, blue in the bytes of each pixel, by phase.
  std::array<std::vector<std::uint32_t>, kPhases * kPhases> pixels_;
};

// Names with a white halo, as HaloText draws one, all at once: the names are
// drawn into one mask, widened by the halo's width into a second, and both
// blended into the page.
class HaloNames {
 public:
  explicit HaloNames(const RasterPage& page);
  ~HaloNames();
  HaloNames(const HaloNames&) = delete;
  HaloNames& operator=(const HaloNames&) = delete;

  // `text` from the page point (x, y) on its baseline, `width` page points
  // wide, in the font and size of HaloText's.
  void Add(double x, double y, const std::string& text, double width, double size);
  // Puts every name added on the page.
  void Draw();

 private:
  struct Box {
    int left, top, right, bottom;  // pixels of the mask, right and bottom beyond
  };
  const RasterPage& page_;
  int left_, top_, width_, height_;  // the mask's pixels on the page
  cairo_surface_t* letters_;
  cairo_t* cr_;
  std::vector<Box> boxes_;
};

}  // namespace ortava::batch::gis
