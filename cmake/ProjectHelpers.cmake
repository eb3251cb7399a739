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

# project_library(<name> SOURCES <files...> [DEPS <targets...>] [OPTIMIZED])
#   A static library of one folder. Sources are relative to the folder; the
#   repository root is the include root, so headers are included as
#   "core/CTextString.h". OPTIMIZED: see project_optimize.
function(project_library name)
  cmake_parse_arguments(ARG "OPTIMIZED" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL PROPERTY PROJECT_FOLDER_OF_${name} ${folder})
  project_declare_boundary(${folder} ${ARG_DEPS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_OPTIMIZED)
    project_optimize(${name})
  endif()
  project_unity_library(${name})
endfunction()

# project_unity_library(<target>)
#   A library compiles as a unity build: a few compilations of several sources
#   each, which share the parsing of their headers (two fifths of an optimised
#   library's build, most of an unoptimised one's). Names at file scope
#   (anonymous namespaces, static functions) must therefore differ between the
#   sources of one library. Sources with options of their own (instruction-set
#   kernels) are compiled on their own as before.
function(project_unity_library target)
  project_unity(${target})
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# project_unity(<target> [BATCH_SIZE <n>])
#   Compiles <target> as a unity build, as CMake's UNITY_BUILD does (batches of
#   <n> sources, eight when not given, in the target's order; sources with
#   options, definitions or include folders of their own, or
#   SKIP_UNITY_BUILD_INCLUSION, compiled on their own), but the generated
#   sources include each file by its path in the source tree, which the
#   include path resolves. CMake's own name absolute paths, so a compiler cache
#   shared between clones in different folders could never hit them. The
#   batches are written at the end of the folder's build file, after any
#   properties it sets on its sources; setting the target's UNITY_BUILD to OFF
#   there keeps it a plain build.
function(project_unity target)
  cmake_parse_arguments(ARG "" "BATCH_SIZE" "" ${ARGN})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
  if(ARG_BATCH_SIZE)
    set_target_properties(${target} PROPERTIES PROJECT_UNITY_BATCH_SIZE ${ARG_BATCH_SIZE})
  endif()
  # A deferred call reads its variables when it runs: the name goes in now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL project_write_unity_batches [[${target}]])")
endfunction()

function(project_write_unity_batches target)
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT unity)
    return()
  endif()
  # From here on the batches below are the unity build.
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  get_target_property(sources ${target} SOURCES)
  set(members "")
  set(relatives "")
  set(generated "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    set(own "")
    foreach(property SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS
            INCLUDE_DIRECTORIES HEADER_FILE_ONLY)
      get_source_file_property(value ${source} ${property})
      if(value)
        set(own TRUE)
      endif()
    endforeach()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    if(own OR relative MATCHES "^\\.\\.")
      continue()
    endif()
    list(APPEND members ${source})
    list(APPEND relatives ${relative})
  endforeach()
  list(LENGTH members count)
  if(count EQUAL 0)
    return()
  endif()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/unity/${target})
  set(batch 0)
  set(content "")
  set(inBatch 0)
  get_target_property(size ${target} PROJECT_UNITY_BATCH_SIZE)
  if(NOT size)
    set(size 8)
  endif()
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    list(GET relatives ${index} relative)
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR inBatch "${inBatch} + 1")
    if(inBatch EQUAL size OR index EQUAL last)
      # Written only when the text changes, so a new configure rebuilds nothing.
      file(CONFIGURE OUTPUT ${folder}/unity_${batch}.cpp CONTENT "${content}")
      list(APPEND generated ${folder}/unity_${batch}.cpp)
      math(EXPR batch "${batch} + 1")
      set(content "")
      set(inBatch 0)
    endif()
  endforeach()
  # The target's own list, not the sources' properties: those are the folder's, shared by its other targets.
  list(REMOVE_ITEM sources ${members})
  set_property(TARGET ${target} PROPERTY SOURCES ${sources} ${generated})
endfunction()

# project_optimize(<target>)
#   The sanitizer configurations compile without optimisation, which keeps
#   their build short; a target whose tests spend their time in arithmetic
#   (signal processing) is compiled with -O1 there all the same, or its tests
#   run for minutes. Other configurations keep their own optimisation.
function(project_optimize target)
  if(SANITIZE)
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

find_package(Threads REQUIRED)

# What the sanitizer configurations build: every test program with what its
# tests load (add_dependencies beside the program), and of those the THREADED
# ones, which ThreadSanitizer runs.
add_custom_target(test_programs)
add_custom_target(threaded_test_programs)

# Test programs marked THREADED carry this ctest label.
set(PROJECT_THREADED_LABEL threaded)
set(PROJECT_TEST_SHARDS 2 CACHE STRING
  "Processes a test program's cases are split over when its build file names no SHARDS")

if(BUILD_TESTING)
  # Every test program runs with a temporary per-user folder of its own (testing/TestUserFolder.cpp).
  add_library(testing_user_folder OBJECT ${PROJECT_SOURCE_DIR}/testing/TestUserFolder.cpp)
endif()

if(BUILD_TESTING AND NOT SANITIZE AND NOT SANITIZE_THREAD)
  # Fails an unmarked test program that starts a thread (the sanitizers' own
  # runtimes take thread creation over, so only the plain builds check).
  add_library(testing_unthreaded_check OBJECT ${PROJECT_SOURCE_DIR}/testing/UnthreadedProgramCheck.cpp)
  target_link_libraries(testing_unthreaded_check PUBLIC GTest::gtest ${CMAKE_DL_LIBS})
endif()

# project_test_optimization(<target> <optimized>)
#   In the optimised configurations a test program's own code is compiled at
#   -O1: the code it tests keeps the configuration's optimisation, while
#   GoogleTest's expansions, which make most of a test compilation, build in
#   two thirds of the time they take at -O2. The ThreadSanitizer build, at -O1
#   throughout, compiles a test program's own code unoptimised (in half the
#   time; the races it looks for are in the code under test, and every access
#   stays instrumented), unless the program is OPTIMIZED or TSAN_OPTIMIZED
#   (see project_test). The AddressSanitizer build leaves out of a test
#   program's own code UndefinedBehaviorSanitizer's null and alignment checks,
#   which it places on every reference and every member access: they made a
#   third of that build's test compilations. The code under test keeps every
#   check, and AddressSanitizer still stops any access through a null pointer.
function(project_test_optimization target optimized)
  if(NOT SANITIZE AND NOT SANITIZE_THREAD AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
    target_compile_options(${target} PRIVATE -O1)
  elseif(SANITIZE_THREAD AND NOT optimized)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  if(SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=null,alignment)
  endif()
endfunction()

# GoogleTest's header costs each test compilation more than most test files
# do, and precompiling it costs as much as several such compilations: every
# test program shares one precompiled copy instead of making its own. GCC
# takes a precompiled header only from a compilation with the same code
# generation options (position-independent executable code, optimisation or
# not, sanitizers), so the copy is made by a test-like program of its own, one
# per optimisation level in use; CMake adds -Winvalid-pch, so a copy that no
# longer fits fails a -Werror build instead of going unused.
function(project_test_precompiled_headers name optimized)
  set(host testing_precompiled_gtest)
  if(optimized AND (SANITIZE OR SANITIZE_THREAD))
    set(host testing_precompiled_gtest_optimized)
  endif()
  project_test_optimization(${name} "${optimized}")
  if(NOT TARGET ${host})
    set(source ${PROJECT_BINARY_DIR}/testing_precompiled_gtest.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "int main()\n{\n    return 0;\n}\n")
    endif()
    add_executable(${host} EXCLUDE_FROM_ALL ${source})
    target_link_libraries(${host} PRIVATE GTest::gtest GTest::gmock Threads::Threads)
    target_precompile_headers(${host} PRIVATE <gtest/gtest.h>)
    target_compile_options(${host} PRIVATE -Wno-subobject-linkage)
    project_test_optimization(${host} "${optimized}")
    if(optimized)
      project_optimize(${host})
    endif()
  endif()
  target_precompile_headers(${name} REUSE_FROM ${host})
endfunction()

# project_test_location(<out> <path>)
#   <path> (a generator expression may name it) as a test program of this
#   folder reaches it: relative to the folder in the source tree, where ctest
#   runs the program. Compiled into a test, it names nothing of where the
#   clone is, so a compiler cache shared between clones hits the test too.
function(project_test_location out path)
  set(${out} "$<PATH:RELATIVE_PATH,${path},${CMAKE_CURRENT_SOURCE_DIR}>" PARENT_SCOPE)
endfunction()

# project_test(<name> SOURCES <files...> [DEPS <targets...>] [THREADED] [OPTIMIZED] [TSAN_OPTIMIZED]
#              [SHARDS <n>])
#   A GoogleTest program beside the code it tests. It is compiled as a unity
#   build, and ctest runs its cases in <n> processes (PROJECT_TEST_SHARDS when
#   not given), one ctest test "<name>/<i>" each, labelled <name>: a test that
#   fails names its failing cases. THREADED: its tests start threads, so it is
#   labelled "threaded" and ThreadSanitizer runs it; a program that starts a
#   thread without it fails. OPTIMIZED: see project_optimize. TSAN_OPTIMIZED:
#   its own code stays at -O1 in the ThreadSanitizer build (see
#   project_test_optimization), for tests whose own loops run long. Every
#   program runs with a temporary per-user folder of its own
#   (testing/TestUserFolder.cpp).
function(project_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "THREADED;OPTIMIZED;TSAN_OPTIMIZED" "SHARDS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  project_declare_boundary_of_sources("${ARG_SOURCES}" ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads
    testing_user_folder)
  set(optimized ${ARG_OPTIMIZED})
  if(ARG_TSAN_OPTIMIZED AND SANITIZE_THREAD)
    set(optimized TRUE)
  endif()
  project_test_precompiled_headers(${name} ${optimized})
  # One compilation for all of a program's test files (the largest has 36):
  # they share the parsing of their headers and the code of the templates
  # they instantiate alike, a tenth of an unoptimised test build. Names at
  # file scope must therefore differ between a program's test files. Types of
  # a file's anonymous namespace are no longer those of the main file then,
  # which is no fault.
  project_unity(${name} BATCH_SIZE 64)
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  if(ARG_OPTIMIZED)
    project_optimize(${name})
  endif()
  add_dependencies(test_programs ${name})
  set(labels ${name})
  if(ARG_THREADED)
    add_dependencies(threaded_test_programs ${name})
    list(APPEND labels ${PROJECT_THREADED_LABEL})
  elseif(TARGET testing_unthreaded_check)
    target_link_libraries(${name} PRIVATE testing_unthreaded_check)
  endif()
  set(shards ${PROJECT_TEST_SHARDS})
  if(ARG_SHARDS)
    set(shards ${ARG_SHARDS})
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}/${shard} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    # A program split further is a slow one: ctest starts it first.
    set_tests_properties(${name}/${shard} PROPERTIES LABELS "${labels}" COST ${shards}
      ENVIRONMENT "PROJECT_BINARY_DIR=${PROJECT_BINARY_DIR};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# project_folder(<name> [DEPS <targets...>] [TEST_DEPS <targets...>] [THREADED] [OPTIMIZED] [TEST_SHARDS <n>])
#   The usual folder: every .cpp at its root and under detail/ makes the
#   library, every .cpp under tests/ one test program "<name>_tests".
#   THREADED and TEST_SHARDS go to the test program (see project_test),
#   OPTIMIZED to the library and the test program.
function(project_folder name)
  cmake_parse_arguments(ARG "THREADED;OPTIMIZED" "TEST_SHARDS" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/detail/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(flags "")
  if(ARG_OPTIMIZED)
    set(flags OPTIMIZED)
  endif()
  project_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS} ${flags})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    if(ARG_THREADED)
      list(APPEND flags THREADED)
    endif()
    if(ARG_TEST_SHARDS)
      list(APPEND flags SHARDS ${ARG_TEST_SHARDS})
    endif()
    project_test(${name}_tests SOURCES ${tests} DEPS ${name} ${ARG_TEST_DEPS} ${flags})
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
    -Wl,--exclude-libs,ALL -Wl,--no-undefined -Wl,--gc-sections)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/vst-exports.map)
endfunction()
