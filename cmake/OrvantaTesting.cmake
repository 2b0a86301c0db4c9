# orvanta_add_test(NAME SOURCES file... LIBS lib...)
# One Qt Test executable per tested class or window; runs offscreen with the software Qt Quick renderer.
function(orvanta_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test orvanta_testsupport ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;LC_ALL=C.UTF-8"
    TIMEOUT 300)
endfunction()
