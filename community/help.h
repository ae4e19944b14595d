// The help index and help pages.
#pragma once

void InitHelp();
