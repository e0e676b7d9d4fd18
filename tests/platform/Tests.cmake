qv_add_test(qv_platform_tests LABEL unit SOURCES MessageBoxTest.cpp TextCodecTest.cpp LIBS qv_platform)
qv_add_test(qv_platform_gui_tests LABEL gui SOURCES MessageBoxThreadTest.cpp LIBS qv_platform_gui)
