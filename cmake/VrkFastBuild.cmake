# What makes a first build with the sanitizers fit a small CI machine, applied
# to every target once all are declared (vrk_fast_build() at the end of the
# top-level CMakeLists), so a new folder or program gets it without a word:
#
# - Unity builds (-DVRK_UNITY=ON): a target's sources are compiled in batches of
#   VRK_UNITY_BATCH files (0, the default: the whole target, which builds
#   everything a seventh faster than batches of eight, since each header a
#   target's files share is then compiled once), one compiler run per batch.
#   The files of a batch
#   share one translation unit, so two .cpp files of one target must not
#   define the same name at file scope (in an anonymous namespace or
#   `static`); the build fails where they meet. A source that cannot share
#   (it defines macros for the files after it, say) is set apart with
#   set_source_files_properties(F PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON).
# - Precompiled headers: the standard library's, Qt's and GoogleTest's
#   headers are compiled once per set of compile flags, in a small target of
#   their own (vrk_pch_*), and every target with the same flags reuses it.
# - AUTOMOC only where a source of the target's folders declares a QObject
#   (Q_OBJECT, Q_GADGET, Q_NAMESPACE, or includes its moc file): elsewhere it
#   would only scan the sources and compile an empty file against the
#   precompiled headers, two seconds a target. The folders are read when
#   CMake runs: a folder's first QObject needs `cmake` run again (the link
#   says "undefined reference to vtable" until then).
# - The test programs' own code (everything under tests/ but the fuzz
#   targets, which have flags of their own) is compiled without optimisation
#   and, in a sanitizer build, without UndefinedBehaviorSanitizer's checks
#   (AddressSanitizer stays; -DVRK_TEST_O0=OFF keeps the build type's flags):
#   it is most of what a first build compiles, optimising its expanded test
#   macros takes two to three times as long, and checking them for undefined
#   behaviour half as long again, while the tests spend their time in the
#   product's code, which keeps its flags and both sanitizers. Nor with
#   debug information (a tenth of their compile time): a test's failure
#   names its line by itself, and a sanitizer's trace keeps the names of
#   the test's functions and the product's lines.
#
# - A faster linker where the machine has one (gold): the test programs with
#   the sanitizers are large, and GNU ld takes about half as long again to
#   link each (-DVRK_FAST_LINK=OFF keeps the default linker). Never lld: at
#   -O2 GCC leaves an empty frame description where a function's ".cold"
#   part comes out empty, lld 14 keeps it, and the unwinder's search table
#   then holds it in place of the real one of the code at the same address,
#   so an exception thrown there ends the program. GNU ld and gold drop it;
#   the CTest entry check_frames proves it of every program built.
#
# -DVRK_PCH=OFF compiles each file with only the headers it includes (which
# shows an #include a file lacks).

option(VRK_UNITY "Compile each target's sources in batches (unity build)" OFF)
set(VRK_UNITY_BATCH 0 CACHE STRING "Sources per unity batch (0: the whole target)")
if(VRK_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC takes a source included in its batch for a header, and a test
  # fixture in an anonymous namespace there for a type other files could
  # see; a batch includes each source once.
  add_compile_options(-Wno-subobject-linkage)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(vrk_pch_default ON)
else()
  # Clang refuses a precompiled header made with other macro definitions
  # instead of reading the headers again, as GCC does.
  set(vrk_pch_default OFF)
endif()
option(VRK_PCH "Precompile the standard library's, Qt's and GoogleTest's headers" ${vrk_pch_default})
option(VRK_TEST_O0 "Compile the test programs' own code without optimisation" ON)
option(VRK_FAST_LINK "Link with gold where the machine has it" ON)
if(VRK_FAST_LINK AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=gold VRK_HAVE_GOLD)
  if(VRK_HAVE_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
endif()

set(VRK_PCH_STD
  <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <filesystem> <fstream> <functional> <map> <memory> <optional> <set>
  <sstream> <string> <string_view> <utility> <vector>)
set(VRK_PCH_QT
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QKeyEvent> <QLabel>
  <QLineEdit> <QPainter> <QPlainTextEdit> <QPointer> <QPushButton> <QString>
  <QTimer> <QToolButton> <QWidget>)
set(VRK_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)

# The names of Qt and GoogleTest that `target` links, itself or through the
# project's libraries it links, in the variable `out`.
function(vrk_linked_kinds target out)
  set(kinds "")
  set(todo ${target})
  set(seen "")
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "^Qt6::(Core|Gui|Widgets|PrintSupport)$")
      list(APPEND kinds qt)
    elseif(t STREQUAL "Qt6::Test")
      list(APPEND kinds qttest)
    elseif(t MATCHES "^GTest::")
      list(APPEND kinds gtest)
    elseif(TARGET ${t})
      get_target_property(imported ${t} IMPORTED)
      if(NOT imported)
        get_target_property(type ${t} TYPE)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
          get_target_property(links ${t} LINK_LIBRARIES)
        endif()
        get_target_property(ilinks ${t} INTERFACE_LINK_LIBRARIES)
        foreach(l IN LISTS links ilinks)
          if(l AND NOT l MATCHES "-NOTFOUND$" AND NOT l MATCHES "^\\$<")
            list(APPEND todo ${l})
          endif()
        endforeach()
      endif()
    endif()
  endwhile()
  list(REMOVE_DUPLICATES kinds)
  list(SORT kinds)
  set(${out} "${kinds}" PARENT_SCOPE)
endfunction()

# The target that holds the precompiled headers for one set of flags:
# `kinds` names the libraries linked, `options` the compile options added
# to the build type's (a header compiled with other optimisation is refused).
function(vrk_pch_carrier kinds options out)
  set(parts std ${kinds})
  if(options)
    list(APPEND parts o0)
  endif()
  list(JOIN parts _ suffix)
  set(carrier vrk_pch_${suffix})
  if(NOT TARGET ${carrier})
    set(src ${PROJECT_BINARY_DIR}/vrk_pch/${carrier}.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "// The precompiled headers of ${carrier}.\n")
    add_library(${carrier} OBJECT ${src})
    target_compile_options(${carrier} PRIVATE ${options})
    set(headers ${VRK_PCH_STD})
    if("qt" IN_LIST kinds)
      target_link_libraries(${carrier} PRIVATE Qt6::Widgets Qt6::PrintSupport)
      list(APPEND headers ${VRK_PCH_QT})
    endif()
    if("gtest" IN_LIST kinds)
      target_link_libraries(${carrier} PRIVATE GTest::gtest GTest::gmock)
      list(APPEND headers ${VRK_PCH_GTEST})
    endif()
    target_precompile_headers(${carrier} PRIVATE ${headers})
  endif()
  set(${out} ${carrier} PARENT_SCOPE)
endfunction()

# Whether the folders of `target`'s sources hold a file moc must read.
function(vrk_needs_moc target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(dirs "")
  foreach(s IN LISTS sources)
    if(s MATCHES "^\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${s}")
      set(s "${source_dir}/${s}")
    endif()
    get_filename_component(d "${s}" DIRECTORY)
    list(APPEND dirs "${d}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  set(needed OFF)
  foreach(d IN LISTS dirs)
    get_property(known GLOBAL PROPERTY "vrk_moc_in_${d}" SET)
    if(NOT known)
      file(GLOB files "${d}/*.h" "${d}/*.hpp" "${d}/*.cpp")
      set(found OFF)
      foreach(f IN LISTS files)
        file(STRINGS "${f}" hit LIMIT_COUNT 1
             REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include [<\"](moc_[^>\"]*|[^>\"]*\\.moc)[>\"]")
        if(hit)
          set(found ON)
          break()
        endif()
      endforeach()
      set_property(GLOBAL PROPERTY "vrk_moc_in_${d}" ${found})
    endif()
    get_property(found GLOBAL PROPERTY "vrk_moc_in_${d}")
    if(found)
      set(needed ON)
    endif()
  endforeach()
  set(${out} ${needed} PARENT_SCOPE)
endfunction()

function(vrk_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vrk_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(vrk_fast_build)
  vrk_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR t MATCHES "^vrk_pch_")
      continue()
    endif()
    vrk_linked_kinds(${t} kinds)
    set(moc OFF)
    if("qt" IN_LIST kinds OR "qttest" IN_LIST kinds)
      vrk_needs_moc(${t} moc)
    endif()
    set_target_properties(${t} PROPERTIES AUTOMOC ${moc})
    if(VRK_UNITY)
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VRK_UNITY_BATCH})
    endif()
    # A target with flags of its own (the fuzz targets) cannot share a
    # header compiled without them.
    get_target_property(options ${t} COMPILE_OPTIONS)
    get_target_property(dir ${t} SOURCE_DIR)
    get_property(dir_options DIRECTORY ${dir} PROPERTY COMPILE_OPTIONS)
    set(own_flags ON)
    if("${options}" STREQUAL "${dir_options}")
      set(own_flags OFF)
    endif()
    set(added "")
    if(VRK_TEST_O0 AND NOT own_flags AND dir MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
      set(added -O0 -g0)
      if(VRK_SANITIZE)
        list(APPEND added -fno-sanitize=undefined)
      endif()
      target_compile_options(${t} PRIVATE ${added})
    endif()
    if(VRK_PCH AND NOT own_flags)
      # QtTest's headers stay out, and so do its macros, which name each test
      # program's folders: a header compiled with other values of them is
      # refused.
      list(REMOVE_ITEM kinds qttest)
      vrk_pch_carrier("${kinds}" "${added}" carrier)
      target_precompile_headers(${t} REUSE_FROM ${carrier})
    endif()
  endforeach()
endfunction()
