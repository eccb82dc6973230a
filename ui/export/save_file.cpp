// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/exceptions.h"

namespace scv {
namespace {

[[noreturn]] void FailToSave(const QString& path, const QString& reason) {
    throw Exception(QString("'%1' に保存できません: %2").arg(path, reason).toStdString());
}

[[noreturn]] void FailWithErrno(const QString& path) {
    FailToSave(path, QString::fromLocal8Bit(std::strerror(errno)));
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save to `path` writes: the path itself, or what a link there points to where the
// link may be followed.
std::string TargetOf(const QString& path) {
    const std::string name = QFile::encodeName(path).toStdString();
    struct stat link {};
    if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        return name;
    }
    struct stat folder {};
    if (::stat(FolderOf(name).c_str(), &folder) != 0) {
        FailWithErrno(path);
    }
    if (link.st_uid != ::geteuid() || folder.st_uid != ::geteuid()) {
        FailToSave(path, QStringLiteral(
                             "他のユーザーのシンボリックリンク、または他のユーザーのフォルダにある"
                             "リンクです。リンクの先には保存しません"));
    }
    char resolved[PATH_MAX];
    if (::realpath(name.c_str(), resolved) == nullptr) {
        if (errno != ENOENT) {
            FailWithErrno(path);
        }
        // A link to a file not there yet: the file is made where the link points.
        char target[PATH_MAX];
        const ssize_t length = ::readlink(name.c_str(), target, sizeof target - 1);
        if (length < 0) {
            FailWithErrno(path);
        }
        target[length] = '\0';
        return target[0] == '/' ? std::string(target) : FolderOf(name) + "/" + target;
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
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) {
                    return static_cast<mode_t>(mask);
                }
            }
        }
    }
    return 022;
}

bool WriteAll(int fd, const QByteArray& contents) {
    const char* data = contents.constData();
    std::size_t left = static_cast<std::size_t>(contents.size());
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

void SaveFileAtomically(const QString& path, const QByteArray& contents) {
    const std::string target = TargetOf(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        FailToSave(path, QStringLiteral("通常のファイルではありません"));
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
            FailToSave(path, QStringLiteral("他のユーザーのファイルです。持ち主とグループを保てない"
                                            "ので上書きしません"));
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
