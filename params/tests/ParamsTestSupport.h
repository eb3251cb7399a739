#pragma once

#include "core/CXMLArchive.h"
#include "core/TObjectPointerReader.h"
#include "core/TObjectPointerWriter.h"
#include "params/CurveFunctionsRegistration.h"
#include "params/ParamsRegistration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

/** The start-up registration, made once per test program as a deliverable makes it; returns its count. */
inline int32_t ParamsRegistrationsAtStartUp()
{
    static const int32_t s_registered = RegisterParamsClasses();
    return s_registered;
}

/** The measured-curve function classes, registered after the library's own as a deliverable does. */
inline int32_t CurveFunctionRegistrationsAtStartUp()
{
    ParamsRegistrationsAtStartUp();
    static const int32_t s_registered = RegisterCurveFunctionClasses();
    return s_registered;
}

inline void EnsureParamsRegistered()
{
    ParamsRegistrationsAtStartUp();
    CurveFunctionRegistrationsAtStartUp();
}

/** The compact (chunk) form of an archive's document. */
inline std::string SaveText(const CXMLArchive& archive)
{
    char* text = nullptr;
    EXPECT_TRUE(archive.SaveText(text));
    std::unique_ptr<char[]> owner(text);
    return text != nullptr ? std::string(text) : std::string();
}

/**
 * Writes `object` as a polymorphic pointer into a document, saves it as text,
 * loads the text into a fresh archive and reads the pointer back as I
 * (created through the class factory under `interfaceId`). The result is owned
 * by the caller; null when the read failed. `xml` receives the saved text.
 */
template <class I>
std::unique_ptr<I> RoundTripPointer(I* object, const char* interfaceId, std::string* xml = nullptr)
{
    CXMLArchive out("Document");
    EXPECT_TRUE(WriteObjectPointer(out, object, "object"));
    const std::string text = SaveText(out);
    if (xml != nullptr)
    {
        *xml = text;
    }
    CXMLArchive in("Other");
    EXPECT_TRUE(in.LoadText(text.data(), text.size()));
    TObjectPointerReader<I> reader(interfaceId);
    const bool read = in.ReadObject("object", reader);
    std::unique_ptr<I> result(reader.GetObject());
    if (!read)
    {
        return nullptr;
    }
    return result;
}

/** Equal values, or both NaN. */
inline bool SameValue(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}
