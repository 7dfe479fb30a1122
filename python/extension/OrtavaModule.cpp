// ortava._ortava: the compiled part of the Python module, a thin binding of
// the C++ API. The package's __init__.py turns its arguments into float64
// arrays, a bounded part of the points at a time, and gives the Python
// names; here the work runs with the GIL released.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ortava/Ortava.h"

namespace py = pybind11;

namespace {

// Messages are UTF-8; paths are the file system's bytes, decoded as os.fsdecode does.
py::object Text(const std::string& text) {
  return py::reinterpret_steal<py::object>(
      PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace"));
}
py::object FileName(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  return py::reinterpret_steal<py::object>(
      PyUnicode_DecodeFSDefaultAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size())));
}

// A 1-d array of the points' length, with any strides (a broadcast value's
// is 0): the library reads it where it lies.
template <class T>
void CheckShape(const py::array_t<T>& array, py::ssize_t count, const char* name) {
  if (array.ndim() != 1 || array.shape(0) != count) {
    throw py::value_error(std::string(name) + ": a 1-d array of the points' length is needed");
  }
}
template <class T>
ortava::Column<const T> Input(const py::array_t<T>& array, py::ssize_t count, const char* name) {
  CheckShape(array, count, name);
  return {array.data(), array.strides(0)};
}
template <class T, class Element = T>
ortava::Column<Element> Output(py::array_t<T>& array, py::ssize_t count, const char* name) {
  CheckShape(array, count, name);
  return {reinterpret_cast<Element*>(array.mutable_data()),
          array.strides(0)};  // throws for a read-only array
}

void Compute(const ortava::Model& model, int quantity, int frame, const py::array_t<double>& latitude,
             const py::array_t<double>& longitude, std::optional<py::array_t<double>> height,
             py::array_t<double> values, std::optional<py::array_t<std::uint8_t>> statuses,
             std::size_t threads) {
  const py::ssize_t count = values.ndim() == 1 ? values.shape(0) : -1;
  const ortava::DegreeColumns points{
      Input(latitude, count, "latitude"), Input(longitude, count, "longitude"),
      height ? Input(*height, count, "height") : ortava::Column<const double>{}, std::size_t(count)};
  const ortava::Column<double> out = Output(values, count, "values");
  const ortava::Column<ortava::PointStatus> status =
      statuses ? Output<std::uint8_t, ortava::PointStatus>(*statuses, count, "statuses")
               : ortava::Column<ortava::PointStatus>{};
  py::gil_scoped_release released;
  model.Compute(static_cast<ortava::Quantity>(quantity), static_cast<ortava::Frame>(frame), points, out,
                status, threads);
}

// One point given as Python floats: the value and the status, with the GIL
// kept (the work is shorter than its release).
std::pair<double, int> ComputePoint(const ortava::Model& model, int quantity, int frame, double latitude,
                                    double longitude, double height) {
  const ortava::PointResult result =
      model.Compute(static_cast<ortava::Quantity>(quantity), static_cast<ortava::Frame>(frame),
                    ortava::Degrees{latitude, longitude}, static_cast<long double>(height));
  return {static_cast<double>(result.value), static_cast<int>(result.status)};
}

// The counts, the status and the four warnings' counts, in TaskResult's order.
// With a loaded model, its values (the path is then its own).
py::tuple RunTask(int task, const std::string& input, const std::string& output, int frame,
                  const std::string& model, const ortava::Model* loaded, std::size_t threads,
                  const std::string& coordinates, bool spreadsheet, bool lf,
                  const std::vector<std::string>& protectedFiles) {
  ortava::TaskRequest request{task, input, output, static_cast<ortava::Frame>(frame), model, threads};
  request.coordinates = coordinates;
  request.spreadsheet = spreadsheet;
  request.lfLineEnds = lf;
  request.protectedFiles.assign(protectedFiles.begin(), protectedFiles.end());
  ortava::TaskSummary summary;
  {
    py::gil_scoped_release released;
    summary = loaded ? ortava::RunTask(*loaded, request) : ortava::RunTask(request);
  }
  return py::make_tuple(summary.lines, summary.computed, summary.faulty, summary.outside, summary.skipped,
                        summary.status, summary.decimalComma.count, summary.sixtyOrMore.count,
                        summary.cutNamesCoincide.count, summary.nameNotInEncoding.count);
}

// The counts of a summary; the summary lines sum up its lines themselves.
ortava::TaskSummary CountsOf(std::uint64_t computed, std::uint64_t faulty, std::uint64_t outside,
                             std::uint64_t skipped) {
  ortava::TaskSummary summary;
  summary.computed = computed;
  summary.faulty = faulty;
  summary.outside = outside;
  summary.skipped = skipped;
  return summary;
}

// The names come and the lines go as UTF-8 bytes, so that every str (a file
// name's undecodable bytes included) comes back as it was.
py::bytes SummaryLine(int task, const std::string& input, const std::string& result, std::uint64_t computed,
                      std::uint64_t faulty, std::uint64_t outside, std::uint64_t skipped) {
  return ortava::SummaryLine(task, input, result, CountsOf(computed, faulty, outside, skipped));
}

py::bytes TotalLine(std::uint64_t files, std::uint64_t failed, std::uint64_t computed, std::uint64_t faulty,
                    std::uint64_t outside, std::uint64_t skipped, double seconds) {
  return ortava::TotalLine(files, failed, CountsOf(computed, faulty, outside, skipped), seconds);
}

}  // namespace

PYBIND11_MODULE(_ortava, module) {
  module.doc() = "The compiled part of ortava; use the package `ortava`.";
  module.attr("__version__") = ORTAVA_VERSION;

  static py::exception<ortava::ModelError> modelError(module, "ModelError");
  modelError.doc() = "The model file is missing, short or unreadable; the message is the programs' own.";
  // NOLINTNEXTLINE(performance-unnecessary-value-param): pybind11's translator takes it by value
  py::register_exception_translator([](std::exception_ptr failure) {
    try {
      if (failure) std::rethrow_exception(failure);
    } catch (const ortava::ModelError& error) {
      PyErr_SetObject(modelError.ptr(), Text(error.what()).ptr());
    } catch (const ortava::FileError& error) {
      // OSError(errno, text, filename) is the subclass of its errno: FileNotFoundError, IsADirectoryError...
      py::object exception = py::reinterpret_borrow<py::object>(PyExc_OSError)(
          error.code().value(), Text(error.what()), FileName(error.path()));
      PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.ptr())), exception.ptr());
    }
  });

  module.attr("COMPUTED") = static_cast<int>(ortava::PointStatus::Computed);
  module.attr("OUTSIDE") = static_cast<int>(ortava::PointStatus::Outside);
  module.attr("NOT_A_NUMBER") = static_cast<int>(ortava::PointStatus::NotANumber);
  module.attr("MOST_THREADS") = ortava::kThreadLimit;
  module.def("default_threads", &ortava::DefaultThreads);

  py::class_<ortava::Model>(module, "Model")
      .def(py::init([](const std::string& path) {
             py::gil_scoped_release released;
             return ortava::Model(path);
           }),
           py::arg("path"))
      .def("compute", &Compute, py::arg("quantity"), py::arg("frame"), py::arg("latitude").noconvert(),
           py::arg("longitude").noconvert(), py::arg("height").noconvert().none(true),
           py::arg("values").noconvert(), py::arg("statuses").noconvert().none(true), py::arg("threads"))
      .def("point", &ComputePoint, py::arg("quantity"), py::arg("frame"), py::arg("latitude"),
           py::arg("longitude"), py::arg("height"))
      .def_property_readonly("sha256", &ortava::Model::sha256);
  module.def("run_task", &RunTask, py::arg("task"), py::arg("input"), py::arg("output"), py::arg("frame"),
             py::arg("model"), py::arg("loaded").none(true), py::arg("threads"), py::arg("coordinates"),
             py::arg("spreadsheet"), py::arg("lf"), py::arg("protected_files"));
  module.def("worse_status", &ortava::WorseStatus, py::arg("a"), py::arg("b"));
  module.def("summary_line", &SummaryLine, py::arg("task"), py::arg("input"), py::arg("result"),
             py::arg("computed"), py::arg("faulty"), py::arg("outside"), py::arg("skipped"));
  module.def("total_line", &TotalLine, py::arg("files"), py::arg("failed"), py::arg("computed"),
             py::arg("faulty"), py::arg("outside"), py::arg("skipped"), py::arg("seconds"));
}
