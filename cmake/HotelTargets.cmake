# One library per source folder: every .cpp of the folder but main.cpp. Folders whose code
# has not arrived yet give an interface library, so dependants link the same way.
function(hotel_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS} ${ARG_PRIVATE_DEPENDS})
  endif()
endfunction()

# One test binary per test folder: every .cpp in it. The test main (test_support) sets the
# offscreen platform itself, since discovery runs the binary. SERVER: the folder's tests are
# listed a second time, as "server.<test>" with the label "server", for the run on a PostgreSQL
# server (scripts/test.sh sets HOTEL_TEST_SERVER for that run only); SERVER_FILTER: only the
# tests the gtest filter names are.
function(hotel_test_folder target)
  cmake_parse_arguments(ARG "SERVER" "SERVER_FILTER" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE test_main test_support ${ARG_DEPENDS})
  # A test that waits on a box nobody closes fails instead of holding the run.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 180)
  if(ARG_SERVER OR ARG_SERVER_FILTER)
    set(filter)
    if(ARG_SERVER_FILTER)
      set(filter TEST_FILTER ${ARG_SERVER_FILTER})
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "server." ${filter}
                         PROPERTIES TIMEOUT 180 LABELS server)
  endif()
endfunction()
