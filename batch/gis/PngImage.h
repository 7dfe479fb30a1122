// A raster page as PNG bytes. Cairo's own writer spends 90 ms of a map on
// zlib's default level and every row filter; the page's large even areas
// come out as small, or smaller, with no filter at zlib's fastest level, in
// a quarter of that.
#pragma once

#include <cairo.h>

#include <string>

namespace ortava::batch::gis {

// `image` (CAIRO_FORMAT_RGB24) appended to `bytes` as an 8-bit RGB PNG;
// false, with libpng's reason, when it could not be made.
bool AppendPng(cairo_surface_t* image, std::string& bytes, std::string& error);

}  // namespace ortava::batch::gis
