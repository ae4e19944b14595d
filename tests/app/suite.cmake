# The app suite writes its data-file fixtures with the installation writer's library.
target_link_libraries(test_${name} PRIVATE qm_install_writer)
# The real-window test reads the client's window back from an X server of its own.
find_package(X11 QUIET)
if(X11_FOUND AND X11_Xtst_FOUND)
  target_compile_definitions(test_${name} PRIVATE QM_TEST_X11=1)
  target_link_libraries(test_${name} PRIVATE X11::X11 X11::Xtst)
endif()
target_link_libraries(test_${name} PRIVATE qm_translator)
# Tests that delete a window and make another where it lay hand out addresses again on purpose.
target_sources(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/address_reuse.cpp)
