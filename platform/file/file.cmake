# Files as handles, and their locks (CreateFileA, LockFileEx, CloseHandle).
add_library(platform_file STATIC ${CMAKE_CURRENT_LIST_DIR}/file.cpp)
target_include_directories(platform_file PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_file PUBLIC platform_core)
