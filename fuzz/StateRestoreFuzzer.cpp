#include "FuzzProcess.h"
#include <iostream>

// A host hands the plug-in whatever its project file holds. Whatever that is, restoring it
// must not crash or hang, must leave every value sound, and the state then saved must restore
// completely.

using tolo::fuzz::FuzzProcess;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return -1;

    auto& process = FuzzProcess::get();
    auto& processor = process.getProcessor();

    processor.setStateInformation (data, (int) size);
    process.requireSoundState();

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto report = processor.restoreState (saved.getData(), (int) saved.getSize());

    if (! report.isComplete())
        std::cerr << "refused: " << report.refusal << "; damaged: " << report.damagedParts.joinIntoString ("; ") << std::endl;

    FuzzProcess::require (report.isComplete(), "a state the plug-in saved does not restore completely");
    return 0;
}
