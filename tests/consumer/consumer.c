/* The C API from C, as a caller in another language uses it: the model file
 * of the path given (N = 30 m everywhere), the height anomaly of 52°N, 19°E
 * in ETRF89(PL) (30.0737 m) from interleaved records, a point outside the
 * area, and the refusals a C caller meets. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "ortava/ortava.h"

struct record {
  double latitude, longitude, value;
  uint8_t status;
};

int main(int argc, char** argv) {
  ortava_model* model = NULL;
  struct record records[2] = {{52.0, 19.0, 0.0, 9}, {40.0, 19.0, 0.0, 9}};
  const ptrdiff_t stride = sizeof(struct record);
  double value = 0.0;
  int right;
  if (argc != 2) return 2;
  if (ortava_model_load(argv[1], &model) != ORTAVA_OK) {
    fprintf(stderr, "%s\n", ortava_message());
    return 1;
  }
  if (ortava_compute(model, ORTAVA_HEIGHT_ANOMALY, ORTAVA_ETRF89_PL, 2, &records[0].latitude, stride,
                     &records[0].longitude, stride, NULL, 0, &records[0].value, stride, &records[0].status,
                     stride, 1) != ORTAVA_OK ||
      ortava_compute_point(model, ORTAVA_HEIGHT_ANOMALY, ORTAVA_ETRF89_PL, 52.0, 19.0, 0.0, &value, NULL) !=
          ORTAVA_OK)
    return 1;
  printf("%.4f %.4f %d %d, library %s\n", value, records[0].value, records[0].status, records[1].status,
         ortava_version());
  right = fabs(value - 30.0737) < 5e-5 && records[0].value == value && records[0].status == ORTAVA_COMPUTED &&
          records[1].status == ORTAVA_OUTSIDE && isnan(records[1].value);
  /* A height is needed for the normal height: refused, with a message. */
  right =
      right &&
      ortava_compute(model, ORTAVA_NORMAL_HEIGHT, ORTAVA_ETRF89_PL, 1, &records[0].latitude, 0,
                     &records[0].longitude, 0, NULL, 0, &value, 0, NULL, 0, 1) == ORTAVA_INVALID_ARGUMENT &&
      strlen(ortava_message()) > 0;
  ortava_model_free(model);
  model = NULL;
  right = right && ortava_model_load("/nonexistent/tellumap_2008Z.bin", &model) == ORTAVA_MODEL_MISSING &&
          model == NULL && strstr(ortava_message(), "/nonexistent/tellumap_2008Z.bin") != NULL;
  return right ? 0 : 1;
}
