# The Kx benchmark times libavcodec's MPEG-1 intra and IMA ADPCM decoders beside the library.
pkg_check_modules(KX_AVCODEC REQUIRED IMPORTED_TARGET libavcodec libavutil)
target_link_libraries(bench_kx_decode PRIVATE qm_kxwrite PkgConfig::KX_AVCODEC)
