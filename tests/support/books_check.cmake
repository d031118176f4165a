# fw_bookscheck: the invariants of the postings checked over a whole data folder, for the tests and
# the benchmarks that post (both include this file; the first makes the library). It reads invoices
# as the invoice pricing does, so it links the windows.
if(NOT TARGET fw_bookscheck)
  add_library(fw_bookscheck STATIC ${CMAKE_CURRENT_LIST_DIR}/books_check.cpp)
  target_include_directories(fw_bookscheck PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(fw_bookscheck PUBLIC fw_invoicing fw_data fw_dbf)
  target_compile_options(fw_bookscheck PRIVATE ${FW_WARNINGS} ${FW_TEST_OPTIMIZE})
endif()
