// The hardware survey.
#pragma once

void CollectSystemInfo();
