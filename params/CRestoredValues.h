#pragma once

#include <algorithm>
#include <vector>

class IParam;

/**
 * The parameters whose values a restore of a saved state holds. While the
 * restore ends, the links, connections and multi links that the editor model
 * releases re-evaluate, but write none of these: a state comes back exactly
 * as it was saved. One thread (the model's).
 */
class CRestoredValues
{
public:
    void Add(const IParam* parameter)
    {
        if (parameter != nullptr && !Holds(parameter))
            m_parameters.push_back(parameter);
    }
    void Add(const CRestoredValues& other)
    {
        for (const IParam* parameter : other.m_parameters)
            Add(parameter);
    }
    bool Holds(const IParam* parameter) const
    {
        return std::find(m_parameters.begin(), m_parameters.end(), parameter) != m_parameters.end();
    }
    void Clear() { m_parameters.clear(); }

private:
    std::vector<const IParam*> m_parameters;
};
