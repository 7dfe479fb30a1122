// The C library's last failure as an error code for messages.
#pragma once

#include <system_error>

namespace ortava {

// errno as a std::error_code, called right after a call that failed. A
// failure is never reported as success: where the library left errno at 0
// (stdio may, on a stream error), the code is EIO. Callers that test
// std::ferror set errno to 0 before the call, so that an older errno is not
// taken for the stream's.
std::error_code SystemError();

}  // namespace ortava
