// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "model/byte_source.h"
#include "model/exceptions.h"
#include "model/file_identity.h"

namespace scv {
namespace {

[[noreturn]] void FailToSave(const std::string& path, const std::string& reason) {
    throw Exception("'" + path + "' に保存できません: " + reason);
}

[[noreturn]] void FailWithErrno(const std::string& path) {
    FailToSave(path, std::strerror(errno));
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr int kMostLinks = 40;  // as the kernel follows at most, before ELOOP

// Whether the link `link`, in the folder `folder`, may be followed by a save. Every link as
// the kernel's protected_symlinks rule would: in a sticky folder that anyone may write to, only
// a link of the user's or of the folder's owner. The link that is itself the file saved (the
// last name of the path, at any hop) only when both it and its folder are the user's: a save
// writes a file of the user's wherever it leads, which a shell's redirect would refuse too.
bool MayFollow(const struct stat& link, const struct stat& folder, bool lastName) {
    const uid_t user = ::geteuid();
    if (lastName) {
        return link.st_uid == user && folder.st_uid == user;
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == user || link.st_uid == folder.st_uid;
}

std::vector<std::string> NamesOf(const std::string& path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash - start);
        if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return names;
}

// The file a save to `path` writes: the path with every link on it resolved, hop by hop, each
// checked before it is followed (MayFollow). A last name not there yet is the file to make.
std::string TargetOf(const std::string& path) {
    std::string name = path;
    if (!name.starts_with('/')) {
        char here[PATH_MAX];
        if (::getcwd(here, sizeof here) == nullptr) {
            FailWithErrno(path);
        }
        name = std::string(here) + "/" + name;
    }
    std::vector<std::string> left = NamesOf(name);
    std::reverse(left.begin(), left.end());  // the next name is at the back
    std::string resolved = "/";
    int links = 0;
    while (!left.empty()) {
        const std::string next = left.back();
        left.pop_back();
        if (next == "..") {
            resolved = FolderOf(resolved);
            continue;
        }
        const std::string candidate = (resolved == "/" ? "" : resolved) + "/" + next;
        struct stat status {};
        if (::lstat(candidate.c_str(), &status) != 0) {
            if (errno == ENOENT && left.empty()) {
                return candidate;  // the file is made here
            }
            FailWithErrno(path);
        }
        if (!S_ISLNK(status.st_mode)) {
            resolved = candidate;
            continue;
        }
        struct stat folder {};
        if (::stat(resolved.c_str(), &folder) != 0) {
            FailWithErrno(path);
        }
        if (!MayFollow(status, folder, left.empty())) {
            FailToSave(path, "'" + candidate +
                                 "' は他のユーザーのシンボリックリンク、または他のユーザーの"
                                 "フォルダにあるリンクです。リンクの先には保存しません");
        }
        if (++links > kMostLinks) {
            errno = ELOOP;
            FailWithErrno(path);
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(candidate.c_str(), target, sizeof target - 1);
        if (length < 0) {
            FailWithErrno(path);
        }
        target[length] = '\0';
        if (target[0] == '/') {
            resolved = "/";
        }
        std::vector<std::string> names = NamesOf(target);
        left.insert(left.end(), names.rbegin(), names.rend());
    }
    return resolved;
}

// The temporary file, removed unless it has been renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) {
        const std::size_t slash = target.rfind('/');
        name_ = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." +
                target.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
        fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
    }
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!renamed_) {
            ::unlink(name_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Fd() const { return fd_; }
    const std::string& Name() const { return name_; }
    // Closes the file; false with errno set when the close reports a late write error.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void Renamed() { renamed_ = true; }

private:
    std::string name_;
    int fd_ = -1;
    bool renamed_ = false;
};

// The process's file mode mask, read without changing it (umask() itself would set it, for a
// moment, for every thread).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:")) {
            try {
                return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
            } catch (const std::exception&) {
                break;
            }
        }
    }
    return 022;
}

bool WriteAll(int fd, std::string_view contents) {
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

void SaveFileAtomically(const std::string& path, std::string_view contents,
                        const std::vector<std::string>& inputs) {
    const std::string target = TargetOf(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        FailToSave(path, "通常のファイルではありません（" + FileKindName(existing.st_mode) + "）");
    }
    // A report or an analysis written over the measurement it was made of would lose it.
    const std::optional<TFileIdentity> saved = RegularFileIdentity(target);
    for (const std::string& input : inputs) {
        if (saved && RegularFileIdentity(input) == saved) {
            FailToSave(path, "解析の入力ファイル '" + input +
                                 "' です。上書きすると測定データが失われます");
        }
    }
    TemporaryFile file(target);
    if (file.Fd() < 0) {
        FailWithErrno(path);
    }
    if (!WriteAll(file.Fd(), contents) || ::fsync(file.Fd()) != 0) {
        FailWithErrno(path);
    }
    if (exists) {
        // Keep the owner, the group and the mode of the file that is replaced.
        if ((existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) &&
            ::fchown(file.Fd(), existing.st_uid, existing.st_gid) != 0) {
            FailToSave(path,
                       "他のユーザーのファイルです。持ち主とグループを保てないので上書きしません");
        }
        if (::fchmod(file.Fd(), existing.st_mode & 07777) != 0) {
            FailWithErrno(path);
        }
    } else {
        if (::fchmod(file.Fd(), 0666 & ~CurrentUmask()) != 0) {
            FailWithErrno(path);
        }
    }
    if (!file.Close() || ::rename(file.Name().c_str(), target.c_str()) != 0) {
        FailWithErrno(path);
    }
    file.Renamed();
}

}  // namespace scv
