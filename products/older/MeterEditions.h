#pragma once

class IDSPModule;

/**
 * The start-up registrations of the meters' own classes: the level history's
 * curve copier, so the meters' curves publish without allocating.
 */
bool RegisterMeterClasses();

// The product objects of the meter deliverables, one new object each (the caller owns it).
/** ostrel_mono: one peak and RMS meter. */
IDSPModule* CreateDigitalPeakMeterMono();
/** ostrel_st: a peak and RMS meter on each channel. */
IDSPModule* CreateDigitalPeakMeterStereo();
/** vimbrel_ms: a peak and RMS meter on mid and on side. */
IDSPModule* CreateMidSideMultiMeter();
