/*
 * Turns a recorded ride into a compact byte string and back, and gives the pose at a chosen riding
 * time. Encoding rounds each pose to whole units, stores the seven differences from the pose
 * before, and closes the string with a checksum. Decoding undoes these steps in the same order,
 * and gives up with a reason at the first thing that does not fit. Both directions start their
 * running values at zero and must agree on header layout and units, so a change on one side needs
 * the same change on the other.
 */
#include "game/session/GhostRecording.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr char kMagic[8] = {'F', 'W', 'G', 'H', 'O', 'S', 'T', '1'};
constexpr float kPositionStep = 0.01f;   // metres per stored unit
constexpr float kRotationScale = 32767;  // stored units per quaternion unit
constexpr float kMaxCoordinate = 1.0e6f;
// No step between two poses is larger than this many stored units (a real one is under 1e8 even from one
// end of the world to the other); a larger one is damage, and adding it could overflow.
constexpr int64_t kMaxStep = int64_t{1} << 40;

// Table-driven CRC-32. The table is built once, on the first call, and then each input byte costs
// one lookup.
uint32_t Crc32(std::string_view bytes) {
    static const std::array<uint32_t, 256> kTable = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    // Reading the bytes as unsigned char keeps the result the same where plain char is signed.
    for (unsigned char b : bytes) crc = kTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Lowest byte first, whatever the machine's own byte order, so a recording reads the same
// everywhere.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller makes sure that four bytes exist from `at` on; there is no check here.
uint32_t GetU32(std::string_view in, std::size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

// Signed differences as zig-zag variable-length integers: small steps take one byte.
void PutVarint(std::string& out, int64_t v) {
    // The sign moves into the lowest bit: 3 becomes 6 and -3 becomes 5, so values from -64 to 63
    // fit one byte. 100 becomes 200, written as 0xC8 0x01.
    uint64_t z = (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
    while (z >= 0x80) {
        out.push_back(static_cast<char>((z & 0x7F) | 0x80));
        z >>= 7;
    }
    out.push_back(static_cast<char>(z));
}

// Moves `at` past the bytes it reads. It fails when the bytes run out before `end`, or when a
// tenth byte still asks for another.
bool GetVarint(std::string_view in, std::size_t& at, std::size_t end, int64_t& v) {
    uint64_t z = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= end) return false;
        const auto b = static_cast<unsigned char>(in[at++]);
        z |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            v = static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
            return true;
        }
    }
    return false;
}

std::array<int64_t, 7> Quantise(const GhostPose& p) {
    fw::Quaternion q = p.rotation;
    // q and -q are the same turn; keeping w >= 0 keeps neighbouring samples close.
    if (q.w < 0) q = fw::Quaternion{-q.x, -q.y, -q.z, -q.w};
    // Rounds to the nearest unit: 12.344 m becomes 1234.
    auto pos = [](float v) { return static_cast<int64_t>(std::llround(v / kPositionStep)); };
    auto rot = [](float v) {
        // The clamp keeps a component that drifted slightly past 1 within the stored range.
        return static_cast<int64_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * kRotationScale));
    };
    return {pos(p.position.x), pos(p.position.y), pos(p.position.z), rot(q.x), rot(q.y), rot(q.z), rot(q.w)};
}

}  // namespace

float GhostRecording::duration() const {
    return poses.empty() ? 0.0f : interval * static_cast<float>(poses.size() - 1);
}

GhostPose GhostRecording::PoseAt(float t) const {
    if (poses.empty()) return {};
    // Written as a negation so that a NaN time also lands on the first pose.
    if (!(t > 0) || poses.size() == 1) return poses.front();
    const float f = t / interval;
    const auto i = static_cast<std::size_t>(f);
    // Keeps poses[i + 1] below in range. With an interval of 0.1, t = 0.25 gives i = 2 and u =
    // 0.5, halfway between poses 2 and 3.
    if (i + 1 >= poses.size()) return poses.back();
    const float u = f - static_cast<float>(i);
    const GhostPose& a = poses[i];
    const GhostPose& b = poses[i + 1];
    return {fw::Vector3::Lerp(a.position, b.position, u), fw::Quaternion::Slerp(a.rotation, b.rotation, u)};
}

std::string GhostRecording::Encode() const {
    std::string out(kMagic, sizeof kMagic);
    // Whole microseconds: 0.1 s is stored as 100000.
    PutU32(out, static_cast<uint32_t>(std::lround(interval * 1.0e6f)));
    PutU32(out, static_cast<uint32_t>(bestHundredths));
    // Decode refuses a count above kMaxPoses, so a longer run is cut here to stay readable.
    const std::size_t count = std::min(poses.size(), kMaxPoses);
    PutU32(out, static_cast<uint32_t>(count));
    // Starting from zeros, the first pose is stored as its full values. Differences are taken
    // between rounded units, so rounding errors do not add up along the run.
    std::array<int64_t, 7> previous{};
    for (std::size_t i = 0; i < count; ++i) {
        const std::array<int64_t, 7> now = Quantise(poses[i]);
        for (int k = 0; k < 7; ++k) PutVarint(out, now[k] - previous[k]);
        previous = now;
    }
    // The sum is computed before its own four bytes are appended, so it covers everything ahead of
    // them.
    PutU32(out, Crc32(out));
    return out;
}

std::optional<GhostRecording> GhostRecording::Decode(std::string_view bytes, std::string& error) {
    constexpr std::size_t kHeader = sizeof kMagic + 12;
    // The smallest input let through is 24 bytes: 8 of magic, 12 of header and 4 of checksum. The
    // fixed-position reads below rely on this.
    if (bytes.size() < kHeader + 4) {
        error = "too short (" + std::to_string(bytes.size()) + " bytes)";
        return std::nullopt;
    }
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a ghost recording";
        return std::nullopt;
    }
    const std::size_t end = bytes.size() - 4;
    if (Crc32(bytes.substr(0, end)) != GetU32(bytes, end)) {
        error = "its check sum does not match";
        return std::nullopt;
    }
    GhostRecording r;
    const uint32_t micro = GetU32(bytes, sizeof kMagic);
    r.interval = static_cast<float>(micro) * 1.0e-6f;
    r.bestHundredths = static_cast<int32_t>(GetU32(bytes, sizeof kMagic + 4));
    const uint32_t count = GetU32(bytes, sizeof kMagic + 8);
    // Accepts intervals from 1 ms to 10 s, which also keeps PoseAt from dividing by zero. The
    // count must be checked before reserve, or a wrong one could ask for a huge allocation.
    if (micro < 1000 || micro > 10000000 || count == 0 || count > kMaxPoses) {
        error = "its header is out of range";
        return std::nullopt;
    }
    r.poses.reserve(count);
    std::size_t at = kHeader;
    std::array<int64_t, 7> value{};
    for (uint32_t i = 0; i < count; ++i) {
        for (int k = 0; k < 7; ++k) {
            int64_t d = 0;
            if (!GetVarint(bytes, at, end, d)) {
                error = "it ends inside pose " + std::to_string(i);
                return std::nullopt;
            }
            // Every value before is in range (checked below), so the sum of a bounded step cannot overflow.
            if (d > kMaxStep || d < -kMaxStep) {
                error = "pose " + std::to_string(i) + " is out of range";
                return std::nullopt;
            }
            value[k] += d;
        }
        GhostPose p;
        p.position = {static_cast<float>(value[0]) * kPositionStep,
                      static_cast<float>(value[1]) * kPositionStep,
                      static_cast<float>(value[2]) * kPositionStep};
        fw::Quaternion q{
            static_cast<float>(value[3]) / kRotationScale, static_cast<float>(value[4]) / kRotationScale,
            static_cast<float>(value[5]) / kRotationScale, static_cast<float>(value[6]) / kRotationScale};
        // Rounding leaves the length slightly off 1, so it is divided out below; a length far from
        // 1 is refused instead, which also rules out a division by zero.
        const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        if (!(n > 0.5f && n < 1.5f) || !(std::fabs(p.position.x) < kMaxCoordinate) ||
            !(std::fabs(p.position.y) < kMaxCoordinate) || !(std::fabs(p.position.z) < kMaxCoordinate)) {
            error = "pose " + std::to_string(i) + " is out of range";
            return std::nullopt;
        }
        p.rotation = {q.x / n, q.y / n, q.z / n, q.w / n};
        r.poses.push_back(p);
    }
    // The poses must end exactly where the checksum begins.
    if (at != end) {
        error = "it has " + std::to_string(end - at) + " bytes too many";
        return std::nullopt;
    }
    return r;
}
