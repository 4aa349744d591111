/*
 * Answers whether the machine looks online, from the interface flags and addresses alone; no
 * packet is sent. A query passes the forced and override settings first, and only then reads or
 * renews the cached check, which applies InterfaceCountsAsOnline to the addresses in turn. The
 * settings and the cache share one mutex, held through the whole query, so two threads never run
 * the check at once.
 */
#include "engine/platform/Network.h"

#include <arpa/inet.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"

namespace fw {
namespace {
constexpr double kCacheSeconds = 1.0;

struct State {
    std::mutex mutex;
    bool forcedOffline = false;
    // Three states: empty means the real check decides, while true and false each replace it.
    std::optional<bool> override;
    bool haveCheck = false;
    double checkedAt = 0.0;  // monotonic seconds of the cached check
    bool reachable = false;
    bool reportedFailure = false;  // getifaddrs failure logged once, not every second
};
State& S() {
    static State s;
    return s;
}

// Looks at every interface address; called with the state locked.
bool CheckInterfaces(State& s) {
#ifdef __EMSCRIPTEN__
    // The browser knows whether it is online.
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
#else
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        if (!s.reportedFailure) {
            Log::Error(std::string("Could not list the network interfaces: ") + std::strerror(errno));
            s.reportedFailure = true;
        }
        return false;
    }
    bool online = false;
    // Stops at the first address that counts. An interface appears once for each of its addresses,
    // so one link-local entry does not rule the interface out.
    for (ifaddrs* it = list; it != nullptr && !online; it = it->ifa_next)
        online = InterfaceCountsAsOnline(it->ifa_flags, it->ifa_addr);
    // The addresses belong to the list, so it is freed only after the last one has been tested.
    freeifaddrs(list);
    return online;
#endif
}
}  // namespace

bool InterfaceCountsAsOnline(unsigned flags, const ::sockaddr* address) {
    if ((flags & IFF_UP) == 0 || (flags & IFF_RUNNING) == 0 || (flags & IFF_LOOPBACK) != 0) return false;
    if (address == nullptr) return false;
    if (address->sa_family == AF_INET) {
        // Copied out rather than read through the cast pointer, so the address bytes need no
        // particular alignment.
        in_addr a;
        std::memcpy(&a, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, sizeof a);
        const uint32_t host = ntohl(a.s_addr);
        if (host == 0) return false;                            // 0.0.0.0
        if ((host >> 24) == 127) return false;                  // loopback range on a non-loopback interface
        if ((host & 0xFFFF0000u) == 0xA9FE0000u) return false;  // 169.254.0.0/16, link-local
        return true;
    }
    if (address->sa_family == AF_INET6) {
        in6_addr a;
        std::memcpy(&a, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, sizeof a);
        if (IN6_IS_ADDR_UNSPECIFIED(&a) || IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_LINKLOCAL(&a))
            return false;
        return true;
    }
    return false;  // packet-level entries (AF_PACKET) and other families carry no internet address
}

NetworkReachability InternetReachability() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.forcedOffline) return NetworkReachability::NotReachable;
    if (s.override) {
        return *s.override ? NetworkReachability::ReachableViaLocalAreaNetwork
                           : NetworkReachability::NotReachable;
    }
    const double now = MonotonicSeconds();
    // A check made at 12.0 s still answers at 12.9 s and is renewed at 13.0 s. A time earlier than
    // the stored one also renews it. A failed listing is cached as not reachable in the same way.
    if (!s.haveCheck || now - s.checkedAt >= kCacheSeconds || now < s.checkedAt) {
        s.reachable = CheckInterfaces(s);
        s.checkedAt = now;
        s.haveCheck = true;
    }
    return s.reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                       : NetworkReachability::NotReachable;
}

void SetNetworkForcedOffline(bool offline) {
    std::lock_guard lock(S().mutex);
    S().forcedOffline = offline;
}

bool NetworkForcedOffline() {
    std::lock_guard lock(S().mutex);
    return S().forcedOffline;
}

void SetNetworkOverride(std::optional<bool> reachable) {
    std::lock_guard lock(S().mutex);
    S().override = reachable;
}

void ForgetNetworkCheck() {
    std::lock_guard lock(S().mutex);
    // Clearing the flag is enough, since the old result and time are not read until a new check
    // has replaced them.
    S().haveCheck = false;
}

}  // namespace fw
