#pragma once

#include "params/ICurveFunctionList.h"

/** A fixed number of function slots that the owner fills; the functions are not owned. */
class CCurveFunctionList : public ICurveFunctionList
{
public:
    /** `count` empty slots. */
    explicit CCurveFunctionList(int32_t count);
    CCurveFunctionList(const CCurveFunctionList&) = delete;
    CCurveFunctionList& operator=(const CCurveFunctionList&) = delete;
    ~CCurveFunctionList() override;

    int32_t GetCount() const override { return m_count; }
    IParamFunction* GetAt(int32_t index) const override { return m_functions[index]; }
    void SetAt(int32_t index, IParamFunction* function) { m_functions[index] = function; }

private:
    IParamFunction** m_functions = nullptr;
    int32_t m_count = 0;
};
