// The GM-service socket object.
#pragma once

class CGMSSock {
public:
    CGMSSock();
    virtual ~CGMSSock() = default;
};
extern CGMSSock* g_GMSSock;
