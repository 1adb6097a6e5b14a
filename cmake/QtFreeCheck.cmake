# Configures, builds and tests the rooms that must not need Qt in a tree of
# their own where Qt cannot be found, so that a Qt include or link that
# creeps into them fails here rather than in a web or embedded build.
# cmake -DSOURCE_DIR=... -DBINARY_DIR=... -P QtFreeCheck.cmake
foreach(step
    "${CMAKE_COMMAND};-S;${SOURCE_DIR};-B;${BINARY_DIR};-DFERNWICK_QT_FREE=ON;-DCMAKE_BUILD_TYPE=RelWithDebInfo"
    "${CMAKE_COMMAND};--build;${BINARY_DIR};-j;4"
    "${CMAKE_CTEST_COMMAND};--test-dir;${BINARY_DIR};-j;4;--output-on-failure")
  execute_process(COMMAND ${step} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(JOIN step " " shown)
    message(FATAL_ERROR "Qt-free build failed at: ${shown}")
  endif()
endforeach()
