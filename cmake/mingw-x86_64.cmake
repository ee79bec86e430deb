set(PQ_TRIPLET x86_64-w64-mingw32)
# The test build: GoogleTest needs the posix thread model's std::mutex.
set(PQ_THREAD_MODEL posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
