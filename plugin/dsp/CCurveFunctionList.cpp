/*
 * Allocates and frees the slot array only.
 */
#include "plugin/dsp/CCurveFunctionList.h"

CCurveFunctionList::CCurveFunctionList(int32_t count) : m_count(count > 0 ? count : 0)
{
    // The trailing parentheses zero the slots, so an unfilled one reads as null.
    m_functions = m_count > 0 ? new IParamFunction*[m_count]() : nullptr;
}

CCurveFunctionList::~CCurveFunctionList()
{
    delete[] m_functions;
}
