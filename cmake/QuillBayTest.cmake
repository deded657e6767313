# qb_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI])
# One QtTest executable per class or screen, registered with CTest.
# GUI tests run under the offscreen platform unless the caller sets another.
function(qb_add_test name)
    cmake_parse_arguments(arg "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBS} qb_test_support Qt6::Test qb_warnings)
    add_test(NAME ${name} COMMAND ${name})
    if(arg_GUI)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS gui)
    else()
        set_tests_properties(${name} PROPERTIES LABELS core)
    endif()
endfunction()
