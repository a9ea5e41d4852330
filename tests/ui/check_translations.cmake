# Reads the editor's sources with lupdate into a copy of each translation and fails when any
# message is left unfinished (a text added or changed without its translation) or a plural
# message lacks one of its forms. The translations themselves are not touched.
#   cmake -DLUPDATE=... -DGENERATOR=... -DPROJECT_IN=... -DWORK=... -DTS_FILES=a.ts;b.ts -P check_translations.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${CMAKE_COMMAND}" -DIN_FILE=${PROJECT_IN} -DOUT_FILE=${WORK}/project.json -P "${GENERATOR}"
                RESULT_VARIABLE generated)
if(NOT generated EQUAL 0)
  message(FATAL_ERROR "Could not write the lupdate project")
endif()
set(failed FALSE)
foreach(ts IN LISTS TS_FILES)
  get_filename_component(name "${ts}" NAME)
  configure_file("${ts}" "${WORK}/${name}" COPYONLY)
  execute_process(COMMAND "${LUPDATE}" -project "${WORK}/project.json" -locations none -no-obsolete
                          -ts "${WORK}/${name}"
                  RESULT_VARIABLE updated OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT updated EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${name}:\n${errors}")
  endif()
  file(READ "${WORK}/${name}" content)
  # One message a line, so that each failure names its source text.
  string(REPLACE "\n" " " content "${content}")
  string(REPLACE "</message>" "</message>\n" content "${content}")
  string(REGEX MATCHALL "[^\n]*<message[^\n]*</message>" messages "${content}")
  foreach(message IN LISTS messages)
    string(REGEX MATCH "<source>[^<]*</source>" source "${message}")
    if(message MATCHES "type=\"unfinished\"" OR message MATCHES "<numerusform></numerusform>"
       OR message MATCHES "<numerusform/>")
      message(SEND_ERROR "${name}: not translated: ${source}")
      set(failed TRUE)
    endif()
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "Translate the texts above in translations/ (scripts/update-translations adds them).")
endif()
message(STATUS "Every text of the editor is translated")
