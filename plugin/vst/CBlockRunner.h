#pragma once
#include "core/CValueVector.h"
#include "core/CValueVectorPtrList.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CAudioChannelSet.h"
#include "plugin/dsp/CCrossfader.h"
#include "plugin/dsp/CStridedChannelView.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

class CHostParamTable;
class COutputPoller;
class IDSPModule;
struct SGenerationProfile;

/**
 * Runs the host's blocks through the product: hands it the block's inputs
 * as a linear ramp from the last block's, finds silent blocks, runs the
 * bypass as the generation has it (a crossfade, or the dry signal at a block
 * boundary) and the product's held form where nothing ramps or switches, and
 * cuts a block larger than the prepared size into slices that the ramp runs
 * on across. A product without output pins passes its inputs through. After
 * each block the output poller counts it.
 *
 * Threads: RunBlock on the audio thread only, where it neither allocates
 * nor locks; it reads the inputs from the table once per block, and only
 * when the table counted a store since the last read. Restart and
 * PrepareBlockSize belong to the host's other threads while no block runs.
 */
class CBlockRunner
{
public:
    /** Which host processing call a block came through. */
    enum class ECall
    {
        Replacing,
        Accumulating,
    };
    /** Announced block sizes above this are prepared at this size; larger blocks run in slices. */
    static constexpr int32_t kLargestPreparedBlock = 16384;

    /**
     * Over `product` (not owned), whose pins decide the channel counts, the
     * table its inputs come from and the poller that counts the blocks; all
     * outlive the runner.
     */
    CBlockRunner(IDSPModule& product, const CHostParamTable& params, COutputPoller& poller,
                 const SGenerationProfile& profile);
    CBlockRunner(const CBlockRunner&) = delete;
    CBlockRunner& operator=(const CBlockRunner&) = delete;

    /**
     * The channels the host sees: the pins' counts, a side without pins
     * taking the other side's, and 2 and 2 when neither has any.
     */
    int32_t GetAudioInputs() const { return m_audioInputs; }
    int32_t GetAudioOutputs() const { return m_audioOutputs; }

    /**
     * Not on the audio thread: prepares the product (SetMaxBlockSize) and the
     * work buffers for blocks of `size` (a size of 0 or less means the
     * modules' default; at most kLargestPreparedBlock).
     */
    void PrepareBlockSize(int32_t size);
    /**
     * At a resume, before any block: hands the product the current inputs,
     * which the first block ramps from, and sets the bypass blend up at
     * `sampleRate`.
     */
    void Restart(double sampleRate);

    /** Audio thread: one block of either host call; the outputs are replaced or added to as `call` says. */
    void RunBlock(float** inputs, float** outputs, int32_t count, ECall call);

private:
    /** What became of a block offered to the product's held form. */
    enum class EHeldSlice
    {
        NotTried,
        Silent,
        NotHeld,
        Held
    };
    /** Nothing was stored since inputs that settled, and nothing ramps: the block needs no inputs read. */
    bool IsSteady() const;
    int32_t GetSliceSize() const { return std::max(m_preparedBlockSize.load(std::memory_order_relaxed), 1); }
    /** Reads the table's inputs when they may have changed and sets the block's parameter sources. */
    bool TakeInputs(int32_t count);
    /** Any block RunBlock's usual one is not: the bypass and its crossfade, new inputs, the held form. */
    void RunAnyBlock(float** inputs, float** outputs, int32_t count, ECall call);
    /**
     * The block through ProcessSlice, in slices of the prepared size, and the poller's count. `wanted`: not
     * bypassed; `held`: what the held form made of it.
     */
    void RunSlices(float** inputs, float** outputs, int32_t count, ECall call, bool wanted,
                   bool inputsChanged, EHeldSlice held);
    /**
     * A replacing block of one slice, not bypassed, without a crossfade or
     * with the crossfader at rest on the product, and with nothing ramping:
     * when it has sound, the product's held form on the host's channels.
     * Anything but Held: nothing was done.
     */
    EHeldSlice ProcessHeldSlice(float** inputs, float** outputs, int32_t count);
    /**
     * At most the prepared block size. `inputsChanged` tells whether this
     * block brought new input values, `bypassed` whether the block is
     * bypassed, `knownSilent` and `knownSound` whether its inputs were
     * already found silent or not.
     */
    void ProcessSlice(float** inputs, float** outputs, int32_t count, ECall call, bool inputsChanged,
                      bool bypassed, bool knownSilent, bool knownSound);
    /** Copies inputs to outputs (the last input feeds the surplus outputs). */
    void ProcessThrough(float** inputs, float** outputs, int32_t count);
    /** Adds inputs to outputs, channels paired as ProcessThrough pairs them. */
    void AddThrough(float** inputs, float** outputs, int32_t count);

    IDSPModule& m_product;
    const CHostParamTable& m_params;
    COutputPoller& m_poller;
    const bool m_crossfade;
    /** The inputs of this block, read once from the table. */
    CValueVector m_blockInputs;
    CValueVector m_appliedInputs;
    CValueVector m_inputStep;
    CValueVectorPtrList m_paramSources;
    bool m_inputsChangedLastBlock = false;
    /**
     * The table's input store count as the last block read it, and whether
     * that block found m_blockInputs equal to m_appliedInputs. While both
     * hold, a block reads no inputs: nothing was stored since.
     */
    uint32_t m_inputWritesRead = 0;
    bool m_inputsSettled = false;
    CAudioChannelSet m_crossfadeWork;
    CCrossfader m_crossfader;
    /** One view per pin, re-pointed at each slice's channels; the lists below hand them to the product. */
    std::vector<CStridedChannelView> m_inputViews;
    std::vector<CStridedChannelView> m_outputViews;
    CAudioChannelArray m_inputList;
    CAudioChannelArray m_outputList;
    CAudioChannelSet m_scratchChannels;
    /** The channel pointers of the slice being processed. */
    std::vector<float*> m_sliceInputs;
    std::vector<float*> m_sliceOutputs;
    std::atomic<int32_t> m_preparedBlockSize{0};
    int32_t m_audioInputs = 0;
    int32_t m_audioOutputs = 0;
    /** The channels both the host and the product's pins have: those a block hands the product. */
    int32_t m_pinInputs = 0;
    int32_t m_pinOutputs = 0;
    /** The product has no output pins: the host's outputs get the inputs. */
    bool m_passesThrough = false;
};
