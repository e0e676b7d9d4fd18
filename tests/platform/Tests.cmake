qv_add_test(qv_platform_tests LABEL unit SOURCES MessageBoxTest.cpp TextCodecTest.cpp LIBS qv_platform)
qv_add_test(qv_private_server_tests LABEL db SOURCES PrivateServerTest.cpp LIBS qv_common_data)
target_compile_definitions(qv_private_server_tests PRIVATE QV_SCRIPT_DIR="${CMAKE_SOURCE_DIR}/scripts")
qv_add_test(qv_platform_gui_tests LABEL gui SOURCES MessageBoxThreadTest.cpp LIBS qv_platform_gui)
