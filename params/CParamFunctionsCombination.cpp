/*
 * Evaluates two functions at one x and merges the results, with a single flag saying whether all
 * three parts are deleted together. GetValue calls the parts without a null test, so the
 * constructors, Read and Bind fill all three slots, falling back on shared defaults or clones of
 * them. ReleaseParts leaves the slots empty, and outside the destructor its caller must refill
 * them before the next evaluation.
 */
#include "params/CParamFunctionsCombination.h"

#include "core/TObjectPointerReader.h"
#include "core/TObjectPointerWriter.h"
#include "params/T2ParamsFunction.h"
#include "params/TParamFunction.h"

namespace
{
IParamFunction* SharedIdentity()
{
    return TParamFunction<&CFunctionsLibrary::Identity>::GetInstance();
}

I2ParamsFunction* SharedAverage()
{
    return T2ParamsFunction<&CFunctionsLibrary::Average>::GetInstance();
}
} // namespace

CParamFunctionsCombination::CParamFunctionsCombination()
    : m_part1(SharedIdentity()), m_part2(SharedIdentity()), m_combine(SharedAverage()),
      m_ownership(EPartsOwnership::Borrowed)
{
}

CParamFunctionsCombination::CParamFunctionsCombination(IParamFunction* part1, IParamFunction* part2,
                                                       I2ParamsFunction* combine, EPartsOwnership ownership)
    : m_part1(part1), m_part2(part2), m_combine(combine), m_ownership(ownership)
{
    // A missing part falls back to a shared function, which is never owned:
    // an owning combination holds a clone instead.
    const bool owned = ownership == EPartsOwnership::Owned;
    if (m_part1 == nullptr)
    {
        m_part1 = owned ? SharedIdentity()->Clone() : SharedIdentity();
    }
    if (m_part2 == nullptr)
    {
        m_part2 = owned ? SharedIdentity()->Clone() : SharedIdentity();
    }
    if (m_combine == nullptr)
    {
        m_combine = owned ? SharedAverage()->Clone() : SharedAverage();
    }
}

CParamFunctionsCombination::CParamFunctionsCombination(const CParamFunctionsCombination& other)
    : IParamFunction(), m_part1(other.m_part1->Clone()), m_part2(other.m_part2->Clone()),
      m_combine(other.m_combine->Clone()), m_ownership(EPartsOwnership::Owned)
{
}

CParamFunctionsCombination::~CParamFunctionsCombination()
{
    ReleaseParts();
}

void CParamFunctionsCombination::ReleaseParts()
{
    // One flag covers all three, so an owning object needs three separate objects: the same
    // pointer in both function slots would be deleted twice.
    if (m_ownership == EPartsOwnership::Owned)
    {
        delete m_part1;
        delete m_part2;
        delete m_combine;
    }
    m_part1 = nullptr;
    m_part2 = nullptr;
    m_combine = nullptr;
}

float CParamFunctionsCombination::GetValue(float x) const
{
    const float first = m_part1->GetValue(x);
    const float second = m_part2->GetValue(x);
    return m_combine->GetValue(first, second);
}

bool CParamFunctionsCombination::Write(IOutputArchive& archive) const
{
    bool result = WriteObjectPointer(archive, m_part1, "func1");
    // The write comes before && so that later parts are written even after an earlier one failed.
    result = WriteObjectPointer(archive, m_part2, "func2") && result;
    result = WriteObjectPointer(archive, m_combine, "combineFunction") && result;
    return result;
}

bool CParamFunctionsCombination::Read(IInputArchive& archive)
{
    // Parts are released under the old flag; only then is the object marked as owner, since what
    // follows is either newly read or cloned.
    ReleaseParts();
    m_ownership = EPartsOwnership::Owned;
    // A read that fails, or a null pointer in the document, leaves no object:
    // the part then becomes its default so that GetValue always has three parts.
    IParamFunction* part1 = nullptr;
    bool result = ReadObjectPointer(archive, "func1", part1);
    m_part1 = part1 != nullptr ? part1 : SharedIdentity()->Clone();
    IParamFunction* part2 = nullptr;
    // A failed part does not stop the read: if only func2 fails, func1 and combineFunction still
    // come from the document and the result is false.
    result = ReadObjectPointer(archive, "func2", part2) && result;
    m_part2 = part2 != nullptr ? part2 : SharedIdentity()->Clone();
    I2ParamsFunction* combine = nullptr;
    result = ReadObjectPointer(archive, "combineFunction", combine) && result;
    m_combine = combine != nullptr ? combine : SharedAverage()->Clone();
    return result;
}

void CParamFunctionsCombination::Bind(IParamFunction* part1, IParamFunction* part2, I2ParamsFunction* combine)
{
    // The old parts go first, so an owning combination must not be given its own current parts
    // here: they would already be deleted.
    ReleaseParts();
    m_part1 = part1 != nullptr ? part1 : SharedIdentity();
    m_part2 = part2 != nullptr ? part2 : SharedIdentity();
    m_combine = combine != nullptr ? combine : SharedAverage();
    m_ownership = EPartsOwnership::Borrowed;
}
