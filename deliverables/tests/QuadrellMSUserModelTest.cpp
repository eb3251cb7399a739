// quadrell_ms with a model file a user wrote, as a host meets it: a copy of the library whose data folder
// holds that model.

#include "DeliverableTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

/** A copy of the built library beside a copy of its data folder, whose product model is `model`. */
class CLibraryWithModel
{
public:
    explicit CLibraryWithModel(const std::string& model)
    {
        char pattern[] = "/tmp/quadrell_ms_model_XXXXXX";
        const char* folder = mkdtemp(pattern);
        m_folder = folder != nullptr ? folder : "";
        const fs::path built = BuiltDeliverablePath("quadrell_ms");
        fs::copy_file(built, LibraryPath());
        fs::copy(built.parent_path() / "quadrell_ms data", m_folder + "/quadrell_ms data",
                 fs::copy_options::recursive);
        std::ofstream(m_folder + "/quadrell_ms data/Model/model.model", std::ios::trunc) << model;
    }
    ~CLibraryWithModel()
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    std::string LibraryPath() const { return m_folder + "/quadrell_ms.so"; }

private:
    std::string m_folder;
};

std::string UserModelProgramChunk(CPluginHost& host)
{
    void* data = nullptr;
    const intptr_t size = host.Dispatch(effGetChunk, 1, 0, &data);
    return size > 0 ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

intptr_t SetProgramChunk(CPluginHost& host, const std::string& chunk)
{
    return host.Dispatch(effSetChunk, 1, static_cast<intptr_t>(chunk.size()),
                         const_cast<char*>(chunk.data()));
}

// Multi-links from read-only sources (two meters, "alive", a surface value parameter) and a range with a
// number no float holds: the model loads, and its persistent value travels in the chunk.
const char* const kUserModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<MODEL>
  <PARAM id="trim" min="-1e39" max="12" default="-1e39" name="Trim" persistent="true"/>
  <PARAM id="loudest" max="1" exposed="true"/>
  <PARAM_MULTI_LINK from="output1;output4" to="loudest" mux_function="max" normalized="true"/>
  <PARAM id="ready" type="boolean" exposed="true"/>
  <PARAM_MULTI_LINK from="alive" to="ready"/>
  <SURFACE_FROM_CURVE_OVER_TIME id="response" curve_id="dsp.output_curve0" duration_ms="1000" refresh_time_ms="100"/>
  <PARAM id="ago" min="-1"/>
  <PARAM id="frequency" min="20" max="22000" default="1000"/>
  <SURFACE_VALUE_PARAM id="gain_at" surface_id="response" x_param_id="ago" y_param_id="frequency"/>
  <PARAM id="gain_seen" max="100" exposed="true"/>
  <PARAM_MULTI_LINK from="gain_at" to="gain_seen"/>
</MODEL>
)";
} // namespace

TEST(QuadrellMSUserModel, AModelWithReadOnlyLinkSourcesAndAnInfiniteNumberKeepsItsStateInTheChunk)
{
    CLibraryWithModel library(kUserModel);
    CPluginHost first;
    ASSERT_TRUE(first.Load(library.LibraryPath())) << first.Error();
    std::string chunk = UserModelProgramChunk(first);
    const std::string loaded = "<name>trim</name><value>0</value>";
    const size_t at = chunk.find(loaded);
    ASSERT_NE(at, std::string::npos) << "no state of the model in the chunk:\n" << chunk;

    chunk.replace(at, loaded.size(), "<name>trim</name><value>7.5</value>");
    CPluginHost second;
    ASSERT_TRUE(second.Load(library.LibraryPath())) << second.Error();
    ASSERT_EQ(SetProgramChunk(second, chunk), 1);
    const std::string saved = UserModelProgramChunk(second);
    EXPECT_NE(saved.find("<name>trim</name><value>7.5</value>"), std::string::npos) << saved;

    CPluginHost third;
    ASSERT_TRUE(third.Load(library.LibraryPath())) << third.Error();
    ASSERT_EQ(SetProgramChunk(third, saved), 1);
    EXPECT_EQ(UserModelProgramChunk(third), saved);
}
