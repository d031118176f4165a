# fw_desks: several processes posting into one data folder at once (desks.h), for the tests and the
# benchmarks (both include this file; the first makes the library).
if(NOT TARGET fw_desks)
  add_library(fw_desks STATIC ${CMAKE_CURRENT_LIST_DIR}/desks.cpp)
  target_include_directories(fw_desks PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(fw_desks PUBLIC fw_data)
  target_compile_options(fw_desks PRIVATE ${FW_WARNINGS} ${FW_TEST_OPTIMIZE})
endif()
