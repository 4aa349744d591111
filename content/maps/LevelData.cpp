/*
 * Turns JSON text into checked level layouts and derives route data from them. LoadLevelsFor runs
 * the whole path: it builds the file path, LoadLevelSet reads the bytes, ParseLevelSet checks them
 * through ReadLevel, and PlaceOnGround then fills in the heights. A fault in the content is thrown
 * as a BadLevel carrying its place, and ParseLevelSet turns it into the error string, so callers
 * test ok(). Heights stay 0 until PlaceOnGround has run; RouteLength and RouteYawAt use x and z
 * alone, so they give the same answer before and after.
 */
#include "content/maps/LevelData.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/platform/File.h"
#include "engine/platform/Paths.h"

namespace content::maps {
namespace {

using nlohmann::json;

// Parsing is the only place exceptions are used; they never leave this file.
struct BadLevel {
    std::string where, what;
};

// The range is checked on the double, before narrowing, so the float that comes out is finite and
// lies within 1e6 of zero, both ends included.
float Number(const json& j, const std::string& where) {
    if (!j.is_number()) throw BadLevel{where, "expected a number"};
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 1e6) throw BadLevel{where, "the number is out of range"};
    return static_cast<float>(v);
}

// The index is added to `where`, so a bad z in the first level's finish is reported at
// "levels[0].finish[1]".
fw::Vector3 GroundPoint(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 2) throw BadLevel{where, "expected a point [x, z]"};
    return {Number(j[0], where + "[0]"), 0, Number(j[1], where + "[1]")};
}

// Checks the fields one after another and stops at the first fault. The name is optional and stays
// empty when absent; start, a non-empty checkpoint list and finish are required. Keys it does not
// know are ignored.
LevelLayout ReadLevel(const json& j, const std::string& where) {
    if (!j.is_object()) throw BadLevel{where, "expected an object"};
    LevelLayout level;
    if (j.contains("name")) {
        if (!j["name"].is_string()) throw BadLevel{where + ".name", "expected a text"};
        level.name = j["name"].get<std::string>();
    }
    // contains() has to come before [] here: on a const json object, [] with an absent key is
    // undefined behaviour, not a null value.
    if (!j.contains("start") || !j["start"].is_object())
        throw BadLevel{where + ".start", "missing start {x, z, yaw}"};
    const json& s = j["start"];
    for (const char* key : {"x", "z", "yaw"})
        if (!s.contains(key)) throw BadLevel{where + ".start", std::string("missing \"") + key + "\""};
    level.start.position = {Number(s["x"], where + ".start.x"), 0, Number(s["z"], where + ".start.z")};
    level.start.yaw = Number(s["yaw"], where + ".start.yaw");
    if (!j.contains("checkpoints") || !j["checkpoints"].is_array())
        throw BadLevel{where + ".checkpoints", "missing list of checkpoints"};
    const json& list = j["checkpoints"];
    if (list.empty()) throw BadLevel{where + ".checkpoints", "the chain has no checkpoints"};
    for (std::size_t i = 0; i < list.size(); ++i)
        level.checkpoints.push_back(GroundPoint(list[i], where + ".checkpoints[" + std::to_string(i) + "]"));
    if (!j.contains("finish")) throw BadLevel{where + ".finish", "missing finish [x, z]"};
    level.finish = GroundPoint(j["finish"], where + ".finish");
    return level;
}

std::string LineAndColumn(std::string_view text, std::size_t byte) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::vector<fw::Vector3> LevelLayout::Route() const {
    std::vector<fw::Vector3> r;
    r.reserve(checkpoints.size() + 2);
    r.push_back(start.position);
    r.insert(r.end(), checkpoints.begin(), checkpoints.end());
    r.push_back(finish);
    return r;
}

float LevelLayout::RouteLength() const {
    const auto r = Route();
    float len = 0;
    for (std::size_t i = 0; i + 1 < r.size(); ++i) {
        const fw::Vector3 d = r[i + 1] - r[i];
        len += std::sqrt(d.x * d.x + d.z * d.z);
    }
    return len;
}

LevelSetLoad ParseLevelSet(std::string_view text, std::string_view source) {
    LevelSetLoad out;
    const std::string src(source);
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // nlohmann's message starts with its own id and position; keep only the cause.
        if (auto p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
        out.error = src + ": " + LineAndColumn(text, e.byte) + ": " + what;
        return out;
    } catch (const std::exception& e) {
        // A number a double cannot hold (1e999), or no memory for the document.
        std::string what = e.what();
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        out.error = src + ": " + what;
        return out;
    }
    try {
        if (!doc.is_object()) throw BadLevel{"", "expected an object with \"map\" and \"levels\""};
        if (!doc.contains("map") || !doc["map"].is_string()) throw BadLevel{"map", "missing map name"};
        out.set.map = doc["map"].get<std::string>();
        if (!doc.contains("levels") || !doc["levels"].is_array())
            throw BadLevel{"levels", "missing list of levels"};
        const json& levels = doc["levels"];
        if (levels.empty()) throw BadLevel{"levels", "the list is empty"};
        for (std::size_t i = 0; i < levels.size(); ++i)
            out.set.levels.push_back(ReadLevel(levels[i], "levels[" + std::to_string(i) + "]"));
    } catch (const BadLevel& e) {
        // Levels read before the fault are dropped, so a failed load does not hand out half a set.
        out.set = {};
        // A fault of the document as a whole has an empty place, and the message then goes
        // straight from the source name to the cause.
        out.error = src + ": " + (e.where.empty() ? std::string() : e.where + ": ") + e.what;
    } catch (const std::exception& e) {
        out.set = {};
        out.error = src + ": " + e.what();
    }
    return out;
}

LevelSetLoad LoadLevelSet(const std::string& path) {
    fw::FileBytes file = fw::ReadFile(path);
    if (!file.ok()) {
        LevelSetLoad out;
        out.error = path + ": " + file.error;
        return out;
    }
    return ParseLevelSet(file.bytes, path);
}

std::string LevelFilePath(std::string_view map) {
    return fw::AssetsDir() + "/levels/" + std::string(map) + ".json";
}

LevelSetLoad LoadLevelsFor(const MapPlan& plan) {
    const std::string path = LevelFilePath(plan.name);
    LevelSetLoad out = LoadLevelSet(path);
    if (!out.ok()) return out;
    // Catches a level file copied or renamed for another map before its points are placed on the
    // wrong terrain.
    if (out.set.map != plan.name) {
        // The message quotes the name found in the file, so it must be built before the set is
        // cleared.
        out.error = path + ": map: the file is for \"" + out.set.map + "\", not \"" + plan.name + "\"";
        out.set = {};
        return out;
    }
    for (LevelLayout& level : out.set.levels) PlaceOnGround(level, plan);
    return out;
}

// Uses SurfaceHeight, not GroundHeight, so a checkpoint over a ramp or platform lands on top of
// it. x and z are untouched, so running it again for the same plan changes nothing.
void PlaceOnGround(LevelLayout& level, const MapPlan& plan) {
    auto place = [&](fw::Vector3& p) { p.y = plan.SurfaceHeight(p.x, p.z); };
    place(level.start.position);
    for (fw::Vector3& c : level.checkpoints) place(c);
    place(level.finish);
}

// An index of 0 or less gives the start's own yaw, and one past the end is treated as the finish.
float RouteYawAt(const LevelLayout& level, int index) {
    const auto r = level.Route();
    const int n = static_cast<int>(r.size());
    if (index <= 0 || n < 2) return level.start.yaw;
    index = std::min(index, n - 1);
    auto heading = [](fw::Vector3 from, fw::Vector3 to) {
        const fw::Vector3 d = to - from;
        return fw::Vector2{d.x, d.z};
    };
    fw::Vector2 in = heading(r[static_cast<std::size_t>(index - 1)], r[static_cast<std::size_t>(index)]);
    const float inLen = in.magnitude();
    // Both directions are brought to length 1 so that a long leg does not outweigh a short one.
    // Coincident points leave a zero vector, and the other leg then decides.
    if (inLen > 0) in = in / inLen;
    fw::Vector2 dir = in;
    if (index + 1 < n) {
        fw::Vector2 out = heading(r[static_cast<std::size_t>(index)], r[static_cast<std::size_t>(index + 1)]);
        const float outLen = out.magnitude();
        if (outLen > 0) out = out / outLen;
        dir = in + out;
        // On a hairpin the two directions cancel and their sum has no usable heading, so the way
        // in is kept.
        if (dir.magnitude() < 1e-4f) dir = in;
    }
    // x comes first so that 0 faces +z. Arriving along +z and leaving along +x gives dir (1, 1)
    // and 45 degrees.
    return std::atan2(dir.x, dir.y) * fw::kRad2Deg;
}

}  // namespace content::maps
