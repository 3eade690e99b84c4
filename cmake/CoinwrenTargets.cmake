# Shared compile settings for every Coinwren target.
function(coinwren_setup_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wno-missing-field-initializers
    $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  target_compile_definitions(${target} PRIVATE
    QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER
    QT_NO_URL_CAST_FROM_STRING)
  if(COINWREN_UNITY_BUILD)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL coinwren_batch_sources ${target})")
  endif()
endfunction()

# Collects sources below src/ and sorts them into the non-GUI core and the
# widget library: anything under app/, shared/widgets/, platform/gui/ or a
# ui/ folder of a feature is UI; everything else is core.
function(coinwren_collect_sources core_out ui_out)
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(core "")
  set(ui "")
  foreach(f IN LISTS all_sources)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${f})
    if(rel STREQUAL "app/main.cpp")
      continue()
    endif()
    if(rel MATCHES "^app/" OR rel MATCHES "^shared/widgets/" OR rel MATCHES "^platform/gui/"
       OR rel MATCHES "/ui/")
      list(APPEND ui ${f})
    else()
      list(APPEND core ${f})
    endif()
  endforeach()
  set(${core_out} ${core} PARENT_SCOPE)
  set(${ui_out} ${ui} PARENT_SCOPE)
endfunction()

# The batched build. Each target's C++ sources compile in batches of
# COINWREN_UNITY_BATCH_SIZE: most of a unit's time goes into the Qt headers,
# which a batch reads once, so file-local names must be unique within a
# target. The batch files include each source by its path from the source
# root (an include directory of the target), never by an absolute path, so
# their text is the same in every clone and the compiler cache serves a
# clone in another folder too. Runs at the end of the target's directory, once
# every source is added.
function(coinwren_batch_sources target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batch_dir ${CMAKE_BINARY_DIR}/batches/${target})
  set(content "")
  set(count 0)
  set(index 0)
  set(batches "")
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE abs)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${abs}" NORMALIZE inside)
    get_source_file_property(skip ${abs} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(generated ${abs} TARGET_DIRECTORY ${target} GENERATED)
    if(NOT inside OR skip OR generated)
      continue()
    endif()
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    string(APPEND content "#include \"${rel}\"\n")
    set_source_files_properties(${abs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR count "${count} + 1")
    if(count EQUAL COINWREN_UNITY_BATCH_SIZE)
      file(CONFIGURE OUTPUT ${batch_dir}/batch_${index}.cpp CONTENT "${content}")
      list(APPEND batches ${batch_dir}/batch_${index}.cpp)
      math(EXPR index "${index} + 1")
      set(content "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT ${batch_dir}/batch_${index}.cpp CONTENT "${content}")
    list(APPEND batches ${batch_dir}/batch_${index}.cpp)
  endif()
  if(batches)
    target_sources(${target} PRIVATE ${batches})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  endif()
endfunction()

# The headers every unit of a target starts with. GCC precompiles them. Clang
# writes the build time and the clone's own paths into a precompiled header,
# and the compiler cache hashes that file, so a clone in another folder missed
# on every unit; there the same headers are a plain forced include (the units
# are batched, so each batch parses them once).
function(coinwren_common_headers target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(text "#pragma once\n")
    foreach(header IN LISTS ARGN)
      string(APPEND text "#include ${header}\n")
    endforeach()
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_common_headers.h)
    set(old "")
    if(EXISTS ${file})
      file(READ ${file} old)
    endif()
    if(NOT "${old}" STREQUAL "${text}")
      file(WRITE ${file} "${text}")
    endif()
    set_property(TARGET ${target} PROPERTY COINWREN_COMMON_HEADERS ${file})
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${file}>")
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# Gives `target` the common headers of `from` (with GCC: its precompiled header).
function(coinwren_reuse_common_headers target from)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    get_property(file TARGET ${from} PROPERTY COINWREN_COMMON_HEADERS)
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${file}>")
  else()
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
