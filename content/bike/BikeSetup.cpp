/*
 * Turns a bicycle's JSON file into a BikeSetup by overwriting the struct's defaults with the
 * fields the text names. LoadBikeSetup checks the name, reads the file and passes its text to
 * ParseBikeSetup, which walks it with a Reader; BikeSetupOrDefault replaces a failed result with
 * plain defaults. Nested Readers share one error string, and once it is set every later lookup
 * finds nothing, so the remaining reads do nothing. Keys that no read asks for are ignored, so a
 * misspelt key silently leaves its default.
 */
#include "content/bike/BikeSetup.h"

#include <cmath>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/File.h"
#include "engine/platform/Paths.h"

namespace content {
namespace {

using nlohmann::json;

// Walks one JSON object, filling fields that are present; the first problem is kept with its path.
class Reader {
public:
    // Keeps references to the object and the error string, so both must outlive the Reader.
    Reader(const json& obj, std::string path, std::string& error)
        : obj_(obj), path_(std::move(path)), error_(error) {}

    void Number(const char* key, float& out, float lo, float hi) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_number()) return Fail(key, "is not a number");
        // Checked as a double before narrowing, so a number too large for a float is refused by
        // the range test instead of being converted.
        const double d = v->get<double>();
        if (!std::isfinite(d) || d < lo || d > hi)
            return Fail(key, "is out of range [" + Text(lo) + ", " + Text(hi) + "]");
        out = static_cast<float>(d);
    }
    void Vector(const char* key, fw::Vector3& out, float lo, float hi) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_array() || v->size() != 3) return Fail(key, "is not a list of three numbers");
        // Filled aside and copied out only when all three numbers pass, so a bad third one does
        // not leave a half-changed vector.
        fw::Vector3 r;
        for (int i = 0; i < 3; ++i) {
            const json& c = (*v)[static_cast<std::size_t>(i)];
            if (!c.is_number() || !std::isfinite(c.get<double>()) || c.get<double>() < lo ||
                c.get<double>() > hi)
                return Fail(key, "holds a value out of range [" + Text(lo) + ", " + Text(hi) + "]");
            r[i] = c.get<float>();
        }
        out = r;
    }
    void Vector(const char* key, std::optional<fw::Vector3>& out, float lo, float hi) {
        // Without this test an absent key would still store a vector, and the optional would count
        // as set.
        if (!Find(key)) return;
        fw::Vector3 v;
        Vector(key, v, lo, hi);
        out = v;
    }
    void Bool(const char* key, bool& out) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_boolean()) return Fail(key, "is not true or false");
        out = v->get<bool>();
    }
    void String(const char* key, std::string& out) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_string()) return Fail(key, "is not a text");
        out = v->get<std::string>();
    }
    // A nested object read by fill(Reader&).
    template <class F>
    void Object(const char* key, F&& fill) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_object()) return Fail(key, "is not an object");
        // The path grows with each level, so an error inside a wheel's friction reads
        // "frontWheel.forwardFriction.stiffness".
        Reader inner(*v, path_ + key + ".", error_);
        fill(inner);
    }
    // Null means either that the key is absent or that an earlier read failed; callers treat both
    // as nothing to do.
    const json* Find(const char* key) const {
        if (!error_.empty()) return nullptr;
        auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }
    void Fail(const char* key, const std::string& why) {
        if (error_.empty()) error_ = "\"" + path_ + key + "\" " + why;
    }

private:
    static std::string Text(float v) {
        std::ostringstream s;
        // A stream prints limits briefly: 0.05 stays "0.05" and 1e7 becomes "1e+07", where
        // std::to_string would pad them with digits.
        s << v;
        return s.str();
    }
    const json& obj_;
    std::string path_;
    std::string& error_;
};

void ReadFriction(Reader& r, TyreFriction& f) {
    // Slips must be above zero, while the grip values and the stiffness may be zero.
    r.Number("extremumSlip", f.extremumSlip, 1e-4f, 100.0f);
    r.Number("extremumValue", f.extremumValue, 0.0f, 100.0f);
    r.Number("asymptoteSlip", f.asymptoteSlip, 1e-4f, 100.0f);
    r.Number("asymptoteValue", f.asymptoteValue, 0.0f, 100.0f);
    r.Number("stiffness", f.stiffness, 0.0f, 100.0f);
}

void ReadWheel(Reader& r, WheelSetup& w) {
    r.Vector("position", w.position, -10.0f, 10.0f);
    r.Number("radius", w.radius, 0.05f, 2.0f);
    r.Number("suspensionDistance", w.suspensionDistance, 0.0f, 2.0f);
    r.Number("spring", w.spring, 0.0f, 1e7f);
    r.Number("damper", w.damper, 0.0f, 1e6f);
    r.Number("targetPosition", w.targetPosition, 0.0f, 1.0f);
    r.Number("mass", w.mass, 0.01f, 1000.0f);
    r.Number("forceAppPointDistance", w.forceAppPointDistance, 0.0f, 2.0f);
    r.Number("rollingResistance", w.rollingResistance, 0.0f, 1.0f);
    r.Number("wheelDampingRate", w.wheelDampingRate, 0.0f, 100.0f);
    // Edits the friction in place, so a partial object keeps the rest: {"stiffness": 2} in the
    // front wheel's sidewaysFriction leaves its extremumSlip at 0.2.
    r.Object("forwardFriction", [&](Reader& f) { ReadFriction(f, w.forwardFriction); });
    r.Object("sidewaysFriction", [&](Reader& f) { ReadFriction(f, w.sidewaysFriction); });
}

void ReadCurve(Reader& r, BikeSetup& s) {
    // Uses the Reader's own lookup, so the curve too is skipped after an earlier error.
    const json* v = r.Find("steeringCurve");
    if (!v) return;
    if (!v->is_array() || v->empty()) return r.Fail("steeringCurve", "is not a list of keys");
    std::vector<fw::Keyframe> keys;
    for (const json& k : *v) {
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            return r.Fail("steeringCurve",
                          "holds a key that is not [speed, angle] or [speed, angle, in, out]");
        fw::Keyframe key;
        // Position in the list picks the field: [50, 8] sets time 50 and value 8 and leaves both
        // tangents at the Keyframe's defaults.
        float* slots[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
        for (std::size_t i = 0; i < k.size(); ++i) {
            if (!k[i].is_number() || !std::isfinite(k[i].get<double>()))
                return r.Fail("steeringCurve", "holds a value that is not a finite number");
            *slots[i] = k[i].get<float>();
        }
        keys.push_back(key);
    }
    // Replaces the default curve as a whole, with no merging, and only after every key has passed.
    // The keys stay in the file's order.
    s.steeringCurve = std::move(keys);
}

}  // namespace

BikeSetupResult ParseBikeSetup(const std::string& jsonText) {
    BikeSetupResult out;
    // With exceptions off, malformed text comes back as a discarded value, which the next test
    // turns into an ordinary error.
    json root = json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        out.error = "not valid JSON";
        return out;
    }
    if (!root.is_object()) {
        out.error = "the top level is not an object";
        return out;
    }
    BikeSetup& s = out.setup;
    // The Reader writes straight into out.error, so the result needs no status copied at the end.
    // When several fields are wrong, the order of the reads below decides which one is reported.
    Reader r(root, "", out.error);
    // A file without a name keeps "hardtail", whatever the file itself is called.
    r.String("name", s.name);
    r.Number("mass", s.mass, 1.0f, 10000.0f);
    r.Vector("inertiaTensor", s.inertiaTensor, 1e-3f, 1e5f);
    r.Vector("frameSize", s.frameSize, 0.01f, 10.0f);
    r.Vector("frameCenter", s.frameCenter, -10.0f, 10.0f);
    r.Vector("comMarker", s.comMarker, -10.0f, 10.0f);
    r.Number("normalCoM", s.normalCoM, -10.0f, 10.0f);
    // Keys are matched letter for letter, so this spelling is part of the file format.
    r.Number("CoMWhenCrahsed", s.CoMWhenCrahsed, -10.0f, 10.0f);
    r.Number("crashAngle01", s.crashAngle01, 0.0f, 360.0f);
    r.Number("crashAngle02", s.crashAngle02, 0.0f, 360.0f);
    r.Number("crashAngle03", s.crashAngle03, 0.0f, 360.0f);
    r.Number("crashAngle04", s.crashAngle04, 0.0f, 360.0f);
    r.Number("frontBrakePower", s.frontBrakePower, 0.0f, 1e6f);
    r.Number("LegsPower", s.LegsPower, 0.0f, 1e6f);
    r.Number("airRes", s.airRes, 0.0f, 1000.0f);
    r.Object("frontWheel", [&](Reader& w) { ReadWheel(w, s.frontWheel); });
    r.Object("rearWheel", [&](Reader& w) { ReadWheel(w, s.rearWheel); });
    r.Bool("rearSuspension", s.rearSuspension);
    ReadCurve(r, s);
    return out;
}

BikeSetupResult LoadBikeSetup(const std::string& name) {
    BikeSetupResult out;
    // Names come from the game's own builders; still, only plain names reach the file system.
    if (name.empty() ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") != std::string::npos) {
        // Capitals, dots and slashes all end here: "../x" cannot leave the bikes folder, and
        // "Hardtail" is refused as well.
        out.error = "bad bicycle name '" + name + "'";
        return out;
    }
    namespace fs = std::filesystem;
    fs::path file = fs::path(fw::AssetsDir()) / "bikes" / (name + ".json");
#ifdef FW_SOURCE_ASSETS
    // When neither folder has the file, the path in the error below is the source tree's.
    if (!fw::FileExists(file.string())) file = fs::path(FW_SOURCE_ASSETS) / "bikes" / (name + ".json");
#endif
    fw::FileBytes bytes = fw::ReadFile(file.string());
    if (!bytes.ok()) {
        out.error = file.string() + ": " + bytes.error;
        return out;
    }
    try {
        out = ParseBikeSetup(bytes.bytes);
    } catch (const std::exception& e) {
        // The parser reports what it checks; anything else (no memory for the document) still stays here.
        out = {};
        out.error = e.what();
    }
    // Adds the path to parser errors and caught exceptions alike, giving for example: <path>:
    // "frontWheel.radius" is out of range [0.05, 2]. The read failure above has already added its
    // own.
    if (!out.ok()) out.error = file.string() + ": " + out.error;
    return out;
}

BikeSetup BikeSetupOrDefault(const std::string& name) {
    BikeSetupResult r = LoadBikeSetup(name);
    if (r.ok()) return r.setup;
    fw::Log::ErrorOnce("Bicycle setup " + r.error + "; the standard values are used");
    // Starts afresh instead of using r.setup, which may hold the fields read before the error; a
    // bad file therefore never yields a mix. The requested name is kept, so a look chosen by name
    // still fits the bicycle.
    BikeSetup fallback;
    fallback.name = name;
    return fallback;
}

}  // namespace content
