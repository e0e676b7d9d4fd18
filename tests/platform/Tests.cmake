qv_add_test(qv_platform_tests LABEL unit SOURCES MessageBoxTest.cpp TextCodecTest.cpp LIBS qv_platform)
