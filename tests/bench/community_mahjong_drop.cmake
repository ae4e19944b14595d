# The benchmark times the mahjong placement rules through the game layer.
target_link_libraries(bench_${name} PRIVATE qm_game)
