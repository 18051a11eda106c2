/*
 * Sends a fixed number of echo requests through the given client and writes each report's line.
 * Only the last reply decides whether the host answers.
 */
#include "probes/AddressPing.h"

#include "probes/IcmpClient.h"
#include "probes/IcmpReplyLine.h"

bool AddressPing::answers(IcmpClient& client, const QString& host,
                          const std::function<void(const QString&)>& escreve) {
    try {
        client.setHost(host);
        IcmpReport last;
        for (int i = 0; i < pedidos; ++i) {
            last = client.ping();
            escreve(icmpReplyLine(last));
        }
        return last.bytes > 0;
    } catch (const IcmpNotPermitted&) {
        // Passed on to the caller, while any other std::exception means no answer.
        throw;
    } catch (const std::exception&) {
        return false;
    }
}
