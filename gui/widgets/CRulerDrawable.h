#pragma once

#include "core/TMemberCallback.h"
#include "gui/draw/CGUIDrawable.h"
#include "gui/draw/CGUITextLabel.h"
#include "gui/widgets/ICurveBinding.h"
#include "params/CParamTextFormatter.h"
#include "params/CParameter.h"

class IFont;
class IValueScale;

/**
 * The labels of a value scale: the formatted value at every position step,
 * counted outward from the scale's default position, along the width
 * (horizontal) or the height (vertical, labels flush right, position 1 at
 * the top). A continuous scale gets a label per pixel of the width (of
 * the height for a vertical ruler under ECurveGraduations::AtLeastTwo), so
 * rulers give their scale a positions count. Labels only, on no background:
 * what lies below shows between them. The values are formatted through an
 * internal parameter that carries the scale's description, so labels show
 * its unit and number format ("{value} {unit}" with "%.1f", or "%.0f" when
 * the description at construction is not real-valued). The scale is not
 * owned and outlives the drawable. GUI thread only.
 */
class CRulerDrawable : public CGUIDrawable
{
public:
    enum EOrientation : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };

    /** Horizontal, black labels in the default GUI font, centred on their positions, no margin. */
    explicit CRulerDrawable(IValueScale& scale);
    ~CRulerDrawable() override;

    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override;
    /** Everywhere, or only along the curve of the band rule's binding (see SetCurveBand). */
    bool HitTest(const SGUIPoint& point) override;
    bool IsTransparent() override { return true; }

    /**
     * Hits only in the band around the curve (ECurveHitTest::CurveBand), the x position taken along the
     * ruler (its width, or its height when vertical); null hits everywhere. Not owned; it outlives the
     * drawable.
     */
    void SetCurveBand(ICurveBinding* binding) { m_band = binding; }
    /**
     * When the scale has labels at all, and what counts the positions of a continuous scale
     * (ECurveGraduations::MoreThanOne at first: the width, in both orientations).
     */
    void SetGraduations(ECurveGraduations rule);
    ECurveGraduations GetGraduations() const { return m_graduations; }

    void SetOrientation(EOrientation orientation);
    EOrientation GetOrientation() const { return m_orientation; }
    /** Pixels by which positions 0 and 1 sit inside both ends; bounded to ±2^24. */
    void SetMargin(int32_t margin);
    int32_t GetMargin() const { return m_margin; }
    /** Labels centred on their positions, else starting (horizontal) or with their top (vertical) there. */
    void SetCenterLabels(bool centre);
    bool GetCenterLabels() const { return m_centerLabels; }
    /** The labels take a copy of `font`; null gives back the default GUI font. */
    void SetFont(const IFont* font);
    void SetTextColor(const SRGBColor& colour);
    const SRGBColor& GetTextColor() const { return m_textColour; }
    /** Number format, template and SI prefixes of the labels. */
    CParamTextFormatter& GetFormatter() { return m_formatter; }

private:
    class CFormattedText : public ITextSource
    {
    public:
        explicit CFormattedText(CParamTextFormatter& formatter) : m_formatter(formatter) {}
        const char* GetText() const override { return m_formatter.GetValue(); }
        INotifier& GetChangeNotifier() override { return *m_formatter.GetChangeNotifier(); }

    private:
        CParamTextFormatter& m_formatter;
    };

    /** The label parameter takes the scale's (new) description. */
    void OnScaleChange();
    /** A settings change of the formatter; the labels' own text changes while drawing are not news. */
    void OnTextChange();
    void DrawLabel(IGUIDrawContext& context, float position, int32_t length);
    void Redraw() { TriggerRedraw(); }

    IValueScale& m_scale;
    EOrientation m_orientation = Horizontal;
    CParameter m_labelValue;
    CParamTextFormatter m_formatter;
    CFormattedText m_text;
    CGUITextLabel m_label;
    SRGBColor m_textColour;
    int32_t m_margin = 0;
    bool m_centerLabels = true;
    bool m_drawing = false;
    ICurveBinding* m_band = nullptr;
    ECurveGraduations m_graduations = ECurveGraduations::MoreThanOne;
    TMemberCallback<CRulerDrawable> m_onScaleChange{this, &CRulerDrawable::OnScaleChange};
    TMemberCallback<CRulerDrawable> m_onTextChange{this, &CRulerDrawable::OnTextChange};
};
