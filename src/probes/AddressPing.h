#pragma once

#include <QString>
#include <functional>

class IcmpClient;

// The ping of a server address that leaving the internet address field makes:
// five echo requests, one after another; the address answers when the last one
// is answered. Each report's line goes to `escreve` as it comes. A host that
// cannot be resolved or a socket that fails is no answer; a system that lets
// this user open no ICMP socket raises IcmpNotPermitted, whose text names the fix.
class AddressPing {
public:
    static constexpr int pedidos = 5;

    static bool answers(IcmpClient& client, const QString& host,
                        const std::function<void(const QString&)>& escreve);
};
