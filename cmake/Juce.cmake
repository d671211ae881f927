# Builds the JUCE modules the application uses as one static library, straight from the
# module sources that scripts/setup.sh unpacks. No Projucer or juceaide is involved.

set(QUENBARROW_JUCE_DIR "${PROJECT_SOURCE_DIR}/.cache/juce/modules" CACHE PATH "JUCE module sources")
if(NOT EXISTS "${QUENBARROW_JUCE_DIR}/juce_core/juce_core.h")
  message(FATAL_ERROR "JUCE module sources are missing in ${QUENBARROW_JUCE_DIR}; run scripts/setup.sh")
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(JUCE_DEPS REQUIRED IMPORTED_TARGET freetype2 fontconfig libcurl libpng zlib libjpeg egl gl)
find_package(Threads REQUIRED)

set(quenbarrow_juce_modules
  juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
  juce_animation juce_opengl juce_cryptography)

set(quenbarrow_juce_sources
  juce_core/juce_core.cpp
  juce_core/juce_core_CompilationTime.cpp
  juce_events/juce_events.cpp
  juce_data_structures/juce_data_structures.cpp
  juce_graphics/juce_graphics.cpp
  juce_graphics/juce_graphics_Harfbuzz.cpp
  juce_graphics/juce_graphics_Sheenbidi.c
  juce_graphics/juce_graphics_lunasvg.c
  juce_gui_basics/juce_gui_basics.cpp
  juce_gui_basics/juce_gui_basics_2.cpp
  juce_gui_basics/juce_gui_basics_3.cpp
  juce_gui_basics/juce_gui_basics_4.cpp
  juce_gui_basics/juce_gui_basics_5.cpp
  juce_gui_extra/juce_gui_extra.cpp
  juce_animation/juce_animation.cpp
  juce_opengl/juce_opengl.cpp
  juce_cryptography/juce_cryptography.cpp)
list(TRANSFORM quenbarrow_juce_sources PREPEND "${QUENBARROW_JUCE_DIR}/")

add_library(juce STATIC ${quenbarrow_juce_sources})
add_library(juce::juce ALIAS juce)
set_target_properties(juce PROPERTIES CXX_VISIBILITY_PRESET hidden POSITION_INDEPENDENT_CODE ON)

set(quenbarrow_juce_definitions
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_USE_CURL=1
  JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
  JUCE_WEB_BROWSER=0
  JUCE_USE_WEBP=0
  JUCE_INCLUDE_PNGLIB_CODE=0
  JUCE_INCLUDE_JPEGLIB_CODE=0
  JUCE_INCLUDE_ZLIB_CODE=0
  # No modal loops: no dialog of the application may block the message thread.
  JUCE_MODAL_LOOPS_PERMITTED=0
  # Assertions and leaks are reported on stderr in every build, so tests can fail on them.
  JUCE_LOG_ASSERTIONS=1
  JUCE_CHECK_MEMORY_LEAKS=1)
foreach(module IN LISTS quenbarrow_juce_modules)
  list(APPEND quenbarrow_juce_definitions JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()

target_compile_definitions(juce PUBLIC ${quenbarrow_juce_definitions})
target_include_directories(juce SYSTEM PUBLIC "${QUENBARROW_JUCE_DIR}")
target_compile_features(juce PUBLIC cxx_std_17)
# Third-party code: its warnings are not ours to fix.
target_compile_options(juce PRIVATE -w)
target_link_libraries(juce PUBLIC PkgConfig::JUCE_DEPS Threads::Threads ${CMAKE_DL_LIBS} rt)
