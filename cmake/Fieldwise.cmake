# Build helpers shared by every folder.
#
# fw_library(NAME DEPS ...): a static library fw_NAME of every .cpp in the calling folder (and its
#   direct sub-folders), with src/ as its include root.
# fw_test(NAME [QT] DEPS ...): a GoogleTest binary NAME_tests of every .cpp in the calling folder,
#   each test registered with CTest. QT links the test main that starts a QApplication.
# fw_bench(NAME DEPS ...): a Google Benchmark binary, built with the rest and run by hand.
# fw_precompile(TARGET): gives a target made by hand the precompiled headers of its kind (the
#   three helpers above do it themselves).
# fw_unity(TARGET ROOT SIZE SOURCES...): compiles those sources of TARGET in batches of SIZE.
#
# Build time. Libraries, programs, benchmarks and window tests get precompiled headers (the
# standard library, Qt and GoogleTest, as far as they link them), built once per kind by a small
# target of its own and reused by all the targets of that kind, so a new folder costs no header
# parsing of its own. Sources keep their includes complete: `scripts/build-times --files
# --no-pch` compiles each one without the PCH.
# Test binaries are unity builds, a few test files per compiler run, and their code is built
# without heavy optimisation. moc runs only for libraries that link Qt.

# Designated initializers leave members to their default initializers on purpose; GCC's
# -Wextra would warn at each one.
set(FW_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)

# Test code runs once per test: optimising it costs more compile time than it saves, so it is
# built as for debugging (-Og keeps the warnings that need flow analysis). The code under test,
# the libraries, keeps the build type's optimisation.
set(FW_TEST_OPTIMIZE $<$<NOT:$<CONFIG:Debug>>:-Og>)

# Test files per unity batch: larger batches share more, smaller ones rebuild less after an edit.
set(FW_TEST_UNITY_BATCH 8 CACHE STRING "Test files compiled together in one unity batch (1: off)")
option(FIELDWISE_PCH "Use precompiled headers" ON)

# What each kind precompiles. Only headers of libraries outside the project: they never change
# during work, so the PCH is built once.
set(FW_PCH_STD
    <algorithm> <array> <charconv> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
    <cstring> <filesystem> <fstream> <functional> <initializer_list> <iterator> <limits> <map>
    <memory> <optional> <random> <set> <sstream> <stdexcept> <string> <string_view>
    <system_error> <unordered_map> <unordered_set> <utility> <variant> <vector>)
set(FW_PCH_QTCORE
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject>
    <QRegularExpression> <QSaveFile> <QString> <QStringList> <QStringView> <QTime> <QVariant>)
set(FW_PCH_QTWIDGETS
    <QAbstractButton> <QAbstractSpinBox> <QAbstractTableModel> <QApplication> <QButtonGroup>
    <QCheckBox> <QCloseEvent> <QColor> <QComboBox> <QDateEdit> <QDialog> <QFont> <QFrame>
    <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView> <QImage> <QKeyEvent> <QLabel>
    <QLineEdit> <QListWidget> <QMainWindow> <QMessageBox> <QPainter> <QPixmap> <QPlainTextEdit>
    <QPushButton> <QRadioButton> <QSpinBox> <QTabBar> <QTabWidget> <QTableView>
    <QTextEdit> <QToolButton> <QVBoxLayout> <QWidget>)
set(FW_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)

# Every target that `target` links, directly or through others.
function(_fw_links_of target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()  # Qt's and GoogleTest's own targets are known by name
    endif()
    set(deps "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${t} LINK_LIBRARIES)
    endif()
    get_target_property(ideps ${t} INTERFACE_LINK_LIBRARIES)
    foreach(d IN LISTS deps ideps)
      if(d AND NOT d MATCHES "NOTFOUND$")
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" d "${d}")
        list(APPEND todo ${d})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The kind of a target from what it links: std, qtcore or qtwidgets, with a test_ prefix when it
# links GoogleTest. GCC uses a PCH only under the flags it was built with (-O level, -fPIC) and
# refuses it when a macro defined then is missing now (Qt's QT_*_LIB, GTEST_HAS_PTHREAD), so each
# donor links the least that a target of its kind links: a target may define more, not less.
function(_fw_kind target out)
  _fw_links_of(${target} links)
  set(kind std)
  if(links MATCHES "Qt6::Widgets")
    set(kind qtwidgets)
  elseif(links MATCHES "Qt6::")
    set(kind qtcore)
  endif()
  if(links MATCHES "GTest::")
    set(kind test_${kind})
  endif()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

# The target that builds the PCH of `kind`, made on first use.
function(_fw_pch_donor kind out)
  set(donor fw_pch_${kind})
  set(${out} ${donor} PARENT_SCOPE)
  if(TARGET ${donor})
    return()
  endif()
  set(headers ${FW_PCH_STD})
  set(libs "")
  if(kind MATCHES "qtcore")
    list(APPEND headers ${FW_PCH_QTCORE})
    list(APPEND libs Qt6::Core)
  elseif(kind MATCHES "qtwidgets")
    list(APPEND headers ${FW_PCH_QTCORE} ${FW_PCH_QTWIDGETS})
    list(APPEND libs Qt6::Widgets)
  endif()
  if(kind MATCHES "^test_")
    list(APPEND headers ${FW_PCH_GTEST})
    list(APPEND libs GTest::gtest GTest::gmock)
  endif()
  add_library(${donor} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_donor.cpp)
  target_link_libraries(${donor} PRIVATE ${libs})
  target_precompile_headers(${donor} PRIVATE ${headers})
  if(kind MATCHES "^test_")
    target_compile_options(${donor} PRIVATE ${FW_TEST_OPTIMIZE})
  endif()
endfunction()

function(fw_precompile target)
  if(NOT FIELDWISE_PCH)
    return()
  endif()
  _fw_kind(${target} kind)
  if(kind MATCHES "^test_" AND NOT kind STREQUAL "test_qtwidgets")
    # The tests of the engine and of the layers below the windows are a few unity batches: a PCH
    # of their own costs more to build than it saves them (measured). Window tests are many.
    return()
  endif()
  _fw_pch_donor(${kind} donor)
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# Under Ninja, moc's step depends only on the files it saw last time, so a header added to a
# folder (found by the glob when CMake runs again) would never be given its moc code. When the
# target's list of files differs from the last run's, the step's stamp goes and moc runs again.
function(_fw_moc_follows_files target files)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen_files.txt)
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL "${files}")
    file(WRITE ${list_file} "${files}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# moc where a Q_OBJECT class can be: libraries that link Qt. Tests, tools and benchmarks declare
# none (one that does turns AUTOMOC on in its folder).
function(_fw_automoc target)
  _fw_links_of(${target} links)
  if(links MATCHES "Qt6::")
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# Compiles `srcs` of `target` as unity batches of `size` files: generated sources that include
# them by their path below `root`, an include folder of the target. CMake's own unity build names
# each file by its absolute path, so a batch would differ between clones and miss in ccache.
# A source marked SKIP_UNITY_BUILD_INCLUSION compiles alone.
function(fw_unity target root size)
  set(srcs "")
  foreach(src IN LISTS ARGN)
    get_source_file_property(alone ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT alone)
      list(APPEND srcs ${src})
    endif()
  endforeach()
  if(size LESS 2 OR NOT srcs)
    return()
  endif()
  list(SORT srcs)
  set(batches "")
  set(text "")
  set(count 0)
  list(LENGTH srcs left)
  foreach(src IN LISTS srcs)
    file(RELATIVE_PATH rel ${root} ${src})
    string(APPEND text "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR left "${left} - 1")
    if(count EQUAL size OR left EQUAL 0)
      list(LENGTH batches k)
      set(batch ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity_${k}.cpp)
      set(old "")
      if(EXISTS ${batch})
        file(READ ${batch} old)
      endif()
      if(NOT old STREQUAL text)  # rewritten only when changed, so nothing rebuilds for nothing
        file(WRITE ${batch} "${text}")
      endif()
      list(APPEND batches ${batch})
      set(text "")
      set(count 0)
    endif()
  endforeach()
  set_source_files_properties(${srcs} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batches})
endfunction()

# The subsystem folders: their windows open each other both ways (the banks window opens the
# client picker, the client window opens invoices), so they are one library, fw_windows, and no
# order among them is kept. Each still names what it needs of the layers below.
set(FW_WINDOW_FOLDERS cashbook clients stock invoicing layouts debtors suppliers banking gst
    reports orders pricelists labels tools)

# Made before the subsystem folders, which add their sources to it; fw_windows_done gives it its
# PCH and moc once every folder is in.
function(fw_windows_begin)
  add_library(fw_windows STATIC)
  target_include_directories(fw_windows PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(fw_windows PRIVATE ${FW_WARNINGS})
endfunction()

function(fw_windows_done)
  get_target_property(srcs fw_windows SOURCES)
  if(NOT srcs)
    target_sources(fw_windows PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_donor.cpp)
  endif()
  _fw_automoc(fw_windows)
  _fw_moc_follows_files(fw_windows "${srcs}")
  fw_precompile(fw_windows)
endfunction()

function(fw_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*/*.h)
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  if(name IN_LIST FW_WINDOW_FOLDERS)
    # fw_<folder> stays as the folder's name for its tests and callers: it is fw_windows.
    file(GLOB hdrs CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*/*.h)
    target_sources(fw_windows PRIVATE ${srcs} ${hdrs})
    set(below "")
    foreach(dep IN LISTS ARG_DEPS)
      string(REGEX REPLACE "^fw_" "" folder "${dep}")
      if(NOT folder IN_LIST FW_WINDOW_FOLDERS)
        list(APPEND below ${dep})
      endif()
    endforeach()
    target_link_libraries(fw_windows PUBLIC ${below})
    add_library(fw_${name} INTERFACE)
    target_link_libraries(fw_${name} INTERFACE fw_windows)
    return()
  endif()
  if(NOT srcs)
    # A folder with no code yet still offers its name to the folders that link it.
    add_library(fw_${name} INTERFACE)
    target_include_directories(fw_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(fw_${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  file(GLOB hdrs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*/*.h)
  add_library(fw_${name} STATIC ${srcs} ${hdrs})
  target_include_directories(fw_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(fw_${name} PUBLIC ${ARG_DEPS})
  target_compile_options(fw_${name} PRIVATE ${FW_WARNINGS})
  _fw_automoc(fw_${name})
  _fw_moc_follows_files(fw_${name} "${srcs};${hdrs}")
  fw_precompile(fw_${name})
endfunction()

function(fw_test name)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name}_tests ${srcs})
  target_compile_options(${name}_tests PRIVATE ${FW_WARNINGS})
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(ARG_QT)
    target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} fw_testsupport_qt GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} fw_testsupport GTest::gtest GTest::gmock)
  endif()
  # Names local to a test file must differ from those of the other files of its folder.
  fw_unity(${name}_tests ${PROJECT_SOURCE_DIR}/tests ${FW_TEST_UNITY_BATCH} ${srcs})
  target_compile_options(${name}_tests PRIVATE ${FW_TEST_OPTIMIZE})
  fw_precompile(${name}_tests)
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

function(fw_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name}_bench ${srcs})
  set_property(GLOBAL APPEND PROPERTY FW_BENCH_TARGETS ${name}_bench)
  target_compile_options(${name}_bench PRIVATE ${FW_WARNINGS})
  target_link_libraries(${name}_bench PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_include_directories(${name}_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  fw_precompile(${name}_bench)
endfunction()
