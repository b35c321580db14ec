# The registry store: Wine's hive files read, changed and written back.
target_sources(quarn_host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/hive_write_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_codepage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_hive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_text.cpp
)

quarn_add_tests(host_registry_tests
  ${CMAKE_CURRENT_LIST_DIR}/registry_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_hive_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_test.cpp
)
