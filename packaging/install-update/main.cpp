// tovra-install-update: installs an update of the Tovra VPN package for the user who asked. pkexec
// runs it as root under the package's polkit action, with one argument: the package the client
// downloaded and verified into its private stage directory.
//
//   pkexec /usr/libexec/tovra/tovra-install-update ".../updates/Tovra VPN Update-{UUID}/tovra-vpn_1.0.12_amd64.deb"
//
// It trusts nothing of the caller but the uid pkexec names: the path has no symbolic link, "." or
// ".." in it; the stage directory and the file belong to the caller and nobody else can reach
// into the directory; the file is a regular one of sane size named like our package. It installs
// a root-owned copy (the caller cannot swap it afterwards) and only when the copy is the package
// tovra-vpn, through apt-get with a fixed environment. No shell anywhere; no search path.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char *kPackage = "tovra-vpn";
constexpr off_t kMaxBytes = 160 * 1024 * 1024; // as much as the client downloads
constexpr const char *kDpkgDeb = "/usr/bin/dpkg-deb";
constexpr const char *kAptGet = "/usr/bin/apt-get";
constexpr const char *kCopyTemplate = "/var/tmp/tovra-update.XXXXXX";

// Exit codes: 0 installed, 2 wrong use, 3 refused by a check, 4 the installation failed. Thrown,
// so that the copy is removed on the way out.
struct Failure
{
    int code;
    std::string message;
};

[[noreturn]] void fail(int code, const std::string &message)
{
    throw Failure{code, message};
}

std::string lastError()
{
    return std::strerror(errno);
}

// An fd that closes itself.
struct Fd
{
    int fd = -1;
    explicit Fd(int value) : fd(value) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

uid_t callerUid()
{
    const char *text = std::getenv("PKEXEC_UID");
    if (!text || !*text)
        fail(2, "run me through pkexec");
    char *end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > 0xfffffffeUL)
        fail(2, "PKEXEC_UID is not a uid");
    return uid_t(value);
}

std::vector<std::string> components(const std::string &path)
{
    if (path.empty() || path.front() != '/')
        fail(3, "the package path must be absolute");
    std::vector<std::string> parts;
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            fail(3, "the package path must be plain (no empty, \".\" or \"..\" parts)");
        parts.push_back(part);
        start = end + 1;
    }
    if (parts.size() < 2)
        fail(3, "the package must be in a stage directory");
    return parts;
}

// Opens every directory of the path without following a link, and returns the last one.
int openStage(const std::vector<std::string> &parts)
{
    int dir = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t i = 0; dir >= 0 && i + 1 < parts.size(); ++i) {
        const int next = ::openat(dir, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            fail(3, "cannot open " + parts[i] + " as a plain directory: " + lastError());
        ::close(dir);
        dir = next;
    }
    if (dir < 0)
        fail(3, "cannot open /: " + lastError());
    return dir;
}

// Runs a fixed program with a fixed environment; its standard output into `output` when given.
int run(const std::vector<std::string> &arguments, std::string *output = nullptr)
{
    int pipeFds[2] = {-1, -1};
    if (output && ::pipe2(pipeFds, O_CLOEXEC) != 0)
        fail(4, "cannot make a pipe: " + lastError());
    const pid_t child = ::fork();
    if (child < 0)
        fail(4, "cannot fork: " + lastError());
    if (child == 0) {
        if (output && ::dup2(pipeFds[1], STDOUT_FILENO) < 0)
            ::_exit(127);
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
        char frontend[] = "DEBIAN_FRONTEND=noninteractive";
        char language[] = "LC_ALL=C.UTF-8";
        char *environment[] = {path, frontend, language, nullptr};
        ::execve(argv[0], argv.data(), environment);
        ::_exit(127);
    }
    if (output) {
        ::close(pipeFds[1]);
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
            if (got > 0 && output->size() < 65536)
                output->append(buffer, std::size_t(got));
        ::close(pipeFds[0]);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The package copied into a fresh root-owned directory; removed when this ends.
struct Copy
{
    std::string dir;
    std::string file;
    ~Copy()
    {
        if (!file.empty())
            ::unlink(file.c_str());
        if (!dir.empty())
            ::rmdir(dir.c_str());
    }
};

void copyTo(int source, off_t size, Copy &copy, const std::string &name)
{
    std::string dirTemplate = kCopyTemplate;
    if (!::mkdtemp(dirTemplate.data()))
        fail(4, "cannot make a directory for the copy: " + lastError());
    copy.dir = dirTemplate;
    copy.file = copy.dir + "/" + name;
    const Fd target(::open(copy.file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (target.fd < 0)
        fail(4, "cannot create the copy: " + lastError());
    off_t total = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(4, "cannot read the package: " + lastError());
        if (got == 0)
            break;
        total += got;
        if (total > size)
            fail(3, "the package grew while it was copied");
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(target.fd, buffer + written, std::size_t(got - written));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                fail(4, "cannot write the copy: " + lastError());
            written += put;
        }
    }
    if (total != size)
        fail(3, "the package changed while it was copied");
    if (::fsync(target.fd) != 0)
        fail(4, "cannot write the copy: " + lastError());
    // apt reads local packages as its own unprivileged user; nobody but root can change them.
    if (::chmod(copy.dir.c_str(), 0755) != 0)
        fail(4, "cannot open the copy's directory to apt: " + lastError());
}

} // namespace

int installUpdate(int argc, char **argv)
{
    if (argc != 2)
        fail(2, "usage: pkexec tovra-install-update /path/to/stage/tovra-vpn_VERSION_amd64.deb");
    if (::getuid() != 0 || ::geteuid() != 0)
        fail(2, "must run as root (through pkexec)");
    ::umask(0022);
    const uid_t caller = callerUid();

    const std::string path = argv[1];
    const std::vector<std::string> parts = components(path);
    const std::string &name = parts.back();
    const std::string &stageName = parts[parts.size() - 2];
    static const std::regex packageName("tovra-vpn_[0-9][0-9A-Za-z.+~]*_amd64\\.deb");
    static const std::regex stagePattern("Tovra VPN Update-\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
    if (!std::regex_match(name, packageName))
        fail(3, "not a name of our package: " + name);
    if (!std::regex_match(stageName, stagePattern))
        fail(3, "not a stage directory of the client: " + stageName);

    const Fd stage(openStage(parts));
    struct stat info{};
    if (::fstat(stage.fd, &info) != 0)
        fail(3, "cannot read the stage directory: " + lastError());
    if (info.st_uid != caller || (info.st_mode & 07777) != 0700)
        fail(3, "the stage directory must belong to the caller alone (mode 0700)");

    const Fd file(::openat(stage.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0)
        fail(3, "cannot open the package as a plain file: " + lastError());
    if (::fstat(file.fd, &info) != 0)
        fail(3, "cannot read the package: " + lastError());
    if (!S_ISREG(info.st_mode))
        fail(3, "the package is not a regular file");
    if (info.st_uid != caller)
        fail(3, "the package does not belong to the caller");
    if (info.st_nlink != 1)
        fail(3, "the package has other names (hard links)");
    if (info.st_size <= 0 || info.st_size > kMaxBytes)
        fail(3, "the package's size is out of bounds");

    Copy copy;
    copyTo(file.fd, info.st_size, copy, name);

    std::string package;
    if (run({kDpkgDeb, "--field", copy.file, "Package"}, &package) != 0)
        fail(3, "not a Debian package");
    while (!package.empty() && (package.back() == '\n' || package.back() == ' '))
        package.pop_back();
    if (package != kPackage)
        fail(3, "the package is " + package + ", not " + kPackage);

    // Never removes another package to make room, never installs an older version.
    const int status = run({kAptGet, "install", "--yes", "--no-remove", "--no-install-recommends", copy.file});
    if (status != 0)
        fail(4, "apt-get could not install the package (status " + std::to_string(status) + ")");
    return 0;
}

int main(int argc, char **argv)
{
    try {
        return installUpdate(argc, argv);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "tovra-install-update: %s\n", failure.message.c_str());
        return failure.code;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "tovra-install-update: %s\n", error.what());
        return 4;
    }
}
