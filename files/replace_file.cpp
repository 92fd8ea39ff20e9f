// SPDX-License-Identifier: MIT
#include "replace_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "exit_cleanup.h"

namespace {

// Symbolic links are followed one at a time, at most this many, as the
// system itself would before giving up with ELOOP.
constexpr int kMostLinks = 40;

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path names once its symbolic links are followed; a link that
// names no file yet names the file it would create.
bool follow_links(const std::string& path, std::string& target) {
    target = path;
    for (int i = 0; i < kMostLinks; ++i) {
        char link[PATH_MAX];
        const ssize_t n = readlink(target.c_str(), link, sizeof link - 1);
        if (n < 0) return errno == EINVAL || errno == ENOENT ? (errno = 0, true) : false;
        link[n] = '\0';
        target = link[0] == '/' ? std::string(link) : directory_of(target) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

// The mode a new file gets: 0666 less the umask.
mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// What the path leads to: false (errno set) when it cannot be replaced.
bool examine(const char* path, SpecialFiles special, std::string& target, struct stat& st,
             bool& exists) {
    if (!follow_links(path, target)) return false;
    exists = stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && !S_ISREG(st.st_mode) && special == SpecialFiles::Refuse) {
        errno = ENODEV;
        return false;
    }
    if (exists && access(target.c_str(), W_OK) != 0) return false;
    return true;
}

} // namespace

bool check_replacement(const char* path, SpecialFiles special) {
    std::string target;
    struct stat st;
    bool exists;
    if (!examine(path, special, target, st, exists)) return false;
    // A new file, or the temporary one beside an earlier regular file, needs
    // a directory it may create files in.
    if (exists && !S_ISREG(st.st_mode)) return true;
    return access(directory_of(target).c_str(), W_OK | X_OK) == 0;
}

bool begin_replacement(const char* path, SpecialFiles special, Replacement& r) {
    r = Replacement{"", "", -1};
    struct stat st;
    bool exists;
    if (!examine(path, special, r.target, st, exists)) return false;
    if (exists && !S_ISREG(st.st_mode)) {
        r.fd = open(r.target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return r.fd >= 0;
    }
    std::string temp = directory_of(r.target) + "/.flywheel-XXXXXX";
    r.fd = mkostemp(temp.data(), O_CLOEXEC);
    if (r.fd < 0) return false;
    r.temp = temp;
    set_temp_file(r.temp.c_str());
    fchmod(r.fd, exists ? (st.st_mode & 07777) : new_file_mode());
    // The replaced file's owner and group stay, where the process may give
    // them (as root); otherwise the new file is the user's own, as any new file.
    if (exists && fchown(r.fd, st.st_uid, st.st_gid) != 0) errno = 0;
    return true;
}

bool finish_replacement(Replacement& r) {
    if (r.temp.empty()) return true;
    if (std::rename(r.temp.c_str(), r.target.c_str()) == 0) {
        set_temp_file(nullptr);
        r.temp.clear();
        return true;
    }
    const int saved = errno;
    abandon_replacement(r);
    errno = saved;
    return false;
}

void abandon_replacement(Replacement& r) {
    if (r.temp.empty()) return;
    unlink(r.temp.c_str());
    set_temp_file(nullptr);
    r.temp.clear();
}
