# Shared by both Windows toolchains; PQ_TRIPLET is set by the including file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${PQ_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PQ_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PQ_TRIPLET}-windres)
# Cross-built static liblzma lives here (scripts/setup.sh).
set(PQ_DEPS_PREFIX ${CMAKE_CURRENT_LIST_DIR}/../build/deps/${PQ_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${PQ_TRIPLET} ${PQ_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
