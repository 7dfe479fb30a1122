/*
 * Draws the page in page points on a Cairo surface chosen by the request's format and leaves the
 * finished file in `bytes`. SVG and PDF stream there through AppendBytes as Cairo writes them; a
 * PNG is first pixels in memory, which AppendPng encodes once the page is done. A part that cannot
 * be drawn, a failed encoding or a failed surface ends in false, with the surface released in each
 * case.
 */
#include "batch/gis/RunMap.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <gdal_priv.h>

#include "batch/gis/MapExtent.h"
#include "batch/gis/MapGrids.h"
#include "batch/gis/MapLegend.h"
#include "batch/gis/MapModel.h"
#include "batch/gis/MapPage.h"
#include "batch/gis/MapPoints.h"
#include "batch/gis/PngImage.h"

namespace ortava::batch::gis {
namespace {

constexpr double kTitleHeight = 34;
constexpr double kLabelRoom = 14;  // left of and below the frame, for the graticule's labels

// `closure` is the caller's `bytes`; Cairo may hand over a file in many pieces, so each is added
// after the last.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Everything on the page; false, with the reason, when GDAL cannot draw a part.
bool DrawPage(cairo_t* cr, const MapRequest& request, std::string& error) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const Frame frame{kPageMargin + kLabelRoom, kPageMargin + kTitleHeight,
                    kPageWidth - 2 * kPageMargin - kLegendWidth - kLabelRoom - 12,
                    kPageHeight - 2 * kPageMargin - kTitleHeight - kLabelRoom};
  const Projection map(request.wholeModel ? kModelView : JobExtent(request.points, request.model), frame);
  DrawTitle(cr, request, frame.left, kPageMargin + 10);
  LegendContents legend;
  // The model lies beneath whatever is painted after it. `legend` is filled from here on, so
  // DrawLegend has to come last.
  if (!DrawModel(cr, request.model, map, legend.scale, error)) return false;
  DrawGraticule(cr, map);
  legend.grid = DrawKilometreGrid(cr, map);
  legend.points = DrawPoints(cr, request, map);
  DrawScaleBar(cr, map);
  DrawLegend(cr, legend, frame.right() + 16, frame.top);
  return true;
}

}  // namespace

bool DrawRunMap(const MapRequest& request, std::string& bytes, std::string& error) {
  GDALAllRegister();
  CPLSetErrorHandler(CPLQuietErrorHandler);
  cairo_surface_t* surface = nullptr;
  const bool png = request.format == "png";
  if (png) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(kPageWidth * kPngScale),
                                         int(kPageHeight * kPngScale));
  } else if (request.format == "svg") {
    surface = cairo_svg_surface_create_for_stream(AppendBytes, &bytes, kPageWidth, kPageHeight);
  } else {
    surface = cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, kPageWidth, kPageHeight);
  }
  cairo_t* cr = cairo_create(surface);
  // An image is measured in pixels, the other surfaces in points: with this scale DrawPage's
  // numbers serve all three.
  if (png) cairo_scale(cr, kPngScale, kPngScale);
  bool drawn = DrawPage(cr, request, error);
  if (drawn) cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (drawn && png) drawn = AppendPng(surface, bytes, error);
  cairo_surface_finish(surface);  // an image's pixels go with it
  // Asked after the finish, because SVG and PDF may write their last bytes there and fail only
  // then.
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (drawn && status != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(status);
    drawn = false;
  }
  return drawn;
}

}  // namespace ortava::batch::gis
