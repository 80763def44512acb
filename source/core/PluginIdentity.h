#pragma once

/** How Tolo introduces itself to hosts. The build system passes the same values to JUCE's
    format wrappers; ToloAudioProcessor.cpp checks at compile time that both agree. */
namespace tolo::identity
{
    inline constexpr const char* name = "Tolo";
    inline constexpr const char* manufacturer = "qorDSP";
    inline constexpr const char* bundleIdentifier = "com.qorDSP.Tolo";
    inline constexpr const char* versionString = "1.3.1";

    /** One byte each for major, minor and patch. */
    inline constexpr int versionCode = (1 << 16) | (3 << 8) | 1;

    inline constexpr int manufacturerCode = ('Q' << 24) | ('R' << 16) | ('V' << 8) | 'X';
    inline constexpr int pluginCode = ('T' << 24) | ('L' << 16) | ('O' << 8) | '2';

    /** AAX plug-in categories: Dynamics (2) and Harmonic (64). */
    inline constexpr int aaxCategoryDynamics = 0x02;
    inline constexpr int aaxCategoryHarmonic = 0x40;
    inline constexpr int aaxCategories = aaxCategoryDynamics | aaxCategoryHarmonic;
}
