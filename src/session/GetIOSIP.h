#pragma once

#include <QString>

// Looks up the device's IPv4 address: the second active IPv4 interface in the
// order the system lists them (the first is as a rule the loopback).
class GetIOSIP {
public:
    QString deviceIPAdress();
};
