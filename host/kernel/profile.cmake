# KERNEL profile (INI) functions: GetPrivateProfileString and its kin.
target_sources(quarn_host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_text.cpp)

quarn_add_tests(host_profile_tests
  ${CMAKE_CURRENT_LIST_DIR}/profile_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_test.cpp)
target_link_libraries(host_profile_tests PRIVATE quarn_host)
