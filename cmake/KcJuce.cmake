# JUCE from Debian, compiled once into one static library (juce_modules) that the
# application and every JUCE-using library and test link.
include_guard(GLOBAL)
find_package(JUCE 7.0.5 REQUIRED CONFIG)

add_library(juce_modules STATIC)
# Debian builds JUCE against the system's image codecs instead of its bundled copies.
pkg_check_modules(KC_JUCE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)

target_link_libraries(juce_modules
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_cryptography
        juce::juce_analytics
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::KC_JUCE_SYSTEM_LIBS)
target_compile_definitions(juce_modules
    PUBLIC
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        # A window's image goes to the X server through shared memory. Sent inside the request
        # instead, Xlib converts the framework's three-byte pixels to the server's four, a call per
        # pixel: a repaint of the whole window cost half as much again and showed fewer frames.
        # Each frame's image is sent as its turn ends (korvalund::FrameFlush), so the server's
        # answer to each rectangle copied comes back before the next frame.
        JUCE_USE_XSHM=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_APPLICATION_NAME_STRING="Korvalund Control 2")
# The version is not among them: the framework never reads it, and korvalund::project::version()
# (app-kit) is its one source, so a new version compiles one file instead of every JUCE unit.
# Consumers see the modules' include paths and module definitions without compiling them again.
target_include_directories(juce_modules INTERFACE $<TARGET_PROPERTY:juce_modules,INCLUDE_DIRECTORIES>)
target_compile_definitions(juce_modules INTERFACE $<TARGET_PROPERTY:juce_modules,COMPILE_DEFINITIONS>)
set_target_properties(juce_modules PROPERTIES POSITION_INDEPENDENT_CODE ON)
# Every JUCE target compiles with -pthread, which the system libraries found through pkg-config
# (libsecret) bring to some of them anyway: JUCE runs threads, and with one setting for all of
# them they share the precompiled JUCE headers (GCC refuses a header made without _REENTRANT).
target_compile_options(juce_modules INTERFACE -pthread)
# The sanitizer build instruments the project's code only: JUCE's own sources are compiled as
# everywhere else, which keeps that build affordable and leaves the faults it finds in our code.
# The sanitizer runtime linked into every executable serves the uninstrumented modules too.
if(KC_SANITIZE)
    set_property(TARGET juce_modules PROPERTY COMPILE_OPTIONS "")
endif()
# JUCE's own sources are not ours to warn about.
target_compile_options(juce_modules PRIVATE -w)
