# The benchmark times the GM-service socket of the game layer.
target_link_libraries(bench_${name} PRIVATE qm_game)
