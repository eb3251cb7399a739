#pragma once
#include "plugin/vst/VstInterface.h"

class AudioEffect;

/// Editor base: the host's editor opcodes reach these operations through the
/// effect's dispatcher. The defaults are the neutral answers a host expects
/// from an editor that does not handle a call. Host GUI thread.
class AEffEditor
{
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual intptr_t getRect(ERect** rect)
    {
        if (rect)
        {
            *rect = nullptr;
        }
        return 0;
    }
    virtual intptr_t open(void* ptr)
    {
        systemWindow = ptr;
        return 0;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual void idle() {}
    virtual void top() {}
    virtual void sleep() {}
    virtual intptr_t onKeyDown(VstKeyCode& /*keyCode*/) { return -1; }
    virtual intptr_t onKeyUp(VstKeyCode& /*keyCode*/) { return -1; }
    virtual intptr_t setKnobMode(int /*mode*/) { return 0; }
    virtual void update() {}

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr; ///< the host's parent window (an X11 window id on Linux)
};
