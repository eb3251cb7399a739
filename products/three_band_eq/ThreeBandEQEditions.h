#pragma once

#include <cstdint>

class IDSPModule;
class IModuleInfo;

/**
 * One deliverable of the three-band equalizer: its name, the four-character
 * unique id handed to the effect factory, the product description and a
 * creator of its product object (owned by the caller).
 */
struct SThreeBandEQEdition
{
    const char* name;
    const char* uniqueId;
    const IModuleInfo& (*description)();
    IDSPModule* (*create)();
};

/**
 * The start-up registrations of the three-band equalizer's own classes (its
 * combined phase curve's copier, so curves publish without allocating).
 */
bool RegisterThreeBandEQClasses();

// The product objects of the editions, one new object each (the caller owns it).
IDSPModule* CreateThreeBandEQMidSide();
IDSPModule* CreateThreeBandEQDual();
IDSPModule* CreateThreeBandEQStereo();
IDSPModule* CreateThreeBandEQMono();

/** ternvale_ms, ternvale_dual, ternvale_st and ternvale_mono, in that order. */
const SThreeBandEQEdition* GetThreeBandEQEditions();
int32_t GetThreeBandEQEditionCount();
/** The edition called `name`, or null. */
const SThreeBandEQEdition* FindThreeBandEQEdition(const char* name);
