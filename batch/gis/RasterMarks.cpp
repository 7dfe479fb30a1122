/*
 * Paints markers and names straight into the pixels of a Cairo image surface, instead of drawing a
 * path for each. RasterPage flushes the surface and works out which pixels the frame holds; it
 * must outlive the painting, as its destructor tells Cairo that the pixels have changed.
 * MarkerStamp has Cairo render a marker once for each subpixel position, then blends copies of it.
 * HaloNames gathers the letters of the names in one coverage mask, which Draw, called once after
 * the last Add, turns into halos with the letters on top.
 */
#include "batch/gis/RasterMarks.h"

#include <algorithm>
#include <cmath>

#include "batch/gis/MapPoints.h"

namespace ortava::batch::gis {
namespace {

// x × y / 255, rounded as Cairo's compositing rounds it.
unsigned Multiply(unsigned x, unsigned y) {
  // Adding t's own high byte makes the shift divide by 255, not 256: 255 × 255 gives t = 65153,
  // and (254 + 65153) >> 8 = 255, where a plain shift would give 254.
  const unsigned t = x * y + 128;
  return ((t >> 8) + t) >> 8;
}

// A premultiplied colour with alpha `alpha` over the opaque pixel `under`.
std::uint32_t Over(std::uint32_t colour, unsigned alpha, std::uint32_t under) {
  std::uint32_t blended = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // The colour already carries its alpha, so only the pixel beneath is weighted. A sum above 255
    // would carry into the next channel, hence the limit.
    const unsigned c = (colour >> shift & 0xFF) + Multiply(under >> shift & 0xFF, 255 - alpha);
    blended |= std::uint32_t(std::min(c, 255u)) << shift;
  }
  return blended;
}

}  // namespace

bool RasterPage::IsRaster(cairo_t* cr) {
  return cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE;
}

RasterPage::RasterPage(cairo_t* cr, const Frame& frame) : cr_(cr), surface_(cairo_get_target(cr)) {
  cairo_surface_flush(surface_);
  data_ = cairo_image_surface_get_data(surface_);
  stride_ = cairo_image_surface_get_stride(surface_);
  width = cairo_image_surface_get_width(surface_);
  height = cairo_image_surface_get_height(surface_);
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  // This one factor turns places into pixels on both axes, so the page's matrix must scale evenly
  // and neither shift nor turn.
  scale_ = matrix.xx;
  // A frame's edge on a pixel's edge, but for the product's rounding, keeps that pixel.
  constexpr double kSlack = 1e-6;
  // Left and top are the first pixels wholly inside the frame, right and bottom the first ones
  // past it. A left edge computed as 100.0000000001 still gives 100, not 101. A frame off the page
  // leaves an empty range.
  left = std::clamp(int(std::ceil(frame.left * scale_ - kSlack)), 0, width);
  top = std::clamp(int(std::ceil(frame.top * scale_ - kSlack)), 0, height);
  right = std::clamp(int(std::floor(frame.right() * scale_ + kSlack)), left, width);
  bottom = std::clamp(int(std::floor(frame.bottom() * scale_ + kSlack)), top, height);
}

RasterPage::~RasterPage() { cairo_surface_mark_dirty(surface_); }

MarkerStamp::MarkerStamp(const RasterPage& page, RowStatus status) : page_(page) {
  // The extra pixel leaves room for the subpixel shift. At scale 2 a computed point reaches 5.6
  // pixels, so half_ is 7 and size_ 14; a centre just short of 8 still ends before 14.
  half_ = int(std::ceil(MarkerReach(status) * page.scale())) + 1;
  size_ = 2 * half_;
  for (int phase = 0; phase < kPhases * kPhases; ++phase) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size_, size_);
    cairo_t* cr = cairo_create(image);
    const int phaseX = phase % kPhases;
    const int phaseY = phase / kPhases;
    // The shift comes before the scaling, so it counts in pixels. Put must build its phase in the
    // same order, rows times kPhases plus columns.
    cairo_translate(cr, half_ + double(phaseX) / kPhases, half_ + double(phaseY) / kPhases);
    cairo_scale(cr, page.scale(), page.scale());
    DrawMarker(cr, 0, 0, status);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    std::vector<std::uint32_t>& pixels = pixels_[std::size_t(phase)];
    pixels.resize(std::size_t(size_) * std::size_t(size_));
    // Without image data the stamp stays all zero, which Put passes over as transparent.
    for (int y = 0; data && y < size_; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
      std::copy(row, row + size_, pixels.begin() + std::ptrdiff_t(y) * size_);
    }
    cairo_surface_destroy(image);
  }
}

void MarkerStamp::Put(double x, double y) const {
  const long quarterX = std::lround(x * page_.scale() * kPhases),
             quarterY = std::lround(y * page_.scale() * kPhases);
  // Division rounds towards zero, so negative values are adjusted to round down, which keeps the
  // phase within 0 to kPhases - 1. Were kPhases 4, -1 would give pixel -1 and phase 3.
  const long pixelX = quarterX >= 0 ? quarterX / kPhases : (quarterX - kPhases + 1) / kPhases;
  const long pixelY = quarterY >= 0 ? quarterY / kPhases : (quarterY - kPhases + 1) / kPhases;
  const int phase = int(quarterY - pixelY * kPhases) * kPhases + int(quarterX - pixelX * kPhases);
  const std::vector<std::uint32_t>& pixels = pixels_[std::size_t(phase)];
  const long left = pixelX - half_, top = pixelY - half_;
  // Cairo's clip does not apply to direct writes, so the stamp is cut to the frame here.
  const int firstX = int(std::max<long>(left, page_.left)),
            lastX = int(std::min<long>(left + size_, page_.right));
  const int firstY = int(std::max<long>(top, page_.top)),
            lastY = int(std::min<long>(top + size_, page_.bottom));
  for (int py = firstY; py < lastY; ++py) {
    std::uint32_t* row = page_.Row(py);
    const std::uint32_t* stamp = pixels.data() + (py - top) * size_ - left;
    for (int px = firstX; px < lastX; ++px) {
      const std::uint32_t s = stamp[px];
      const unsigned alpha = s >> 24;
      if (alpha == 0) continue;
      row[px] = alpha == 255 ? s & 0xFFFFFF : Over(s, alpha, row[px]);
    }
  }
}

HaloNames::HaloNames(const RasterPage& page) : page_(page) {
  constexpr int kMargin = 8;  // pixels beyond the frame that a halo may reach
  left_ = std::max(page.left - kMargin, 0);
  top_ = std::max(page.top - kMargin, 0);
  width_ = std::min(page.right + kMargin, page.width) - left_;
  height_ = std::min(page.bottom + kMargin, page.height) - top_;
  // Cairo gets at least one pixel each way, while width_ and height_ keep the true size for the
  // loops.
  letters_ = cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(width_, 1), std::max(height_, 1));
  cr_ = cairo_create(letters_);
  cairo_translate(cr_, -left_, -top_);
  cairo_scale(cr_, page.scale(), page.scale());
  cairo_select_font_face(cr_, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
}

HaloNames::~HaloNames() {
  cairo_destroy(cr_);
  cairo_surface_destroy(letters_);
}

void HaloNames::Add(double x, double y, const std::string& text, double width, double size) {
  cairo_set_font_size(cr_, size);
  cairo_move_to(cr_, x, y);
  cairo_show_text(cr_, text.c_str());
  // The letters' box and the halo around it, with room to spare.
  const double s = page_.scale(), room = kHaloWidth;
  // Boxes are in the mask's own pixels and clamped to it, so Draw can read letters inside them
  // without checking bounds.
  boxes_.push_back({std::clamp(int(std::floor((x - room) * s)) - left_, 0, width_),
                    std::clamp(int(std::floor((y - size * 1.2 - room) * s)) - top_, 0, height_),
                    std::clamp(int(std::ceil((x + width + room) * s)) - left_, 0, width_),
                    std::clamp(int(std::ceil((y + size * 0.4 + room) * s)) - top_, 0, height_)});
}

void HaloNames::Draw() {
  cairo_surface_flush(letters_);
  const unsigned char* letters = cairo_image_surface_get_data(letters_);
  if (!letters || boxes_.empty()) return;
  const int stride = cairo_image_surface_get_stride(letters_);
  auto letter = [&](int x, int y) { return letters[std::size_t(y) * std::size_t(stride) + std::size_t(x)]; };
  // The halo: the letters widened by a disc of the stroke's half width, as
  // a round-joined stroke of their outlines widens them; a pixel that a
  // letter's edge crosses counts whole, and the disc's own edge is smooth.
  struct Reach {
    int dx, dy;
    unsigned weight;  // of 256
  };
  const double radius = kHaloWidth / 2 * page_.scale() + 0.5;
  const int most = int(std::ceil(radius));
  std::vector<Reach> disc;
  for (int dy = -most; dy <= most; ++dy) {
    for (int dx = -most; dx <= most; ++dx) {
      // The weight falls from 1 to 0 over the disc's last pixel: with a radius of 2.5, a distance
      // of 1 weighs 1, a distance of 2 weighs 0.5 (128 of 256), and 3 is left out.
      const double weight = std::clamp(radius - std::hypot(dx, dy), 0.0, 1.0);
      if (weight > 0) disc.push_back({dx, dy, unsigned(weight * 256)});
    }
  }
  // Each letter's pixel spreads over the disc around it: the letters cover
  // a small part of their boxes.
  std::vector<unsigned char> halo(std::size_t(width_) * std::size_t(height_), 0);
  for (const Box& box : boxes_) {
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        const unsigned ink = std::min(2u * letter(x, y), 255u);
        if (ink == 0) continue;
        for (const Reach& reach : disc) {
          const int tx = x + reach.dx, ty = y + reach.dy;
          if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
          unsigned char& at = halo[std::size_t(ty) * std::size_t(width_) + std::size_t(tx)];
          // Taking the greatest value, not the sum, keeps overlapping discs and neighbouring names
          // from thickening the halo, and makes their order irrelevant.
          at = std::max(at, static_cast<unsigned char>(ink * reach.weight >> 8));
        }
      }
    }
  }
  constexpr unsigned kInk = 25;  // HaloText's letters, 0.1 of full
  constexpr std::uint32_t kWhite = 0xFFFFFF;
  for (int y = 0; y < height_; ++y) {
    std::uint32_t* row = page_.Row(top_ + y) + left_;
    for (int x = 0; x < width_; ++x) {
      const unsigned h = halo[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
      if (h == 0) continue;
      // White times h is h itself, repeated in the three channels as a premultiplied grey. Letters
      // follow the halo of all names, so no halo covers a neighbour's letters: full ink gives 25
      // whatever lies beneath.
      std::uint32_t pixel = Over(Multiply(kWhite & 0xFF, h) * 0x010101u, h, row[x]);
      const unsigned ink = letter(x, y);
      if (ink != 0) pixel = Over(Multiply(kInk, ink) * 0x010101u, ink, pixel);
      row[x] = pixel;
    }
  }
}

}  // namespace ortava::batch::gis
