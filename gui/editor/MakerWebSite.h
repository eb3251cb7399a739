#pragma once

#include <string>

class IModuleInfo;

/**
 * The maker's web site, as a product description names it: the description's
 * comment is the maker's address ("https://torvane.audio/brenmoor"), whose
 * scheme and host are the site.
 */
struct SMakerWebSite
{
    /** Scheme and host, without a path or a trailing '/': "https://torvane.audio". */
    std::string origin;
    /** The host alone: "torvane.audio". */
    std::string host;
};

/**
 * The site of the description's address. False, with `site` untouched, for a
 * null description or an address that is not "http://" or "https://"
 * followed by a host of letters, digits, '-', '.', '_', ':', '[' and ']' (a
 * port or a bracketed address allowed; no user part, no blanks).
 */
bool GetMakerWebSite(const IModuleInfo* description, SMakerWebSite& site);
