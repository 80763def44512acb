#pragma once

#include <juce_core/juce_core.h>
#include <cstdlib>
#include <sys/resource.h>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace tolo::test
{
    /** A new, empty folder in the temporary folder, created at once under a name no other
        process can take at the same moment (tests run in parallel processes). */
    inline juce::File makeTemporaryFolder (const juce::String& prefix)
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (prefix + "-XXXXXX").getFullPathName().toStdString();
        const auto* created = ::mkdtemp (pattern.data());

        if (created == nullptr)
            return {};

        // As an ordinary folder is made, so tests that drop to an ordinary user can enter it.
        ::chmod (created, 0755);
        return juce::File (juce::String (created));
    }

    /** Points HOME at a fresh temporary folder while it lives. JUCE resolves the per-user
        application-data folder, where presets are installed, from HOME (~/.config on Linux),
        so code run inside never touches the real user's presets; child processes started
        meanwhile inherit the temporary home. */
    class ScopedHomeFolder
    {
    public:
        ScopedHomeFolder()
        {
            folder.createDirectory();

            if (const auto* home = std::getenv ("HOME"))
                previous = juce::String (home);

            ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedHomeFolder()
        {
            if (previous)
                ::setenv ("HOME", previous->toRawUTF8(), 1);
            else
                ::unsetenv ("HOME");

            folder.deleteRecursively();
        }

        const juce::File& getFolder() const noexcept { return folder; }
        juce::File getPresetsRoot() const { return folder.getChildFile (".config/qorDSP/Tolo/Presets"); }

    private:
        juce::File folder = makeTemporaryFolder ("tolo-home");
        std::optional<juce::String> previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedHomeFolder)
    };

    /** Runs the enclosed code as an ordinary user when the tests run as root, so file
        permissions are enforced as they are for a musician's account. */
    class ScopedUnprivilegedUser
    {
    public:
        ScopedUnprivilegedUser()
        {
            constexpr uid_t nobody = 65534;

            // Real and effective ids both change (access() checks the real one); the saved id
            // stays root so the destructor can take root back.
            if (::geteuid() == 0)
                dropped = ::setresgid (nobody, nobody, 0) == 0 && ::setresuid (nobody, nobody, 0) == 0;
        }

        ~ScopedUnprivilegedUser()
        {
            if (dropped)
            {
                [[maybe_unused]] const auto restoredUser = ::setresuid (0, 0, 0);
                [[maybe_unused]] const auto restoredGroup = ::setresgid (0, 0, 0);
            }
        }

        /** False only when running as root without the right to become another user: file
            permissions then do not apply to this process. */
        bool permissionsApply() const noexcept { return dropped || ::geteuid() != 0; }

    private:
        bool dropped = false;
    };

    /** Every name in the folder, sorted, hidden ones and folders included: what a test compares
        to see that nothing was left behind. */
    inline juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (file.getFileName());

        names.sort (false);
        return names;
    }

    /** Limits the size of files this process writes, so writing fails the way a full disk or a
        quota makes it fail. */
    class ScopedFileSizeLimit
    {
    public:
        explicit ScopedFileSizeLimit (rlim_t maxBytes)
        {
            ::getrlimit (RLIMIT_FSIZE, &previous);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            const rlimit limited { maxBytes, previous.rlim_max };
            ::setrlimit (RLIMIT_FSIZE, &limited);
        }

        ~ScopedFileSizeLimit()
        {
            ::setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

    private:
        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
    };
}
