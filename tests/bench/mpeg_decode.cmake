# The decoding benchmark times the reference MPEG audio library beside ours.
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
target_link_libraries(bench_mpeg_decode PRIVATE qm_mpeg PkgConfig::MPG123)
