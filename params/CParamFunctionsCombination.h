#pragma once

#include "params/I2ParamsFunction.h"
#include "params/IMemoryFootprint.h"
#include "params/IParamFunction.h"

/** Whether a CParamFunctionsCombination releases its three parts. */
enum class EPartsOwnership
{
    Borrowed,
    Owned
};

/**
 * Two one-argument functions evaluated at the same x and merged by a
 * two-argument one: GetValue(x) = combine(part1(x), part2(x)). Written as
 * "func1", "func2" and "combineFunction", each a polymorphic pointer.
 *
 * The default object (the one the class factory makes) borrows the shared
 * Identity function for both parts and the shared Average function. Copies
 * and objects that have read a document own clones of their parts.
 */
class CParamFunctionsCombination : public virtual IParamFunction, public IMemoryFootprint
{
public:
    static constexpr const char* CLASS_ID = "{FA439331-DF20-4e00-8922-1FEEE83F9B39}";

    CParamFunctionsCombination();
    /** Null parts are taken as the shared Identity and Average functions (borrowed). */
    CParamFunctionsCombination(IParamFunction* part1, IParamFunction* part2, I2ParamsFunction* combine,
                               EPartsOwnership ownership);
    /** Clones the source's three parts and owns them. */
    CParamFunctionsCombination(const CParamFunctionsCombination& other);
    CParamFunctionsCombination& operator=(const CParamFunctionsCombination&) = delete;
    ~CParamFunctionsCombination() override;

    float GetValue(float x) const override;
    IParamFunction* Clone() const override { return new CParamFunctionsCombination(*this); }
    const char* GetClassID() const override { return CLASS_ID; }
    bool Write(IOutputArchive& archive) const override;
    /**
     * Replaces the three parts by the document's (releasing owned ones); a
     * part that cannot be read becomes a clone of the shared Identity
     * (Average for the combine function). Afterwards the parts are owned.
     * True when all three were read.
     */
    bool Read(IInputArchive& archive) override;

    /**
     * Replaces all three parts with borrowed ones (null as the shared
     * Identity or Average), releasing owned ones: for owners that bind a
     * combination to their own curves.
     */
    void Bind(IParamFunction* part1, IParamFunction* part2, I2ParamsFunction* combine);

    const IParamFunction* GetPart1() const { return m_part1; }
    const IParamFunction* GetPart2() const { return m_part2; }
    IParamFunction* GetPart1() { return m_part1; }
    IParamFunction* GetPart2() { return m_part2; }
    const I2ParamsFunction* GetCombineFunction() const { return m_combine; }
    bool OwnsParts() const { return m_ownership == EPartsOwnership::Owned; }
    /** The object and its three parts (a copy clones even borrowed parts). */
    size_t GetMemoryFootprint() const override
    {
        return sizeof(*this) + MemoryFootprintOf(m_part1) + MemoryFootprintOf(m_part2) +
               MemoryFootprintOf(m_combine);
    }

private:
    void ReleaseParts();

    IParamFunction* m_part1;
    IParamFunction* m_part2;
    I2ParamsFunction* m_combine;
    EPartsOwnership m_ownership;
};
