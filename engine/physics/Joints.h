#pragma once
// Every joint type: cone-twist, hinge and fixed joints between two rigid bodies (see Joint.h).

#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
