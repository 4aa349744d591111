/*
 * Checks how a bicycle's JSON settings become a BikeSetup: ParseBikeSetup reads text,
 * LoadBikeSetup looks a file up by name, and BikeSetupOrDefault turns a failed load into a setup
 * that can still be used. Parsing and loading report trouble through ok() and error in their
 * result, so values are read only where a good result is expected. Expected defaults mostly come
 * from a default-built BikeSetup, so changing one does not break the tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/bike/BikeSetup.h"
#include "engine/core/Log.h"

namespace {

using content::BikeSetup;
using content::ParseBikeSetup;

TEST(BikeSetupTest, MissingFieldsKeepTheirDefaultsAndGivenOnesAreRead) {
    auto r = ParseBikeSetup(R"({"mass": 150, "LegsPower": 9.5, "rearSuspension": true,
        "inertiaTensor": [50, 20, 30], "frontWheel": {"radius": 0.3, "wheelDampingRate": 0.02,
        "sidewaysFriction": {"stiffness": 0.7}},
        "steeringCurve": [[0, 25], [80, 2, -0.1, 0]]})");
    ASSERT_TRUE(r.ok()) << r.error;
    const BikeSetup defaults;
    EXPECT_EQ(r.setup.mass, 150.0f);
    EXPECT_EQ(r.setup.LegsPower, 9.5f);
    EXPECT_TRUE(r.setup.rearSuspension);
    ASSERT_TRUE(r.setup.inertiaTensor);
    EXPECT_EQ(*r.setup.inertiaTensor, (fw::Vector3{50, 20, 30}));
    EXPECT_EQ(r.setup.frontWheel.radius, 0.3f);
    EXPECT_EQ(r.setup.frontWheel.wheelDampingRate, 0.02f);
    // The two wheels are read apart: a damping rate given for the front one must not reach the
    // rear.
    EXPECT_EQ(r.setup.rearWheel.wheelDampingRate, defaults.rearWheel.wheelDampingRate);
    EXPECT_EQ(r.setup.frontWheel.sidewaysFriction.stiffness, 0.7f);
    EXPECT_EQ(r.setup.frontWheel.sidewaysFriction.extremumSlip,
              defaults.frontWheel.sidewaysFriction.extremumSlip);
    EXPECT_EQ(r.setup.frontWheel.spring, defaults.frontWheel.spring);
    EXPECT_EQ(r.setup.airRes, defaults.airRes);
    ASSERT_EQ(r.setup.steeringCurve.size(), 2u);
    EXPECT_EQ(r.setup.steeringCurve[0].value, 25.0f);
    // A curve key holds two or four numbers: the value is second and the incoming tangent third,
    // so [80, 2, -0.1, 0] gives -0.1 here. Three numbers, as in [0, 20, 1], are refused.
    EXPECT_EQ(r.setup.steeringCurve[1].inTangent, -0.1f);
    // The inertia has no default value: it stays empty unless the file gives one.
    EXPECT_FALSE(ParseBikeSetup("{}").setup.inertiaTensor);
}

TEST(BikeSetupTest, BadFilesSayWhatIsWrong) {
    // The text in says need only be part of the error. 1e40 is well-formed JSON but beyond the
    // largest float, about 3.4e38, so it has to fail on range.
    struct Case {
        const char* json;
        const char* says;
    } cases[] = {
        {"{\"mass\": 200", "not valid JSON"},
        {"[1, 2]", "top level"},
        {R"({"mass": "heavy"})", "\"mass\" is not a number"},
        {R"({"mass": -5})", "\"mass\" is out of range"},
        {R"({"mass": 1e40})", "\"mass\" is out of range"},
        {R"({"frontWheel": {"radius": 0}})", "\"frontWheel.radius\" is out of range"},
        {R"({"rearWheel": {"forwardFriction": {"stiffness": "x"}}})", "rearWheel.forwardFriction.stiffness"},
        {R"({"frontWheel": 3})", "\"frontWheel\" is not an object"},
        {R"({"inertiaTensor": [1, 2]})", "\"inertiaTensor\" is not a list of three numbers"},
        {R"({"inertiaTensor": [1, 0, 2]})", "\"inertiaTensor\" holds a value out of range"},
        {R"({"rearSuspension": 1})", "\"rearSuspension\" is not true or false"},
        {R"({"steeringCurve": []})", "steeringCurve"},
        {R"({"steeringCurve": [[0, 20, 1]]})", "steeringCurve"},
        {R"({"name": 7})", "\"name\" is not a text"},
        {R"({"frontWheel": {"targetPosition": 1.5}})", "targetPosition"},
        {R"({"rearWheel": {"wheelDampingRate": -1}})", "\"rearWheel.wheelDampingRate\" is out of range"},
    };
    for (const Case& c : cases) {
        auto r = ParseBikeSetup(c.json);
        EXPECT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.json << " -> " << r.error;
    }
}

TEST(BikeSetupTest, TheShippedBicyclesLoad) {
    for (const char* name : {"hardtail", "fullsuspension"}) {
        auto r = content::LoadBikeSetup(name);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.setup.name, name);
        EXPECT_TRUE(r.setup.inertiaTensor);
    }
    EXPECT_FALSE(content::LoadBikeSetup("hardtail").setup.rearSuspension);
    EXPECT_TRUE(content::LoadBikeSetup("fullsuspension").setup.rearSuspension);
}

TEST(BikeSetupTest, OnlyPlainNamesAreLookedUpAndAMissingFileFallsBackWithAnErrorLine) {
    // An empty name, folders, capitals with a space and an extension must each fail on the name
    // itself, not as a file that was not found.
    for (const char* bad : {"", "../hardtail", "bikes/hardtail", "Hard Tail", "a.json"}) {
        auto r = content::LoadBikeSetup(bad);
        EXPECT_FALSE(r.ok()) << bad;
        EXPECT_NE(r.error.find("bad bicycle name"), std::string::npos) << bad;
    }
    fw::Log::SetQuiet(true);
    const std::size_t before = fw::Log::LineCount();
    const BikeSetup s = content::BikeSetupOrDefault("nosuchbike");
    // The fallback keeps the name asked for, while its numbers are the defaults.
    EXPECT_EQ(s.name, "nosuchbike");
    EXPECT_EQ(s.mass, BikeSetup{}.mass);
    ASSERT_EQ(fw::Log::LinesSince(before).size(), 1u);
    EXPECT_NE(fw::Log::LinesSince(before)[0].find("nosuchbike.json"), std::string::npos);
}

}  // namespace
