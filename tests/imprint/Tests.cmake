qv_add_test(qv_imprint_tests LABEL unit SOURCES ImprintTest.cpp LIBS ${CMAKE_DL_LIBS})
# The test loads the library as an outside caller would, so it is not linked.
target_compile_definitions(qv_imprint_tests PRIVATE IMPRINT_LIBRARY="$<TARGET_FILE:imprint>")
add_dependencies(qv_imprint_tests imprint)
