#pragma once

/**
 * A cursor over a container's elements, created by the container and
 * destroyed by the caller. Walk with First, IsAtEnd, Current and Next. The
 * container must not change while the iterator is used.
 */
template <class T> class TIterator
{
public:
    virtual bool IsAtEnd() const = 0;
    virtual void MoveToEnd() = 0;
    /** The moves return whether the iterator stands on an element afterwards. */
    virtual bool First() = 0;
    virtual bool Next() = 0;
    virtual bool Last() = 0;
    virtual bool Previous() = 0;
    /** Only valid when not at the end. */
    virtual T Current() const = 0;
    virtual ~TIterator() = default;
};
