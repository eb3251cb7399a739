#pragma once

#include "gui/skin/CSkinBuilder.h"
#include "lang/IElementBinder.h"

/**
 * SKIN, the root: configures the skin window (report settings, name,
 * author, comment, versions, background image or colour, common window
 * attributes, size, opacity and the "window.opacity" parameter), runs the
 * MODEL root's start (a SKIN takes its attributes too) and opens the
 * outermost layout. Its end resolves every binding by identifier, lays the
 * whole tree out at the origin and creates the widgets' windows in
 * document order.
 */
class CSkinElement : public IElementBinder<CSkinBuilder>
{
public:
    /** Where an earlier generation's SKIN differs; default-constructed, the current one's. */
    struct SRules
    {
        /** The language version of the engine, for the About box. */
        const char* engineVersion = CSkinBuilder::kEngineVersion;
        /** "window.opacity" and its "Window Opacity" parameter. */
        bool windowOpacity = true;
        /** "show_presets_export": "true" lets the editor offer "Export". */
        bool presetsExport = false;
        /**
         * The SKIN is the MODEL root as well: the model's name, "alive", and at the end the persistent
         * and exposed objects handed to the editor model. Otherwise the start reads only the refresh
         * times and the end only links the objects, leaving the persistent identifiers with the model
         * builder for the editor to adopt.
         */
        bool modelRoot = true;
        /** "Building widgets..." before the widgets' windows are created. */
        bool logsWidgetBuilding = true;
        /**
         * The refresh times ("refresh_time_ms" and the per-object ones) are read as the generation's
         * curves over time read theirs: 0 or less (but -1, which changes nothing) is refused with a
         * warning, a longer one than a recorder takes is limited with a warning.
         */
        bool checkedRefreshTimes = false;
    };

    CSkinElement() = default;
    explicit CSkinElement(const SRules& rules) : m_rules(rules) {}

    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;

private:
    SRules m_rules;
};
