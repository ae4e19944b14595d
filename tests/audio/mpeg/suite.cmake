# The audio tests compare the decoder with the reference MPEG audio library.
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
target_link_libraries(test_${name} PRIVATE PkgConfig::MPG123)
# The frame writers live with the synthetic installation writer.
target_link_libraries(test_${name} PRIVATE qm_install_writer)
