// Network reachability: precedence of forced offline and override, and the interface rule of the real check.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <string>

#include "engine/platform/Network.h"

namespace fw {
namespace {

// Checks how the reachability answer is chosen: the forced-offline switch wins, then an optional
// override, then a check of the machine's own interfaces whose result is kept. The fixture's tests
// set these sources and read the answer through InternetReachability, while the rule for a single
// interface is tested directly with made-up flags and addresses. The sources outlive a test, so
// TearDown resets the switch, the override and the kept result.
class NetworkTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetNetworkForcedOffline(false);
        SetNetworkOverride(std::nullopt);
        ForgetNetworkCheck();
    }
};

TEST_F(NetworkTest, ForcedOfflineBeatsOverrideAndOverrideBeatsRealCheck) {
    SetNetworkOverride(true);
    EXPECT_EQ(InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    SetNetworkOverride(false);
    EXPECT_EQ(InternetReachability(), NetworkReachability::NotReachable);

    SetNetworkForcedOffline(true);
    EXPECT_TRUE(NetworkForcedOffline());
    // The true override is the telling one: it gave ReachableViaLocalAreaNetwork above and must
    // give NotReachable while offline is forced.
    for (std::optional<bool> o :
         {std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>()}) {
        SetNetworkOverride(o);
        EXPECT_EQ(InternetReachability(), NetworkReachability::NotReachable);
    }

    SetNetworkForcedOffline(false);
    SetNetworkOverride(true);
    EXPECT_EQ(InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(NetworkTest, RealCheckGivesAValueTheInterfacesCanGive) {
    ForgetNetworkCheck();
    const NetworkReachability first = InternetReachability();
    // The machine running the test may or may not have a network, so either answer passes.
    EXPECT_TRUE(first == NetworkReachability::NotReachable ||
                first == NetworkReachability::ReachableViaLocalAreaNetwork);
    // Cached: an override that ends goes straight back to the same real answer.
    SetNetworkOverride(first == NetworkReachability::NotReachable);
    EXPECT_NE(InternetReachability(), first);
    SetNetworkOverride(std::nullopt);
    EXPECT_EQ(InternetReachability(), first);
}

// The storage type has room for either address family, so one table can hold both. The check is an
// EXPECT because ASSERT needs a function returning void.
sockaddr_storage V4(const char* text) {
    sockaddr_storage s{};
    auto* a = reinterpret_cast<sockaddr_in*>(&s);
    a->sin_family = AF_INET;
    EXPECT_EQ(inet_pton(AF_INET, text, &a->sin_addr), 1) << text;
    return s;
}

sockaddr_storage V6(const char* text) {
    sockaddr_storage s{};
    auto* a = reinterpret_cast<sockaddr_in6*>(&s);
    a->sin6_family = AF_INET6;
    EXPECT_EQ(inet_pton(AF_INET6, text, &a->sin6_addr), 1) << text;
    return s;
}

TEST(NetworkInterfaceRule, CountsOnlyLiveNonLoopbackInterfacesWithRoutableAddresses) {
    constexpr unsigned kLive = IFF_UP | IFF_RUNNING;
    struct Case {
        const char* name;
        unsigned flags;
        sockaddr_storage address;
        bool online;
    };
    sockaddr_storage packet{};
    packet.ss_family = AF_PACKET;
    const Case cases[] = {
        {"private v4", kLive, V4("192.168.1.20"), true},
        {"public v4", kLive, V4("203.0.113.7"), true},
        {"v4 just below link-local", kLive, V4("169.253.255.255"), true},
        {"v4 just above link-local", kLive, V4("169.255.0.1"), true},
        {"v4 link-local", kLive, V4("169.254.3.4"), false},
        {"v4 unspecified", kLive, V4("0.0.0.0"), false},
        {"v4 loopback range", kLive, V4("127.0.0.2"), false},
        {"loopback interface", kLive | IFF_LOOPBACK, V4("192.168.1.20"), false},
        {"interface down", IFF_RUNNING, V4("192.168.1.20"), false},
        {"no carrier", IFF_UP, V4("192.168.1.20"), false},
        {"global v6", kLive, V6("2001:db8::1"), true},
        {"unique local v6", kLive, V6("fd00::5"), true},
        {"v6 link-local", kLive, V6("fe80::1"), false},
        {"v6 loopback", kLive, V6("::1"), false},
        {"v6 unspecified", kLive, V6("::"), false},
        {"link-layer entry", kLive, packet, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InterfaceCountsAsOnline(c.flags, reinterpret_cast<const sockaddr*>(&c.address)), c.online)
            << c.name;
    }
    // getifaddrs can list an interface without an address, so null must give false even with good
    // flags.
    EXPECT_FALSE(InterfaceCountsAsOnline(kLive, nullptr));
}

}  // namespace
}  // namespace fw
