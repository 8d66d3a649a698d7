# tolv_use_cpprest(TARGET t SOURCES s...): the build settings of a target whose code includes a cpprest
# header, directly or through tolv/ComponentCommonUtils.h. SOURCES lists exactly those sources of t
# (relative to the calling folder, as target_sources takes them).
#
# - It links cpprest with OpenSSL's two libraries: cpprest's own OpenSSL target carries none, so linking
#   cpprestsdk::cpprest alone leaves OpenSSL's symbols undefined. No Boost library is needed.
# - It defines _TURN_OFF_PLATFORM_STRING. Without it cpprest defines the function-like macro U(x), which
#   rewrites every later "U(" in other headers.
# - In the sanitizer builds (TOLV_SANITIZE, and TOLV_FUZZ, which brings the same checks), it compiles the
#   listed sources, and only those, with -fno-sanitize=vptr. cpprest's inline stream code makes a member
#   call through a basic_streambuf pointer to an object whose dynamic type the vptr check does not accept
#   ("astreambuf.h:891: member call on address ... which does not point to an object of type
#   'basic_streambuf'" on a plain loopback GET); the rest of undefined-behaviour checking stays on, and
#   so does AddressSanitizer. A per-source flag rather than a runtime suppression keeps the exemption
#   visible in the build, and the structure test cpprest_vptr_exemption checks that it covers exactly the
#   sources that include cpprest.
#
# The listed sources are collected in the global property TOLV_CPPREST_SOURCES, which the top level writes
# to cpprest-sources.txt in the build folder for that test.
function(tolv_use_cpprest)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET" "SOURCES")
  if(NOT arg_TARGET)
    message(FATAL_ERROR "tolv_use_cpprest: TARGET is required")
  endif()
  target_link_libraries(${arg_TARGET} PRIVATE cpprestsdk::cpprest OpenSSL::SSL OpenSSL::Crypto)
  target_compile_definitions(${arg_TARGET} PRIVATE _TURN_OFF_PLATFORM_STRING)
  foreach(source IN LISTS arg_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "tolv_use_cpprest: ${arg_TARGET} has no source ${path}")
    endif()
    if(TOLV_SANITIZE OR TOLV_FUZZ)
      set_property(SOURCE "${path}" TARGET_DIRECTORY ${arg_TARGET} APPEND PROPERTY COMPILE_OPTIONS
        -fno-sanitize=vptr)
    endif()
    set_property(GLOBAL APPEND PROPERTY TOLV_CPPREST_SOURCES "${path}")
  endforeach()
endfunction()

# Writes the sources listed so far, one path a line; called once, at the end of the top level.
function(tolv_write_cpprest_sources file)
  get_property(sources GLOBAL PROPERTY TOLV_CPPREST_SOURCES)
  list(REMOVE_DUPLICATES sources)
  list(SORT sources)
  string(REPLACE ";" "\n" text "${sources}")
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}\n" @ONLY)
endfunction()
