// The C API of ortava/ortava.h over the C++ one: every exception becomes a
// status, its text the calling thread's message.
#include <new>
#include <stdexcept>
#include <string>

#include "ortava/Model.h"
#include "ortava/Version.h"
#include "ortava/ortava.h"

// The handle owns its C++ Model by value, so deleting the handle destroys the model too; C callers
// see only an incomplete type.
struct ortava_model {
  ortava::Model model;
};

namespace {

// ortava_compute lets the C++ code write PointStatus values straight into the caller's uint8_t
// array, so size and codes must match exactly.
static_assert(sizeof(ortava::PointStatus) == sizeof(std::uint8_t));
static_assert(int(ortava::PointStatus::Computed) == ORTAVA_COMPUTED &&
              int(ortava::PointStatus::Outside) == ORTAVA_OUTSIDE &&
              int(ortava::PointStatus::NotANumber) == ORTAVA_NOT_A_NUMBER);
static_assert(ortava::kThreadLimit == ORTAVA_THREAD_LIMIT);

// One string per thread, so a failure on one thread leaves another's text alone. Successful calls
// do not reset it.
thread_local std::string message;

// Copying the text may itself run out of memory. That is caught here because Guarded calls this
// from its handlers and is noexcept, so an escaping exception would end the program; the status is
// still returned, with an empty message.
ortava_status Failed(ortava_status status, const char* text) {
  try {
    message = text;
  } catch (const std::bad_alloc&) {
    message.clear();
  }
  return status;
}

// The call's status: what it throws told as the C API tells it.
template <class Call>
ortava_status Guarded(Call call) noexcept {
  try {
    call();
    return ORTAVA_OK;
  } catch (const ortava::ModelError& error) {
    switch (error.reason()) {
      case ortava::ModelError::Reason::Missing:
        return Failed(ORTAVA_MODEL_MISSING, error.what());
      case ortava::ModelError::Reason::Short:
        return Failed(ORTAVA_MODEL_SHORT, error.what());
      case ortava::ModelError::Reason::Unreadable:
        // Leaves the switch for the return below, which also covers a reason without a case.
        break;
    }
    return Failed(ORTAVA_MODEL_UNREADABLE, error.what());
  } catch (const std::invalid_argument& error) {
    return Failed(ORTAVA_INVALID_ARGUMENT, error.what());
  } catch (const std::bad_alloc&) {
    return Failed(ORTAVA_OUT_OF_MEMORY, "*** Brak pamięci");
  }
}

// The C API's numbers as the C++ enumerations; the C++ calls refuse those out of range.
ortava::Quantity QuantityOf(int quantity) { return static_cast<ortava::Quantity>(quantity); }
// Frame has int as its fixed underlying type, so casting any int is well defined: 7 becomes a
// Frame equal to no enumerator, which Compute rejects with std::invalid_argument, and Guarded
// turns that into ORTAVA_INVALID_ARGUMENT.
ortava::Frame FrameOf(int frame) { return static_cast<ortava::Frame>(frame); }

}  // namespace

extern "C" {

ortava_status ortava_model_load(const char* path, ortava_model** model) {
  if (model == nullptr) return Failed(ORTAVA_INVALID_ARGUMENT, "model is a null pointer");
  *model = nullptr;
  if (path == nullptr) return Failed(ORTAVA_INVALID_ARGUMENT, "path is a null pointer");
  // If loading throws, the assignment never happens and *model keeps the null set above.
  return Guarded([&] { *model = new ortava_model{ortava::Model(path)}; });
}

void ortava_model_free(ortava_model* model) { delete model; }

ortava_status ortava_compute_point(const ortava_model* model, int quantity, int frame, double latitude,
                                   double longitude, double height, double* value, uint8_t* status) {
  if (model == nullptr) return Failed(ORTAVA_INVALID_ARGUMENT, "model is a null pointer");
  if (value == nullptr) return Failed(ORTAVA_INVALID_ARGUMENT, "value is a null pointer");
  // Both outputs are written only after Compute returns, so a refused quantity or frame leaves
  // them untouched.
  return Guarded([&] {
    const ortava::PointResult result =
        model->model.Compute(QuantityOf(quantity), FrameOf(frame), ortava::Degrees{latitude, longitude},
                             static_cast<long double>(height));
    *value = static_cast<double>(result.value);
    if (status != nullptr) *status = static_cast<uint8_t>(result.status);
  });
}

ortava_status ortava_compute(const ortava_model* model, int quantity, int frame, size_t count,
                             const double* latitude, ptrdiff_t latitude_stride, const double* longitude,
                             ptrdiff_t longitude_stride, const double* height, ptrdiff_t height_stride,
                             double* values, ptrdiff_t values_stride, uint8_t* statuses,
                             ptrdiff_t statuses_stride, size_t threads) {
  if (model == nullptr) return Failed(ORTAVA_INVALID_ARGUMENT, "model is a null pointer");
  // Only the model is checked here, since it is dereferenced; Compute itself refuses null columns,
  // and only when count > 0.
  return Guarded([&] {
    model->model.Compute(
        QuantityOf(quantity), FrameOf(frame),
        ortava::DegreeColumns{
            {latitude, latitude_stride}, {longitude, longitude_stride}, {height, height_stride}, count},
        ortava::Column<double>{values, values_stride},
        ortava::Column<ortava::PointStatus>{reinterpret_cast<ortava::PointStatus*>(statuses),
                                            statuses_stride},
        threads);
  });
}

// Points into this thread's string, which the next failure overwrites; copy the text to keep it.
const char* ortava_message(void) { return message.c_str(); }

const char* ortava_version(void) { return ortava::Version(); }

}  // extern "C"
