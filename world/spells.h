// The spell table.
#pragma once

void BuildSpellTable();
