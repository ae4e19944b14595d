// The view centre and terrain streaming.
#pragma once

void InitViewCentre();
