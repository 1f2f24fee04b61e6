# Third-party libraries, all from Debian packages (build.sh installs them).

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Qml Quick Core5Compat Concurrent Network Svg)
set(CMAKE_AUTOMOC ON)

find_package(ZLIB REQUIRED)
find_package(EXPAT REQUIRED)
find_package(pugixml REQUIRED)
find_package(utf8cpp REQUIRED)
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
if(NOT TARGET soxr::soxr)
    add_library(soxr::soxr ALIAS PkgConfig::SOXR)
endif()

# fast_float is header-only.
find_path(FAST_FLOAT_INCLUDE_DIR fast_float/fast_float.h REQUIRED)
if(NOT TARGET fast_float::fast_float)
    add_library(fast_float::fast_float INTERFACE IMPORTED GLOBAL)
    set_target_properties(fast_float::fast_float PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${FAST_FLOAT_INCLUDE_DIR})
endif()

# wxWidgets: the engine links the base library only (no GUI).
find_program(WX_CONFIG NAMES wx-config REQUIRED)
execute_process(COMMAND ${WX_CONFIG} --cxxflags base OUTPUT_VARIABLE _wx_cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${WX_CONFIG} --libs base OUTPUT_VARIABLE _wx_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(_wx_cxxflags UNIX_COMMAND "${_wx_cxxflags}")
separate_arguments(_wx_libs UNIX_COMMAND "${_wx_libs}")
set(_wx_includes "")
set(_wx_defines "")
set(_wx_other "")
foreach(_f IN LISTS _wx_cxxflags)
    if(_f MATCHES "^-I(.*)")
        list(APPEND _wx_includes ${CMAKE_MATCH_1})
    elseif(_f MATCHES "^-D(.*)")
        list(APPEND _wx_defines ${CMAKE_MATCH_1})
    else()
        list(APPEND _wx_other ${_f})
    endif()
endforeach()
if(NOT TARGET wx::base)
    add_library(wx::base INTERFACE IMPORTED GLOBAL)
    set_target_properties(wx::base PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${_wx_includes}"
        INTERFACE_COMPILE_DEFINITIONS "${_wx_defines}"
        INTERFACE_COMPILE_OPTIONS "${_wx_other}"
        INTERFACE_LINK_LIBRARIES "${_wx_libs}")
endif()
