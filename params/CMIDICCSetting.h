#pragma once

#include "core/CListenerList.h"
#include "params/IClassIdentified.h"
#include "params/IMIDICCSetting.h"
#include "params/ResponseCurves.h"

/**
 * A MIDI controller mapping record and its document form:
 * "channel", "version" (1), "number", "enabled", "curve" (by name), "min",
 * "max". It has no lock of its own: its owners guard it.
 *
 * Records read from documents are outside input: the channel is clamped to
 * 0..16 and the controller number to 0..127, an unknown curve name leaves
 * "Linear" and fails the read, and a NaN min or max is refused (the field
 * keeps its value and the read fails).
 */
class CMIDICCSetting : public virtual IClassIdentified, public virtual IMIDICCSetting
{
public:
    static constexpr const char* CLASS_ID = "{F6541269-6409-4db8-B203-22D1BA7AD106}";

    CMIDICCSetting() = default;
    /** Copies the fields; the copy starts without listeners. */
    CMIDICCSetting(const CMIDICCSetting& other);
    /** Copies the fields without notifying; the target keeps its listeners. */
    CMIDICCSetting& operator=(const CMIDICCSetting& other);

    const char* GetClassID() const override { return CLASS_ID; }
    bool Write(IOutputArchive& archive) const override;
    bool Read(IInputArchive& archive) override;

    /** The enabled flag. */
    bool GetValue() const override { return m_enabled; }
    INotifier* GetChangeNotifier() override { return &m_listeners; }
    /** Stores and notifies only when the flag changes. */
    void SetValue(bool enabled) override;

    int32_t GetChannel() const override { return m_channel; }
    void SetChannel(int32_t channel) override { Store(m_channel, channel); }
    int32_t GetNumber() const override { return m_number; }
    void SetNumber(int32_t number) override { Store(m_number, number); }
    int32_t GetCurve() const override { return m_curve; }
    void SetCurve(int32_t curve) override { Store(m_curve, curve); }
    float GetMin() const override { return m_min; }
    void SetMin(float min) override { Store(m_min, min); }
    float GetMax() const override { return m_max; }
    void SetMax(float max) override { Store(m_max, max); }

    /**
     * The owner's edit trigger (null for none; not copied): pulled after every
     * change of any field through a setter or a read, so an owner can publish
     * its records without a step its editors must remember. The listeners of
     * the enabled flag are told only about that flag, as before.
     */
    void SetEditTrigger(ITrigger* trigger) { m_editTrigger = trigger; }

private:
    template <typename T> void Store(T& field, T value)
    {
        if (field == value)
        {
            return;
        }
        field = value;
        if (m_editTrigger != nullptr)
        {
            m_editTrigger->Trigger();
        }
    }

    int32_t m_channel = 0;
    int32_t m_number = 0;
    bool m_enabled = false;
    float m_min = 0.0f;
    float m_max = 0.0f;
    int32_t m_curve = kLinearResponseCurve;
    CListenerList m_listeners;
    ITrigger* m_editTrigger = nullptr;
};
