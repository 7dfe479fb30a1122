// The C API: its statuses and messages for every argument it refuses, and the
// values of the C++ API beneath it, with strides.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "ortava/Ortava.h"
#include "ortava/ortava.h"
#include "testsupport/ModelFiles.h"
#include "testsupport/TemporaryFolder.h"

namespace ortava {
namespace {

using test_support::TemporaryFolder;
using test_support::WriteFile;

class LibraryCApiTest : public testing::Test {
 protected:
  void SetUp() override {
    // The remainder is taken before the sum, so the nodes range from 2900000 to 2989999: r = 10, k
    // = 300 gives 111000 % 90000 = 21000, hence 2921000. A constant grid could hide a value
    // computed from another record's angles.
    test_support::WriteModelFile(folder / "model.bin",
                                 [](int r, int k) { return 2900000 + 37 * r * k % 90000; });
    ASSERT_EQ(ortava_model_load((folder / "model.bin").c_str(), &model), ORTAVA_OK);
  }
  void TearDown() override { ortava_model_free(model); }

  TemporaryFolder folder;
  // Null until the load succeeds, so TearDown, which also runs after a failed SetUp, has a value
  // that ortava_model_free accepts.
  ortava_model* model = nullptr;
};

TEST_F(LibraryCApiTest, ModelsThatCannotBeLoaded) {
  // Eight bytes make two 4-byte values, the 2 that the expected message counts.
  WriteFile(folder / "short.bin", "12345678");
  // Named strings and not temporaries, because the cases keep their c_str() pointers until the
  // loop ends.
  const std::string none = (folder / "none.bin").string(), shortFile = (folder / "short.bin").string();
  struct Case {
    const char* path;
    ortava_status status;
    std::string message;
  };
  const Case cases[] = {
      {none.c_str(), ORTAVA_MODEL_MISSING, "*** Brak pliku: " + none},
      {"", ORTAVA_MODEL_MISSING, "*** Brak pliku modelu: nie podano jego ścieżki"},
      {shortFile.c_str(), ORTAVA_MODEL_SHORT,
       "*** Plik " + shortFile + " jest niekompletny: zawiera 2 z 962001 wartości modelu"},
      {folder.path().c_str(), ORTAVA_MODEL_UNREADABLE,
       "*** Nie można odczytać pliku: " + folder.path().string() + " (to nie jest zwykły plik)"},
      {nullptr, ORTAVA_INVALID_ARGUMENT, "path is a null pointer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Starts at the fixture's live model, so a null afterwards shows that the failed call cleared
    // its output. The fixture still holds its own pointer and frees the model later.
    ortava_model* loaded = model;
    EXPECT_EQ(ortava_model_load(c.path, &loaded), c.status);
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(ortava_message(), c.message);
  }
  // Without a place for the result the load is refused, even before the missing file could matter
  // to the caller; freeing null does nothing.
  EXPECT_EQ(ortava_model_load(none.c_str(), nullptr), ORTAVA_INVALID_ARGUMENT);
  ortava_model_free(nullptr);
}

TEST_F(LibraryCApiTest, RefusedArgumentsWriteNothing) {
  const double B[] = {52, 53}, L[] = {19, 20}, h[] = {100, 200};
  const ptrdiff_t d = sizeof(double);
  struct Case {
    const char* what;
    const ortava_model* model;
    int quantity, frame;
    const double *latitude, *longitude, *height;
    std::size_t threads;
  };
  // Each row spoils one argument of an otherwise valid call. The null height in the rows of
  // quantity 1 is no fault, since that quantity reads none.
  const Case cases[] = {
      {"no model", nullptr, 1, 1, B, L, nullptr, 1},
      {"quantity 4", model, 4, 1, B, L, h, 1},
      {"frame 0", model, 1, 0, B, L, nullptr, 1},
      {"null latitude", model, 1, 1, nullptr, L, nullptr, 1},
      {"null longitude", model, 1, 1, B, nullptr, nullptr, 1},
      {"null height of normal heights", model, 2, 1, B, L, nullptr, 1},
      {"65 threads", model, 1, 1, B, L, nullptr, 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The preset -1 would be replaced by a result or a NaN if a point were computed before the
    // refusal.
    double values[] = {-1, -1};
    EXPECT_EQ(ortava_compute(c.model, c.quantity, c.frame, 2, c.latitude, d, c.longitude, d, c.height, d,
                             values, d, nullptr, 0, c.threads),
              ORTAVA_INVALID_ARGUMENT);
    EXPECT_NE(std::string(ortava_message()), "");
    EXPECT_EQ(values[0], -1);
  }
  // The values column is tested apart from the table, whose rows all pass a real array. The same
  // variable then serves the single-point calls, and its -1 must survive them too.
  double value = -1;
  EXPECT_EQ(ortava_compute(model, 1, 1, 2, B, d, L, d, nullptr, 0, nullptr, d, nullptr, 0, 1),
            ORTAVA_INVALID_ARGUMENT);
  EXPECT_EQ(ortava_compute_point(model, 1, 4, 52, 19, 0, &value, nullptr), ORTAVA_INVALID_ARGUMENT);
  EXPECT_EQ(ortava_compute_point(model, 1, 1, 52, 19, 0, nullptr, nullptr), ORTAVA_INVALID_ARGUMENT);
  EXPECT_EQ(ortava_compute_point(nullptr, 1, 1, 52, 19, 0, &value, nullptr), ORTAVA_INVALID_ARGUMENT);
  EXPECT_EQ(value, -1);
}

// Interleaved records in, interleaved results out: the C++ API's values.
TEST_F(LibraryCApiTest, ValuesAreTheCppApisWithStrides) {
  const Model cpp(folder / "model.bin");
  struct Record {
    double latitude, longitude, height, value;
    std::uint8_t status;
  } records[] = {
      {52.1, 19.2, 100, 0, 9}, {49.3, 22.4, 310.5, 0, 9}, {40, 19, 1, 0, 9}, {54.2, std::nan(""), -3, 0, 9}};
  // The size includes the padding after status, so each column steps from a member to the same
  // member of the next record.
  const ptrdiff_t stride = sizeof(Record);
  ASSERT_EQ(ortava_compute(model, ORTAVA_ELLIPSOIDAL_HEIGHT, ORTAVA_ETRF2005, 4, &records[0].latitude, stride,
                           &records[0].longitude, stride, &records[0].height, stride, &records[0].value,
                           stride, &records[0].status, stride, 0),
            ORTAVA_OK);
  const std::uint8_t expected[] = {ORTAVA_COMPUTED, ORTAVA_COMPUTED, ORTAVA_OUTSIDE, ORTAVA_NOT_A_NUMBER};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Record& r = records[i];
    const PointResult one = cpp.EllipsoidalHeight(Degrees{r.latitude, r.longitude},
                                                  static_cast<long double>(r.height), Frame::Etrf2005);
    EXPECT_EQ(r.status, expected[i]);
    // Equality is exact, with no tolerance: the C++ long double rounded to double must be the C
    // value. NaN never equals itself, so two NaNs are accepted separately.
    EXPECT_TRUE(r.value == double(one.value) || (std::isnan(r.value) && std::isnan(one.value)));
    double value = 0;
    std::uint8_t status = 9;
    // The plain numbers 3 and 2 name the quantity and frame that the array call gave by
    // enumerator.
    ASSERT_EQ(ortava_compute_point(model, 3, 2, r.latitude, r.longitude, r.height, &value, &status),
              ORTAVA_OK);
    EXPECT_EQ(status, r.status);
    EXPECT_TRUE(value == r.value || (std::isnan(value) && std::isnan(r.value)));
  }
  EXPECT_EQ(std::string(ortava_version()), Version());
}

}  // namespace
}  // namespace ortava
