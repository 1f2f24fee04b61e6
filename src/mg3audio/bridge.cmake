# The audio engine bridge proper: streams, devices, meters and the device listener.
find_package(Qt6 REQUIRED COMPONENTS Core)
find_package(PkgConfig REQUIRED)
pkg_check_modules(UDEV REQUIRED IMPORTED_TARGET libudev)
target_sources(mg_mg3audio PRIVATE
    isystemaudiodeviceslistener.h
    internal/mg3audioiolistener.cpp internal/mg3audioiolistener.h
    internal/mg3audioengine.cpp internal/mg3audioengine.h
    mg3audiometer.cpp mg3audiometer.h
    internal/linuxsystemaudiodeviceslistener.cpp internal/linuxsystemaudiodeviceslistener.h)
target_link_libraries(mg_mg3audio PUBLIC loom_global mg_audio mg3-audio-devices mg3-audio-io mg3-time-frequency-selection brio_async brio_logger Qt6::Core
    PRIVATE PkgConfig::UDEV)

if(MG_BUILD_TESTS)
    add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/tests)
endif()
