#pragma once

#include <memory>

/**
 * Whether an object is still there, for code that may outlive it: a modal
 * loop (a dialog, a menu, a message box) pumps messages, and the host may
 * close the editor or delete the whole instance from one of them, while the
 * code that started the loop still has it on its stack. Such code takes a
 * watch before the loop and touches the object afterwards only when the
 * watch says it is alive. A watch may outlive the object; a default watch
 * watches nothing and is never alive. Copying is cheap. One thread at a time
 * (the GUI thread, in practice).
 */
class CLivenessWatch
{
public:
    CLivenessWatch() = default;

    bool IsAlive() const { return !m_life.expired(); }

private:
    friend class CLiveness;
    explicit CLivenessWatch(const std::shared_ptr<const char>& life) : m_life(life) {}

    std::weak_ptr<const char> m_life;
};

/**
 * The watched side: a member of the object whose life it tells (declare it
 * first, or call End at the top of the destructor, so that the watches see
 * the end before the other members go). Not copyable: a copy of the object
 * is another life.
 */
class CLiveness
{
public:
    CLiveness() : m_life(std::make_shared<const char>('\0')) {}
    CLiveness(const CLiveness&) = delete;
    CLiveness& operator=(const CLiveness&) = delete;
    ~CLiveness() = default;

    /** A watch that stays alive until End or the destruction of this object. */
    CLivenessWatch Watch() const { return m_life != nullptr ? CLivenessWatch(m_life) : CLivenessWatch(); }
    /** Ends the life now: every watch, taken before or after, is no longer alive. */
    void End() { m_life.reset(); }
    bool IsAlive() const { return m_life != nullptr; }

private:
    std::shared_ptr<const char> m_life;
};
