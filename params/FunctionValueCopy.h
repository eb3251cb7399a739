#pragma once

class CParamFunctionList;
class IParamFunction;

/**
 * Copying a function's values into an existing function of the same class and
 * shape, without allocating: how the audio thread publishes module curves
 * into storage prepared beforehand (CCurveEntry).
 *
 * Known classes: CConstantParamFunction, compositions and products (member
 * by member, when both hold the same number of members, null in the same
 * places), the lookup-table functions (when the target has room for the
 * source's samples), combinations (part by part, with one combine class),
 * envelope transforms, and the parameterless library functions
 * (TParamFunction). Classes of other libraries (the biquad responses, the
 * products' curves) take part through RegisterFunctionValueCopier.
 */

/** Copies the values of `source` into `target` (same class). */
using FunctionValueCopier = bool (*)(IParamFunction& target, const IParamFunction& source);

/**
 * True when `target` now evaluates like `source`. False when the classes or
 * shapes differ or the class is unknown; `target` may then be partly
 * changed and must be replaced (by a Clone of the source). Allocates nothing,
 * takes no lock: safe on the audio thread.
 */
bool CopyFunctionValues(IParamFunction& target, const IParamFunction& source);

/**
 * The members of two function lists one by one, for copiers of list-based
 * classes whose values are their members: false when the counts differ, a
 * member is null on one side only, or a member cannot be copied.
 */
bool CopyFunctionListValues(CParamFunctionList& target, const CParamFunctionList& source);

/**
 * Adds a copier for the class with this identifier (a constant text that
 * lives as long as the library). Call during start-up, before any audio runs;
 * the table holds 32 classes. False when it is full or `classId` or `copier`
 * is null; a second copier for one identifier replaces the first.
 */
bool RegisterFunctionValueCopier(const char* classId, FunctionValueCopier copier);
