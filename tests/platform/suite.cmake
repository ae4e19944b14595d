# The SDL backend's own test runs where SDL is built in (dummy video driver).
if(SDL2_FOUND)
  target_compile_definitions(test_platform PRIVATE QM_TEST_SDL=1)
endif()
# The MIDI tests run where the synthesizer is built in.
if(FLUIDSYNTH_FOUND)
  target_compile_definitions(test_platform PRIVATE QM_HAVE_FLUIDSYNTH_TEST=1)
endif()
# The video card's name is looked up where the PCI id library is built in.
if(LIBPCI_FOUND)
  target_compile_definitions(test_platform PRIVATE QM_HAVE_LIBPCI_TEST=1)
endif()
