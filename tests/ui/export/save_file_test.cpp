// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a file whole or not at all: a failed write keeps the old file and names the system's
// reason; a link is followed only where it and its folder are the user's; a replaced file
// keeps its owner and its mode.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>

#include "model/exceptions.h"
#include "tests/support/failure_of.h"
#include "tests/support/qt_test_main.h"
#include "ui/export/save_file.h"

namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void WriteFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

std::string Path(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Files larger than `bytes` cannot be written while it lives: the disk is "full".
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// Someone else than the user running the tests.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

}  // namespace

class SaveFileTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(folder_.isValid()); }

    void aFileIsWrittenWholeWithTheUsualMode() {
        const QString path = folder_.filePath("run.csv");
        scv::SaveFileAtomically(path, "V,C\n");
        QCOMPARE(ReadFile(path), QByteArray("V,C\n"));
        struct stat status {};
        QCOMPARE(::stat(Path(path).c_str(), &status), 0);
        const mode_t mask = ::umask(022);
        ::umask(mask);
        QCOMPARE(status.st_mode & 0777, 0666 & ~mask);
        QCOMPARE(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"run.csv"}));
    }

    // A write that fails part way (here, beyond the largest file allowed) leaves the old file
    // whole, no temporary file, and a message with the system's reason.
    void aFailedWriteKeepsTheOldFileAndSaysWhy() {
        const QString path = folder_.filePath("run.csv");
        WriteFile(path, "the old contents\n");
        const QByteArray large(1 << 20, 'x');
        std::string failure;
        {
            const FileSizeLimit limit(4096);
            failure = FailureOf([&] { scv::SaveFileAtomically(path, large); });
        }
        QCOMPARE(QString::fromStdString(failure),
                 QString("'%1' に保存できません: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(EFBIG))));
        QCOMPARE(ReadFile(path), QByteArray("the old contents\n"));
        QCOMPARE(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"run.csv"}));
    }

    // A save never replaces the measurement it was made of, through any name of it, and never
    // writes into a FIFO or a device (which would wait for a reader, or be no file at all).
    void anInputFileOrASpecialFileIsNeverTheTarget() {
        const QString input = folder_.filePath("cv.csv");
        WriteFile(input, "V,C\n-1,1e-12\n");
        const QString alias = folder_.filePath("alias.csv");
        QVERIFY(QFile::link(input, alias));
        for (const QString& target : {input, alias}) {
            const std::string failure =
                FailureOf([&] { scv::SaveFileAtomically(target, "%PDF-", {input}); });
            QVERIFY2(QString::fromStdString(failure).contains("解析の入力ファイル"),
                     failure.c_str());
        }
        QCOMPARE(ReadFile(input), QByteArray("V,C\n-1,1e-12\n"));
        const QString fifo = folder_.filePath("report.pdf");
        QCOMPARE(::mkfifo(Path(fifo).c_str(), 0600), 0);
        const std::string failure = FailureOf([&] { scv::SaveFileAtomically(fifo, "%PDF-"); });
        QVERIFY2(QString::fromStdString(failure).contains("通常のファイルではありません（FIFO"),
                 failure.c_str());
    }

    void aReplacedFileKeepsItsModeAndItsOwner() {
        const QString path = folder_.filePath("shared.csv");
        WriteFile(path, "old\n");
        QVERIFY(::chmod(Path(path).c_str(), 0640) == 0);
        const bool root = ::geteuid() == 0;
        if (root) {
            QVERIFY(::chown(Path(path).c_str(), kOtherUser, kOtherGroup) == 0);
            QVERIFY(::chmod(Path(path).c_str(), 0664) == 0);
        }
        scv::SaveFileAtomically(path, "new\n");
        QCOMPARE(ReadFile(path), QByteArray("new\n"));
        struct stat status {};
        QCOMPARE(::stat(Path(path).c_str(), &status), 0);
        QCOMPARE(status.st_mode & 07777, root ? 0664U : 0640U);
        QCOMPARE(status.st_uid, root ? kOtherUser : ::geteuid());
    }

    // In a folder the user does not own (a shared, sticky one), a link is not followed: another
    // user could have planted it there to lead the save onto a file of the user's.
    void aLinkOfAnotherOrInASharedFolderIsNotFollowed() {
        const QString precious = folder_.filePath("precious");
        WriteFile(precious, "private\n");
        const bool root = ::geteuid() == 0;
        QString shared = folder_.filePath("shared");
        QVERIFY(QDir().mkdir(shared));
        QVERIFY(::chmod(Path(shared).c_str(), 01777) == 0);
        if (!root) {
            shared = QDir::tempPath();  // the system's shared folder, which is not the user's
        }
        const QString link = shared + "/scv-planted-" + QString::number(::getpid());
        QVERIFY(::symlink(Path(precious).c_str(), Path(link).c_str()) == 0);
        if (root) {
            QVERIFY(::lchown(Path(link).c_str(), kOtherUser, kOtherGroup) == 0);
        }
        const std::string failure = FailureOf([&] { scv::SaveFileAtomically(link, "x\n"); });
        ::unlink(Path(link).c_str());
        QVERIFY2(failure.rfind("'" + Path(link) + "' に保存できません: ", 0) == 0, failure.c_str());
        QCOMPARE(ReadFile(precious), QByteArray("private\n"));
    }

    // A link of the user's own that leads to another's link in a shared folder: the second hop
    // is checked as the first is, and the save refused before anything is written.
    void aSecondHopThroughAnothersLinkIsNotFollowed() {
        const QString precious = folder_.filePath("precious");
        WriteFile(precious, "private\n");
        const bool root = ::geteuid() == 0;
        QString shared = folder_.filePath("shared-hop");
        QVERIFY(QDir().mkdir(shared));
        QVERIFY(::chmod(Path(shared).c_str(), 01777) == 0);
        if (!root) {
            shared = QDir::tempPath();
        }
        const QString planted = shared + "/scv-planted-hop-" + QString::number(::getpid());
        QVERIFY(::symlink(Path(precious).c_str(), Path(planted).c_str()) == 0);
        if (root) {
            QVERIFY(::lchown(Path(planted).c_str(), kOtherUser, kOtherGroup) == 0);
        }
        const QString mine = folder_.filePath("mine.csv");
        QVERIFY(::symlink(Path(planted).c_str(), Path(mine).c_str()) == 0);
        const std::string failure = FailureOf([&] { scv::SaveFileAtomically(mine, "x\n"); });
        ::unlink(Path(planted).c_str());
        QVERIFY2(failure.find("'" + Path(planted) + "' は他のユーザーのシンボリックリンク") !=
                     std::string::npos,
                 failure.c_str());
        QCOMPARE(ReadFile(precious), QByteArray("private\n"));
    }

    // Links of the user's own, in folders of the user's, are saved through hop by hop; a link
    // to a file not there yet makes the file where the last hop leads.
    void aChainOfTheUsersOwnLinksIsFollowed() {
        const QString target = folder_.filePath("target.csv");
        const QString second = folder_.filePath("second.csv");
        const QString first = folder_.filePath("first.csv");
        QVERIFY(::symlink("target.csv", Path(second).c_str()) == 0);
        QVERIFY(::symlink(Path(second).c_str(), Path(first).c_str()) == 0);
        scv::SaveFileAtomically(first, "new\n");
        QCOMPARE(ReadFile(target), QByteArray("new\n"));
        QVERIFY(QFileInfo(first).isSymLink() && QFileInfo(second).isSymLink());
    }

    // A link of the user's in a folder of the user's is saved through, as a shell would.
    void aLinkOfTheUsersOwnIsFollowed() {
        const QString target = folder_.filePath("target.csv");
        WriteFile(target, "old\n");
        const QString link = folder_.filePath("link.csv");
        QVERIFY(::symlink(Path(target).c_str(), Path(link).c_str()) == 0);
        scv::SaveFileAtomically(link, "new\n");
        QCOMPARE(ReadFile(target), QByteArray("new\n"));
        QVERIFY(QFileInfo(link).isSymLink());
    }

private:
    QTemporaryDir folder_;
};

SCV_QTEST_MAIN(SaveFileTest)
#include "save_file_test.moc"
