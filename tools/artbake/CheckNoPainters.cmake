# Fails when the game binary holds the art's painter, any of its painters or the sound
# synthesiser: the game draws and plays only what the bake made.
#   cmake -DBINARY=path/to/mergefight -P CheckNoPainters.cmake
execute_process(COMMAND nm -C --defined-only ${BINARY} OUTPUT_VARIABLE _symbols RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "nm could not read ${BINARY}")
endif()
set(_painters "content::art::(Painter::|MakeUnitFrame|PaintUnit|MakeSprite|MakeSpriteSized|MakeSound|SoundNames|Sprites\\(\\)|SkillIconEntries|CardEntries|DecorationEntries)")
string(REGEX MATCHALL "[^\n]*${_painters}[^\n]*" _found "${_symbols}")
if(_found)
  message(FATAL_ERROR "the game binary links painters or the synthesiser:\n${_found}")
endif()
string(FIND "${_symbols}" "content::assets::Sprites()" _index)
if(_index EQUAL -1)
  message(FATAL_ERROR "the check found no baked index in ${BINARY}: is it the game?")
endif()
message(STATUS "no painter in ${BINARY}")
