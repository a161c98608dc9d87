# Fails when an include runs against the layers: the engine includes nothing of the game, the
# content, the front ends or SDL; the game nothing of the content, the front ends or SDL; the
# content nothing of the front ends, SDL or the bake's painters (tools/). Only app/ touches SDL.
#   cmake -DROOT=path/to/source -P CheckLayers.cmake
set(_rules
  "engine|(game|content|app|tools)/|SDL"
  "game|(content|app|tools)/|SDL"
  "content|(app|tools)/|SDL")
set(_bad "")
foreach(_rule IN LISTS _rules)
  string(REPLACE "|" ";" _parts "${_rule}")
  list(GET _parts 0 _layer)
  list(SUBLIST _parts 1 -1 _forbidden)
  string(JOIN "|" _forbidden ${_forbidden})
  file(GLOB_RECURSE _files ${ROOT}/${_layer}/*.h ${ROOT}/${_layer}/*.cpp)
  foreach(_file IN LISTS _files)
    file(STRINGS ${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(_line IN LISTS _includes)
      if(_line MATCHES "#[ \t]*include[ \t]*[<\"](${_forbidden})")
        file(RELATIVE_PATH _rel ${ROOT} ${_file})
        string(APPEND _bad "\n  ${_rel}: ${_line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(_bad)
  message(FATAL_ERROR "includes against the layers:${_bad}")
endif()
message(STATUS "the layers hold")
