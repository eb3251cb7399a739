#pragma once

/**
 * How the links of a framework generation hear their sources: a rule record
 * that CParamLink and CParamMultiLink read. The default is the current
 * generation's; an earlier generation hands its own record to its links.
 */
struct SLinkRules
{
    /** Which notifications of a source make a link write. */
    enum class ESourceNotification
    {
        /**
         * Only a value that differs from the one the link last saw: a
         * notification that comes late or twice for one change writes nothing
         * over a value set since.
         */
        ChangedValue,
        /**
         * Every notification. Only the first one after the link attached is
         * compared with the value read there: when it repeats it, it is the
         * late report of a restore the link was held through, and writes
         * nothing.
         */
        Every,
    };

    ESourceNotification sourceNotification = ESourceNotification::ChangedValue;
};
