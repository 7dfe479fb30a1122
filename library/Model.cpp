/*
 * Loads a geoid grid into the object's Loaded state and answers later computations from it. The
 * constructor either fills that state or throws ModelError, so the const methods do not test for a
 * grid. Each request is turned into a PointComputation for its quantity and frame, then a single
 * point goes to ComputePoint and columns go to ComputeArrays. The pointer-array forms wrap their
 * arguments as columns and continue through the column forms.
 */
#include "ortava/Model.h"

#include <optional>
#include <system_error>

#include "core/GeoidGrid.h"
#include "library/LoadedModel.h"
#include "library/MissingModel.h"
#include "library/PointComputation.h"
#include "tasks/run/ModelLoading.h"
#include "tasks/run/ThreadCount.h"

namespace ortava {

// Two constants state the same thread limit; changing just one of them stops the build here.
static_assert(kThreadLimit == kMostThreads);

namespace {

// A quantity that reads the height, asked for without one.
void RefuseWithoutHeight(Quantity quantity) {
  if (quantity == Quantity::NormalHeight || quantity == Quantity::EllipsoidalHeight)
    throw std::invalid_argument("this quantity needs the point's height");
}

}  // namespace

Model::Model(const std::filesystem::path& path) : loaded_(std::make_unique<Loaded>()) {
  loaded_->path = path;
  // What is there but no regular file (a folder, a FIFO) is refused below by
  // its name, as the batch program and run_task refuse it.
  std::error_code error;
  // With an error code, exists() also returns false when the query itself fails, so such a path is
  // reported as missing.
  if (!std::filesystem::exists(path, error)) {
    throw library::MissingModel(path);
  }
  // Read at once (no steps to show), never mapped: a mapped file that
  // shrinks later would end the caller's process.
  if (std::optional<ModelRefusal> refusal = LoadCheckedModel(loaded_->grid, path, {}, &loaded_->file, true)) {
    // The refusal's text is passed on unchanged; a reason other than Short, such as a folder's,
    // becomes Unreadable.
    throw ModelError(refusal->reason == ModelRefusal::Reason::Short ? ModelError::Reason::Short
                                                                    : ModelError::Reason::Unreadable,
                     refusal->text);
  }
}

// Deleting through unique_ptr needs the complete Loaded, which LoadedModel.h supplies here.
Model::~Model() = default;
// A moved-from Model holds a null loaded_: path(), sha256() and Compute must not be called on it
// until another Model is assigned to it.
Model::Model(Model&&) noexcept = default;
Model& Model::operator=(Model&&) noexcept = default;

const std::filesystem::path& Model::path() const { return loaded_->path; }

const std::string& Model::sha256() const {
  // The result is a reference, so the fallback for a file without a digest must outlive the call.
  static const std::string kUnknown;
  return loaded_->file.digest ? loaded_->file.digest->sha256 : kUnknown;
}

// Both angles are multiplied by 3600 in long double: latitude 52 becomes 187200 and longitude 19
// becomes 68400.
PointResult Model::Compute(Quantity quantity, Frame frame, Degrees point, long double height) const {
  return library::ComputePoint(library::MakePointComputation(loaded_->grid, quantity, frame),
                               library::DegreesToArcSeconds(point.latitude),
                               library::DegreesToArcSeconds(point.longitude), height);
}

PointResult Model::Compute(Quantity quantity, Frame frame, ArcSeconds point, long double height) const {
  return library::ComputePoint(library::MakePointComputation(loaded_->grid, quantity, frame), point.B,
                               point.L, height);
}

PointResult Model::Compute(Quantity quantity, Frame frame, Degrees point) const {
  RefuseWithoutHeight(quantity);
  // The 0.0L is not read: quantities that use a height have thrown above. An unknown quantity gets
  // past that check and is refused in MakePointComputation.
  return Compute(quantity, frame, point, 0.0L);
}

PointResult Model::Compute(Quantity quantity, Frame frame, ArcSeconds point) const {
  RefuseWithoutHeight(quantity);
  return Compute(quantity, frame, point, 0.0L);
}

void Model::Compute(Quantity quantity, Frame frame, const DegreeColumns& points, Column<double> values,
                    Column<PointStatus> statuses, std::size_t threads) const {
  library::ComputeArrays(library::MakePointComputation(loaded_->grid, quantity, frame), points, values,
                         statuses, threads);
}

void Model::Compute(Quantity quantity, Frame frame, const ArcSecondColumns& points,
                    Column<long double> values, Column<PointStatus> statuses, std::size_t threads) const {
  library::ComputeArrays(library::MakePointComputation(loaded_->grid, quantity, frame), points, values,
                         statuses, threads);
}

void Model::Compute(Quantity quantity, Frame frame, const DegreeArrays& points, double* values,
                    PointStatus* statuses, std::size_t threads) const {
  // A column made from a pointer alone has the default stride, so these arrays are read and
  // written contiguously.
  Compute(quantity, frame,
          DegreeColumns{{points.latitude}, {points.longitude}, {points.height}, points.count},
          Column<double>{values}, Column<PointStatus>{statuses}, threads);
}

void Model::Compute(Quantity quantity, Frame frame, const ArcSecondArrays& points, long double* values,
                    PointStatus* statuses, std::size_t threads) const {
  Compute(quantity, frame, ArcSecondColumns{{points.B}, {points.L}, {points.height}, points.count},
          Column<long double>{values}, Column<PointStatus>{statuses}, threads);
}

std::size_t DefaultThreads() { return DefaultThreadCount(); }

}  // namespace ortava
