/*
 * Counts nested initialisations of Xerces-C behind one mutex, in a function-local object built at
 * the first call. One initialisation is kept for that object's whole life, and each successful
 * Acquire adds another for its caller.
 */
#include "lang/detail/CXercesLibrary.h"

#include <mutex>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

namespace
{
/** Holds the process-wide initialisation and ends it when the library unloads. */
class CProcessInitialisation
{
public:
    ~CProcessInitialisation()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_initialised)
        {
            // Ends the lasting initialisation only; the nested ones are ended by Release.
            xercesc::XMLPlatformUtils::Terminate();
        }
    }

    bool Acquire()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        try
        {
            if (!m_initialised)
            {
                xercesc::XMLPlatformUtils::Initialize("en_US");
                // Set only after Initialize returned, so a failed first attempt is tried again by
                // the next Acquire.
                m_initialised = true;
            }
            // The first Acquire so counts two: its Release leaves one, which the destructor ends.
            xercesc::XMLPlatformUtils::Initialize("en_US");
            return true;
        }
        catch (const xercesc::XMLException&)
        {
            return false;
        }
    }

    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        xercesc::XMLPlatformUtils::Terminate();
    }

private:
    std::mutex m_mutex;
    bool m_initialised = false;
};

CProcessInitialisation& GetProcessInitialisation()
{
    static CProcessInitialisation s_initialisation;
    return s_initialisation;
}
} // namespace

bool CXercesLibrary::Acquire()
{
    return GetProcessInitialisation().Acquire();
}

void CXercesLibrary::Release()
{
    GetProcessInitialisation().Release();
}
