/*
 * Runs the header's preset bar. It keeps one preset key per A/B slot and the list of presets,
 * writes the preset display's text, and opens the preset browser call-out and the save and delete
 * dialogs. Loading goes through the processor's PresetActions inside a parameter burst. Afterwards
 * the window's controls, flash and dirty cache are updated and the host is told that non-parameter
 * state changed. The list is built on first use, then rebuilt each time the browser opens and
 * after a save or delete; any key missing from a rebuilt list is replaced by the fallback key.
 * Dialogs and deferred work are posted asynchronously, and each callback checks a SafePointer to
 * the window component before touching this object.
 */
#include "plugin/PresetBar.h"
#include "core/ParameterIDs.h"
#include "dialogs/PresetCalloutContent.h"
#include "dialogs/QorDialog.h"
#include "dialogs/TransparentCalloutLaf.h"
#include "editor/HeaderBar.h"
#include "plugin/PresetAndSlotWindow.h"
#include "plugin/ToloAudioProcessor.h"
#include "widgets/EditorMetrics.h"
#include "widgets/EphemeralOverlay.h"
#include <optional>

namespace
{
    using namespace tolo::PresetKeys;

    // Gap in pixels between the preset display's bottom and the browser, and how long after a
    // close the browser refuses to reopen.
    constexpr int browserGap = 6;
    constexpr int reopenBlockMs = 220;

    /** Whether the vintage mode is on; a tree without the mode parameter reads as classic. */
    bool isVintageModeOn (juce::AudioProcessorValueTreeState& tree)
    {
        // getRawParameterValue gives null for an unknown ID, which reads as off; the value counts
        // as on above 0.5.
        const auto* mode = tree.getRawParameterValue (tolo::ParamID::mode);
        return mode != nullptr && mode->load() > 0.5f;
    }

    const char* const invalidNameMessage = "That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces.";

    /** The category and name of a key such as "Factory/Default"; nothing when it has no category. */
    std::optional<std::pair<juce::String, juce::String>> splitPresetKey (const juce::String& key)
    {
        // Example: "Factory/Default" has the slash at 7, giving ("Factory", "Default"). In "/x"
        // the slash is at 0 and in "abc/" it is last, so both give nothing. "A/B/C" gives ("A",
        // "C"), because the name is taken after the last slash.
        const auto slash = key.indexOfChar ('/');

        if (slash <= 0 || slash >= key.length() - 1)
            return std::nullopt;

        const auto category = key.substring (0, slash);
        const auto name = key.fromLastOccurrenceOf ("/", false, false);

        if (category.isEmpty() || name.isEmpty())
            return std::nullopt;

        return std::pair { category, name };
    }

    void showMessage (juce::Component* parent, const juce::String& title, const juce::String& message)
    {
        // A confirm dialog with a single OK button and no callback serves as a plain message.
        QorDialog::showConfirm (parent, title, message, "OK", {}, {});
    }
}

PresetBar::PresetBar (PresetAndSlotWindow& windowToServe, ToloAudioProcessor& p)
    : window (windowToServe), processor (p)
{
}

PresetBar::~PresetBar()
{
    closePresetBrowser();
}

int PresetBar::activeSlot() const
{
    return processor.isStateA() ? 0 : 1;
}

void PresetBar::setPresetKey (int slot, const juce::String& key)
{
    // The slot is clamped, so -1 writes slot 0 and 5 writes slot 1.
    presetKey[(size_t) juce::jlimit (0, 1, slot)] = key;
}

//==============================================================================
void PresetBar::rebuildPresetList()
{
    auto& actions = processor.getPresetActions();
    presetList = actions.getPresetList();
    presetListBuilt = true;

    // The fallback is chosen from the fresh list, then replaces every key that is empty or no
    // longer in it. contains is asked to ignore case here.
    const auto fallback = actions.fallbackPresetKey (presetList);

    for (auto& key : presetKey)
        if (key.isEmpty() || ! presetList.contains (key, true))
            key = fallback;
}

void PresetBar::updatePresetDisplay()
{
    if (! presetListBuilt)
        rebuildPresetList();

    // The text shown when there are no presets at all.
    auto text = juce::String (" Default ");

    if (! presetList.isEmpty())
    {
        const auto slot = activeSlot();
        // An empty key shows as defaultKey. Example: "User/Warm" on a dirty slot shows " Warm * ";
        // a key with no category is shown whole.
        const auto key = presetKey[(size_t) slot].isEmpty() ? juce::String (defaultKey) : presetKey[(size_t) slot];
        const auto split = splitPresetKey (key);
        const auto dirty = processor.getSlots().isDirty (slot);
        text = " " + (split ? split->second : key) + (dirty ? " *" : "") + " ";
    }

    window.getHeader().presetDisplay.setButtonText (text);
}

void PresetBar::stepPreset (int direction)
{
    if (! presetListBuilt)
        rebuildPresetList();

    if (presetList.isEmpty())
        return;

    // The direction is passed to steppedKey as given, starting from the live slot's key.
    loadPreset (tolo::PresetActions::steppedKey (presetList, presetKey[(size_t) activeSlot()], direction));
}

void PresetBar::loadPreset (const juce::String& key)
{
    // loadingPreset blocks a load started from within a load; the ScopedValueSetter resets it on
    // every return path.
    if (window.isClosing() || key.isEmpty() || loadingPreset)
        return;

    const juce::ScopedValueSetter<bool> loading (loadingPreset, true);
    const auto slot = activeSlot();
    // Read before the load, so a switch of mode can be detected afterwards.
    const auto modeWasOn = isVintageModeOn (processor.getValueTreeState());

    tolo::PresetLoadResult result;

    {
        // The burst ends at the closing brace, so the host has the loaded values as one step
        // before the window reacts.
        const auto burst = window.startParameterBurst();
        result = processor.getPresetActions().loadPreset (key);
    }

    using Outcome = tolo::PresetLoadResult::Outcome;

    // With no default preset to fall back on, the slot points at the default key and the display
    // says Default; nothing else is refreshed.
    if (result.outcome == Outcome::defaultMissing)
    {
        presetKey[(size_t) slot] = defaultKey;
        window.getHeader().presetDisplay.setButtonText (" Default ");
        return;
    }

    if (result.outcome == Outcome::refused)
    {
        showMessage (&window.getWindowComponent(), "Preset Unreadable", result.problem);
        return;
    }

    // Any outcome other than the two loaded ones ends here without a message.
    if (result.outcome != Outcome::loaded && result.outcome != Outcome::loadedDefaultInstead)
        return;

    if (result.fellBack())
        showMessage (&window.getWindowComponent(), "Preset Missing",
                     "The preset \"" + result.requestedKey + "\" could not be found.\n\nLoading \"Default\" instead.");

    // The loaded key, which differs from the requested one after a fall-back, becomes the slot's
    // key.
    presetKey[(size_t) slot] = result.loadedKey;

    const auto modeIsOn = isVintageModeOn (processor.getValueTreeState());
    // The flag tells the window whether the vintage mode flipped during the load.
    window.refreshControlsAfterLoad (modeIsOn != modeWasOn);
    window.getHeader().presetDisplay.repaint();
    window.restack();
    window.flashPresetDisplay();

    // The load captured the slot's baseline, so it is clean now.
    window.setDirtyCache (slot, processor.getSlots().isDirty (slot));
    window.requestPresetDisplayRefresh();

    // The values reached the host one by one; what else changed is the slot's preset name, which
    // the project stores. Neither the latency nor the parameters' names or ranges changed, and
    // VST3 hosts may restart processing or read every parameter again on hearing they did.
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
}

//==============================================================================
void PresetBar::togglePresetBrowser()
{
    if (window.isClosing())
        return;

    if (presetBrowser != nullptr)
    {
        closePresetBrowser();

        // The press that closed it must not open it again a moment later.
        reopenBlockedUntil = juce::Time::getMillisecondCounter() + reopenBlockMs;
        return;
    }

    if (juce::Time::getMillisecondCounter() < reopenBlockedUntil)
        return;

    showPresetBrowser();
}

void PresetBar::showPresetBrowser()
{
    // The state menu closes first, so the browser is the only pop-up.
    window.closeStateMenu();

    if (window.isClosing())
        return;

    // Another instance, or the user by hand, may have added or removed presets since.
    rebuildPresetList();

    const auto slot = activeSlot();
    const auto current = presetKey[(size_t) slot].trim();
    const auto currentFile = processor.getPresetStore().getPresetFile (current);
    // Delete is offered only for a non-empty key whose file exists and which is not under the
    // factory prefix.
    const auto canDelete = current.isNotEmpty() && currentFile.existsAsFile() && ! current.startsWithIgnoreCase (factoryPrefix);

    juce::Component::SafePointer<juce::Component> safeWindow (&window.getWindowComponent());
    auto content = std::make_unique<PresetCalloutContent> (
        makePresetBrowserItems (presetList, presetKey[(size_t) slot]), &sectionExpanded, canDelete,
        [this, safeWindow] (const juce::String& key)
        { if (safeWindow != nullptr) loadPreset (key); },
        [this, safeWindow]
        { if (safeWindow != nullptr) savePresetAction(); },
        [this, safeWindow]
        {
            if (safeWindow == nullptr)
                return;

            // The browser closes before deleting, so the confirm dialog appears on its own.
            closePresetBrowser();
            deleteCurrentPresetAction();
        },
        [this, safeWindow]
        { if (safeWindow != nullptr) closePresetBrowser(); });

    const auto& header = window.getHeader();
    // The browser sits below the preset display, left-aligned with the previous-preset button,
    // browserGap pixels lower.
    const juce::Point<int> topLeft (header.previousPreset.getX(), header.presetDisplay.getBottom() + browserGap);
    content->setFixedWidth (PresetCalloutContent::standardWidth);
    content->setPinnedTopLeft (topLeft);
    content->setPinned (true);
    const auto size = juce::Point<int> (PresetCalloutContent::standardWidth, content->getPreferredHeight());
    content->setSize (size.x, size.y);

    // The bar is lit before the box launches; forgetBrowser releases it.
    lockBarHighlight (true);

    // A 1-pixel-tall target rectangle at the pinned corner. The box's own placement is corrected
    // by pinBrowser below.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content),
                                                        { topLeft.x, topLeft.y, PresetCalloutContent::standardWidth, 1 },
                                                        &window.getWindowComponent());
    box.setLookAndFeel (&QorDialog::TransparentCalloutLaf::getInstance());
    box.setArrowSize (0.0f);
    // The size is set again on the box after launch, so it matches the content's preferred height.
    box.setSize (size.x, size.y);
    presetBrowser = &box;
    pinBrowser (topLeft);

    box.addComponentListener (this);
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, EditorMetrics::fadeMs);
    window.restack();
}

void PresetBar::pinBrowser (juce::Point<int> topLeft)
{
    // The box places itself when it appears; put it back where the bar wants it, now and
    // again once it has settled.
    if (presetBrowser != nullptr)
        presetBrowser->setTopLeftPosition (topLeft);

    // Corrects the position again after 1 ms and 16 ms. Each lambda holds its own copy of the
    // SafePointer, so a box deleted meanwhile is skipped.
    for (auto delayMs : { 1, 16 })
    {
        juce::Timer::callAfterDelay (delayMs, [box = presetBrowser, topLeft]
                                     {
            if (box != nullptr)
                box->setTopLeftPosition (topLeft); });
    }
}

void PresetBar::closePresetBrowser()
{
    // Called off the message thread, it posts itself to the message thread and returns, guarded by
    // the window's SafePointer.
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        juce::MessageManager::callAsync ([safeWindow = juce::Component::SafePointer<juce::Component> (&window.getWindowComponent()), this]
                                         {
            if (safeWindow != nullptr)
                closePresetBrowser(); });
        return;
    }

    if (auto* box = presetBrowser.getComponent())
    {
        // Any fade still running is finished and the listener removed before dismissal, so the
        // box's deletion does not call back here.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        box->removeComponentListener (this);
        box->setLookAndFeel (nullptr);
        box->dismiss();
    }

    // Runs whether or not a box existed, so the bar's highlight is always released.
    forgetBrowser();
}

void PresetBar::forgetBrowser()
{
    presetBrowser = nullptr;
    lockBarHighlight (false);
}

void PresetBar::lockBarHighlight (bool locked)
{
    auto& header = window.getHeader();

    // While the browser is open the whole bar stays lit.
    for (auto* button : { &header.previousPreset, &header.presetDisplay, &header.nextPreset })
    {
        // The menuHoverLock property is set on each of the three bar buttons.
        button->getProperties().set ("menuHoverLock", locked);

        if (locked)
            button->animateHoverTo (1.0f);
        else if (! button->isMouseOver())
            button->animateHoverTo (0.0f);
    }
}

void PresetBar::componentVisibilityChanged (juce::Component& component)
{
    // Ignores other components and everything while the window closes.
    if (window.isClosing() || &component != presetBrowser.getComponent())
        return;

    // Dismissed by a click outside or Escape: release the bar once the box is really gone.
    juce::Timer::callAfterDelay (1, [safeWindow = juce::Component::SafePointer<juce::Component> (&window.getWindowComponent()), this]
                                 {
        if (safeWindow != nullptr && (presetBrowser == nullptr || ! presetBrowser->isShowing()))
            forgetBrowser(); });
}

void PresetBar::componentBeingDeleted (juce::Component& component)
{
    // While the window closes the header may be going away, so the bar is not touched then.
    if (&component == presetBrowser.getComponent() && ! window.isClosing())
        forgetBrowser();
}

//==============================================================================
void PresetBar::savePresetAction()
{
    // Both pop-ups close before the name dialog opens.
    closePresetBrowser();
    window.closeStateMenu();

    if (window.isClosing())
        return;

    if (! presetListBuilt)
        rebuildPresetList();

    // Asked once the browser has gone, so the dialog is the only thing on screen.
    juce::MessageManager::callAsync ([safeWindow = juce::Component::SafePointer<juce::Component> (&window.getWindowComponent()), this]
                                     {
        if (safeWindow == nullptr || window.isClosing())
            return;

        // A user preset proposes its own name, so saving again overwrites it after a question.
        auto proposed = juce::String ("My Preset");
        // The key of the slot that is live when the dialog opens.
        const auto& current = presetKey[(size_t) activeSlot()];

        if (current.isNotEmpty() && ! current.startsWithIgnoreCase (factoryPrefix))
            if (const auto split = splitPresetKey (current))
                proposed = split->second;

        QorDialog::showPresetName (&window.getWindowComponent(), "Save Preset", "Enter a name for the new preset", proposed,
                                   [this, safeWindow] (int result, const juce::String& typed)
        {
            if (safeWindow == nullptr)
                return;

            // Any result other than 1 is a cancel; the window is repainted where the dialog was.
            if (result != 1)
            {
                window.getWindowComponent().repaint();
                return;
            }

            // An empty result from sanitising means the typed name cannot be used as a file name.
            const auto name = tolo::PresetStore::sanitisePresetName (typed);

            if (name.isEmpty())
            {
                showMessage (&window.getWindowComponent(), "Invalid Name", invalidNameMessage);
                window.getWindowComponent().repaint();
                return;
            }

            // A user preset of that name already exists, so saving asks first; only answer 1
            // saves.
            if (processor.getPresetStore().getPresetFile (userPrefix + name).existsAsFile())
            {
                QorDialog::showConfirm (&window.getWindowComponent(), "Overwrite Preset", "\"" + name + "\" already exists. Overwrite it?", "Overwrite",
                                        "Cancel", [this, safeWindow, name] (int answer)
                {
                    if (safeWindow != nullptr && answer == 1)
                        saveAs (name);
                });
                return;
            }

            saveAs (name);
        }); });
}

void PresetBar::saveAs (const juce::String& name)
{
    // Uses replace because an existing file was either confirmed for overwrite or absent.
    const auto result = processor.getPresetActions().saveUserPreset (name, tolo::ExistingPreset::replace);

    if (! result.wasSaved())
    {
        // The invalidName outcome has no store code, so it maps to invalidTarget for the message
        // table.
        showSaveFailure (result.outcome == tolo::UserPresetSaveResult::Outcome::invalidName ? tolo::PresetSaveResult::invalidTarget
                                                                                            : result.storeResult.code);
        return;
    }

    // The list is rebuilt so the new preset is in it; loading it then points the live slot at it
    // and captures a fresh baseline.
    rebuildPresetList();
    loadPreset (result.reference);
    window.getWindowComponent().repaint();
}

void PresetBar::showSaveFailure (tolo::PresetSaveResult::Code code)
{
    using Code = tolo::PresetSaveResult::Code;

    struct Failure
    {
        Code code;
        const char* title;
        const char* message;
    };
    static const Failure failures[] {
        { Code::invalidTarget, "Invalid Name", invalidNameMessage },
        { Code::cannotCreateFolder, "Preset Folder Error", "The preset folder could not be created." },
        { Code::accessDenied, "No Write Access", "This preset location is not writable. Check folder permissions." },
        { Code::cannotOpenTemporaryFile, "Temporary File Error", "A temporary preset file could not be created." },
        { Code::writeFailed, "Write Error", "The preset data could not be written to disk." },
        { Code::commitFailed, "Commit Error", "The preset file could not replace the target file." },
        { Code::cannotSerialise, "Save Failed", "The preset could not be saved." },
    };

    // Linear lookup in the table; a code not in it gets a generic title with an empty message.
    for (const auto& failure : failures)
    {
        if (failure.code == code)
        {
            showMessage (&window.getWindowComponent(), failure.title, failure.message);
            return;
        }
    }

    showMessage (&window.getWindowComponent(), "Save Failed", {});
}

void PresetBar::deleteCurrentPresetAction()
{
    window.closeStateMenu();

    if (window.isClosing())
        return;

    if (! presetListBuilt)
        rebuildPresetList();

    // The key is taken now, before the dialog is posted, so a later slot switch cannot change what
    // gets deleted.
    const auto key = presetKey[(size_t) activeSlot()].trim();

    juce::MessageManager::callAsync ([safeWindow = juce::Component::SafePointer<juce::Component> (&window.getWindowComponent()), this, key]
                                     {
        if (safeWindow == nullptr || window.isClosing())
            return;

        if (key.isEmpty())
        {
            showMessage (&window.getWindowComponent(), "Delete Preset", "No preset selected. Select a preset to delete.");
            return;
        }

        if (key.startsWithIgnoreCase (factoryPrefix))
        {
            showMessage (&window.getWindowComponent(), "Delete Preset", "Factory presets cannot be deleted.");
            return;
        }

        QorDialog::showConfirm (&window.getWindowComponent(), "Delete Preset", "Are you sure you want to permanently delete\n\"" + key + "\"?",
                                "Delete", "Cancel", [this, safeWindow, key] (int answer)
        {
            if (safeWindow == nullptr)
                return;

            if (answer == 1)
            {
                // The store refuses anything outside the user presets, whatever the key says.
                processor.getPresetActions().deletePreset (key);
                rebuildPresetList();

                // After a delete, the live slot loads the factory default when its file exists,
                // else the plain default key.
                const auto factoryDefaultThere = processor.getPresetStore().getPresetFile (factoryDefaultKey).existsAsFile();
                loadPreset (factoryDefaultThere ? factoryDefaultKey : defaultKey);
            }

            window.getWindowComponent().repaint();
        }); });
}
