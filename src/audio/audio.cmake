# Meters, the thread securer and the timer.
find_package(Qt6 REQUIRED COMPONENTS Core)
target_sources(mg_audio PRIVATE
    audioconfiguration.cpp audioconfiguration.h
    iaudioengine.h iaudiometer.h iaudiothreadsecurer.h itimer.h
    internal/audiometer.cpp internal/audiometer.h
    internal/audiothreadsecurer.cpp internal/audiothreadsecurer.h
    internal/mgqttimer.cpp internal/mgqttimer.h)
target_link_libraries(mg_audio PUBLIC brio_async brio_logger Qt6::Core)

if(MG_BUILD_TESTS)
    add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/tests)
endif()
