// Speech keywords, character data and filter lists.
#pragma once

void LoadFilterLists();
