#pragma once
// Network reachability: whether the machine could reach the internet, as the advertising layer asks it.
// Precedence: forced offline (the --offline option) beats everything; then a scenario's override; then the
// real check of the machine's network interfaces. Main thread or any thread (the state is locked).

#include <optional>

struct sockaddr;

namespace fw {

/// How the machine could reach the internet.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

/// The current reachability. The real check (an interface that is up and running, not loopback, with an
/// IPv4 or IPv6 address that is neither link-local nor unspecified) is cached for 1 s of monotonic time,
/// so calling this every frame is cheap. The real check never reports carrier data.
NetworkReachability InternetReachability();
/// When true, InternetReachability() is always NotReachable, whatever the override says (--offline).
void SetNetworkForcedOffline(bool offline);
/// True while forced offline.
bool NetworkForcedOffline();
/// Replaces the real check: true = reachable by local area network, false = not reachable; std::nullopt goes
/// back to the real check. Forced offline still wins.
void SetNetworkOverride(std::optional<bool> reachable);
/// Drops the cached real check so the next query looks at the interfaces again.
void ForgetNetworkCheck();
/// The rule the real check applies to one interface address: `flags` are the interface's IFF_* flags and
/// `address` its address (may be null). True when such an interface counts as reaching the internet.
bool InterfaceCountsAsOnline(unsigned flags, const ::sockaddr* address);

}  // namespace fw
