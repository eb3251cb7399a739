#pragma once

#include "lang/detail/CBoundedMemoryManager.h"

#include <cstddef>
#include <xercesc/util/SecurityManager.hpp>

/**
 * What the Xerces readers of one parse share: one nested initialisation of
 * the library for the parse's duration, the memory manager that bounds their
 * memory and the security manager that bounds entity expansion.
 */
class CXercesSession
{
public:
    /** The memory all readers of one parse may hold at once. */
    static constexpr size_t kMemoryLimit = size_t(64) << 20;

    CXercesSession();
    CXercesSession(const CXercesSession&) = delete;
    CXercesSession& operator=(const CXercesSession&) = delete;
    ~CXercesSession();

    /** False when the library could not be initialised; nothing else may then be used. */
    bool IsReady() const { return m_ready; }
    CBoundedMemoryManager& GetMemoryManager() { return m_memory; }
    xercesc::SecurityManager& GetSecurityManager() { return m_security; }

private:
    bool m_ready;
    CBoundedMemoryManager m_memory;
    xercesc::SecurityManager m_security;
};
