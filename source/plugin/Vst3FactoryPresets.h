#pragma once

#include <juce_core/juce_core.h>

/** The factory presets as VST3 preset files in the folder where VST3 hosts look for a
    plug-in's presets (~/.vst3/presets/qorDSP/Tolo on Linux), so they list them in their own
    preset menu. Each file gives, as the instance's state, the factory preset's reference, which
    the processor loads as its browser does; no host parameter is needed for it. */
namespace Vst3FactoryPresets
{
    juce::File getFolder();

    /** The identifier VST3 hosts know Tolo's processor component by: 32 hexadecimal digits. */
    juce::String componentClassId();

    /** A .vstpreset file that gives componentState to the component of that class. */
    juce::MemoryBlock presetFile (const juce::String& classId, const juce::MemoryBlock& componentState);

    /** Writes the file of each factory preset that is missing or holds other bytes. The first
        call in a process does it; later calls do nothing. */
    void installOncePerProcess();
}
