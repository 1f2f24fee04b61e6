# Playback policy and the audio driver controller.
target_sources(mg_mg3audio PRIVATE
    internal/defaultplaybackpolicy.cpp internal/defaultplaybackpolicy.h)
target_link_libraries(mg_mg3audio PUBLIC mg3-mixer mg3-track mg3-time-frequency-selection)

if(MG_BUILD_TESTS)
    mg_add_gtest(mg_mg3audio_policy_tests
        SOURCES tests/playbackpolicy_tests.cpp
        LIBS mg_mg3audio)
    mg_add_gtest(mg_mg3audio_policy_race_tests
        SOURCES tests/loopmessage_tests.cpp
        LIBS mg_mg3audio
        LABELS concurrency)
endif()
