// SPDX-License-Identifier: MIT
// Replacing a file whole: the new content goes to a temporary file beside
// the one it replaces and is renamed onto it only once it is complete, so a
// run that fails or is cut short leaves the earlier file as it was.
#pragma once

#include <string>

struct Replacement {
    std::string target; // the file replaced: the path, or what its symbolic links name
    std::string temp;   // the temporary file; empty when writing into the target directly
    int fd;             // open for writing
};

enum class SpecialFiles { WriteDirectly, Refuse };

// Opens the replacement for `path`.  A symbolic link is followed to the file
// it names; a path that exists and is not a regular file (a device, a FIFO)
// is written directly, or refused with ENODEV.  An existing file that cannot
// be written is refused as opening it would be.  A regular file's
// replacement gets its mode, and its owner and group where the process may
// set them.  False with errno set.
bool begin_replacement(const char* path, SpecialFiles special, Replacement& r);

// Whether begin_replacement would succeed now, without making anything:
// false with errno set as it would set it.
bool check_replacement(const char* path, SpecialFiles special);

// Renames the completed temporary onto the target, with the mode of the file
// it replaces (or the mode a new file would get).  The descriptor must be
// closed already.  False with errno set; the temporary is removed.
bool finish_replacement(Replacement& r);

// Removes the temporary, if any.
void abandon_replacement(Replacement& r);
