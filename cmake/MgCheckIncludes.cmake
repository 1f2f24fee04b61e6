# Include layout checks, run at configure time and again as the test "include_layout":
#   cmake -DMG_SOURCE_DIR=<repository> -P cmake/MgCheckIncludes.cmake
#
# 1. An include path names one file: no two include roots hold the same relative header path.
#    Roots: the repository (brio/...), loom (framework/...), src (<module>/...), every engine
#    library folder and every tests/support folder.
# 2. The engine boundary: only mg3/, the bridge modules (src/mg3wrap, src/mg3audio),
#    src/<module>/internal/mg3/ and the measuring harnesses (bench/, fuzz/) include engine
#    headers; the engine includes nothing from brio/, loom/, src/ or Qt Quick.
# 3. A file that includes an engine header qualifies framework names: both layers have a
#    TranslatableString (and more), so "using namespace loom;" there makes names ambiguous.

if(NOT MG_SOURCE_DIR)
    message(FATAL_ERROR "MgCheckIncludes: set MG_SOURCE_DIR")
endif()
set(_root ${MG_SOURCE_DIR})
set(_header_globs *.h *.hpp)

# root dir -> the relative header paths it holds
function(_mg_headers_under dir prefix out)
    set(_globs "")
    foreach(_g IN LISTS _header_globs)
        list(APPEND _globs ${dir}/${_g})
    endforeach()
    file(GLOB_RECURSE _files RELATIVE ${dir} ${_globs})
    set(_result "")
    foreach(_f IN LISTS _files)
        list(APPEND _result "${prefix}${_f}")
    endforeach()
    set(${out} ${_result} PARENT_SCOPE)
endfunction()

set(_errors "")

# --- Collect the roots ---------------------------------------------------------------------
file(GLOB _engine_roots LIST_DIRECTORIES true
     ${_root}/mg3/libraries/* ${_root}/mg3/modules/import-export/*)
list(FILTER _engine_roots EXCLUDE REGEX "\\.[^/]*$")
set(_engine_headers "")
set(_seen "")           # relative path list
set(_seen_owner "")     # parallel list: root that holds it

macro(_mg_register_root rootdir prefix)
    _mg_headers_under(${rootdir} "${prefix}" _hs)
    foreach(_h IN LISTS _hs)
        # Tests' own headers are private to their test; tests/support is a root of its own.
        if(_h MATCHES "(^|/)tests/" AND NOT "${prefix}" STREQUAL "")
            continue()
        endif()
        if(_h MATCHES "(^|/)(tests|bench|fuzz)/")
            continue()
        endif()
        list(FIND _seen "${_h}" _i)
        if(_i GREATER -1)
            list(GET _seen_owner ${_i} _other)
            string(APPEND _errors "  \"${_h}\" names a file in ${_other} and in ${rootdir}\n")
        else()
            list(APPEND _seen "${_h}")
            list(APPEND _seen_owner "${rootdir}")
        endif()
    endforeach()
endmacro()

_mg_register_root(${_root}/brio "brio/")
_mg_register_root(${_root}/loom/framework "framework/")
_mg_register_root(${_root}/src "")
foreach(_r IN LISTS _engine_roots)
    if(IS_DIRECTORY ${_r})
        _mg_headers_under(${_r} "" _ehs)
        foreach(_h IN LISTS _ehs)
            if(NOT _h MATCHES "(^|/)(tests|bench|fuzz)/")
                list(APPEND _engine_headers "${_h}")
            endif()
        endforeach()
        _mg_register_root(${_r} "")
    endif()
endforeach()
file(GLOB_RECURSE _support_dirs LIST_DIRECTORIES true ${_root}/*/tests/support)
foreach(_d IN LISTS _support_dirs)
    if(IS_DIRECTORY ${_d} AND _d MATCHES "/tests/support$" AND NOT _d MATCHES "/build/")
        _mg_headers_under(${_d} "" _shs)
        foreach(_h IN LISTS _shs)
            list(FIND _seen "${_h}" _i)
            if(_i GREATER -1)
                list(GET _seen_owner ${_i} _other)
                string(APPEND _errors "  \"${_h}\" names a file in ${_other} and in ${_d}\n")
            else()
                list(APPEND _seen "${_h}")
                list(APPEND _seen_owner "${_d}")
            endif()
            if(_d MATCHES "^${_root}/mg3/")
                list(APPEND _engine_headers "${_h}")
            endif()
        endforeach()
    endif()
endforeach()

# --- The engine boundary -------------------------------------------------------------------
file(GLOB_RECURSE _sources
     ${_root}/brio/*.h ${_root}/brio/*.cpp
     ${_root}/loom/*.h ${_root}/loom/*.cpp
     ${_root}/src/*.h ${_root}/src/*.cpp
     ${_root}/mg3/*.h ${_root}/mg3/*.cpp
     ${_root}/nyquist/*.h ${_root}/nyquist/*.cpp ${_root}/nyquist/*.c)
foreach(_f IN LISTS _sources)
    file(RELATIVE_PATH _rel ${_root} ${_f})
    get_filename_component(_dir ${_f} DIRECTORY)
    file(STRINGS ${_f} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    set(_in_engine FALSE)
    if(_rel MATCHES "^mg3/")
        set(_in_engine TRUE)
    endif()
    set(_may_use_engine FALSE)
    if(_in_engine OR _rel MATCHES "^src/(mg3wrap|mg3audio)/" OR _rel MATCHES "^src/.*/internal/mg3/")
        set(_may_use_engine TRUE)
    endif()
    set(_uses_engine FALSE)
    foreach(_line IN LISTS _lines)
        if(NOT _line MATCHES "#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
            continue()
        endif()
        set(_kind "${CMAKE_MATCH_1}")
        set(_path "${CMAKE_MATCH_2}")
        if(_in_engine)
            if(_path MATCHES "^(brio|framework|loom|src)/" OR _path MATCHES "^(QtQuick|QtQml)/"
               OR _path MATCHES "^QQuick" OR _path MATCHES "^QQml")
                string(APPEND _errors "  ${_rel}: the engine includes ${_path}\n")
            elseif(_kind STREQUAL "\"" AND NOT EXISTS ${_dir}/${_path} AND EXISTS ${_root}/src/${_path})
                string(APPEND _errors "  ${_rel}: the engine includes ${_path} from src\n")
            endif()
        elseif(_kind STREQUAL "\"" AND NOT EXISTS ${_dir}/${_path})
            list(FIND _engine_headers "${_path}" _i)
            if(_i GREATER -1)
                set(_uses_engine TRUE)
                if(NOT _may_use_engine)
                    string(APPEND _errors "  ${_rel}: only the engine bridge includes engine header ${_path}\n")
                endif()
            endif()
        endif()
    endforeach()
    if(_uses_engine)
        file(STRINGS ${_f} _using REGEX "using[ \t]+namespace[ \t]+loom[ \t]*;")
        if(_using)
            string(APPEND _errors "  ${_rel}: includes engine headers, so it qualifies loom:: names instead of opening the namespace\n")
        endif()
    endif()
endforeach()

if(_errors)
    message(FATAL_ERROR "Include layout broken:\n${_errors}")
endif()
