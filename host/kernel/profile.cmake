# KERNEL profile (INI) functions: GetPrivateProfileString and its kin, with
# the sections the registry maps (IniFileMapping).
target_sources(quarn_host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ini_mapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ini_mapping_entries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_text.cpp)

quarn_add_tests(host_profile_tests
  ${CMAKE_CURRENT_LIST_DIR}/ini_mapping_steps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ini_mapping_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_cache_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_wine_test.cpp)
target_link_libraries(host_profile_tests PRIVATE quarn_host)

# The Windows program that runs the same calls under Wine for the comparison
# test; without a MinGW compiler that test skips.
find_program(QUARN_MINGW_CC x86_64-w64-mingw32-gcc)
if(QUARN_MINGW_CC)
  set(profile_probe ${CMAKE_CURRENT_BINARY_DIR}/profile_wine_probe.exe)
  add_custom_command(OUTPUT ${profile_probe}
    COMMAND ${QUARN_MINGW_CC} -O1 -static -o ${profile_probe} ${CMAKE_CURRENT_LIST_DIR}/profile_wine_probe.c
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/profile_wine_probe.c
    COMMENT "Building the profile probe for Wine")
  add_custom_target(profile_wine_probe DEPENDS ${profile_probe})
  add_dependencies(host_profile_tests profile_wine_probe)
  target_compile_definitions(host_profile_tests PRIVATE QUARN_PROFILE_WINE_PROBE="${profile_probe}")
endif()
