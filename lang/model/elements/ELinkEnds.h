#pragma once

/** Which ends of a link element are bound first when the links are resolved. */
enum class ELinkEnds
{
    /** Every "from" id, then every "to" id (the current generation). */
    SourcesFirst,
    /** Every "to" id, then every "from" id (the older skins). */
    TargetsFirst
};
