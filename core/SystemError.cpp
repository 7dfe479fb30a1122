/*
 * Wraps errno, left unchanged, in the generic category, whose codes compare with std::errc.
 */
#include "core/SystemError.h"

#include <cerrno>

namespace ortava {

std::error_code SystemError() { return {errno != 0 ? errno : EIO, std::generic_category()}; }

}  // namespace ortava
