/*
 * Stores function pointers with one ownership flag for the whole list and saves or loads them as a
 * counted array. Clear and the destructor shrink the list through SetCount, while SetAt handles
 * replacement. Two local adapters walk the array for the archive, and Read collects into a
 * separate vector that is swapped in only on success.
 */
#include "params/CParamFunctionList.h"

#include "core/IInputArchive.h"
#include "core/IOutputArchive.h"
#include "core/IReadable.h"
#include "core/IWritable.h"
#include "core/SerializationHelpers.h"
#include "core/TObjectPointerReader.h"
#include "core/TObjectPointerWriter.h"
#include "params/IParamFunction.h"

namespace
{
const char* const kItemPrefix = "item";

class CFunctionArrayWriter : public IWritable
{
public:
    explicit CFunctionArrayWriter(const std::vector<IParamFunction*>& functions) : m_functions(functions) {}

    bool Write(IOutputArchive& archive) const override
    {
        bool result =
            archive.WriteInt(MakeCountKey(kItemPrefix).GetText(), static_cast<int32_t>(m_functions.size()));
        int32_t index = 0;
        for (IParamFunction* function : m_functions)
        {
            // The call stands before && so that the remaining entries are still written after one
            // fails; the failure is kept in the result.
            result =
                WriteObjectPointer(archive, function, MakeItemKey(kItemPrefix, index).GetText()) && result;
            ++index;
        }
        return result;
    }

private:
    const std::vector<IParamFunction*>& m_functions;
};

/**
 * Reads the functions one by one, so a forged count allocates nothing beyond
 * the items that really exist; stops at the first item that fails.
 */
class CFunctionArrayReader : public IReadable
{
public:
    explicit CFunctionArrayReader(std::vector<IParamFunction*>& functions) : m_functions(functions) {}

    bool Read(IInputArchive& archive) override
    {
        int32_t count = 0;
        // A missing or negative count fails the read, while zero gives an empty list.
        if (!archive.ReadInt(MakeCountKey(kItemPrefix).GetText(), count) || count < 0)
        {
            return false;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            IParamFunction* function = nullptr;
            if (!ReadObjectPointer(archive, MakeItemKey(kItemPrefix, i).GetText(), function))
            {
                // Items read before this one stay in the caller's vector, and the caller has to
                // delete them.
                return false;
            }
            m_functions.push_back(function);
        }
        return true;
    }

private:
    std::vector<IParamFunction*>& m_functions;
};
} // namespace

CParamFunctionList::CParamFunctionList(int32_t count, bool owned)
    : m_functions(count > 0 ? static_cast<std::size_t>(count) : 0, nullptr), m_owned(owned)
{
}

CParamFunctionList::CParamFunctionList(const CParamFunctionList& other)
    : IWritable(), IReadable(), ISerializable(), m_functions(other.m_functions.size(), nullptr), m_owned(true)
{
    for (std::size_t i = 0; i < other.m_functions.size(); ++i)
    {
        if (other.m_functions[i] != nullptr)
        {
            m_functions[i] = other.m_functions[i]->Clone();
        }
    }
}

size_t CParamFunctionList::GetMemoryFootprint() const
{
    size_t bytes = sizeof(*this) + m_functions.size() * sizeof(IParamFunction*);
    for (const IParamFunction* function : m_functions)
    {
        bytes += MemoryFootprintOf(function);
    }
    return bytes;
}

CParamFunctionList::~CParamFunctionList()
{
    Clear();
}

void CParamFunctionList::Clear()
{
    SetCount(0);
}

int32_t CParamFunctionList::SetCount(int32_t count)
{
    const std::size_t size = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (m_owned)
    {
        // The surplus has to be deleted before resize drops the pointers: going from 5 entries to
        // 2 deletes entries 2, 3 and 4.
        for (std::size_t i = size; i < m_functions.size(); ++i)
        {
            delete m_functions[i];
        }
    }
    m_functions.resize(size, nullptr);
    return GetCount();
}

IParamFunction* CParamFunctionList::GetAt(int32_t index) const
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_functions[static_cast<std::size_t>(index)];
}

void CParamFunctionList::SetAt(int32_t index, IParamFunction* function)
{
    if (index < 0 || index >= GetCount())
    {
        return;
    }
    IParamFunction*& entry = m_functions[static_cast<std::size_t>(index)];
    // Setting the same pointer again must not delete it. An owning list deletes slot by slot, so a
    // function may stand in one slot only.
    if (m_owned && entry != function)
    {
        delete entry;
    }
    entry = function;
}

bool CParamFunctionList::Write(IOutputArchive& archive) const
{
    return archive.WriteObject("functions", CFunctionArrayWriter(m_functions));
}

bool CParamFunctionList::Read(IInputArchive& archive)
{
    // Clear runs under the old ownership flag; setting m_owned first would delete functions that
    // were only borrowed.
    Clear();
    m_owned = true;
    std::vector<IParamFunction*> functions;
    CFunctionArrayReader reader(functions);
    if (!archive.ReadObject("functions", reader))
    {
        for (IParamFunction* function : functions)
        {
            delete function;
        }
        return false;
    }
    // The list has been empty since Clear, so the swap leaves nothing in the local vector that
    // would need deleting.
    m_functions.swap(functions);
    return true;
}
