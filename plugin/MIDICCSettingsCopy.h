#pragma once

class IMIDICCSettingArray;
class IMIDICCSettingList;

/**
 * Copies MIDI controller mappings record by record, for every index below
 * the smaller of the two counts: channel, enabled flag, controller number,
 * response curve, maximum and minimum, each through the destination record's
 * setter (only the enabled flag notifies, and only when it changes). Records
 * past the smaller count, and the destination's size, stay as they are. No
 * lock: the callers hold the lists' locks.
 */
void CopyMIDICCSettings(const IMIDICCSettingList& source, IMIDICCSettingArray& destination);
