// A raster page as PNG bytes, written here: Cairo's own writer spends 90 ms
// of a map on zlib's default level and every row filter. The page's large
// even areas come out as small with no filter, compressed whole by
// libdeflate, in a fifth of that.
#pragma once

#include <cairo.h>

#include <string>

namespace ortava::batch::gis {

// `image` (CAIRO_FORMAT_RGB24) appended to `bytes` as an 8-bit RGB PNG;
// false, with the reason, when it could not be made.
bool AppendPng(cairo_surface_t* image, std::string& bytes, std::string& error);

}  // namespace ortava::batch::gis
