/*
 * Copies values between two existing functions after matching their class identifiers.
 * CopyFunctionValues is the dispatcher: it tries the registered copiers first, then the built-in
 * classes, and last the classes that have nothing to copy. Lists and combinations call it again
 * for each member, so a nested function is walked depth first and the first failure ends the walk,
 * with earlier members already overwritten. The copier table is the only shared state: entries are
 * appended and then published through an atomic count, which lets lookups run without a lock.
 */
#include "params/FunctionValueCopy.h"

#include "params/CConstantParamFunction.h"
#include "params/CEnvelopeTransformFunction.h"
#include "params/CParamFunctionList.h"
#include "params/CParamFunctionsCombination.h"
#include "params/CParamFunctionsComposition.h"
#include "params/CParamFunctionsProduct.h"
#include "params/TLUTParamFunction.h"
#include "params/TParamFunction.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace
{
// Holds the pointer to the identifier, not a copy of its text, so the text must outlive the table.
struct CopierEntry
{
    const char* classId;
    FunctionValueCopier copier;
};

constexpr int32_t kCopierCapacity = 32;
CopierEntry s_copiers[kCopierCapacity];
// Slots below this count are filled in; a slot at or above it must not be read.
std::atomic<int32_t> s_copierCount{0};

/** The library functions without parameters: their values are their class. */
const char* const kParameterlessClasses[] = {
    TParamFunction<&CFunctionsLibrary::Identity>::CLASS_ID,
    TParamFunction<&CFunctionsLibrary::Square>::CLASS_ID,
    TParamFunction<&CFunctionsLibrary::SquareRoot>::CLASS_ID,
    TParamFunction<&CFunctionsLibrary::Exp>::CLASS_ID,
    TParamFunction<&CFunctionsLibrary::Log>::CLASS_ID,
    TParamFunction<&CFunctionsLibrary::NormExp>::CLASS_ID,
    TParamFunction<&CFunctionsLibrary::NormLog>::CLASS_ID,
    TParamFunction<&CFunctionsLibrary::NormExp1>::CLASS_ID,
    TParamFunction<&CFunctionsLibrary::NormLog1>::CLASS_ID,
    TParamFunction<&CFunctionsLibrary::NormExp2>::CLASS_ID,
    TParamFunction<&CFunctionsLibrary::NormLog2>::CLASS_ID,
    TParamFunction<&CFunctionsLibrary::NormExp3>::CLASS_ID,
    TParamFunction<&CFunctionsLibrary::NormLog3>::CLASS_ID,
    TParamFunction<&CFunctionsLibrary::TodB>::CLASS_ID,
    TParamFunction<&CFunctionsLibrary::FromdB>::CLASS_ID,
};

bool Is(const char* classId, const char* known)
{
    return std::strcmp(classId, known) == 0;
}

bool IsParameterless(const char* classId)
{
    for (const char* known : kParameterlessClasses)
    {
        if (std::strcmp(known, classId) == 0)
        {
            return true;
        }
    }
    return false;
}

FunctionValueCopier FindRegistered(const char* classId)
{
    // The acquire load pairs with the release store in RegisterFunctionValueCopier, so the slots
    // below the count read here are seen completely written.
    const int32_t count = s_copierCount.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count; ++i)
    {
        if (std::strcmp(s_copiers[i].classId, classId) == 0)
        {
            return s_copiers[i].copier;
        }
    }
    return nullptr;
}

/** A lookup table's samples and range, when they fit the room the target has. */
template <class TFunction> bool CopyTable(IParamFunction& target, const IParamFunction& source)
{
    auto* table = dynamic_cast<TFunction*>(&target);
    const auto* sourceTable = dynamic_cast<const TFunction*>(&source);
    // The casts are tested first because CopyValues works on the concrete tables; its result then
    // decides whether the copy succeeded.
    return table != nullptr && sourceTable != nullptr &&
           table->GetTable().CopyValues(sourceTable->GetTable());
}

/** Both parts member by member; the combine functions must be of one parameterless class. */
bool CopyCombination(IParamFunction& target, const IParamFunction& source)
{
    auto* combination = dynamic_cast<CParamFunctionsCombination*>(&target);
    const auto* sourceCombination = dynamic_cast<const CParamFunctionsCombination*>(&source);
    if (combination == nullptr || sourceCombination == nullptr)
    {
        return false;
    }
    // The combine function is only compared, never copied: the target keeps its own. The check
    // comes before the parts are touched, so a mismatch leaves the target as it was.
    const char* combine = combination->GetCombineFunction()->GetClassID();
    const char* sourceCombine = sourceCombination->GetCombineFunction()->GetClassID();
    if (combine == nullptr || sourceCombine == nullptr || std::strcmp(combine, sourceCombine) != 0)
    {
        return false;
    }
    return CopyFunctionValues(*combination->GetPart1(), *sourceCombination->GetPart1()) &&
           CopyFunctionValues(*combination->GetPart2(), *sourceCombination->GetPart2());
}

} // namespace

bool CopyFunctionListValues(CParamFunctionList& target, const CParamFunctionList& source)
{
    const int32_t count = source.GetCount();
    // Checked before the loop, so lists of 3 and 2 members are refused with the target unchanged.
    if (target.GetCount() != count)
    {
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        IParamFunction* targetMember = target.GetAt(i);
        const IParamFunction* sourceMember = source.GetAt(i);
        if (targetMember == nullptr || sourceMember == nullptr)
        {
            // At least one side is null here, so the pointers are equal only when both are; that
            // pair needs no copy and the loop goes on.
            if (targetMember != sourceMember)
            {
                return false;
            }
            continue;
        }
        if (!CopyFunctionValues(*targetMember, *sourceMember))
        {
            return false;
        }
    }
    return true;
}

bool CopyFunctionValues(IParamFunction& target, const IParamFunction& source)
{
    // Copying onto itself succeeds at once, even for a class that no branch below knows.
    if (&target == &source)
    {
        return true;
    }
    const char* classId = source.GetClassID();
    if (classId == nullptr || target.GetClassID() == nullptr ||
        std::strcmp(target.GetClassID(), classId) != 0)
    {
        return false;
    }
    // A registered copier takes precedence over the built-in branches, and its result is final: a
    // false is not retried below.
    if (FunctionValueCopier copier = FindRegistered(classId))
    {
        return copier(target, source);
    }
    // Only the exact classes below: a derived class may hold more than its base copies.
    if (Is(classId, CConstantParamFunction::CLASS_ID))
    {
        // Only the target is cast, because the source's value can be read through the
        // IParamFunction interface.
        auto* constant = dynamic_cast<CConstantParamFunction*>(&target);
        if (constant == nullptr)
        {
            return false;
        }
        // The copy belongs to its holder and has no listeners.
        constant->SetValue(source.GetValue(0.0f));
        return true;
    }
    if (Is(classId, CParamFunctionsComposition::CLASS_ID) || Is(classId, CParamFunctionsProduct::CLASS_ID))
    {
        auto* list = dynamic_cast<CParamFunctionList*>(&target);
        const auto* sourceList = dynamic_cast<const CParamFunctionList*>(&source);
        return list != nullptr && sourceList != nullptr && CopyFunctionListValues(*list, *sourceList);
    }
    if (Is(classId, CSplineLUTParamFunction::CLASS_ID))
    {
        return CopyTable<CSplineLUTParamFunction>(target, source);
    }
    if (Is(classId, CLinearLUTParamFunction::CLASS_ID))
    {
        return CopyTable<CLinearLUTParamFunction>(target, source);
    }
    if (Is(classId, CParamFunctionsCombination::CLASS_ID))
    {
        return CopyCombination(target, source);
    }
    if (Is(classId, CEnvelopeTransformFunction::CLASS_ID))
    {
        auto* transform = dynamic_cast<CEnvelopeTransformFunction*>(&target);
        const auto* sourceTransform = dynamic_cast<const CEnvelopeTransformFunction*>(&source);
        // Both casts are checked before the first setter, so a failure here changes nothing in the
        // target.
        if (transform == nullptr || sourceTransform == nullptr)
        {
            return false;
        }
        transform->SetAmount(sourceTransform->GetAmount());
        transform->SetOffset(sourceTransform->GetOffset());
        transform->SetMin(sourceTransform->GetMin());
        transform->SetMax(sourceTransform->GetMax());
        transform->SetReverse(sourceTransform->GetReverse());
        return true;
    }
    // For a parameterless class the matching identifiers already make the functions equal, so true
    // is returned without a write. An identifier that no branch knows ends here as false.
    return IsParameterless(classId);
}

bool RegisterFunctionValueCopier(const char* classId, FunctionValueCopier copier)
{
    if (classId == nullptr || copier == nullptr)
    {
        return false;
    }
    const int32_t count = s_copierCount.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count; ++i)
    {
        if (std::strcmp(s_copiers[i].classId, classId) == 0)
        {
            // A replacement reuses the slot and leaves the count alone, so it works even when the
            // table is full.
            s_copiers[i].copier = copier;
            return true;
        }
    }
    // With 32 entries the slots 0 to 31 are taken, and a write at index 32 would fall outside the
    // array.
    if (count >= kCopierCapacity)
    {
        return false;
    }
    // The slot is written before the count is raised: with 3 entries, slot 3 is filled and then 4
    // is stored. In the reverse order a concurrent lookup could read an unfinished entry.
    s_copiers[count] = CopierEntry{classId, copier};
    s_copierCount.store(count + 1, std::memory_order_release);
    return true;
}
