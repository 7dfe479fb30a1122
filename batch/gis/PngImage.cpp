#include "batch/gis/PngImage.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <vector>

namespace ortava::batch::gis {
namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void Flush(png_structp) {}

// libpng's reason, and back to the setjmp of AppendPng.
[[noreturn]] void Fail(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}
void Warn(png_structp, png_const_charp) {}

}  // namespace

bool AppendPng(cairo_surface_t* image, std::string& bytes, std::string& error) {
  cairo_surface_flush(image);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(cairo_surface_status(image));
    return false;
  }
  unsigned char* data = cairo_image_surface_get_data(image);
  const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  if (!data || width <= 0 || height <= 0) {
    error = "pusty obraz";
    return false;
  }
  std::vector<png_bytep> rows(std::size_t(height), nullptr);
  for (int y = 0; y < height; ++y) rows[std::size_t(y)] = data + std::size_t(y) * std::size_t(stride);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, Fail, Warn);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "brak pamięci dla PNG";
    return false;
  }
  // Only libpng's frames lie between here and its longjmp, and nothing of
  // this function's is made after it.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, Append, Flush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  // Cairo's pixels are 32-bit words 0xXXRRGGBB, in memory B, G, R and an unused byte.
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace ortava::batch::gis
