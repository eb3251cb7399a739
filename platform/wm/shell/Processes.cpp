// The detached start of a program, which backends use for the shell.

#include "platform/wm/WindowManager.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

bool IsExecutableFile(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

/**
 * The executable `name` in the absolute folders of PATH (or of the default
 * search path), or `name` itself when it holds a '/'. Relative and empty
 * entries are passed over: the current folder is the host's.
 */
std::string FindProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos)
    {
        return IsExecutableFile(name) ? name : std::string();
    }
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start < folders.size())
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
        {
            end = folders.size();
        }
        std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && folder[0] == '/' && IsExecutableFile(folder + "/" + name))
        {
            return folder + "/" + name;
        }
        start = end + 1;
    }
    return std::string();
}

/**
 * The grandchild, after fork in the intermediate child: only async-signal-safe
 * calls from here on, as the parent may have had other threads. Reports a
 * failed exec through `report` (close-on-exec, so a successful exec closes it).
 */
[[noreturn]] void ExecGrandchild(const char* program, char* const* argv, int report)
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The host's descriptors (devices, sockets) stay with the host.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    execve(program, argv, environ);
    int error = errno;
    ssize_t written = write(report, &error, sizeof error);
    (void)written;
    _exit(127);
}

} // namespace

namespace wm
{

bool StartDetachedProcess(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv[0].empty())
    {
        return false;
    }
    std::string program = FindProgram(argv[0]);
    if (program.empty())
    {
        return false;
    }
    // Everything the children need is made before fork: they may not allocate.
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
    {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
    {
        return false;
    }
    pid_t child = fork();
    if (child == 0)
    {
        close(report[0]);
        pid_t grandchild = fork();
        if (grandchild == 0)
        {
            ExecGrandchild(program.c_str(), arguments.data(), report[1]);
        }
        _exit(grandchild > 0 ? 0 : 1);
    }
    close(report[1]);
    if (child < 0)
    {
        close(report[0]);
        return false;
    }
    int status = 0;
    pid_t reaped;
    do
    {
        reaped = waitpid(child, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    // A host that ignores SIGCHLD reaps its children itself: then ECHILD says nothing about the start.
    bool forked = reaped == child ? WIFEXITED(status) && WEXITSTATUS(status) == 0 : errno == ECHILD;
    // The grandchild's copy of the pipe closes at its exec: an error number arrives only when exec failed.
    int error = 0;
    ssize_t received;
    do
    {
        received = forked ? read(report[0], &error, sizeof error) : 0;
    } while (received < 0 && errno == EINTR);
    close(report[0]);
    return forked && received == 0;
}

} // namespace wm
