#pragma once

/**
 * How one deliverable's effect behaves where the framework generations
 * differ: the state record, the program bank, the host's texts and the
 * processing calls. Plain data, passed by the
 * deliverable's entry; the effect reads it and has no generation of its own.
 */
struct SGenerationProfile
{
    /** Where the program bank comes from. */
    enum class EBankSource
    {
        /** "factory.presets" in the data folder when it exists, else the default bank. */
        FactoryFile,
        /** Built in memory from the module's presets; only the host's chunks keep it. */
        Memory,
    };
    /** What the host sees as a parameter's display text. */
    enum class EDisplayText
    {
        /** The description's formatter. */
        Formatted,
        /** The effect base's plain float-to-text conversion, whatever the description says. */
        Plain,
    };
    /** Whose description names the effect. */
    enum class EEffectName
    {
        /** The product description's title, else the module description's. */
        Product,
        /** The module description's title. */
        Module,
    };
    /** Bypass and the host's adding call. */
    enum class EProcessing
    {
        /** Bypass blends over 10 ms; the adding call adds the replacing result. */
        Crossfade,
        /**
         * Bypass switches at the next block boundary; the adding call runs the
         * module's accumulating forms.
         */
        BlockSwitch,
    };

    // Each field starts as the current generation has it; an earlier generation's profile sets its
    // differences by name.
    const char* name = "current";
    EProcessing processing = EProcessing::Crossfade;

    // The state record.
    /** The record carries the model layer's "model" entry. */
    bool modelRecord = true;
    /** The key of the instance's own MIDI output mappings. */
    const char* midiOutputKey = "MIDIOutputSettings";

    // Programs.
    EBankSource bankSource = EBankSource::FactoryFile;
    /** Program changes and chunk reads take undo snapshots. */
    bool undo = true;
    /**
     * Loading a program whose entry cannot be read leaves the current values and
     * name (else the defaults named "User"); its indexed name reads this text.
     */
    bool keepStateOnMissingProgram = false;
    const char* unreadableProgramName = "User";

    // Host parameters.
    EDisplayText display = EDisplayText::Formatted;
    const char* outputNamePrefix = "OUT:";
    const char* unknownParameterName = "Unknown";
    EEffectName effectName = EEffectName::Product;
};

/** The profile of the current generation; the earlier generations' live under generations/. */
namespace GenerationProfiles
{
/** The parametric equalizer deliverables. */
extern const SGenerationProfile Current;
} // namespace GenerationProfiles
