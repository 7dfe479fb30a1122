/* Ortava's C API, for callers in C and in languages that call C (R, Julia,
 * C#, Rust, QGIS's C++): the quasi-geoid model loaded from its file, and the
 * height anomaly N', the normal height Hn = He - N' and the ellipsoidal
 * height He = Hn + N' at points in decimal degrees, one at a time or in
 * arrays read and written with byte strides. It is the C++ API of Ortava.h
 * beneath, with the same values: only doubles cross it, no C++ type and no
 * long double. Link libortava.so.2 (`pkg-config --libs ortava`).
 *
 * Every call returns an ortava_status; ORTAVA_OK is 0. After any other,
 * ortava_message() tells why, in the programs' words (UTF-8, Polish for the
 * model's file). A loaded model is never changed: any number of threads may
 * compute with it at once. The library sets no signal handler and changes
 * nothing else process-wide. */
#ifndef ORTAVA_C_API_H
#define ORTAVA_C_API_H

#include <stddef.h>
#include <stdint.h>

#include "ortava/Export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum ortava_status {
  ORTAVA_OK = 0,
  ORTAVA_MODEL_MISSING = 1,    /* no model file at the path (or an empty path) */
  ORTAVA_MODEL_SHORT = 2,      /* fewer than 962,001 values */
  ORTAVA_MODEL_UNREADABLE = 3, /* not a regular file, or a read failed */
  ORTAVA_INVALID_ARGUMENT = 4, /* a null pointer, a quantity, frame or thread count out of range */
  ORTAVA_OUT_OF_MEMORY = 5
} ortava_status;

/* What is computed, as the programs' tasks 1, 2 and 3. */
enum { ORTAVA_HEIGHT_ANOMALY = 1, ORTAVA_NORMAL_HEIGHT = 2, ORTAVA_ELLIPSOIDAL_HEIGHT = 3 };
/* The frame of the ellipsoidal heights: ETRF89 as realised in Poland, ETRF2005
 * at epoch 2008.13, ETRF2000 at epoch 2011.00 (the model's own). */
enum { ORTAVA_ETRF89_PL = 1, ORTAVA_ETRF2005 = 2, ORTAVA_ETRF2000 = 3 };
/* What became of a point (a uint8_t each): NaN is its value unless computed. */
enum { ORTAVA_COMPUTED = 0, ORTAVA_OUTSIDE = 1, ORTAVA_NOT_A_NUMBER = 2 };
/* The most threads an array call takes. */
enum { ORTAVA_THREAD_LIMIT = 64 };

typedef struct ortava_model ortava_model; /* opaque */

/* Loads the model file into *model (NULL on failure), to be freed by
 * ortava_model_free. */
ORTAVA_API ortava_status ortava_model_load(const char* path, ortava_model** model);
/* Frees a model; NULL is allowed. */
ORTAVA_API void ortava_model_free(ortava_model* model);

/* One point: *value (NaN unless computed) and, when status is not NULL, its
 * status. height is He for ORTAVA_NORMAL_HEIGHT, Hn for
 * ORTAVA_ELLIPSOIDAL_HEIGHT, ignored for ORTAVA_HEIGHT_ANOMALY. */
ORTAVA_API ortava_status ortava_compute_point(const ortava_model* model, int quantity, int frame,
                                              double latitude, double longitude, double height, double* value,
                                              uint8_t* status);

/* count points: point i's latitude at (const char*)latitude + i *
 * latitude_stride bytes, and so on; a stride of 0 repeats one value, and
 * interleaved records are arrays of the record's size. height is read only
 * for the two heights (else it may be NULL), statuses may be NULL. threads
 * share the work (0: the cores available, at most 16; at most
 * ORTAVA_THREAD_LIMIT); the values never depend on their number. They are
 * the C++ API's arrays of doubles: within the bound W that Ortava's Model.h
 * states of the extended values, with the programs' millimetres; a single
 * point is the extended value rounded to double. Nothing is written when an
 * argument is refused. */
ORTAVA_API ortava_status ortava_compute(const ortava_model* model, int quantity, int frame, size_t count,
                                        const double* latitude, ptrdiff_t latitude_stride,
                                        const double* longitude, ptrdiff_t longitude_stride,
                                        const double* height, ptrdiff_t height_stride, double* values,
                                        ptrdiff_t values_stride, uint8_t* statuses, ptrdiff_t statuses_stride,
                                        size_t threads);

/* The message of the last call on this thread that failed ("" before any),
 * valid until the next failure on this thread. */
ORTAVA_API const char* ortava_message(void);

/* The library's version, as the programs' --version print it. */
ORTAVA_API const char* ortava_version(void);

#ifdef __cplusplus
}
#endif

#endif
