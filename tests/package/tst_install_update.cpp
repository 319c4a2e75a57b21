// tovra-install-update, the program pkexec runs as root for the client's update: everything it
// must refuse before anything is installed, each with its reason and nothing left behind. What
// it does install, it installs in the package test's clean Debian root.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// This id is used as both the user and the group of the caller, and it owns the stage and the file
// made in init().
constexpr uid_t kCaller = 65534; // the user who asked: nobody, not the root running the test
// The stage directory name the helper accepts. The "stage-name" row renames it to show that
// another name is refused.
const QString kStageName = u"Tovra VPN Update-{0F8FAD5B-D9CB-469F-A165-70867728950E}"_s;
// The file has the expected package file name, but its contents are the other-package archive
// built in initTestCase.
const QString kFileName = u"tovra-vpn_1.0.12_amd64.deb"_s;

// Lists the entries in /var/tmp whose names begin with "tovra-update.", special files included.
// Each run must leave this list unchanged.
QStringList copiesLeft()
{
    return QDir(u"/var/tmp"_s).entryList({u"tovra-update.*"_s}, QDir::AllEntries | QDir::System);
}

// lchown acts on a symbolic link itself and not on its target, so in the file-link row the link is
// owned by the caller. The group is set to the same number as the user.
bool own(const QString &path, uid_t uid)
{
    return ::lchown(QFile::encodeName(path).constData(), uid, uid) == 0;
}

// A Debian package of the given name, made with dpkg-deb.
bool makeDeb(const QString &dir, const QString &package, const QString &output)
{
    // Writes a minimal DEBIAN/control for the package name into tree-<package> and packs it with
    // dpkg-deb. Returns false at the first step that fails, or when dpkg-deb exits with a nonzero
    // code.
    const QString tree = QDir(dir).filePath(u"tree-"_s + package);
    if (!QDir().mkpath(tree + u"/DEBIAN"_s))
        return false;
    QFile control(tree + u"/DEBIAN/control"_s);
    if (!control.open(QIODevice::WriteOnly))
        return false;
    control.write(u"Package: %1\nVersion: 1.0.12\nArchitecture: amd64\nMaintainer: Test <t@example.com>\n"
                  "Description: test\n"_s.arg(package).toUtf8());
    control.close();
    return QProcess::execute(u"dpkg-deb"_s, {u"--root-owner-group"_s, u"-b"_s, tree, output}) == 0;
}

} // namespace

class TestInstallUpdate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_stage;
    QString m_file;
    QString m_otherDeb;

private Q_SLOTS:
    // Every row needs root to chown files to other users and to drop privileges in the child. The
    // only archive ever built is other-package, so no row can pass the package check and reach an
    // install.
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the helper runs as root; so must its test");
        QVERIFY(QFile::exists(qEnvironmentVariable("TOVRA_INSTALL_UPDATE")));
        QVERIFY(m_dir.isValid());
        m_otherDeb = m_dir.filePath(u"other.deb"_s);
        QVERIFY(makeDeb(m_dir.path(), u"other-package"_s, m_otherDeb));
    }

    // A stage as the client makes it, with a file that passes every check of the path.
    void init()
    {
        // Runs before each row. The previous row's stage is removed, so a mutation never carries
        // over, and a fresh stage is made with mode 0700 holding a copy of other.deb, both owned
        // by kCaller.
        const QString updates = m_dir.filePath(u"home/updates"_s);
        QDir(updates).removeRecursively();
        m_stage = updates + u'/' + kStageName;
        QVERIFY(QDir().mkpath(m_stage));
        QVERIFY(QFile::setPermissions(m_stage, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_file = m_stage + u'/' + kFileName;
        QVERIFY(QFile::copy(m_otherDeb, m_file));
        QVERIFY(own(m_stage, kCaller) && own(m_file, kCaller));
    }

    void refuses_data()
    {
        QTest::addColumn<QString>("mutation");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not through pkexec") << u"no-pkexec-uid"_s << 2 << u"through pkexec"_s;
        QTest::newRow("not root") << u"not-root"_s << 2 << u"must run as root"_s;
        QTest::newRow("relative path") << u"relative"_s << 3 << u"absolute"_s;
        QTest::newRow("dot-dot in the path") << u"dot-dot"_s << 3 << u"plain"_s;
        QTest::newRow("another file name") << u"name"_s << 3 << u"not a name of our package"_s;
        QTest::newRow("not a stage directory") << u"stage-name"_s << 3 << u"not a stage directory"_s;
        QTest::newRow("stage open to the group") << u"stage-mode"_s << 3 << u"belong to the caller alone"_s;
        QTest::newRow("stage of another user") << u"stage-owner"_s << 3 << u"belong to the caller alone"_s;
        QTest::newRow("another caller") << u"caller"_s << 3 << u"belong to the caller alone"_s;
        QTest::newRow("file of another user") << u"file-owner"_s << 3 << u"does not belong to the caller"_s;
        QTest::newRow("file is a link") << u"file-link"_s << 3 << u"as a plain file"_s;
        QTest::newRow("directory is a link") << u"dir-link"_s << 3 << u"as a plain directory"_s;
        QTest::newRow("file is a pipe") << u"fifo"_s << 3 << u"not a regular file"_s;
        QTest::newRow("file has a second name") << u"hard-link"_s << 3 << u"hard links"_s;
        QTest::newRow("empty file") << u"empty"_s << 3 << u"size is out of bounds"_s;
        QTest::newRow("not a package") << u"garbage"_s << 3 << u"not a Debian package"_s;
        QTest::newRow("another package") << u"other"_s << 3 << u"the package is other-package, not tovra-vpn"_s;
    }
    void refuses()
    {
        QFETCH(QString, mutation);
        QFETCH(int, code);
        QFETCH(QString, reason);
        const QByteArray file = QFile::encodeName(m_file);
        QString argument = m_file;
        QString caller = QString::number(kCaller);
        bool asRoot = true;
        // Each mutation changes one property of the stage that init() made. An empty caller means
        // PKEXEC_UID is not set at all.
        if (mutation == u"no-pkexec-uid") {
            caller.clear();
        } else if (mutation == u"not-root") {
            asRoot = false;
        } else if (mutation == u"relative") {
            argument = u"home/updates/"_s + kStageName + u'/' + kFileName;
        } else if (mutation == u"dot-dot") {
            // The path still leads to the same file; it is refused for its form, not for where it
            // points.
            argument = m_stage + u"/../"_s + kStageName + u'/' + kFileName;
        } else if (mutation == u"name") {
            argument = m_stage + u"/evil_1.0.12_amd64.deb"_s;
            QVERIFY(QFile::rename(m_file, argument));
        } else if (mutation == u"stage-name") {
            const QString other = m_dir.filePath(u"home/updates/Tovra VPN Update-x"_s);
            QVERIFY(QDir().rename(m_stage, other));
            argument = other + u'/' + kFileName;
        } else if (mutation == u"stage-mode") {
            // Mode 0750 opens the stage to its group, while the owner stays the caller.
            QVERIFY(::chmod(QFile::encodeName(m_stage).constData(), 0750) == 0);
        } else if (mutation == u"stage-owner") {
            QVERIFY(own(m_stage, 0));
        } else if (mutation == u"caller") {
            // The stage is untouched, but the helper is told that a different user asked.
            caller = QString::number(kCaller - 1);
        } else if (mutation == u"file-owner") {
            QVERIFY(own(m_file, 0));
        } else if (mutation == u"file-link") {
            const QString real = m_stage + u"/real.deb"_s;
            QVERIFY(QFile::rename(m_file, real));
            // A symbolic link takes the expected file name and points at the real package beside
            // it.
            QVERIFY(QFile::link(real, m_file));
            QVERIFY(own(m_file, kCaller));
        } else if (mutation == u"dir-link") {
            const QString link = m_dir.filePath(u"home/link"_s);
            // home/link points at home/updates, so the path reaches the real stage through a
            // linked directory.
            QVERIFY(QFile::link(m_dir.filePath(u"home/updates"_s), link));
            argument = link + u'/' + kStageName + u'/' + kFileName;
        } else if (mutation == u"fifo") {
            QVERIFY(QFile::remove(m_file));
            QVERIFY(::mkfifo(file.constData(), 0600) == 0);
            QVERIFY(own(m_file, kCaller));
        } else if (mutation == u"hard-link") {
            // A second name inside the stage raises the file's link count to 2.
            QVERIFY(::link(file.constData(), QFile::encodeName(m_stage + u"/second"_s).constData()) == 0);
        } else if (mutation == u"empty") {
            QVERIFY(QFile::resize(m_file, 0));
        } else if (mutation == u"garbage") {
            QFile garbage(m_file);
            QVERIFY(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // 4096 bytes of 'x' give a file of nonzero size that is not a Debian package.
            garbage.write(QByteArray(4096, 'x'));
        }

        const QStringList before = copiesLeft();
        QProcess helper;
        // The environment starts empty, so the helper sees PKEXEC_UID and nothing else.
        QProcessEnvironment environment;
        if (!caller.isEmpty())
            environment.insert(u"PKEXEC_UID"_s, caller);
        helper.setProcessEnvironment(environment);
        if (!asRoot)
            helper.setChildProcessModifier([] {
                if (::setgid(kCaller) != 0 || ::setuid(kCaller) != 0)
                    ::_exit(99);
            });
        helper.start(qEnvironmentVariable("TOVRA_INSTALL_UPDATE"), {argument});
        // The helper has at most 30 s to finish.
        QVERIFY(helper.waitForFinished(30'000));
        const QString output = QString::fromUtf8(helper.readAllStandardError());
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        // Exit code 2 covers the rows about how the helper was invoked, and 3 covers the rows
        // about the file and its path. On a mismatch, stderr is printed as well.
        QVERIFY2(helper.exitCode() == code, qPrintable(u"%1: %2"_s.arg(helper.exitCode()).arg(output)));
        QVERIFY2(output.contains(reason), qPrintable(output));
        // The copy it made to look inside, if it got that far, is gone again.
        QCOMPARE(copiesLeft(), before);
    }
};

QTEST_GUILESS_MAIN(TestInstallUpdate)
#include "tst_install_update.moc"
