// What libortava.so exports: the library is built with every other symbol hidden.
#pragma once

#if defined(ORTAVA_BUILDING_LIBRARY)
#define ORTAVA_API __attribute__((visibility("default")))
#else
#define ORTAVA_API
#endif
