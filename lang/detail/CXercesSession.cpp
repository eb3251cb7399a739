/*
 * Acquires the library before the two managers are built, and releases it only if that succeeded.
 */
#include "lang/detail/CXercesSession.h"

#include "lang/detail/CXercesLibrary.h"

CXercesSession::CXercesSession() : m_ready(CXercesLibrary::Acquire()), m_memory(kMemoryLimit) {}

CXercesSession::~CXercesSession()
{
    if (m_ready)
    {
        CXercesLibrary::Release();
    }
}
