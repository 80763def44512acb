#include "editor/DetachedProcess.h"
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace DetachedProcess
{
    bool start (const juce::StringArray& arguments)
    {
        if (arguments.isEmpty())
            return false;

        // Everything the child needs is made before forking: a forked child of a threaded
        // process may only call async-signal-safe functions until it runs the program.
        std::vector<std::string> storage;
        for (const auto& argument : arguments)
            storage.emplace_back (argument.toStdString());

        std::vector<char*> argv;
        for (auto& argument : storage)
            argv.push_back (argument.data());
        argv.push_back (nullptr);

        const auto intermediate = ::fork();

        if (intermediate < 0)
            return false;

        if (intermediate == 0)
        {
            ::setsid();

            if (::fork() == 0)
            {
                ::execve (argv[0], argv.data(), environ);
                ::_exit (127);
            }

            ::_exit (0);
        }

        int status = 0;
        while (::waitpid (intermediate, &status, 0) < 0 && errno == EINTR)
        {
        }

        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }

    bool openInBrowser (const juce::String& address)
    {
        // The address is an argument of its own, never part of the command text.
        return start ({ "/bin/sh", "-c", "xdg-open \"$1\" || x-www-browser \"$1\" || firefox \"$1\"", "sh", address });
    }
}
