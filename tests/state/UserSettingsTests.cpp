#include "StateTestHelpers.h"
#include "state/UserSettings.h"
#include "support/ScopedTestHome.h"

using namespace tolo::test;

namespace
{
    // The size new windows open at is the user's last choice, kept beside the presets.
    TEST (UserSettings, TheLastChosenWindowSizeIsWhereNewInstancesStart)
    {
        const auto folder = makeTemporaryFolder ("tolo-settings");
        tolo::UserSettings settings (folder);
        EXPECT_EQ (settings.getDefaultWindowScale(), 100) << "nothing chosen yet";

        settings.setDefaultWindowScale (150);
        EXPECT_EQ (tolo::UserSettings (folder).getDefaultWindowScale(), 150);

        settings.setDefaultWindowScale (110); // no choice the window offers
        EXPECT_EQ (tolo::UserSettings (folder).getDefaultWindowScale(), 150);
        folder.deleteRecursively();
    }

    // The file is the user's to break: whatever it holds, a new instance still opens.
    TEST (UserSettings, ASettingsFileThatCannotBeReadGivesTheDesignedSize)
    {
        const auto folder = makeTemporaryFolder ("tolo-settings");
        const auto file = tolo::UserSettings (folder).getFile();

        const std::pair<const char*, std::function<void()>> damages[] {
            { "not XML", [&]
              { file.replaceWithText ("windowScale=150"); } },
            { "another root", [&]
              { file.replaceWithText ("<Other windowScale=\"150\"/>"); } },
            { "no choice", [&]
              { file.replaceWithText ("<ToloSettings windowScale=\"175\"/>"); } },
            { "a folder", [&]
              {
                  file.deleteFile();
                  file.createDirectory();
              } },
        };

        for (const auto& [what, damage] : damages)
        {
            damage();
            EXPECT_EQ (tolo::UserSettings (folder).getDefaultWindowScale(), 100) << what;
        }

        folder.deleteRecursively();
    }

    TEST (UserSettings, AnInstanceOpensAtTheUsersSizeAndItsChoiceBecomesTheNextOnesDefault)
    {
        ToloAudioProcessor first;
        const auto settingsFolder = first.getPresetStore().getPresetsRoot().getParentDirectory();
        const auto before = first.getWindowScale();

        first.setWindowScale (200);
        EXPECT_EQ (first.getWindowScale(), 200);
        EXPECT_EQ (ToloAudioProcessor().getWindowScale(), 200);

        // An instance restored at its own size makes it the default when it is chosen again.
        first.setWindowScale (before);
        first.getSlots().setWindowScale (125);
        first.setWindowScale (125);
        EXPECT_EQ (tolo::UserSettings (settingsFolder).getDefaultWindowScale(), 125);

        first.setWindowScale (before);
        EXPECT_EQ (tolo::UserSettings (settingsFolder).getDefaultWindowScale(), before);
    }
}
