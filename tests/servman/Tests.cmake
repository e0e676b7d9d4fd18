qv_add_test(qv_servman_tests LABEL unit SOURCES ServManTest.cpp LIBS qv_servman)
add_dependencies(qv_servman_tests qvservman)
target_compile_definitions(qv_servman_tests PRIVATE QV_SERVMAN_PROGRAM="$<TARGET_FILE:qvservman>")
