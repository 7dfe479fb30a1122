#include "batch/gis/PngImage.h"

#include <libdeflate.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace ortava::batch::gis {
namespace {

// libdeflate's level: its second is quicker than its first on a map's page,
// and smaller than zlib's first.
constexpr int kLevel = 2;

void AppendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((value >> shift) & 0xFF);
}

// A chunk: its length, its type and data, and their CRC-32.
void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
  AppendBigEndian(out, std::uint32_t(data.size()));
  const std::size_t typed = out.size();
  out += type;
  out += data;
  AppendBigEndian(out, std::uint32_t(libdeflate_crc32(0, out.data() + typed, out.size() - typed)));
}

struct FreeCompressor {
  void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

}  // namespace

bool AppendPng(cairo_surface_t* image, std::string& bytes, std::string& error) {
  cairo_surface_flush(image);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    error = cairo_status_to_string(cairo_surface_status(image));
    return false;
  }
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  if (!data || width <= 0 || height <= 0) {
    error = "pusty obraz";
    return false;
  }
  // The rows as PNG filters them, with no filter: a 0, then red, green and
  // blue of each pixel, which Cairo holds as the words 0xXXRRGGBB.
  const std::size_t rowBytes = 1 + 3 * std::size_t(width);
  const std::size_t size = rowBytes * std::size_t(height);
  const auto rows = std::make_unique_for_overwrite<unsigned char[]>(size);
  for (int y = 0; y < height; ++y) {
    const auto* pixel = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
    unsigned char* out = rows.get() + std::size_t(y) * rowBytes;
    *out++ = 0;
    for (int x = 0; x < width; ++x, out += 3) {
      out[0] = static_cast<unsigned char>(pixel[x] >> 16);
      out[1] = static_cast<unsigned char>(pixel[x] >> 8);
      out[2] = static_cast<unsigned char>(pixel[x]);
    }
  }
  const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
      libdeflate_alloc_compressor(kLevel));
  if (!compressor) {
    error = "brak pamięci dla PNG";
    return false;
  }
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), size);
  const auto compressed = std::make_unique_for_overwrite<char[]>(bound);
  const std::size_t compressedSize =
      libdeflate_zlib_compress(compressor.get(), rows.get(), size, compressed.get(), bound);
  if (compressedSize == 0) {
    error = "błąd kompresji PNG";
    return false;
  }
  std::string header;
  AppendBigEndian(header, std::uint32_t(width));
  AppendBigEndian(header, std::uint32_t(height));
  header +=
      std::string_view("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, filters of type 0, no interlace
  bytes += std::string_view("\x89PNG\r\n\x1A\n", 8);
  AppendChunk(bytes, "IHDR", header);
  AppendChunk(bytes, "IDAT", {compressed.get(), compressedSize});
  AppendChunk(bytes, "IEND", {});
  return true;
}

}  // namespace ortava::batch::gis
