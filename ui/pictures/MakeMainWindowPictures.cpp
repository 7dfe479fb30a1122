// Draws the pictures of the main window into ui/Unit1/pictures:
//   logo.jpg                 greyscale outline map of Poland crossed by dotted
//                            contour lines of N, every 1 m, from a model file
//                            (a smooth made-up field when none is given);
//   globe.png                the 32 x 32 window icon, a globe with grid lines,
//   globe-64.png             and the same globe in the sizes of the desktop's
//   globe-128.png            menu entry;
//   calculator.png           the compute button's picture, and its greyed
//   calculator_disabled.png  variant for the disabled button.
//
// Usage: make_main_window_pictures OUTPUT_FOLDER [MODEL_FILE]
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "core/GeoidGrid.h"

namespace {

// The border of Poland, clockwise from the Oder mouth: longitude, latitude in degrees.
constexpr double kBorder[][2] = {
    {14.22, 53.93}, {14.42, 53.32}, {14.13, 52.84}, {14.64, 52.58}, {14.53, 52.33}, {14.71, 52.05},
    {14.71, 51.90}, {14.59, 51.60}, {14.74, 51.51}, {15.01, 51.16}, {14.82, 50.87}, {15.04, 51.01},
    {15.39, 50.78}, {15.79, 50.74}, {16.21, 50.66}, {16.44, 50.58}, {16.20, 50.43}, {16.46, 50.32},
    {16.67, 50.13}, {16.86, 50.20}, {17.00, 50.43}, {17.42, 50.26}, {17.72, 50.32}, {17.65, 50.06},
    {18.03, 50.02}, {18.35, 49.94}, {18.58, 49.92}, {18.85, 49.52}, {19.20, 49.41}, {19.53, 49.57},
    {19.79, 49.20}, {20.06, 49.18}, {20.35, 49.40}, {20.71, 49.40}, {21.06, 49.42}, {21.55, 49.43},
    {22.02, 49.22}, {22.56, 49.08}, {22.68, 49.51}, {22.95, 49.80}, {23.50, 50.25}, {24.03, 50.44},
    {24.11, 50.87}, {23.70, 51.37}, {23.63, 51.51}, {23.55, 51.75}, {23.63, 52.09}, {23.20, 52.23},
    {23.49, 52.56}, {23.92, 52.70}, {23.91, 52.96}, {23.58, 53.49}, {23.50, 53.95}, {23.33, 54.18},
    {22.79, 54.36}, {21.97, 54.33}, {21.30, 54.33}, {20.39, 54.39}, {19.63, 54.45}, {19.22, 54.33},
    {18.95, 54.35}, {18.65, 54.40}, {18.55, 54.52}, {18.40, 54.74}, {18.33, 54.83}, {17.88, 54.82},
    {17.55, 54.77}, {16.85, 54.59}, {16.40, 54.44}, {15.55, 54.18}, {15.10, 54.08}, {14.78, 54.03},
};

constexpr int kLogoWidth = 257;
constexpr int kLogoHeight = 237;
constexpr double kWest = 13.8, kEast = 24.5, kSouth = 48.8, kNorth = 55.1;
constexpr double kMargin = 6;

// Equidistant cylindrical, true to scale along 52°N.
struct MapProjection {
  double scale;
  MapProjection() {
    const double xSpan = (kEast - kWest) * std::cos(52.0 * M_PI / 180.0);
    const double ySpan = kNorth - kSouth;
    scale = std::min((kLogoWidth - 2 * kMargin) / xSpan, (kLogoHeight - 2 * kMargin) / ySpan);
  }
  QPointF ToPixel(double lon, double lat) const {
    return {kMargin + (lon - kWest) * std::cos(52.0 * M_PI / 180.0) * scale,
            kMargin + (kNorth - lat) * scale};
  }
  void ToLonLat(double x, double y, double& lon, double& lat) const {
    lon = kWest + (x - kMargin) / (std::cos(52.0 * M_PI / 180.0) * scale);
    lat = kNorth - (y - kMargin) / scale;
  }
};

using HeightAnomaly = std::function<double(double lon, double lat)>;

HeightAnomaly ModelField(const char* modelPath, std::unique_ptr<ortava::GeoidGrid>& grid) {
  grid = std::make_unique<ortava::GeoidGrid>();
  if (!grid->LoadModel(modelPath, [] {}).complete()) return nullptr;
  return [&grid](double lon, double lat) {
    auto n = grid->InterpolateN(lat * 3600.0L, lon * 3600.0L);
    return n ? double(*n) : 0.0;
  };
}

// Rises gently to the south-east, as the quasi-geoid over the country does.
double MadeUpField(double lon, double lat) {
  return 30.0 + 1.2 * (lon - 14.0) - 0.9 * (lat - 49.0) + 1.5 * std::sin(lon * 0.9) * std::cos(lat * 1.3);
}

QImage Logo(const HeightAnomaly& field) {
  const MapProjection map;
  QPolygonF border;
  for (const auto& vertex : kBorder) border << map.ToPixel(vertex[0], vertex[1]);
  QPainterPath country;
  country.addPolygon(border);
  country.closeSubpath();

  QImage logo(kLogoWidth, kLogoHeight, QImage::Format_Grayscale8);
  logo.fill(255);
  QPainter painter(&logo);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(country, QColor(222, 222, 222));

  // A contour crosses between two neighbouring pixels whose N lie on different
  // sides of a whole metre; every other pair of such pixels is left out, so the
  // lines come out dotted.
  auto level = [&](double x, double y) {
    double lon, lat;
    map.ToLonLat(x + 0.5, y + 0.5, lon, lat);
    return std::floor(field(lon, lat));
  };
  for (int y = 0; y + 1 < kLogoHeight; ++y)
    for (int x = 0; x + 1 < kLogoWidth; ++x) {
      if (!country.contains(QPointF(x + 0.5, y + 0.5)) || ((x + y) / 2) % 2) continue;
      const double here = level(x, y);
      if (here != level(x + 1, y) || here != level(x, y + 1)) logo.setPixel(x, y, qRgb(70, 70, 70));
    }

  painter.setPen(QPen(QColor(30, 30, 30), 1.6));
  painter.drawPath(country);
  return logo;
}

// Drawn on a 32 x 32 grid and scaled to the size, so that every size shows the same globe.
QImage Globe(int size) {
  QImage globe(size, size, QImage::Format_ARGB32);
  globe.fill(Qt::transparent);
  QPainter painter(&globe);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 32.0, size / 32.0);
  const QRectF ball(1.5, 1.5, 29, 29);
  QRadialGradient sea(QPointF(11, 10), 22);
  sea.setColorAt(0, QColor(120, 190, 255));
  sea.setColorAt(1, QColor(10, 60, 160));
  painter.setBrush(sea);
  painter.setPen(QPen(QColor(5, 30, 90), 1.2));
  painter.drawEllipse(ball);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(230, 240, 255), 0.9));
  for (double width : {9.0, 19.0}) painter.drawEllipse(QRectF(16 - width / 2, 1.5, width, 29));  // meridians
  painter.drawLine(QPointF(16, 1.5), QPointF(16, 30.5));
  for (double y : {8.0, 16.0, 24.0}) {  // parallels
    const double halfChord = std::sqrt(14.5 * 14.5 - (y - 16) * (y - 16));
    painter.drawLine(QPointF(16 - halfChord, y), QPointF(16 + halfChord, y));
  }
  return globe;
}

QImage Calculator() {
  QImage calculator(24, 24, QImage::Format_ARGB32);
  calculator.fill(Qt::transparent);
  QPainter painter(&calculator);
  painter.setPen(QColor(40, 40, 40));
  painter.setBrush(QColor(90, 100, 120));
  painter.drawRoundedRect(QRectF(3.5, 0.5, 17, 23), 2, 2);
  painter.setBrush(QColor(170, 210, 160));
  painter.drawRect(QRectF(5.5, 2.5, 13, 5));
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column) {
      const bool operation = column == 2;
      painter.setBrush(operation ? QColor(230, 120, 40) : QColor(235, 235, 235));
      painter.drawRect(QRectF(5.5 + column * 4.5, 9.5 + row * 3.5, 3, 2.5));
    }
  return calculator;
}

// The disabled look: grey, faint and flat.
QImage Greyed(const QImage& picture) {
  QImage greyed = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < greyed.height(); ++y)
    for (int x = 0; x < greyed.width(); ++x) {
      const QRgb pixel = greyed.pixel(x, y);
      const int grey = 128 + qGray(pixel) / 3;
      greyed.setPixel(x, y, qRgba(grey, grey, grey, qAlpha(pixel) / 2));
    }
  return greyed;
}

bool Save(const QImage& image, const QString& folder, const char* name, const char* format,
          int quality = -1) {
  const QString path = folder + QLatin1Char('/') + QLatin1String(name);
  if (image.save(path, format, quality)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [MODEL_FILE]\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  std::unique_ptr<ortava::GeoidGrid> grid;
  HeightAnomaly field = argc == 3 ? ModelField(argv[2], grid) : HeightAnomaly(MadeUpField);
  if (!field) {
    std::fprintf(stderr, "cannot read the model file %s\n", argv[2]);
    return 1;
  }
  const QImage calculator = Calculator();
  const bool saved =
      Save(Logo(field), folder, "logo.jpg", "JPG", 90) && Save(Globe(32), folder, "globe.png", "PNG") &&
      Save(Globe(64), folder, "globe-64.png", "PNG") && Save(Globe(128), folder, "globe-128.png", "PNG") &&
      Save(calculator, folder, "calculator.png", "PNG") &&
      Save(Greyed(calculator), folder, "calculator_disabled.png", "PNG");
  return saved ? 0 : 1;
}
