# KERNEL file functions: OpenFile, _lopen, _lread, _lwrite, _lclose.
target_sources(quarn_host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/file.cpp ${CMAKE_CURRENT_LIST_DIR}/shown_log.cpp)
quarn_add_tests(host_kernel_file_tests ${CMAKE_CURRENT_LIST_DIR}/file_test.cpp)
