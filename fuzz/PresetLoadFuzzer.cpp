#include "FuzzProcess.h"

// Presets come from strangers. Loading any file must not crash or hang and must leave every
// value sound; a preset that loaded must save and load again.

using tolo::fuzz::FuzzProcess;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& process = FuzzProcess::get();
    auto& store = process.getProcessor().getPresetStore();
    const auto file = process.getScratchFolder().getChildFile ("fuzzed.qor");

    FuzzProcess::require (file.replaceWithData (data, size), "cannot write the scratch preset");

    const auto load = store.loadPresetFile (file);
    FuzzProcess::require (load.loaded || load.problem.isNotEmpty(), "a refused preset gave no reason");
    process.requireSoundState();

    if (load.loaded)
    {
        FuzzProcess::require (store.writePresetFile (file).wasOk(), "cannot save the loaded preset");
        FuzzProcess::require (store.loadPresetFile (file).loaded, "a saved preset does not load");
    }

    return 0;
}
