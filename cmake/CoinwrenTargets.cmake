# Shared compile settings for every Coinwren target.
function(coinwren_setup_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wno-missing-field-initializers
    $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  target_compile_definitions(${target} PRIVATE
    QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER
    QT_NO_URL_CAST_FROM_STRING)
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
