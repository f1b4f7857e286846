# Cross-builds the Windows console program with mingw-w64 (the -posix thread
# variant: std::thread and std::mutex need it) and runs what it builds under
# wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RUR_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RUR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RUR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${RUR_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${RUR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without static runtime libraries the program needs the libstdc++, libgcc
# and winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(RUR_WINE NAMES wine wine64)
if(RUR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RUR_WINE})
endif()
