# project_declare_boundary(<folder> <targets...>)
#   Declares what the sources under <folder> (relative to the repository root)
#   may include: the folders of the given targets and, through them, of their
#   own dependencies. The include-boundary test checks the tree against it.
function(project_declare_boundary folder)
  string(REPLACE ";" "," targets "${ARGN}")
  set_property(GLOBAL APPEND PROPERTY PROJECT_BOUNDARIES "${folder}|${targets}")
endfunction()

# The same for a target whose sources sit in one folder (the first source's).
function(project_declare_boundary_of_sources sources)
  list(GET sources 0 first)
  get_filename_component(first ${first} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(dir ${first} DIRECTORY)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
  project_declare_boundary(${folder} ${ARGN})
endfunction()

# project_write_boundaries(<file>)
#   Writes every declared boundary as "<folder>|<dependency folder>,...",
#   with targets turned into their folders (targets from outside the project,
#   such as packages, are left out).
function(project_write_boundaries file)
  get_property(entries GLOBAL PROPERTY PROJECT_BOUNDARIES)
  set(text "")
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 folder)
    list(LENGTH parts n)
    set(dep_folders "")
    if(n GREATER 1)
      list(GET parts 1 targets)
      string(REPLACE "," ";" targets "${targets}")
      foreach(target IN LISTS targets)
        get_property(dep_folder GLOBAL PROPERTY PROJECT_FOLDER_OF_${target})
        if(dep_folder)
          list(APPEND dep_folders ${dep_folder})
        endif()
      endforeach()
    endif()
    string(REPLACE ";" "," dep_folders "${dep_folders}")
    string(APPEND text "${folder}|${dep_folders}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()

# project_library(<name> SOURCES <files...> [DEPS <targets...>])
#   A static library of one folder. Sources are relative to the folder; the
#   repository root is the include root, so headers are included as
#   "core/CTextString.h".
function(project_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL PROPERTY PROJECT_FOLDER_OF_${name} ${folder})
  project_declare_boundary(${folder} ${ARG_DEPS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# project_test(<name> SOURCES <files...> [DEPS <targets...>])
#   A GoogleTest program beside the code it tests; every TEST becomes a CTest
#   case.
function(project_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  project_declare_boundary_of_sources("${ARG_SOURCES}" ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  # GoogleTest's headers dominate the compile time of every test file.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS ${name} ENVIRONMENT "PROJECT_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

find_package(Threads REQUIRED)

# project_folder(<name> [DEPS <targets...>] [TEST_DEPS <targets...>])
#   The usual folder: every .cpp at its root and under detail/ makes the
#   library, every .cpp under tests/ one test program "<name>_tests".
function(project_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/detail/*.cpp)
  if(NOT sources)
    return()
  endif()
  project_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    project_test(${name}_tests SOURCES ${tests} DEPS ${name} ${ARG_TEST_DEPS})
  endif()
endfunction()

# project_vst_library(<name> SOURCES <files...> [DEPS <targets...>])
#   A VST 2 plug-in library: a shared object that exports exactly
#   VSTPluginMain and main, with the framework linked in statically.
function(project_vst_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  project_declare_boundary_of_sources("${ARG_SOURCES}" ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES PREFIX "")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/vst-exports.map
    -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/vst-exports.map)
endfunction()
