// The three standard descriptors at a program's start. A program started with
// one of them closed would hand that number to the first file it opens, and
// its messages would then be written into that file.
#pragma once

namespace ortava {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, and
// remembers which were. Called first thing in main, before any file is opened.
void OpenMissingStandardDescriptors();

// Whether descriptor 0, 1 or 2 was closed when the program started: then the
// /dev/null in its place is no stream that a task may read or write.
bool StandardDescriptorWasClosed(int descriptor);

}  // namespace ortava
