#pragma once

#include <cstdint>

class IAudioChannelList;
class IChangeFlagList;
class IConstValueArray;
class ICurveFunctionList;
class ICurveInfoList;
class IModuleInfo;
class IParamInfoList;
class IPinsInfo;
class IPresetList;
class IValueVectorList;

/**
 * A processing module: a building block (filter, gain, limiter, meter,
 * compressor), a template that combines modules, or a product's top module.
 *
 * Calling order: Initialize (at creation and on every resume, with the host
 * sample rate) and SetMaxBlockSize, SetParameters, then per block on the
 * host's audio thread Process (after ResetSilenceCounter) or ProcessSilence,
 * or their accumulating forms, and periodically UpdateOutputs / UpdateCurves
 * with their getters. Description getters never
 * return null objects and never hand out ownership: descriptions, pins and
 * empty default lists belong to the module class and live until the library
 * unloads.
 *
 * Parameter sources: Process and ProcessSilence take at most three value
 * vectors over the inputs, in input order: the values at the block's first
 * sample, the amount added after every sample, and the amount added to that
 * step after every sample. A null or empty list keeps the values of the last
 * SetParameters.
 */
class IDSPModule
{
public:
    /** A new module of the same class copied from this one; the caller owns it. */
    virtual IDSPModule* Clone() const = 0;
    virtual const IModuleInfo& GetDescription() const = 0;
    virtual IParamInfoList& GetSetupParameters() = 0;
    virtual const IParamInfoList& GetSetupParameters() const = 0;
    /**
     * Prepares processing at `sampleRate`. Null setup values mean the setup
     * defaults; with `applyInputDefaults` the input defaults are applied.
     * Not on the audio thread: it may allocate.
     */
    virtual void Initialize(double sampleRate, const IConstValueArray* setupValues,
                            bool applyInputDefaults) = 0;
    /** Frees working memory held for processing. */
    virtual void Release() = 0;
    virtual IParamInfoList& GetInputParameters() = 0;
    virtual const IParamInfoList& GetInputParameters() const = 0;
    /** One value per input parameter, in list order and in the parameters' own units. */
    virtual void SetParameters(const IConstValueArray& values) = 0;
    virtual const IPresetList& GetPresets() const = 0;
    virtual const IPinsInfo& GetPins() const = 0;
    /** Blocks of this many samples fit the working memory of a module that was never told otherwise. */
    static constexpr int32_t kDefaultMaxBlockSize = 4096;
    /**
     * Not on the audio thread; may allocate. From now on no block handed to
     * the processing forms holds more than `count` samples: the module sizes
     * its working memory for that.
     */
    virtual void SetMaxBlockSize(int32_t count) = 0;
    /** Audio thread; must not allocate, lock or log in steady state. */
    virtual void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                         const IValueVectorList* sources) = 0;
    /**
     * Audio thread: Process for a block with sound in which nothing moves (no
     * source vectors), on the host's own unit-stride channels. Restarts the
     * silence counter, as a block with sound does. False, with nothing done,
     * where the module has no such form or the block does not suit it (say,
     * channels that overlap other than in place): the caller then runs
     * Process.
     */
    virtual bool ProcessHeld(const float* const* inputs, int32_t inputCount, float* const* outputs,
                             int32_t outputCount, int32_t count) = 0;
    /**
     * Audio thread: the input is silent. Runs on silence until the tail has
     * passed (true: the outputs were computed), then only keeps the parameters
     * current and clears the outputs (false).
     */
    virtual bool ProcessSilence(IAudioChannelList& outputs, int32_t count,
                                const IValueVectorList* sources) = 0;
    /** Audio thread: as Process, but adds the result to what the outputs hold. */
    virtual void ProcessAccumulating(const IAudioChannelList& inputs, IAudioChannelList& outputs,
                                     int32_t count, const IValueVectorList* sources) = 0;
    /**
     * Audio thread: as ProcessSilence, but adds the computed result to what the
     * outputs hold; past the tail the outputs are left as they are (false).
     */
    virtual bool ProcessSilenceAccumulating(IAudioChannelList& outputs, int32_t count,
                                            const IValueVectorList* sources) = 0;
    /** This many samples of silence went by unprocessed. */
    virtual void SkipSamples(int32_t count) = 0;
    /** Samples of output that follow the input falling silent. */
    virtual int32_t GetTailSize() const = 0;
    virtual int32_t GetLatency() const = 0;
    virtual void ResetSilenceCounter() = 0;
    virtual IParamInfoList& GetOutputParameters() = 0;
    virtual const IParamInfoList& GetOutputParameters() const = 0;
    /** Audio thread: brings the output values up to date. */
    virtual void UpdateOutputs() = 0;
    /** One value per output parameter. */
    virtual const IConstValueArray& GetOutputValues() const = 0;
    virtual ICurveInfoList& GetOutputCurves() = 0;
    virtual const ICurveInfoList& GetOutputCurves() const = 0;
    /** Audio thread: brings the curve functions up to date and raises the flags of those that changed. */
    virtual void UpdateCurves() = 0;
    /** One function per curve, in curve order. */
    virtual ICurveFunctionList& GetCurveFunctions() = 0;
    /** One change flag per curve, in curve order. */
    virtual IChangeFlagList& GetCurveChangeFlags() = 0;
    virtual ~IDSPModule() = default;
};
