# Sourced by the extra test runs (sanitizers, portable build): the long rides that take no code path the
# shorter tests do not, left to the release run. The test rider's ride of every level but the first of each
# map, the follow camera's sweep of every level and the slope and rear-brake sweeps at every frame rate: about
# four fifths of the test time under the sanitizers.
FW_LONG_TESTS='BotRideTest\.FinishesWithinTheLevelsTime/(mountain|city|stunt)[1-9]( |$)|FollowCameraLimits\.|'
FW_LONG_TESTS+='FrameRateTest\.(AParkedBicycleStaysParked|RearBrakeStopsTheSameDistance)'
