# Shared helpers for the per-folder CMakeLists files.

# Warnings for our own code only; third-party headers come in as SYSTEM.
function(kavuno_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Adds every sub-folder of DIR that has a CMakeLists.txt, so that a new subsystem folder
# joins the build without editing its parent.
function(kavuno_add_subfolders dir)
  file(GLOB children RELATIVE ${dir} ${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${dir}/${child} AND EXISTS ${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# kavuno_add_library(NAME <target> [QT] SOURCES ... [LIBS ...])
# A subsystem library; the app links every library made this way.
function(kavuno_add_library)
  cmake_parse_arguments(L "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${L_NAME} STATIC ${L_SOURCES})
  kavuno_warnings(${L_NAME})
  target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${L_NAME} PUBLIC ${L_LIBS})
  set_property(GLOBAL APPEND PROPERTY KAVUNO_LIBRARIES ${L_NAME})
endfunction()

# The environment every test runs in: no display, no sound card, no GPU. The web engine's
# sandbox is the program's own choice (off only as root), as when it runs.
set(KAVUNO_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu"
  "SDL_AUDIODRIVER=dummy"
  "KAVUNO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
  "KAVUNO_BUILD_DIR=${PROJECT_BINARY_DIR}"
  CACHE INTERNAL "")

# kavuno_add_test(NAME <name> LABEL <folder> SOURCES ... [LIBS ...] [TIMEOUT s] [QT_MAIN])
# One gtest executable, registered as one ctest test with the folder's label.
# QT_MAIN links the gtest main that owns an offscreen QApplication; otherwise gtest's own main.
function(kavuno_add_test)
  cmake_parse_arguments(T "QT_MAIN" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  kavuno_warnings(${T_NAME})
  if(T_QT_MAIN)
    target_link_libraries(${T_NAME} PRIVATE kavuno_testmain)
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "${KAVUNO_TEST_ENV}")
endfunction()

# kavuno_add_folder_tests(LABEL <folder> [QT_MAIN] LIBS ...)
# Every test_<name>.cpp in the calling folder becomes the test <folder>_<name>.
function(kavuno_add_folder_tests)
  cmake_parse_arguments(F "QT_MAIN" "LABEL;TIMEOUT" "LIBS" ${ARGN})
  file(GLOB files ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  list(SORT files)
  foreach(f IN LISTS files)
    get_filename_component(stem ${f} NAME_WE)
    string(REGEX REPLACE "^test_" "" stem ${stem})
    set(extra)
    if(F_QT_MAIN)
      set(extra QT_MAIN)
    endif()
    if(F_TIMEOUT)
      list(APPEND extra TIMEOUT ${F_TIMEOUT})
    endif()
    kavuno_add_test(NAME ${F_LABEL}_${stem} LABEL ${F_LABEL} SOURCES ${f} LIBS ${F_LIBS} ${extra})
  endforeach()
endfunction()

# kavuno_add_python_tests(LABEL <folder>)
# Every test_*.py in the calling folder runs as one ctest test under python3's unittest.
function(kavuno_add_python_tests)
  cmake_parse_arguments(P "" "LABEL" "" ${ARGN})
  file(GLOB files ${CMAKE_CURRENT_SOURCE_DIR}/test_*.py)
  list(SORT files)
  foreach(f IN LISTS files)
    get_filename_component(stem ${f} NAME_WE)
    string(REGEX REPLACE "^test_" "" stem ${stem})
    add_test(NAME ${P_LABEL}_py_${stem}
      COMMAND python3 -m unittest -v test_${stem}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${P_LABEL}_py_${stem} PROPERTIES LABELS "${P_LABEL}" TIMEOUT 300
      ENVIRONMENT "${KAVUNO_TEST_ENV};PYTHONPATH=${PROJECT_SOURCE_DIR}/tools;PYTHONDONTWRITEBYTECODE=1")
  endforeach()
endfunction()
