set(PQ_TRIPLET i686-w64-mingw32)
# The product runs on Windows XP and on Windows 7 without updates: the posix
# thread model's runtime would import GetTickCount64 (Vista and later).
set(PQ_THREAD_MODEL win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
