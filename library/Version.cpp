/*
 * Returns the text of the ORTAVA_VERSION macro as a C string.
 */
#include "ortava/Version.h"

namespace ortava {

const char* Version() { return ORTAVA_VERSION; }

}  // namespace ortava
