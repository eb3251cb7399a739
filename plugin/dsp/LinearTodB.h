#pragma once

/** 20 * log10(x): a gain factor in decibels (-inf for 0, NaN below 0). Generator of the decibel tables. */
float LinearTodB(float x);
